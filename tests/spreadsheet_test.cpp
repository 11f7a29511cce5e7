// The spreadsheet stand-in: the in-memory model, and saved files read back
// by an independent reader (openpyxl).
#include "platform/spreadsheet.h"
#include "platform/spreadsheet_inspect.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <cmath>
#include <limits>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Readable failure messages for the Qt values compared below.
static void PrintTo(const QJsonValue &v, std::ostream *os)
{
    *os << QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}
// Unlike the QJsonValue overload, which wraps its value in a one-element array because
// QJsonDocument holds only an object or an array, an array is printed as it is.
static void PrintTo(const QJsonArray &v, std::ostream *os)
{
    *os << QJsonDocument(v).toJson(QJsonDocument::Compact).toStdString();
}
// Quotes the text so that leading or trailing spaces, as in "response ", stay visible in a failure
// message.
static void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
// Joins the items with a comma and a space inside brackets. An empty list prints as [], and an
// item that holds a comma can't be told apart from two items.
static void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace {

// Prints every stored cell of every sheet as
// {"titles": [...], "sheets": [{"A1": [type, value, bold, size, format]}]}.
const char *kReadAll = R"(
import sys, json, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"titles": [ws.title for ws in wb.worksheets], "sheets": []}
for ws in wb.worksheets:
    cells = {}
    for (r, c), cell in sorted(ws._cells.items()):
        v = cell.value
        if v is None: t = "empty"
        elif isinstance(v, datetime.datetime): t, v = "datetime", v.isoformat()
        elif isinstance(v, datetime.time): t, v = "time", v.isoformat()
        elif isinstance(v, bool): t = "bool"
        elif isinstance(v, (int, float)): t = "number"
        elif isinstance(v, str): t = "text"
        else: t, v = type(v).__name__, str(v)
        cells[cell.coordinate] = [t, v, bool(cell.font.b), cell.font.sz, cell.number_format]
    out["sheets"].append(cells)
print(json.dumps(out))
)";

// Rows, the highest row, and the cells of the last row, read in streaming mode.
const char *kReadSummary = R"(
import sys, json, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
ws = wb.worksheets[0]
rows = 0; last = None
for row in ws.iter_rows():
    rows += 1; last = row
vals = []
for c in last:
    v = c.value
    if isinstance(v, (datetime.datetime, datetime.time)): v = v.isoformat()
    vals.append(v)
print(json.dumps({"rows": rows, "last_row": last[0].row, "last": vals}))
)";

// Runs a Python script in its own interpreter against a saved file and returns the one JSON object
// it prints. If the process fails to start, runs past 60 seconds or exits nonzero, a nonfatal test
// failure is recorded with the reader's standard error, and an empty object is returned. Later
// lookups on that object then find undefined values instead of crashing.
QJsonObject runPython(const char *script, const QString &file)
{
    QProcess p;
    // The script goes in as the -c argument and the file as the next argument, so the script sees
    // the file as sys.argv[1]. No shell is involved, so a path with spaces, such as "after
    // quit.xlsx", needs no quoting.
    p.start(QStringLiteral(PYTHON3_WITH_OPENPYXL), {QStringLiteral("-c"), QString::fromUtf8(script), file});
    // waitForFinished is false both on a timeout and when the process never started. Because of
    // short-circuiting, exitCode is read only after a real finish, so a Python exception is
    // reported instead of being parsed.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "reader failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    // Output that is not a JSON object parses to an empty object, and the callers' expectations
    // then reject it.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A full dump with kReadAll: "titles" lists the sheet names, and "sheets" holds one object per
// sheet position, keyed by cell address.
QJsonObject readAll(const QString &file) { return runPython(kReadAll, file); }

// One expected cell as the independent reader reports it. The five fields mirror the [type, value,
// bold, size, format] list that kReadAll writes for each address.
struct Expected
{
    const char *addr;
    const char *type;
    // Compared as a double when the value is numeric, so 1 matches a reader value of 1.0. Anything
    // else is compared exactly, with Null standing for a cell that has no value.
    QJsonValue value;
    bool bold;
    // Font size in points as the reader sees it. Cells given no size are expected at 11 in the
    // lists below.
    double size;
    // Number format string; cells without a date or time are expected as General.
    const char *format;
};

// Checks that a sheet dump holds exactly the listed addresses, with every field matching. The size
// check runs first and prints the whole sheet, so an extra stored cell shows up even when every
// listed cell passes.
void expectCells(const QJsonObject &sheet, const std::vector<Expected> &cells)
{
    EXPECT_EQ(sheet.size(), qsizetype(cells.size())) << QJsonDocument(sheet).toJson().toStdString();
    for (const Expected &e : cells) {
        SCOPED_TRACE(e.addr);
        // A missing address gives an undefined value whose array is empty. The ASSERT then returns
        // from expectCells, so the cells listed after a missing one go unchecked.
        const QJsonArray c = sheet.value(QLatin1String(e.addr)).toArray();
        ASSERT_EQ(c.size(), 5);
        EXPECT_EQ(c[0].toString().toStdString(), e.type);
        // isDouble is true for every JSON number, integers included, so values such as -32768 and
        // 1 also take the double comparison.
        if (e.value.isDouble())
            EXPECT_DOUBLE_EQ(c[1].toDouble(), e.value.toDouble());
        else
            EXPECT_EQ(c[1], e.value) << c[1].toString().toStdString();
        EXPECT_EQ(c[2].toBool(), e.bold);
        EXPECT_DOUBLE_EQ(c[3].toDouble(), e.size);
        EXPECT_EQ(c[4].toString().toStdString(), e.format);
    }
}

// Sorted names of everything in the folder, hidden entries included, without . and .. . The tests
// use it to show that a save leaves no temporary or partial file beside its target.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The whole content of the file, or empty when it can't be opened. A missing file and an empty
// file therefore look the same.
QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Accepted addresses are column letters, in either case, followed directly by a row number. Rows
// run from 1 to 1048576 and columns from A to XFD (1 to 16384); leading zeros in the row are
// allowed, as D007 shows.
TEST(CellAddress, ParsesColumnLettersAndRowNumber)
{
    struct Case { const char *addr; int row; int column; };
    // Column letters count in base 26 with A=1 and no zero digit. AA is 26+1=27, AZ is 26+26=52,
    // BA is 2*26+1=53, and XFD is 24*676+6*26+4=16384, the last column.
    const Case good[] = {
        {"A1", 1, 1},         {"A12", 12, 1},  {"a12", 12, 1},   {"E15468", 15468, 5},
        {"Z9", 9, 26},        {"AA1", 1, 27},  {"AZ3", 3, 52},   {"BA3", 3, 53},
        {"XFD1048576", 1048576, 16384},        {"D007", 7, 4},
    };
    for (const Case &c : good) {
        int row = 0;
        int column = 0;
        EXPECT_TRUE(parseCellAddress(QString::fromUtf8(c.addr), &row, &column)) << c.addr;
        EXPECT_EQ(row, c.row) << c.addr;
        EXPECT_EQ(column, c.column) << c.addr;
    }
    // Rejected: a missing part; row 0; one column or one row past the last; spaces anywhere; $
    // markers; letters after the row; signs; decimals; a non-ASCII letter; and an eleven-digit row
    // too large for a 32-bit int.
    const char *bad[] = {"", "A", "12", "A0", "XFE1", "AAAA1", "A1048577", "A 1", " A1",
                         "A1 ", "$A$1", "A1B", "A-1", "A1.5", "Ä1", "A99999999999"};
    for (const char *addr : bad)
        EXPECT_FALSE(parseCellAddress(QString::fromUtf8(addr), nullptr, nullptr)) << addr;
}

TEST(CellAddress, CellsByNumberAreTheCellsByAddress)
{
    // A cell written by row and column numbers is the cell of that address,
    // and a cell outside the sheet is ignored, whichever way it is named.
    struct Case { int row; int column; const char *addr; };
    // Each letter-count boundary is covered from both sides: ZZ is 26*26+26=702 and AAA follows at
    // 703. The last case is the bottom-right corner of the sheet.
    const Case cases[] = {
        {1, 1, "A1"},       {12, 2, "B12"},    {15468, 5, "E15468"}, {9, 26, "Z9"},
        {1, 27, "AA1"},     {3, 52, "AZ3"},    {3, 53, "BA3"},       {4, 702, "ZZ4"},
        {5, 703, "AAA5"},   {1048576, 16384, "XFD1048576"},
    };
    const auto app = createXlsxSpreadsheetApp();
    const auto sheet = app->addWorkbook()->worksheet(1);
    // Each case writes a new value, so a number left at a wrongly mapped cell by an earlier case
    // would not match.
    double n = 0;
    for (const Case &c : cases) {
        EXPECT_EQ(Worksheet::addressOf(c.row, c.column), QString::fromLatin1(c.addr));
        sheet->setNumberAt(c.row, c.column, ++n);
        auto cell = inspectCell(*sheet, QString::fromLatin1(c.addr));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->kind, SheetCell::Kind::Number) << c.addr;
        EXPECT_EQ(cell->number, n) << c.addr;
        // Writing text at the same numbers must change the kind. This shows that the number and
        // the text calls reach one stored cell.
        sheet->setTextAt(c.row, c.column, QStringLiteral("t"));
        cell = inspectCell(*sheet, QString::fromLatin1(c.addr));
        EXPECT_EQ(cell->kind, SheetCell::Kind::Text) << c.addr;
        EXPECT_EQ(cell->text, QStringLiteral("t")) << c.addr;
    }
    // An infinite number is expected back as the text Infinity, just as NaN becomes the text NaN
    // in the next test.
    sheet->setNumberAt(7, 1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(inspectCell(*sheet, QStringLiteral("A7"))->text, QStringLiteral("Infinity"));
    // The count after the valid writes. The out-of-range writes below must leave it unchanged,
    // which is the only sign that they were ignored.
    const int held = storedCellCount(*sheet);
    // Row 0, column 0, one past the last row, one past the last column, and negatives: none of
    // these has an address.
    for (const auto &[row, column] : {std::pair{0, 1}, {1, 0}, {1048577, 1}, {1, 16385}, {-1, -1}}) {
        EXPECT_TRUE(Worksheet::addressOf(row, column).isEmpty());
        sheet->setTextAt(row, column, QStringLiteral("x"));
        sheet->setNumberAt(row, column, 1);
    }
    EXPECT_EQ(storedCellCount(*sheet), held);
}

// A workbook starts with one sheet. Sheets are numbered from 1, and index 0, negatives and any
// number past the count give null.
TEST(Spreadsheet, NewWorkbookHasOneSheetAndAddedSheetsFollowInOrder)
{
    auto app = createXlsxSpreadsheetApp();
    ASSERT_TRUE(app);
    auto book = app->addWorkbook();
    ASSERT_TRUE(book);
    EXPECT_EQ(worksheetCount(*book), 1);
    auto first = book->worksheet(1);
    ASSERT_TRUE(first);
    // Repeated lookups return the same shared object, so comparing pointers identifies a sheet.
    EXPECT_EQ(book->worksheet(1), first);
    EXPECT_FALSE(book->worksheet(0));
    EXPECT_FALSE(book->worksheet(2));
    EXPECT_FALSE(book->worksheet(-1));

    // addWorksheet appends, so the new sheets take numbers 2 and 3 while the first sheet keeps
    // number 1.
    auto second = book->addWorksheet();
    auto third = book->addWorksheet();
    ASSERT_TRUE(second && third);
    EXPECT_EQ(worksheetCount(*book), 3);
    EXPECT_EQ(book->worksheet(1), first);
    EXPECT_EQ(book->worksheet(2), second);
    EXPECT_EQ(book->worksheet(3), third);
    EXPECT_NE(second, third);

    // Each application is separate; each workbook has sheets of its own.
    auto other = createXlsxSpreadsheetApp()->addWorkbook();
    // The application created on the previous line was a temporary and is already gone. The
    // workbook it returned must still work without it.
    ASSERT_TRUE(other);
    EXPECT_EQ(worksheetCount(*other), 1);
    EXPECT_NE(other->worksheet(1), first);
}

TEST(Spreadsheet, CellsKeepValueAndStyleInAnyOrder)
{
    // The app and the workbook here are temporaries, and only the sheet is kept, so the sheet must
    // outlive both.
    auto sheet = createXlsxSpreadsheetApp()->addWorkbook()->worksheet(1);
    // Style first, then content, as the log writes its bold cells.
    sheet->setBold(QStringLiteral("A2"));
    sheet->setFontSize(QStringLiteral("A2"), 12);
    sheet->setText(QStringLiteral("A2"), QStringLiteral("Query"));
    // Content first, then style.
    sheet->setNumber(QStringLiteral("B2"), 7);
    sheet->setBold(QStringLiteral("B2"));
    // A new value replaces the old one and keeps the style.
    sheet->setText(QStringLiteral("B2"), QStringLiteral("x"));
    // The date replaces the text, which replaced the number, and B2 keeps its bold throughout.
    // 2024-02-29 checks a leap day.
    sheet->setDate(QStringLiteral("B2"), QDate(2024, 2, 29));
    // The lowercase address reaches C2, and the milliseconds are kept in memory.
    sheet->setTime(QStringLiteral("c2"), QTime(23, 59, 58, 123));
    // NaN is expected to be stored as the text NaN, not as a number.
    sheet->setNumber(QStringLiteral("D2"), std::numeric_limits<double>::quiet_NaN());

    auto a2 = inspectCell(*sheet, QStringLiteral("A2")).value();
    EXPECT_EQ(a2.kind, SheetCell::Kind::Text);
    EXPECT_EQ(a2.text, QStringLiteral("Query"));
    EXPECT_TRUE(a2.bold);
    EXPECT_EQ(a2.fontSize, 12);

    auto b2 = inspectCell(*sheet, QStringLiteral("B2")).value();
    EXPECT_EQ(b2.kind, SheetCell::Kind::Date);
    EXPECT_EQ(b2.date, QDate(2024, 2, 29));
    // The date kind leaves the text empty, so the earlier "x" is cleared, not kept alongside the
    // date.
    EXPECT_TRUE(b2.text.isEmpty());
    EXPECT_TRUE(b2.bold);
    // A font size of 0 means no size was set; B2 received only bold.
    EXPECT_EQ(b2.fontSize, 0);

    auto c2 = inspectCell(*sheet, QStringLiteral("C2")).value();
    EXPECT_EQ(c2.kind, SheetCell::Kind::Time);
    EXPECT_EQ(c2.time, QTime(23, 59, 58, 123));
    EXPECT_FALSE(c2.bold);

    auto d2 = inspectCell(*sheet, QStringLiteral("D2")).value();
    EXPECT_EQ(d2.kind, SheetCell::Kind::Text);
    EXPECT_EQ(d2.text, QStringLiteral("NaN"));

    // A1 lies inside the sheet but was never written, so inspectCell returns a value of kind
    // Empty. An invalid address returns no value at all.
    EXPECT_EQ(inspectCell(*sheet, QStringLiteral("A1")).value().kind, SheetCell::Kind::Empty);
    EXPECT_FALSE(inspectCell(*sheet, QStringLiteral("A0")).has_value());
    // A2, B2, C2 and D2 make four cells. Inspecting A1 read it but did not create it.
    EXPECT_EQ(storedCellCount(*sheet), 4);
}

// Cells written into earlier rows and columns, after later ones, land where
// their address says, both in memory and in the saved file.
TEST(Spreadsheet, CellsWrittenOutOfOrderKeepTheirPlaces)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto book = createXlsxSpreadsheetApp()->addWorkbook();
    auto sheet = book->worksheet(1);
    struct Write
    {
        const char *addr;
        double value;
    };
    // Row 3 first, then rows 1 and 2, then row 3 and 1 again, right to left.
    const Write writes[] = {{"C3", 33}, {"A3", 31}, {"B1", 12}, {"A2", 21}, {"E3", 35},
                            {"B3", 32}, {"A1", 11}, {"D3", 34}, {"B2", 22}, {"C1", 13}};
    // Ten writes to ten distinct addresses. The later text at A2 replaces a value instead of
    // adding a cell, so the count stays 10.
    for (const Write &w : writes)
        sheet->setNumber(QString::fromLatin1(w.addr), w.value);
    sheet->setText(QStringLiteral("A2"), QStringLiteral("replaced"));
    EXPECT_EQ(storedCellCount(*sheet), 10);
    for (const Write &w : writes) {
        SCOPED_TRACE(w.addr);
        const auto c = inspectCell(*sheet, QString::fromLatin1(w.addr)).value();
        // A2 now holds text, and every other address keeps the number written to it.
        if (QLatin1String(w.addr) == QLatin1String("A2")) {
            EXPECT_EQ(c.text, QStringLiteral("replaced"));
        } else {
            EXPECT_EQ(c.kind, SheetCell::Kind::Number);
            EXPECT_EQ(c.number, w.value);
        }
    }
    const QString file = dir.filePath(QStringLiteral("order.xlsx"));
    QString error;
    ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();
    // The reader's keys are the addresses, so each placement is checked no matter how the rows are
    // ordered in the file.
    const QJsonObject cells = readAll(file)["sheets"][0].toObject();
    for (const Write &w : writes) {
        if (QLatin1String(w.addr) != QLatin1String("A2"))
            EXPECT_EQ(cells[QString::fromLatin1(w.addr)][1].toDouble(), w.value) << w.addr;
    }
    EXPECT_EQ(cells[QStringLiteral("A2")][1], QJsonValue(QStringLiteral("replaced")));
}

// A frozen copy keeps the cells of its moment: what the workbook gets
// afterwards (new cells, changed cells, new texts, new sheets) is not in it.
TEST(Spreadsheet, AFrozenCopyKeepsItsMoment)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto book = createXlsxSpreadsheetApp()->addWorkbook();
    auto sheet = book->worksheet(1);
    // 5000 rows, with only three distinct texts in column A, so many cells share one string.
    for (int r = 1; r <= 5000; ++r) {
        // r % 3 + 1 gives Volts2, Volts3 and Volts1 for rows 1, 2 and 3. Row 5000 gives 5000 % 3 =
        // 2, hence the Volts3 expected at A5000.
        sheet->setText(QStringLiteral("A%1").arg(r), QStringLiteral("Volts%1").arg(r % 3 + 1));
        sheet->setNumber(QStringLiteral("B%1").arg(r), r);
    }
    // The snapshot is taken here; every change below goes only to the live workbook.
    const auto frozen = book->freeze();
    sheet->setNumber(QStringLiteral("B1"), -1);
    // A string that none of the earlier cells used, added after the snapshot.
    sheet->setText(QStringLiteral("A5000"), QStringLiteral("a text not seen before"));
    sheet->setNumber(QStringLiteral("B5001"), 5001);
    book->addWorksheet()->setText(QStringLiteral("A1"), QStringLiteral("second"));

    const QString before = dir.filePath(QStringLiteral("before.xlsx"));
    const QString after = dir.filePath(QStringLiteral("after.xlsx"));
    QString error;
    ASSERT_TRUE(frozen->saveAs(before, &error)) << error.toStdString();
    ASSERT_TRUE(book->saveAs(after, &error)) << error.toStdString();
    const QJsonObject was = readAll(before);
    const QJsonObject is = readAll(after);
    // The snapshot has one sheet and the values from before the changes. The live book has the
    // second sheet, the changed B1, the new text and the new row.
    EXPECT_EQ(was["sheets"].toArray().size(), 1);
    EXPECT_EQ(was["sheets"][0]["B1"][1].toDouble(), 1);
    EXPECT_EQ(was["sheets"][0]["A5000"][1], QJsonValue(QStringLiteral("Volts3")));
    EXPECT_TRUE(was["sheets"][0]["B5001"].isUndefined());
    EXPECT_EQ(is["sheets"].toArray().size(), 2);
    EXPECT_EQ(is["sheets"][0]["B1"][1].toDouble(), -1);
    EXPECT_EQ(is["sheets"][0]["A5000"][1], QJsonValue(QStringLiteral("a text not seen before")));
    EXPECT_EQ(is["sheets"][0]["B5001"][1].toDouble(), 5001);
    EXPECT_EQ(is["sheets"][1]["A1"][1], QJsonValue(QStringLiteral("second")));
}

TEST(Spreadsheet, IgnoresWhatACellCannotHold)
{
    auto sheet = createXlsxSpreadsheetApp()->addWorkbook()->worksheet(1);
    // None of the calls below may create a cell, not even an empty styled one. This includes rows
    // 0 and 1048577, column XFE, an empty address, and an address with no letters.
    sheet->setText(QStringLiteral("A0"), QStringLiteral("row 0"));
    sheet->setText(QStringLiteral("A1048577"), QStringLiteral("past the last row"));
    sheet->setNumber(QStringLiteral("XFE1"), 1);
    sheet->setBold(QString());
    sheet->setFontSize(QStringLiteral("12"), 12);
    // Rejected dates: an invalid one, the day before 1900-01-01, and one past 9999-12-31. These
    // match the bounds used at C8 and C11 in the file test.
    sheet->setDate(QStringLiteral("A1"), QDate());
    sheet->setDate(QStringLiteral("A1"), QDate(1899, 12, 31));
    sheet->setDate(QStringLiteral("A1"), QDate(10000, 1, 1));
    sheet->setTime(QStringLiteral("A1"), QTime());
    // Font sizes 0 and 410 are refused, while 12 is accepted elsewhere.
    sheet->setFontSize(QStringLiteral("A1"), 0);
    sheet->setFontSize(QStringLiteral("A1"), 410);
    EXPECT_EQ(storedCellCount(*sheet), 0);

    // Text that is too long is cut rather than refused: 40000 x's read back as 32767.
    sheet->setText(QStringLiteral("A1"), QString(40000, QLatin1Char('x')));
    EXPECT_EQ(inspectCell(*sheet, QStringLiteral("A1"))->text.size(), 32767);
}

TEST(Spreadsheet, ReleasingReferencesFreesTheCells)
{
    auto app = createXlsxSpreadsheetApp();
    auto book = app->addWorkbook();
    auto sheet = book->worksheet(1);
    sheet->setText(QStringLiteral("A1"), QStringLiteral("x"));
    std::weak_ptr<Workbook> bookAlive = book;
    std::weak_ptr<Worksheet> sheetAlive = sheet;

    // Dropping the workbook frees it even though one of its sheets is still held. The sheet's own
    // reference keeps only the sheet alive.
    book.reset();
    EXPECT_TRUE(bookAlive.expired());
    ASSERT_FALSE(sheetAlive.expired()); // still held as the current sheet
    EXPECT_EQ(inspectCell(*sheet, QStringLiteral("A1"))->text, QStringLiteral("x"));
    sheet.reset();
    EXPECT_TRUE(sheetAlive.expired()); // the application holds nothing
}

TEST(Spreadsheet, QuitEndsTheApplicationButNotTheWorkbooksHeld)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto app = createXlsxSpreadsheetApp();
    auto book = app->addWorkbook();
    book->worksheet(1)->setText(QStringLiteral("A1"), QStringLiteral("kept"));
    // After quit the app refuses new workbooks and returns null. A workbook taken before quit
    // stays fully usable, saving included.
    app->quit();
    EXPECT_FALSE(app->addWorkbook());
    QString error;
    EXPECT_TRUE(book->saveAs(dir.filePath(QStringLiteral("after quit.xlsx")), &error))
        << error.toStdString();
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("after quit.xlsx")))["sheets"][0]["A1"][1],
              QJsonValue(QStringLiteral("kept")));
}

TEST(SpreadsheetFile, EveryKindOfCellReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto book = createXlsxSpreadsheetApp()->addWorkbook();
    auto s1 = book->worksheet(1);
    // Written out of order on purpose: rows and columns are sorted on saving.
    s1->setTime(QStringLiteral("D6"), QTime(14, 5, 9));
    s1->setDate(QStringLiteral("C6"), QDate(2022, 10, 17));
    s1->setNumber(QStringLiteral("B6"), 230.125);
    s1->setText(QStringLiteral("A6"), QStringLiteral("Volts1"));
    // D1 and E1 get their style before their text, so the style must survive the first content
    // write.
    for (const char *a : {"D1", "E1"}) {
        s1->setBold(QLatin1String(a));
        s1->setFontSize(QLatin1String(a), 12);
    }
    s1->setText(QStringLiteral("D1"), QStringLiteral("Ip address:"));
    s1->setText(QStringLiteral("E1"), QStringLiteral("127.0.0.1"));
    s1->setBold(QStringLiteral("A3"));
    s1->setFontSize(QStringLiteral("A3"), 12);
    s1->setText(QStringLiteral("A3"), QStringLiteral("response "));
    s1->setBold(QStringLiteral("B3"));
    s1->setFontSize(QStringLiteral("B3"), 12);
    s1->setNumber(QStringLiteral("B3"), 1);
    s1->setBold(QStringLiteral("A5"));
    s1->setText(QStringLiteral("A5"), QStringLiteral("Parameter "));
    s1->setText(QStringLiteral("A4"), QString());  // empty text leaves the cell empty
    s1->setBold(QStringLiteral("B4"));             // a styled cell without content
    // C7 is made bold before its date is set, so adding the date format must not drop the bold.
    s1->setBold(QStringLiteral("C7"));
    s1->setDate(QStringLiteral("C7"), QDate(2024, 2, 29));
    s1->setTime(QStringLiteral("D7"), QTime(0, 0, 0));
    s1->setTime(QStringLiteral("D8"), QTime(12, 34, 56, 789));
    // 1900-01-01, 1900-02-28 and 1900-03-01 surround the February 29 that the 1900 date system
    // counts although 1900 had none. Each must read back as the same calendar date.
    s1->setDate(QStringLiteral("C8"), QDate(1900, 1, 1));
    s1->setDate(QStringLiteral("C9"), QDate(1900, 2, 28));
    s1->setDate(QStringLiteral("C10"), QDate(1900, 3, 1));
    s1->setDate(QStringLiteral("C11"), QDate(9999, 12, 31));
    s1->setNumber(QStringLiteral("B7"), -32768);
    // Text that looks like a number stays text: B8 must read back as the string 230.5.
    s1->setText(QStringLiteral("B8"), QStringLiteral("230.5"));
    // Non-ASCII letters, the euro sign and the XML special characters <, & and " must round-trip
    // unchanged.
    s1->setText(QStringLiteral("B9"), QStringLiteral("Grüße Ω € <&> \"x\""));
    // Leading and trailing spaces and an embedded newline must be kept exactly.
    s1->setText(QStringLiteral("B10"), QStringLiteral("  two\nlines  "));
    // A distant cell at column AB and row 20000, far past the other rows.
    s1->setText(QStringLiteral("AB20000"), QStringLiteral("far"));

    auto s2 = book->addWorksheet();
    s2->setText(QStringLiteral("A1"), QStringLiteral("second"));
    s2->setNumber(QStringLiteral("B1"), 0.5);

    // The file name has dots before its extension, and after the save the folder must hold only
    // that name.
    const QString file = dir.filePath(QStringLiteral("10.17.2022_14.05.09.xlsx"));
    QString error;
    ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("10.17.2022_14.05.09.xlsx")});

    const QJsonObject back = readAll(file);
    // Sheets get the titles Sheet1 and Sheet2 by their position.
    EXPECT_EQ(back["titles"].toArray(), (QJsonArray{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")}));
    const QJsonArray sheets = back["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    // The number formats the reader is expected to report for dates and for times.
    const char *date = "mm/dd/yyyy";
    const char *time = "hh:mm:ss";
    // B4 is styled but empty and is listed with Null. A4, given empty text, is absent, and the
    // size check in expectCells proves it was not stored. Dates read back as datetimes at
    // midnight.
    expectCells(sheets[0].toObject(), {
        {"D1", "text", QStringLiteral("Ip address:"), true, 12, "General"},
        {"E1", "text", QStringLiteral("127.0.0.1"), true, 12, "General"},
        {"A3", "text", QStringLiteral("response "), true, 12, "General"},
        {"B3", "number", 1, true, 12, "General"},
        {"B4", "empty", QJsonValue::Null, true, 11, "General"},
        {"A5", "text", QStringLiteral("Parameter "), true, 11, "General"},
        {"A6", "text", QStringLiteral("Volts1"), false, 11, "General"},
        {"B6", "number", 230.125, false, 11, "General"},
        {"C6", "datetime", QStringLiteral("2022-10-17T00:00:00"), false, 11, date},
        {"D6", "time", QStringLiteral("14:05:09"), false, 11, time},
        {"B7", "number", -32768, false, 11, "General"},
        {"C7", "datetime", QStringLiteral("2024-02-29T00:00:00"), true, 11, date},
        {"D7", "time", QStringLiteral("00:00:00"), false, 11, time},
        {"B8", "text", QStringLiteral("230.5"), false, 11, "General"},
        {"C8", "datetime", QStringLiteral("1900-01-01T00:00:00"), false, 11, date},
        {"D8", "time", QStringLiteral("12:34:56.789000"), false, 11, time},
        {"B9", "text", QStringLiteral("Grüße Ω € <&> \"x\""), false, 11, "General"},
        {"C9", "datetime", QStringLiteral("1900-02-28T00:00:00"), false, 11, date},
        {"B10", "text", QStringLiteral("  two\nlines  "), false, 11, "General"},
        {"C10", "datetime", QStringLiteral("1900-03-01T00:00:00"), false, 11, date},
        {"C11", "datetime", QStringLiteral("9999-12-31T00:00:00"), false, 11, date},
        {"AB20000", "text", QStringLiteral("far"), false, 11, "General"},
    });
    // The second sheet's cells must stay apart from the first sheet's, even at the same address
    // A1.
    expectCells(sheets[1].toObject(), {
        {"A1", "text", QStringLiteral("second"), false, 11, "General"},
        {"B1", "number", 0.5, false, 11, "General"},
    });
}

TEST(SpreadsheetFile, SavingAgainUnderTheSamePathReplacesTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("log.xlsx"));
    auto book = createXlsxSpreadsheetApp()->addWorkbook();
    book->worksheet(1)->setText(QStringLiteral("A1"), QStringLiteral("first"));
    QString error;
    ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();

    // The log's worksheet change: save, add a sheet, go on, save again.
    auto next = book->addWorksheet();
    next->setText(QStringLiteral("A1"), QStringLiteral("on the new sheet"));
    book->worksheet(1)->setText(QStringLiteral("A1"), QStringLiteral("changed"));
    // The second save goes over the existing file, now with two sheets and a changed A1.
    ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();

    const QJsonObject back = readAll(file);
    EXPECT_EQ(back["titles"].toArray().size(), 2);
    EXPECT_EQ(back["sheets"][0]["A1"][1], QJsonValue(QStringLiteral("changed")));
    EXPECT_EQ(back["sheets"][1]["A1"][1], QJsonValue(QStringLiteral("on the new sheet")));
    // Only the target remains, so the replace step leaves nothing behind.
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("log.xlsx")});
}

TEST(SpreadsheetFile, FailedSavesReportTheReasonAndDamageNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto book = createXlsxSpreadsheetApp()->addWorkbook();
    book->worksheet(1)->setText(QStringLiteral("A1"), QStringLiteral("kept in memory"));

    const QString good = dir.filePath(QStringLiteral("good.xlsx"));
    QString error;
    ASSERT_TRUE(book->saveAs(good, &error)) << error.toStdString();
    // The bytes of a good save, used to show that the failed saves below leave other files
    // untouched.
    const QByteArray goodBytes = contentOf(good);

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a folder")));
    QFile plain(dir.filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a folder");
    plain.close();

    const QString targets[] = {
        dir.filePath(QStringLiteral("missing/log.xlsx")),   // no such folder
        dir.filePath(QStringLiteral("a folder")),           // a folder as the file
        dir.filePath(QStringLiteral("plain.txt/log.xlsx")), // a file as the folder
        QString(),                                          // no name at all
    };
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        // Cleared each round, so the message checked belongs to this save.
        error.clear();
        EXPECT_FALSE(book->saveAs(target, &error));
        EXPECT_FALSE(error.isEmpty());
        // Each named target must appear in the message; the empty name has nothing to show.
        if (!target.isEmpty())
            EXPECT_TRUE(error.contains(target)) << error.toStdString();
        EXPECT_FALSE(book->saveAs(target, nullptr)); // no place for the reason: no crash
    }
    // The folder, the plain file and the good save all survive, and no stray file appears.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a folder"))).isDir());
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("plain.txt"))), QByteArray("not a folder"));
    EXPECT_EQ(contentOf(good), goodBytes);
    EXPECT_EQ(entriesOf(dir.path()),
              (QStringList{QStringLiteral("a folder"), QStringLiteral("good.xlsx"),
                           QStringLiteral("plain.txt")}));

    // The workbook is unchanged and a later save succeeds.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("missing")));
    // Creating the missing folder makes the first failing target valid. The same book then saves
    // its unchanged content there.
    ASSERT_TRUE(book->saveAs(targets[0], &error)) << error.toStdString();
    EXPECT_EQ(readAll(targets[0])["sheets"][0]["A1"][1], QJsonValue(QStringLiteral("kept in memory")));
}

#ifdef Q_OS_UNIX
// A write that fails half way (here: the file size limit, which binds root
// as well) leaves the earlier file under the path as it was.
TEST(SpreadsheetFile, AWriteFailingHalfWayKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("log.xlsx"));
    auto book = createXlsxSpreadsheetApp()->addWorkbook();
    auto sheet = book->worksheet(1);
    sheet->setText(QStringLiteral("A1"), QStringLiteral("good"));
    QString error;
    ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();
    const QByteArray goodBytes = contentOf(file);

    // 3000 rows of texts that don't repeat, since r*7919 differs for each r. This makes the file
    // large enough to pass the 4096-byte limit set below.
    for (int r = 1; r <= 3000; ++r)
        sheet->setText(QStringLiteral("B%1").arg(r), QStringLiteral("row %1 with some text").arg(r * 7919));

    // Only the soft limit is lowered. The limit and the signal handler are restored right after
    // the save, whatever it returned, before any expectation runs.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved1 = book->saveAs(file, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // The save must report failure and give the path along with the system's text for EFBIG.
    EXPECT_FALSE(saved1);
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    // The system's reason, not the zip container's own code.
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("ZIP"))) << error.toStdString();
    // The earlier file is unchanged byte for byte, and no partial file is left in the folder.
    EXPECT_EQ(contentOf(file), goodBytes);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("log.xlsx")});

    // Once the limit is back, the same save succeeds, and the last row reads back with 3000*7919
    // in its text.
    ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();
    EXPECT_EQ(readAll(file)["sheets"][0]["B3000"][1],
              QJsonValue(QStringLiteral("row %1 with some text").arg(3000 * 7919)));
}
#endif

#ifdef Q_OS_UNIX
namespace {

// The inode number of a path, or 0 when stat fails.
ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// What each sync of a save was given: a file (its inode and size) or a
// folder (its inode, and the inode the saved file's name stood for at that
// moment). The saves below run on this thread.
struct Synced
{
    // True when the synced descriptor was a directory.
    bool folder;
    ino_t inode;
    // The file's size at the moment of the sync; 0 for folders.
    off_t size;
    // The inode the target name referred to when the folder was synced; 0 for files.
    ino_t targetInode;
};
// Shared by the watched saves; SyncWatch clears it, and so does each save in the tests.
std::vector<Synced> synced;
bool syncFailsOn[2] = {false, false};   // [0] files, [1] folders
QString syncedTarget;                   // the file the watched saves go to

// The replacement sync call. It records what the descriptor refers to, then fails with EIO if that
// kind is set to fail, and otherwise does a real fsync. When fstat fails it returns -1 without
// recording anything.
int watchedSync(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return -1;
    const bool folder = S_ISDIR(st.st_mode);
    // For a folder it also records what the target name points to now. That shows whether the
    // rename happened before this sync.
    synced.push_back({folder, st.st_ino, folder ? 0 : st.st_size, folder ? inodeOf(syncedTarget) : 0});
    // The bool indexes syncFailsOn: false is 0 for files and true is 1 for folders.
    if (syncFailsOn[folder]) {
        errno = EIO;
        return -1;
    }
    return fsync(fd);
}

// A scoped hook. Construction clears the record, sets which kinds fail and installs watchedSync;
// destruction hands null to setFileSyncCall, so the failing syncs reach only the saves inside its
// scope.
struct SyncWatch
{
    SyncWatch(bool failFiles = false, bool failFolders = false)
    {
        synced.clear();
        syncFailsOn[0] = failFiles;
        syncFailsOn[1] = failFolders;
        setFileSyncCall(&watchedSync);
    }
    ~SyncWatch() { setFileSyncCall(nullptr); }
};

} // namespace

// A save is on the disk when it says so: the whole new file is synced
// before it takes the target's name, and the folder after the rename, when
// the name already stands for the new file.
TEST(SpreadsheetFile, ASaveIsOnTheDiskWhenItSucceeds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("log.xlsx"));
    // Set before any save, because watchedSync reads it whenever a folder is synced.
    syncedTarget = file;
    auto book = createXlsxSpreadsheetApp()->addWorkbook();
    book->worksheet(1)->setText(QStringLiteral("A1"), QStringLiteral("on the disk"));
    const SyncWatch watch;
    // Two saves: the first creates the file and the second replaces it. Both must sync in the same
    // way.
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        synced.clear();
        QString error;
        ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();
        // Exactly two syncs: the new file first, then its folder.
        ASSERT_EQ(synced.size(), 2u);
        EXPECT_FALSE(synced[0].folder);
        // The synced file is the one now under the name, and it already had its full final size
        // when synced.
        EXPECT_EQ(synced[0].inode, inodeOf(file));
        EXPECT_EQ(synced[0].size, QFileInfo(file).size());
        EXPECT_TRUE(synced[1].folder);
        EXPECT_EQ(synced[1].inode, inodeOf(dir.path()));
        EXPECT_EQ(synced[1].targetInode, synced[0].inode) << "the folder was synced before the rename";
    }
}

// A save whose file or folder cannot be synced fails as a save that
// cannot be written does: the system's reason, naming the path; an earlier
// file not yet replaced is left as it was; a later save succeeds.
TEST(SpreadsheetFile, ASaveThatCannotBeSyncedFails)
{
    struct Case { bool failFiles, failFolders; };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.failFiles ? "file" : "folder");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("log.xlsx"));
        auto book = createXlsxSpreadsheetApp()->addWorkbook();
        auto sheet = book->worksheet(1);
        sheet->setText(QStringLiteral("A1"), QStringLiteral("first"));
        QString error;
        ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();
        const QByteArray firstBytes = contentOf(file);
        sheet->setText(QStringLiteral("A1"), QStringLiteral("second"));
        {
            // The hook lives only for this save, so the save below syncs normally.
            const SyncWatch failing(c.failFiles, c.failFolders);
            EXPECT_FALSE(book->saveAs(file, &error));
        }
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EIO)))) << error.toStdString();
        // Only a failing file sync comes before the rename. When the folder sync fails, the new
        // file may already hold the name, so the content is not checked.
        if (c.failFiles)
            EXPECT_EQ(contentOf(file), firstBytes);
        // In both cases no temporary file is left beside the target.
        EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("log.xlsx")});

        ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();
        EXPECT_EQ(readAll(file)["sheets"][0]["A1"][1], QJsonValue(QStringLiteral("second")));
    }
}

// A save over an earlier file keeps that file's mode, not the one the new
// file was created with (owner only); a first save is readable by all and
// written by its owner.
TEST(SpreadsheetFile, ASaveKeepsTheModeOfTheFileItReplaces)
{
    // The permission bits of a file, in octal; empty when there is none.
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        if (stat(QFile::encodeName(path).constData(), &st) != 0)
            return std::string();
        // Masks to the permission bits plus setuid, setgid and sticky, printed in octal: 0640
        // prints as 640.
        return QString::number(st.st_mode & 07777, 8).toStdString();
    };
    struct Case { mode_t earlier; const char *saved; };   // earlier 0: no earlier file
    // A first save is expected at 644. Replacing a 0640 or a 0604 file keeps those bits; 0604
    // grants others more than the group.
    for (const Case c : {Case{0, "644"}, Case{0640, "640"}, Case{0604, "604"}}) {
        SCOPED_TRACE(c.earlier ? "earlier file 0" + QString::number(c.earlier, 8).toStdString() : "first save");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("log.xlsx"));
        auto book = createXlsxSpreadsheetApp()->addWorkbook();
        book->worksheet(1)->setText(QStringLiteral("A1"), QStringLiteral("kept"));
        QString error;
        if (c.earlier) {
            ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();
            // The mode is changed after the first save, so the second save must take it from the
            // file it replaces.
            ASSERT_EQ(chmod(QFile::encodeName(file).constData(), c.earlier), 0);
        }
        ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();
        EXPECT_EQ(modeOf(file), c.saved);
    }
}
#endif

TEST(SpreadsheetFile, AFullLogSheetSavesEveryRow)
{
    // 15468 rows, the same row as the E15468 address checked earlier.
    constexpr int kRows = 15468;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto book = createXlsxSpreadsheetApp()->addWorkbook();
    auto sheet = book->worksheet(1);
    for (int r = 1; r <= kRows; ++r) {
        const QString n = QString::number(r);
        // Column A repeats three texts. 15468 % 3 = 0, so the last row has Volts1.
        sheet->setText(QLatin1Char('A') + n, QStringLiteral("Volts%1").arg(r % 3 + 1));
        sheet->setNumber(QLatin1Char('B') + n, r);
        sheet->setDate(QLatin1Char('C') + n, QDate(2024, 5, 6));
        // Times step one second per row: row 15468 gives 10:00:00 plus 15468 s, which is 14:17:48.
        sheet->setTime(QLatin1Char('D') + n, QTime(10, 0).addSecs(r));
    }
    // Four cells per row and none overwritten, so 61872 cells in all.
    EXPECT_EQ(storedCellCount(*sheet), 4 * kRows);
    const QString file = dir.filePath(QStringLiteral("full.xlsx"));
    QString error;
    ASSERT_TRUE(book->saveAs(file, &error)) << error.toStdString();

    // The streaming reader only counts rows and returns the last one. A dropped or misplaced row
    // shows up without dumping all 61872 cells.
    const QJsonObject summary = runPython(kReadSummary, file);
    EXPECT_EQ(summary["rows"].toInt(), kRows);
    EXPECT_EQ(summary["last_row"].toInt(), kRows);
    // The reader returns an integer for column B, the date as a datetime at midnight, and the time
    // as HH:MM:SS.
    EXPECT_EQ(summary["last"].toArray(),
              (QJsonArray{QStringLiteral("Volts%1").arg(kRows % 3 + 1), kRows,
                          QStringLiteral("2024-05-06T00:00:00"),
                          QTime(10, 0).addSecs(kRows).toString(QStringLiteral("HH:mm:ss"))}));
}

} // namespace
