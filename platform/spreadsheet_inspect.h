#pragma once
// Reading back the in-memory workbooks of createXlsxSpreadsheetApp(), for
// tests of the code that writes them, and the cell address parser they share.
#include "platform/spreadsheet.h"

#include <optional>

// "A12" -> row 12, column 1 (A=1 ... Z=26, AA=27 ... XFD=16384); letters in
// either case, no blanks, no "$". False for anything else and for a cell
// outside A1..XFD1048576.
bool parseCellAddress(const QString &addr, int *row, int *column);

struct SheetCell
{
    enum class Kind { Empty, Text, Number, Date, Time };
    Kind kind = Kind::Empty;
    QString text;      // Kind::Text
    double number = 0; // Kind::Number
    QDate date;        // Kind::Date
    QTime time;        // Kind::Time
    bool bold = false;
    int fontSize = 0;  // 0: the default size
};

// The cell at addr of a worksheet made by createXlsxSpreadsheetApp(): its
// content and style (Kind::Empty and no style for a cell never written).
// nullopt for an invalid address or a worksheet of another implementation.
std::optional<SheetCell> inspectCell(const Worksheet &sheet, const QString &addr);

// Number of worksheets of a workbook made by createXlsxSpreadsheetApp();
// -1 for a workbook of another implementation.
int worksheetCount(const Workbook &book);

// Number of cells held (written or styled) by such a worksheet; -1 otherwise.
int storedCellCount(const Worksheet &sheet);

// The call that puts a saved file, and then its folder's entries, on the
// disk (fsync by default), made on the thread that saves: a test may put
// its own in place to watch the syncs or to make them fail (-1 with errno
// set). nullptr restores the default.
using FileSyncCall = int (*)(int fd);
void setFileSyncCall(FileSyncCall call);
