#pragma once
// The spreadsheet application the data log drives: an in-memory model of
// application, workbooks and worksheets with exactly the operations the log
// uses, saved as an Office Open XML workbook.
#include <QDate>
#include <QString>
#include <QTime>
#include <memory>

class Worksheet
{
public:
    virtual ~Worksheet() = default;
    // addr is a column letter and a decimal row number, "A12".
    virtual void setText(const QString &addr, const QString &text) = 0;
    virtual void setNumber(const QString &addr, double value) = 0;
    virtual void setDate(const QString &addr, const QDate &date) = 0;
    virtual void setTime(const QString &addr, const QTime &time) = 0;
    virtual void setBold(const QString &addr) = 0;
    virtual void setFontSize(const QString &addr, int points) = 0;
};

class Workbook
{
public:
    virtual ~Workbook() = default;
    // 1-based, as the log counts sheets; nullptr when there is no such sheet.
    virtual std::shared_ptr<Worksheet> worksheet(int index) = 0;
    // A new worksheet, returned and used from then on.
    virtual std::shared_ptr<Worksheet> addWorksheet() = 0;
    // Stores every worksheet under path. On failure returns false and puts
    // the reason into *error; the workbook stays in memory unchanged.
    virtual bool saveAs(const QString &path, QString *error) = 0;
};

class SpreadsheetApp
{
public:
    virtual ~SpreadsheetApp() = default;
    virtual std::shared_ptr<Workbook> addWorkbook() = 0;
    virtual void quit() = 0;
};

// Creates a new, separate application instance.
using SpreadsheetFactory = std::shared_ptr<SpreadsheetApp> (*)();
std::shared_ptr<SpreadsheetApp> createXlsxSpreadsheetApp();
