#pragma once
// The spreadsheet application the data log drives: an in-memory model of
// application, workbooks and worksheets with exactly the operations the log
// uses, saved as an Office Open XML workbook (.xlsx).
//
// Ownership. Every object is handed out as a shared_ptr and lives as long as
// someone holds it. A workbook owns its worksheets; the application holds no
// workbook, so once the last reference to a workbook and to its worksheets is
// released, its cells are freed (quit() or not).
//
// Cells. A worksheet keeps only the cells that were written, densely, row by
// row: a cell takes 12 bytes (a number, date or time in place, a text as the
// number of an entry in the worksheet's table of texts, each distinct text
// held once) and a row 8 bytes, so a log of many thousand rows costs memory
// for those cells alone. Addresses
// outside A1..XFD1048576, or that are not a column letter group followed by
// a row number, are ignored, as are dates before 1900-01-01 or after
// 9999-12-31 and invalid dates and times (a workbook cannot hold them).
#include <QDate>
#include <QString>
#include <QTime>
#include <memory>

class Worksheet
{
public:
    virtual ~Worksheet() = default;
    // addr is a column letter group and a decimal row number, "A12" (letters
    // in either case). A value replaces the cell's earlier value and keeps
    // its bold and size, so style may be set before or after the content.
    virtual void setText(const QString &addr, const QString &text) = 0;
    // A number that is not finite (NaN, infinity) is stored as its text.
    virtual void setNumber(const QString &addr, double value) = 0;
    // Saved as a date value shown "mm/dd/yyyy".
    virtual void setDate(const QString &addr, const QDate &date) = 0;
    // Saved as a time-of-day value shown "hh:mm:ss" (milliseconds kept).
    virtual void setTime(const QString &addr, const QTime &time) = 0;
    virtual void setBold(const QString &addr) = 0;
    // 1 to 409 points; other sizes are ignored. Unset cells use the
    // workbook's default font size (11).
    virtual void setFontSize(const QString &addr, int points) = 0;

    // setText and setNumber by numbers, row 1.. and column 1.. ("B12" is
    // row 12, column 2), for a writer that counts rows: nothing to build or
    // read back. A cell outside the sheet is ignored. By default through
    // the address.
    virtual void setTextAt(int row, int column, const QString &text) { setText(addressOf(row, column), text); }
    virtual void setNumberAt(int row, int column, double value) { setNumber(addressOf(row, column), value); }

    // "B12" for row 12, column 2; empty outside A1..XFD1048576 (the
    // inverse of parseCellAddress).
    static QString addressOf(int row, int column);
};

// A workbook as it was at one moment, unchangeable: what a save writes. It
// may be saved from any thread while the workbook it came from goes on
// changing on its own thread; the two share the cells until one of them
// changes (then only the changed block of cells is copied).
class FrozenWorkbook
{
public:
    virtual ~FrozenWorkbook() = default;
    // As Workbook::saveAs.
    virtual bool saveAs(const QString &path, QString *error) const = 0;
};

class Workbook
{
public:
    virtual ~Workbook() = default;
    // 1-based, as the log counts sheets; nullptr when there is no such sheet.
    // A new workbook has exactly one worksheet. The same index always gives
    // the same object.
    virtual std::shared_ptr<Worksheet> worksheet(int index) = 0;
    // A new, empty worksheet, returned and used from then on. It is appended
    // after the existing ones: after the n-th call worksheet(n + 1) is the
    // sheet it returned, so sheets keep the order in which they were made
    // (unlike the desktop application, which inserts before the active one).
    virtual std::shared_ptr<Worksheet> addWorksheet() = 0;
    // Stores every worksheet under path as a fresh .xlsx file, the sheets
    // named "Sheet1", "Sheet2", ... in index order. The file is written next
    // to the target under a temporary name and then renamed over it, so an
    // earlier file under path is replaced only by a complete new one. On
    // failure (no such folder, path names a folder, no permission, disk
    // full, ...) returns false and puts a readable reason naming the path
    // into *error (when error is not null); any earlier file under path is
    // left as it was and the workbook stays in memory unchanged, so a later
    // save may succeed. A workbook may be saved any number of times, under
    // the same path or another. The reason is the system's own where it gave
    // one ("No space left on device").
    virtual bool saveAs(const QString &path, QString *error) = 0;
    // The workbook as it is now, for a save elsewhere (see FrozenWorkbook).
    virtual std::shared_ptr<const FrozenWorkbook> freeze() = 0;
};

class SpreadsheetApp
{
public:
    virtual ~SpreadsheetApp() = default;
    // A new workbook with one empty worksheet; nullptr after quit().
    virtual std::shared_ptr<Workbook> addWorkbook() = 0;
    // Ends the application: no further workbooks are made. Workbooks and
    // worksheets already handed out stay usable (and savable) through the
    // references still held, until those are released.
    virtual void quit() = 0;
};

// Creates a new, separate application instance.
using SpreadsheetFactory = std::shared_ptr<SpreadsheetApp> (*)();
std::shared_ptr<SpreadsheetApp> createXlsxSpreadsheetApp();
