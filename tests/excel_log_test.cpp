// The data log: its tables, and a real main window logging while it polls,
// with every saved workbook read back by openpyxl.
#include "excel_log/log_rows.h"
#include "excel_log/log_tables.h"
#include "log_test_support.h"
#include "pages/page_layout.h"

#include <QFile>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

using namespace logtest;
using namespace excel_log;

// ---- Tables ------------------------------------------------------------------

TEST(LogTables, PageBlocksByTabAndTypeCode)
{
    // Each case names a page by tab and device type code, and gives what valueLogPage must report
    // for it: the list view number, the first and last parameter markers, whether the page gets
    // value rows, and the page's last row.
    struct Case
    {
        int tab, typeCode;
        int list;
        const char *first, *last;
        bool valueRows;
        int lastRow;
    };
    // Type codes pair up on shared row counts: 260 and 280 give 60 rows, 40 and 180 give 27, and
    // 100 and 120 give 50. Type 0 on tab 1 still has a page, but with no value rows and a null
    // last marker. Type 200 on tab 6 and type 100 on tab 7 keep their markers, with valueRows
    // false.
    const Case cases[] = {
        {1, 260, 1, "Voltage L1 (Voltage L12 for 3P3W)", "Digital Input 4 Status", true, 60},
        {1, 280, 1, "Voltage L1 (Voltage L12 for 3P3W)", "Digital Input 4 Status", true, 60},
        {1, 40, 1, "Volts1", "No. Of Interrupts", true, 27},
        {1, 180, 1, "Volts1", "No. Of Interrupts", true, 27},
        {1, 100, 1, "Volts1", "Relay Output 2 Status", true, 50},
        {1, 120, 1, "Volts1", "Relay Output 2 Status", true, 50},
        {1, 220, 1, "Volts1", "Timer 2 No. of Cycles", true, 70},
        {1, 0, 1, "Volts1", nullptr, false, 0},
        {6, 280, 5, "Max Voltage L1", "Old Sys current Max demand", true, 60},
        {6, 200, 5, "Max Voltage L1", "Old Sys current Max demand", false, 0},
        {7, 260, 6, "Tariff1 Source1  Energy Count", "Tariff8 Source6 Energy OVF Count ", true, 50},
        {7, 100, 6, "Tariff1 Source1  Energy Count", "Tariff8 Source6 Energy OVF Count ", false, 0},
        {4, 260, 3, "VR Harmonic-1", "IB Harmonic-31", true, 130},
        {4, 240, 3, "VR Harmonic-1", "IB Harmonic-31", true, 62},
        {5, 280, 4, "Active Energy Import", "Old Appaent Energy", true, 55},
        {5, 200, 4, "Active Energy Import", "Old Appaent Energy", true, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << " type " << c.typeCode);
        const auto p = valueLogPage(c.tab, c.typeCode);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->listView, c.list);
        EXPECT_STREQ(p->firstMarker, c.first);
        EXPECT_STREQ(p->lastMarker, c.last);
        EXPECT_EQ(p->valueRows, c.valueRows);
        EXPECT_EQ(p->lastRow, c.lastRow);
    }
    // A tab with no value page returns an empty result, even for type 280: tabs 0, 2, 3 and 8
    // here.
    for (int tab : {0, 2, 3, 8})
        EXPECT_FALSE(valueLogPage(tab, 280)) << tab;
}

TEST(LogTables, ExceptionPagesAndTexts)
{
    // exceptionLogPage takes only a tab. Tab 5's first marker here is "Sys Active Energy Import",
    // not the "Active Energy Import" of its value page.
    const std::pair<int, const char *> pages[] = {
        {1, "Voltage L1 (Voltage L12 for 3P3W)"}, {4, "VR Harmonic-1"}, {5, "Sys Active Energy Import"},
        {6, "Max Voltage L1"}, {7, "Tariff1 Source1  Energy Count"}};
    for (const auto &[tab, marker] : pages) {
        const auto p = exceptionLogPage(tab);
        ASSERT_TRUE(p) << tab;
        EXPECT_STREQ(p->firstMarker, marker);
    }
    EXPECT_FALSE(exceptionLogPage(0));
    EXPECT_FALSE(exceptionLogPage(3));

    // Codes 1, 2, 4 and 5 get a named text. Code 3 gets an empty string;
    // ExceptionRepliesAreLoggedByCode shows that such a code writes no rows.
    EXPECT_EQ(exceptionLogText(1), "Exception : 01 Illegal Function");
    EXPECT_EQ(exceptionLogText(2), "Exception : 02 Illegal Data Address");
    EXPECT_EQ(exceptionLogText(4), "Exception : 04 Slave Device Failure");
    EXPECT_EQ(exceptionLogText(5), "Exception : 05 Slave Device Busy");
    EXPECT_TRUE(exceptionLogText(3).isEmpty());
    // Any other code is written as two uppercase hex digits: 0 gives "00", 11 gives "0B" and 255
    // gives "FF".
    EXPECT_EQ(exceptionLogText(0), "Exception : 00");
    EXPECT_EQ(exceptionLogText(6), "Exception : 06");
    EXPECT_EQ(exceptionLogText(11), "Exception : 0B");
    EXPECT_EQ(exceptionLogText(255), "Exception : FF");
}

TEST(LogTables, DatedNamesNeverReuseATakenName)
{
    // The dated name is month.day.year_hour.minute.second, each field zero-padded. So 17 October
    // 2022 at 14:05:09 becomes "10.17.2022_14.05.09.xlsx", placed after the folder exactly as
    // passed.
    const QDateTime at(QDate(2022, 10, 17), QTime(14, 5, 9));
    EXPECT_EQ(datedLogFileName("/logs/", at), "/logs/10.17.2022_14.05.09.xlsx");
    QStringList taken;
    const auto isTaken = [&](const QString &n) { return taken.contains(n); };
    // The predicate alone decides which names count as taken. With none taken, freeLogFileName
    // returns the plain dated name.
    EXPECT_EQ(freeLogFileName("/logs/", at, isTaken), "/logs/10.17.2022_14.05.09.xlsx");
    taken << "/logs/10.17.2022_14.05.09.xlsx" << "/logs/10.17.2022_14.05.09_2.xlsx";
    // With the plain name and "_2" both taken, the result is "_3": suffixes start at 2 and the
    // first one not taken wins.
    EXPECT_EQ(freeLogFileName("/logs/", at, isTaken), "/logs/10.17.2022_14.05.09_3.xlsx");
}

TEST(LogTables, TypedLocationsAndTheFilesTheyName)
{
    // A bare name gets the log folder and ".xlsx", unless it already ends in ".xlsx" in any letter
    // case. ".xls" or any other dot ending counts as part of the name, so "log.xls" becomes
    // "log.xls.xlsx". Anything containing a slash is used exactly as typed, and an empty string
    // stays empty.
    const struct { const char *typed; const char *file; } cases[] = {
        {"mylog", "/logs/mylog.xlsx"},               // no folder, no extension
        {"mylog.", "/logs/mylog.xlsx"},              // nothing after the dot
        {"v1.2", "/logs/v1.2.xlsx"},                 // a dot that is no workbook's
        {"day.one", "/logs/day.one.xlsx"},
        {"log.xls", "/logs/log.xls.xlsx"},
        {"mylog.xlsx", "/logs/mylog.xlsx"},
        {"MyLog.XLSX", "/logs/MyLog.XLSX"},
        {".hidden", "/logs/.hidden.xlsx"},
        {"/data/mylog", "/data/mylog"},              // a full path as it stands
        {"/data/mylog.xls", "/data/mylog.xls"},
        {"/data/v1.2/mylog", "/data/v1.2/mylog"},
        {"sub/mylog", "sub/mylog"},                  // a folder typed: as it stands
        {"/logs/", "/logs/"},                        // the bare folder
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(logSavePath(QString::fromUtf8(c.typed), "/logs/"), QString::fromUtf8(c.file)) << c.typed;
}

TEST(LogTables, MinutesCountBoundariesNotSeconds)
{
    // The start at 9:00:59 makes seconds and minute boundaries disagree. 9:30:00 is only 29 min 1
    // s later, yet it crosses the 30 boundaries 9:01 to 9:30. 9:30:58 still counts 30, and 9:31:00
    // counts 31.
    const QDateTime start(QDate(2024, 3, 1), QTime(9, 0, 59));
    const std::pair<QTime, qint64> cases[] = {
        {QTime(9, 29, 59), 29}, {QTime(9, 30, 0), 30}, {QTime(9, 30, 58), 30}, {QTime(9, 31, 0), 31}};
    for (const auto &[t, minutes] : cases)
        EXPECT_EQ(minuteBoundariesBetween(start, QDateTime(start.date(), t)), minutes) << t.toString().toStdString();
    // The count runs across midnight: 23:45 to 00:15 the next day crosses 30 boundaries, so the
    // date takes part in it.
    EXPECT_EQ(minuteBoundariesBetween(QDateTime(QDate(2024, 3, 1), QTime(23, 45)),
                                      QDateTime(QDate(2024, 3, 2), QTime(0, 15))),
              30);
}

TEST(LogTables, ValueCellsHoldTheNumberTheShownTextReadsAs)
{
    // What a value cell holds is what QString::toDouble makes of the text
    // the page shows, or the text itself when that is no finite number.
    const auto app = createXlsxSpreadsheetApp();
    const auto sheet = app->addWorkbook()->worksheet(1);
    const char *texts[] = {"230.1", "-0.5", "0", "1.5E+05", "6.02214E+23", "1E-310", "4.94065645841247E-324",
                           "1.", ".5", "+5", "-.25", "00012", "1e", "1E+", "1E400", "-1E400", "-", ".", "E5",
                           "--1", "1-2", "1.2.3", "123456789012345678901234567890",
                           "0.000000000000000000000000000000000000000000123", "inf", "nan", " 5", "5 ", ""};
    int row = 0;
    for (const char *t : texts) {
        const QString text = QString::fromLatin1(t);
        // Rows run from 1, so the cells are B1, B2 and onward, one per text.
        const QString addr = excel_log::cellAddress('B', ++row);
        excel_log::writeValueText(*sheet, row, 2, text);
        const auto cell = inspectCell(*sheet, addr);
        ASSERT_TRUE(cell);
        bool ok = false;
        const double expected = text.toDouble(&ok);
        const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'E' || c == u'e';
        });
        if (plain && ok && std::isfinite(expected)) {
            EXPECT_EQ(cell->kind, SheetCell::Kind::Number) << t;
            EXPECT_EQ(cell->number, expected) << t;
            EXPECT_EQ(std::signbit(cell->number), std::signbit(expected)) << t;
        } else if (!text.isEmpty()) {
            EXPECT_EQ(cell->kind, SheetCell::Kind::Text) << t;
            EXPECT_EQ(cell->text, text) << t;
        }
    }
    // The row number is written out in full even at 1048576, the last row an xlsx worksheet has.
    EXPECT_EQ(excel_log::cellAddress('A', 1048576), "A1048576");
}

// ---- Workbook and blocks -----------------------------------------------------

using DataLog = LogFixture;

TEST_F(DataLog, ConnectAndDisconnectWriteTheirBlocksIntoOneWorkbook)
{
    // CONNECT on tab 0 names the workbook after the clock's time and writes the start block on
    // rows 2 to 4 (title, date, time), leaving log_row at 4.
    connectOnTab(0);
    const QString file = logPath("03.01.2024_09.00.00.xlsx");
    EXPECT_EQ(form->excel_address->text(), file);
    EXPECT_TRUE(form->excel_address->isReadOnly());
    EXPECT_EQ(st().log_row, 4);
    // Timer2 runs only while logging. The rollover tests count a hundred of its ticks.
    EXPECT_TRUE(form->Timer2->isEnabled());
    EXPECT_EQ(form->Timer2->interval(), 36000);

    // 65 seconds later, DISCONNECT writes six rows: a blank row 5, the termination title, date and
    // time on rows 6 to 8, then two blank rows. That brings log_row to 10.
    clock.advanceSeconds(65);
    form->cmdConnect_Click();   // DISCONNECT
    EXPECT_EQ(st().log_row, 10);
    clock.advanceSeconds(60);
    // A reconnect inside the same logging period reuses the workbook and writes its start block on
    // rows 11 to 13. Nothing is saved until shutdown.
    form->cmdConnect_Click();   // CONNECT
    EXPECT_EQ(st().log_row, 13);
    EXPECT_EQ(form->excel_address->text(), file);
    EXPECT_TRUE(savedWorkbooks().isEmpty());

    clock.advanceSeconds(5);
    // Shutdown writes a blank row 14 and a termination block from row 15. Its stop time is
    // 09:02:10, which is 9:00:00 plus 65, 60 and 5 seconds. Then the workbook is saved.
    closeTool();
    EXPECT_EQ(savedWorkbooks(), QStringList{file});
    const QJsonObject sheet = sheetOf(file);
    struct Expect
    {
        const char *addr, *type;
        QJsonValue value;
    };
    const Expect cells[] = {
        {"A2", "text", "Connection Established Timing"},
        {"A3", "text", "Start Date:"}, {"B3", "date", "2024-03-01"},
        {"A4", "text", "Start Time:"}, {"B4", "time", "09:00:00"},
        {"A6", "text", "Connection Termination Timing"},
        {"A7", "text", "Stop Date:"}, {"B7", "date", "2024-03-01"},
        {"A8", "text", "Stop Time:"}, {"B8", "time", "09:01:05"},
        {"A11", "text", "Connection Established Timing"},
        {"A12", "text", "Start Date:"}, {"B12", "date", "2024-03-01"},
        {"A13", "text", "Start Time:"}, {"B13", "time", "09:02:05"},
        // Shutdown's termination block.
        {"A15", "text", "Connection Termination Timing"},
        {"A17", "text", "Stop Time:"}, {"B17", "time", "09:02:10"},
    };
    // Every label, date and time in these blocks is bold.
    for (const Expect &e : cells) {
        SCOPED_TRACE(e.addr);
        const ReadCell c = readCell(sheet, e.addr);
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.value, e.value);
        EXPECT_TRUE(c.bold);
    }
    // Row 1, the blank rows and the row after the termination block hold nothing.
    for (const char *addr : {"A1", "A5", "A9", "A10", "B10", "A14", "A18", "A19"})
        EXPECT_TRUE(readCell(sheet, addr).type.isEmpty() || readCell(sheet, addr).type == "empty") << addr;
}

TEST_F(DataLog, APolledCycleGetsAHeaderBlockAndOneRowPerValue)
{
    connectOnTab(0);
    // pollCycle returns how many values the cycle logged: 173 on tab 0. The five header rows plus
    // one row per value give 4 + 5 + 173 = 182, and query_number moves on to 2.
    EXPECT_EQ(pollCycle(1), 173);
    EXPECT_EQ(st().log_row, 4 + 5 + 173);
    EXPECT_EQ(st().query_number, 2);
    closeTool();

    const QJsonObject sheet = sheetOf(logPath("03.01.2024_09.00.00.xlsx"));
    struct Expect
    {
        const char *addr, *type;
        QJsonValue value;
        bool bold;
        double size;
    };
    // The header puts address and port in D:E of rows 5 and 6, the query and response counts in B6
    // and B7, all in 12 pt. The title row 9 and the value rows are in 11 pt.
    const Expect cells[] = {
        {"D5", "text", "Ip address:", true, 12}, {"E5", "text", "127.0.0.1", true, 12},
        {"A6", "text", "Query", true, 12}, {"B6", "number", 1, true, 12},
        {"D6", "text", "Port Number:", true, 12}, {"E6", "text", "502", true, 12},
        {"A7", "text", "response ", true, 12}, {"B7", "number", 1, true, 12},
        {"A9", "text", "Parameter ", true, 11}, {"B9", "text", "Value", true, 11},
        {"C9", "text", "Date", true, 11}, {"D9", "text", "Time", true, 11},
        {"A10", "text", "Voltage L1 (Voltage L12 for 3P3W)", false, 11},
        {"B10", "number", 1, false, 11},
        {"C10", "date", "2024-03-01", false, 11},
        {"D10", "time", "09:00:00", false, 11},
        {"B11", "number", 2, false, 11},
        {"A182", "text", "Digital Input 4 Status", false, 11},
        {"B182", "number", 173, false, 11},
    };
    for (const Expect &e : cells) {
        SCOPED_TRACE(e.addr);
        const ReadCell c = readCell(sheet, e.addr);
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.value, e.value);
        EXPECT_EQ(c.bold, e.bold);
        EXPECT_EQ(c.size, e.size);
    }
    // Only the first value of the cycle is dated; every value row has a
    // name from the page.
    for (int row = 11; row <= 182; ++row) {
        const QString r = QString::number(row);
        EXPECT_EQ(readCell(sheet, "B" + r).value.toInt(), row - 9) << row;
        EXPECT_FALSE(readCell(sheet, "A" + r).value.toString().isEmpty()) << row;
        EXPECT_TRUE(readCell(sheet, "C" + r).type.isEmpty()) << row;
    }
    // Names are read from ListView1's parameter column in page order, so log row 11 holds page row
    // 2.
    EXPECT_EQ(readCell(sheet, "A11").value.toString(), cellText(form->ListView1, 2, 1));
}

TEST_F(DataLog, ATimeOutGivesOneRowPerExpectedValue)
{
    connectOnTab(1);
    // Tab 1 polls in steps. The first request asks for 40 registers, two per value, so it accounts
    // for twenty rows.
    ASSERT_TRUE(nextRequest());          // step 1: 40 registers, rows 1 to 20
    // Firing Timer4 with no answer is a time-out. It writes twenty "TIMEOUT ENCOUNTERED" rows (10
    // to 29), clears length and moves display_row to 21 for the next step.
    form->Timer4->fire();
    EXPECT_EQ(st().log_row, 4 + 5 + 20);
    EXPECT_EQ(st().length, 0);
    EXPECT_EQ(st().display_row, 21);

    // A failed send: the same rows read "DEVICE DISCONNECTED".
    socket.failSends = true;
    // The next step's send fails, so page rows 21 to 40 become log rows 30 to 49, each reading
    // "DEVICE DISCONNECTED".
    ASSERT_FALSE(nextRequest());         // step 2 fails: rows 21 to 40
    EXPECT_EQ(st().log_row, 29 + 20);
    closeTool();

    const QJsonObject sheet = sheetOf(form->excel_address->text());
    EXPECT_EQ(readCell(sheet, "A10").value.toString(), "Voltage L1 (Voltage L12 for 3P3W)");
    EXPECT_EQ(readCell(sheet, "C10").type, "date");
    EXPECT_EQ(readCell(sheet, "D10").type, "time");
    // Only row 10, the first of the cycle, is dated. The rest of the time-out rows leave column C
    // empty.
    for (int row = 10; row <= 29; ++row) {
        const QString r = QString::number(row);
        EXPECT_EQ(readCell(sheet, "A" + r).value.toString(), cellText(form->ListView1, row - 9, 1)) << row;
        EXPECT_EQ(readCell(sheet, "B" + r).value.toString(), "TIMEOUT ENCOUNTERED") << row;
        if (row > 10)
            EXPECT_TRUE(readCell(sheet, "C" + r).type.isEmpty()) << row;
    }
    for (int row = 30; row <= 49; ++row) {
        const QString r = QString::number(row);
        EXPECT_EQ(readCell(sheet, "A" + r).value.toString(), cellText(form->ListView1, row - 29 + 20, 1)) << row;
        EXPECT_EQ(readCell(sheet, "B" + r).value.toString(), "DEVICE DISCONNECTED") << row;
    }
}

TEST_F(DataLog, ExceptionRepliesAreLoggedByCode)
{
    connectOnTab(1);
    // Code 04 refusing the first request: a summary, and the first request
    // goes out again.
    ASSERT_TRUE(nextRequest());
    // Code 04 on the first request writes a summary instead of named rows: header rows 5 to 8, the
    // text on row 9 and a blank row 10, giving 4 + 4 + 2. poll_step stays 1, so the same request
    // is sent again. The label text ends with a space.
    socket.answer(exceptionReply(4, 4));
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "Exception : 04 Slave Device Failure ");
    EXPECT_EQ(st().poll_step, 1);
    EXPECT_EQ(st().log_row, 4 + 4 + 2);
    auto q = nextRequest();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->start, 0);
    // The repeated first request is answered normally: a header on rows 11 to 15 with query number
    // 2, then twenty values on rows 16 to 35.
    answer(*q);

    // Code 02 refusing step 2 (rows 21 to 40): twenty named rows, no date.
    q = nextRequest();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->start, 40);
    // Code 02 on step 2 writes one row per expected value, rows 36 to 55, each with the exception
    // text and no date. That gives log_row 10 + 5 + 20 + 20 = 55.
    socket.answer(exceptionReply(4, 2));
    const double afterCode2 = st().log_row;
    EXPECT_EQ(afterCode2, 10 + 5 + 20 + 20);

    // Code 04 refusing a later request: undated rows with its text.
    q = nextRequest();
    ASSERT_TRUE(q);
    // Away from the first request, code 04 writes twenty rows like code 02 (rows 56 to 75), not a
    // summary.
    socket.answer(exceptionReply(4, 4));
    EXPECT_EQ(st().log_row, afterCode2 + 20);
    // Code 03 writes nothing.
    q = nextRequest();
    ASSERT_TRUE(q);
    // Code 03 has an empty text, so log_row stays where code 04 left it.
    socket.answer(exceptionReply(4, 3));
    EXPECT_EQ(st().log_row, afterCode2 + 20);
    closeTool();

    const QJsonObject sheet = sheetOf(form->excel_address->text());
    // The summary: header block on rows 5 to 8, text on row 9, blank row 10.
    EXPECT_EQ(readCell(sheet, "D5").value.toString(), "Ip address:");
    EXPECT_EQ(readCell(sheet, "B6").value.toInt(), 1);
    // The summary cell holds the text without the label's trailing space, and B9 stays empty.
    EXPECT_EQ(readCell(sheet, "A9").value.toString(), "Exception : 04 Slave Device Failure");
    EXPECT_TRUE(readCell(sheet, "B9").type.isEmpty());
    // The repeated first request's cycle header has query number 2.
    EXPECT_EQ(readCell(sheet, "B12").value.toInt(), 2);
    for (int i = 0; i < 20; ++i) {
        const QString r = QString::number(36 + i);
        EXPECT_EQ(readCell(sheet, "A" + r).value.toString(), cellText(form->ListView1, 21 + i, 1)) << i;
        EXPECT_EQ(readCell(sheet, "B" + r).value.toString(), "Exception : 02 Illegal Data Address") << i;
        EXPECT_TRUE(readCell(sheet, "C" + r).type.isEmpty()) << i;
    }
    for (int i = 0; i < 20; ++i) {
        const QString r = QString::number(56 + i);
        EXPECT_EQ(readCell(sheet, "A" + r).value.toString(), cellText(form->ListView1, 41 + i, 1)) << i;
        EXPECT_EQ(readCell(sheet, "B" + r).value.toString(), "Exception : 04 Slave Device Failure") << i;
    }
}

TEST_F(DataLog, ExceptionAtTheFirstRowIsDatedAndAnEmptySheetGetsItsHeader)
{
    connectOnTab(1);
    // A workbook on which only row 1 is used, as after the hourly change.
    st().log_row = 1;
    ASSERT_TRUE(nextRequest());
    // On a sheet at row 1, the exception logger first writes the start block and header (7 rows),
    // then twenty named rows 9 to 28. That gives 1 + 7 + 20 = 28, and the query number is spent.
    socket.answer(exceptionReply(4, 2));
    EXPECT_EQ(st().log_row, 1 + 7 + 20);
    EXPECT_EQ(st().query_number, 2);
    const auto sheet = st().xl_sheet;
    const auto cell = [&](const char *addr) { return *inspectCell(*sheet, addr); };
    EXPECT_EQ(cell("A2").text, "Connection Established Timing");
    EXPECT_EQ(cell("D5").text, "Ip address:");
    EXPECT_EQ(cell("A9").text, "Voltage L1 (Voltage L12 for 3P3W)");
    EXPECT_EQ(cell("B9").text, "Exception : 02 Illegal Data Address");
    // Row 9 is the first row written for the cycle, so it gets a date and time like any cycle's
    // first value. Row 10 does not.
    EXPECT_EQ(cell("C9").kind, SheetCell::Kind::Date);
    EXPECT_EQ(cell("D9").kind, SheetCell::Kind::Time);
    EXPECT_EQ(cell("C10").kind, SheetCell::Kind::Empty);
}

// ---- Worksheet and workbook changes ------------------------------------------

TEST_F(DataLog, ANewWorksheetStartsPastRow15468AtTheFirstValue)
{
    connectOnTab(0);
    // At row 15468 the cycle still fits on sheet 1 and ends at 15468 + 5 + 173 = 15646. The limit
    // is checked when a later cycle begins, so nothing is saved yet.
    st().log_row = 15468;
    pollCycle();
    EXPECT_EQ(st().sheet_number, 1);
    EXPECT_EQ(st().log_row, 15468 + 5 + 173);
    EXPECT_TRUE(savedWorkbooks().isEmpty());

    // The second cycle opens sheet 2: a header on rows 1 to 5 and values 174 to 346 on rows 6 to
    // 178. The change saves the workbook to disk but keeps it open for more rows.
    pollCycle();
    EXPECT_EQ(st().sheet_number, 2);
    EXPECT_EQ(st().log_row, 5 + 173);
    // The worksheet change saved the workbook, which stays open.
    const QString file = form->excel_address->text();
    EXPECT_EQ(savedWorkbooks(), QStringList{file});
    closeTool();

    const QJsonObject book = readCells(file);
    ASSERT_EQ(book.value("sheets").toArray().size(), 2);
    const QJsonObject sheet2 = book.value("sheets").toArray().at(1).toObject();
    EXPECT_EQ(readCell(sheet2, "D1").value.toString(), "Ip address:");
    EXPECT_EQ(readCell(sheet2, "B2").value.toInt(), 2);
    EXPECT_EQ(readCell(sheet2, "A5").value.toString(), "Parameter ");
    EXPECT_EQ(readCell(sheet2, "A6").value.toString(), "Voltage L1 (Voltage L12 for 3P3W)");
    EXPECT_EQ(readCell(sheet2, "B6").value.toInt(), 174);
    EXPECT_EQ(readCell(sheet2, "C6").type, "date");
    const QJsonObject sheet1 = book.value("sheets").toArray().at(0).toObject();
    EXPECT_EQ(readCell(sheet1, "B15646").value.toInt(), 173);
}

TEST_F(DataLog, ThirtyMinutesStartANewWorkbookWithAStartBlock)
{
    // At 9:29:59 only 29 minute boundaries have passed since 9:00:00, so the workbook is kept. At
    // 9:30:00 the count reaches 30, and the first value of the cycle starts a new workbook named
    // after the clock.
    connectOnTab(0);
    const QString first = form->excel_address->text();
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 29, 59)));
    pollCycle();
    EXPECT_EQ(form->excel_address->text(), first);
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 30, 0)));
    pollCycle();
    const QString second = logPath("03.01.2024_09.30.00.xlsx");
    EXPECT_EQ(form->excel_address->text(), second);
    EXPECT_TRUE(form->excel_address->isReadOnly());
    EXPECT_TRUE(form->Timer1->isEnabled());
    EXPECT_EQ(st().log_start_time, clock.now());
    // The new workbook's start block takes rows 1 to 3, with no leading blank row, then a header
    // on rows 4 to 8 and values on rows 9 to 181. So log_row is 3 + 5 + 173.
    EXPECT_EQ(st().log_row, 3 + 5 + 173);
    // The old workbook gets its termination block after row 182 and is saved at once. The new one
    // is saved only at shutdown.
    EXPECT_EQ(savedWorkbooks(), QStringList{first});
    closeTool();

    const QJsonObject a = sheetOf(first);
    EXPECT_EQ(readCell(a, "B182").value.toInt(), 173);
    EXPECT_EQ(readCell(a, "A184").value.toString(), "Connection Termination Timing");
    const QJsonObject b = sheetOf(second);
    EXPECT_EQ(readCell(b, "A1").value.toString(), "Connection Established Timing");
    EXPECT_EQ(readCell(b, "B3").value.toString(), "09:30:00");
    EXPECT_EQ(readCell(b, "D4").value.toString(), "Ip address:");
    EXPECT_EQ(readCell(b, "B5").value.toInt(), 1);   // query numbers start again
    EXPECT_EQ(readCell(b, "A9").value.toString(), "Voltage L1 (Voltage L12 for 3P3W)");
    EXPECT_EQ(readCell(b, "B9").value.toInt(), 174);
    EXPECT_EQ(readCell(b, "B181").value.toInt(), 346);
}

TEST_F(DataLog, TheHourlyChangeComesAtTheLastValueOfACycle)
{
    connectOnTab(1);
    const QString first = form->excel_address->text();
    // Ninety-nine ticks leave rotation_due false. The hundredth sets it and resets rotation_ticks
    // to 0. While polling runs, the tick only marks the change as due.
    for (int i = 0; i < 99; ++i)
        form->Timer2->fire();
    EXPECT_FALSE(st().rotation_due);
    form->Timer2->fire();
    EXPECT_TRUE(st().rotation_due);
    EXPECT_EQ(st().rotation_ticks, 0);
    EXPECT_EQ(form->excel_address->text(), first);   // polling: only due

    // The due change waits for the cycle's last value. The first workbook ends at row 182 with no
    // termination block, and the new one is named after the clock at 9:00:07 and starts at log_row
    // 1.
    clock.advanceSeconds(7);
    pollCycle();
    EXPECT_FALSE(st().rotation_due);
    // rotation_guard, with Timer3 set to 1100, blocks a second change until Timer3 fires and
    // clears the guard.
    EXPECT_TRUE(st().rotation_guard);
    EXPECT_TRUE(form->Timer3->isEnabled());
    EXPECT_EQ(form->Timer3->interval(), 1100);
    const QString second = form->excel_address->text();
    EXPECT_EQ(second, logPath("03.01.2024_09.00.07.xlsx"));
    EXPECT_EQ(st().log_row, 1);
    EXPECT_EQ(savedWorkbooks(), QStringList{first});
    form->Timer3->fire();
    EXPECT_FALSE(st().rotation_guard);

    // The next cycle in the new workbook leaves row 1 empty, puts the header on rows 2 to 6 with
    // query number 1, and starts its values at 174 on row 7.
    pollCycle();
    closeTool();
    const QJsonObject a = sheetOf(first);
    EXPECT_EQ(readCell(a, "A182").value.toString(), "Digital Input 4 Status");
    EXPECT_EQ(readCell(a, "B182").value.toInt(), 173);
    EXPECT_TRUE(readCell(a, "A183").type.isEmpty());   // no termination block
    const QJsonObject b = sheetOf(second);
    EXPECT_TRUE(readCell(b, "A1").type.isEmpty());
    EXPECT_EQ(readCell(b, "D2").value.toString(), "Ip address:");
    EXPECT_EQ(readCell(b, "B3").value.toInt(), 1);
    EXPECT_EQ(readCell(b, "B7").value.toInt(), 174);
}

TEST_F(DataLog, MidnightStartsANewWorkbookOnce)
{
    // Logging starts at 23:50. The cycle at 00:00:00 writes its first value on row 10 of the old
    // workbook, dated 2024-03-02, and that value's date change opens the new workbook.
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(23, 50, 0)));
    connectOnTab(0);
    const QString first = form->excel_address->text();
    clock.set(QDateTime(QDate(2024, 3, 2), QTime(0, 0, 0)));
    pollCycle();
    const QString second = logPath("03.02.2024_00.00.00.xlsx");
    EXPECT_EQ(form->excel_address->text(), second);
    // The guard keeps the remaining 172 values (2 to 173) of the same second in the new workbook,
    // on rows 1 to 172, so the date change does not fire again.
    EXPECT_TRUE(st().rotation_guard);
    // The rest of the cycle, within the same second, stays in the new one.
    EXPECT_EQ(st().log_row, 172);
    closeTool();
    // The first workbook is saved at the change and the second at shutdown, and the list shows
    // them in that order.
    EXPECT_EQ(savedWorkbooks(), (QStringList{first, second}));
    const QJsonObject a = sheetOf(first);
    EXPECT_EQ(readCell(a, "A10").value.toString(), "Voltage L1 (Voltage L12 for 3P3W)");
    EXPECT_EQ(readCell(a, "C10").value.toString(), "2024-03-02");
    EXPECT_TRUE(readCell(a, "A11").type.isEmpty());
    const QJsonObject b = sheetOf(second);
    EXPECT_EQ(readCell(b, "B1").value.toInt(), 2);
    EXPECT_EQ(readCell(b, "B172").value.toInt(), 173);
}

// ---- Mapped data ----------------------------------------------------------------

// The mapped walk passes every cell of the 3x page, column by column: each
// gets a log row, a cell beside no parameter too, while the page shows a
// value or "-" only beside a parameter.
TEST_F(DataLog, TheMappedWalkLogsEveryCellItPasses)
{
    // Both models are checked on tab 1. With mapped_data checked, the next request starts at 1024,
    // and the answer fills twenty values, the first of them 1.
    for (int model : {0, 1}) {
        SCOPED_TRACE(model);
        restart();
        connectOnTab(model, 1);
        form->mapped_data->setChecked(true);
        const auto fixed = nextRequest();
        ASSERT_TRUE(fixed);
        ASSERT_EQ(fixed->start, 1024);
        answer(*fixed);   // twenty values, the first of them 1

        struct Walked { QString name, shown; };
        std::vector<Walked> walked;
        // Values sit in columns 2, 6 and 10, each with its name one column to the left. ListView1
        // has 60 rows, so the walk holds 180 cells.
        for (int column : {2, 6, 10})
            for (int row = 1; row <= form->ListView1->topLevelItemCount(); ++row)
                walked.push_back({cellText(form->ListView1, row, column - 1),
                                  cellText(form->ListView1, row, column)});
        ASSERT_EQ(walked.size(), 180u);
        int blank = 0;
        for (size_t i = 0; i < walked.size(); ++i) {
            const Walked &w = walked[i];
            blank += w.name.isEmpty();
            // Only the very first cell shows "1". A named cell shows "-" and an unnamed one shows
            // nothing, and some cells must be unnamed.
            EXPECT_EQ(w.shown, i == 0 ? "1" : w.name.isEmpty() ? "" : "-") << "cell " << i;
        }
        ASSERT_GT(blank, 0);

        const QString file = form->excel_address->text();
        // Changing to tab 0 also writes the termination block, which the loop below locates.
        form->selectTab(0);   // closes the log and hands it to the saver
        const QJsonArray rows = readRows({file}).value(file).toArray().at(0).toArray();
        qsizetype title = 0;
        // The walked cells start right after the "Parameter " title row, one log row per cell in
        // walk order.
        while (title < rows.size() && rows[title].toArray().at(0).toString() != "Parameter ")
            ++title;
        ASSERT_LT(title + qsizetype(walked.size()) + 2, rows.size());
        for (size_t i = 0; i < walked.size(); ++i) {
            const QJsonArray row = rows[title + 1 + qsizetype(i)].toArray();
            const Walked &w = walked[i];
            EXPECT_EQ(row.at(0).toString(), w.name) << "log row of cell " << i;
            // The first row holds the number 1. Every other row holds the page's shown text, even
            // an empty one.
            if (i == 0)
                EXPECT_EQ(row.at(1).toDouble(), 1.0);
            else
                EXPECT_EQ(row.at(1).toString(), w.shown) << "log row of cell " << i;
        }
        // Then the termination block: its blank row, then its title.
        const qsizetype end = title + 1 + qsizetype(walked.size());
        EXPECT_TRUE(rows[end].toArray().at(0).isNull());
        EXPECT_EQ(rows[end + 1].toArray().at(0).toString(), "Connection Termination Timing");
    }
}

// ---- Closing and saving --------------------------------------------------------

TEST_F(DataLog, TabZeroWhileLoggingSavesUnderTheShownName)
{
    connectOnTab(0);
    pollCycle();
    const QString file = form->excel_address->text();
    // A weak_ptr shows whether the workbook object outlives the close without holding it alive.
    std::weak_ptr<Workbook> book = st().xl_book;
    // Changing to tab 0 while logging saves under the name shown in excel_address and releases the
    // workbook. It sets log_closed and log_create_pending, stops logging and Timer2, resets
    // log_row to 1, and makes the address field editable again.
    form->selectTab(0);
    EXPECT_EQ(savedWorkbooks(), QStringList{file});
    EXPECT_TRUE(book.expired());      // its cells are released
    EXPECT_TRUE(st().log_closed);
    EXPECT_TRUE(st().log_create_pending);
    EXPECT_FALSE(st().logging_active);
    EXPECT_EQ(st().log_row, 1);
    EXPECT_FALSE(form->excel_address->isReadOnly());
    EXPECT_FALSE(form->Timer2->isEnabled());
    const QJsonObject sheet = sheetOf(file);
    EXPECT_EQ(readCell(sheet, "B182").value.toInt(), 173);
    EXPECT_EQ(readCell(sheet, "A184").value.toString(), "Connection Termination Timing");

    // The next CONNECT opens a new workbook under a new name.
    clock.advanceSeconds(30);
    // The next CONNECT builds a new workbook named for 09:00:30, with query numbers from 1 and a
    // start block on rows 2 to 4.
    form->cmdConnect_Click();
    EXPECT_EQ(form->excel_address->text(), logPath("03.01.2024_09.00.30.xlsx"));
    EXPECT_TRUE(st().xl_book);
    EXPECT_EQ(st().query_number, 1);
    EXPECT_EQ(st().log_row, 4);
}

TEST_F(DataLog, DisconnectThenTabZeroKeepsTheWorkbookForShutdown)
{
    connectOnTab(0);
    // After DISCONNECT, the tab change saves nothing and keeps xl_book. Shutdown then adds a
    // second termination block at row 12, after the disconnect's block at row 6.
    form->cmdConnect_Click();   // DISCONNECT
    form->selectTab(0);
    EXPECT_TRUE(savedWorkbooks().isEmpty());
    EXPECT_TRUE(st().xl_book);
    closeTool();
    const QJsonObject sheet = sheetOf(form->excel_address->text());
    EXPECT_EQ(readCell(sheet, "A6").value.toString(), "Connection Termination Timing");
    EXPECT_EQ(readCell(sheet, "A12").value.toString(), "Connection Termination Timing");
}

// The slot page of either model leaves a running log open: nothing is saved
// on the way there, and shutdown saves the one workbook with every row.
TEST_F(DataLog, TheSlotPageLeavesTheLogOpen)
{
    for (const int model : {0, 1}) {
        SCOPED_TRACE(model == 0 ? "VQ 410" : "VQ 450");
        restart();
        // Files from the other model's run are removed so the saved-workbook list shows only this
        // run.
        for (const QString &f : savedWorkbooks())
            QFile::remove(f);   // left by the other model
        connectOnTab(model);
        pollCycle();
        const QString file = form->excel_address->text();
        // The slot page, tab 3, neither saves nor unlocks the address field. Shutdown then saves
        // one workbook holding the cycle and its termination block.
        form->selectTab(3);
        EXPECT_TRUE(savedWorkbooks().isEmpty());
        EXPECT_TRUE(form->excel_address->isReadOnly());
        closeTool();
        ASSERT_EQ(savedWorkbooks(), QStringList{file});
        const QJsonObject sheet = sheetOf(file);
        EXPECT_EQ(readCell(sheet, "B182").value.toInt(), 173);
        EXPECT_EQ(readCell(sheet, "A184").value.toString(), "Connection Termination Timing");
    }
}

TEST_F(DataLog, ShutdownAfterAHostChangeStillSaves)
{
    connectOnTab(0);
    pollCycle();
    // Changing the host stops logging (logging_active false, log_started 0) but keeps the
    // workbook, so shutdown still saves it with its termination block.
    form->txtHost->setText("127.0.0.2");
    EXPECT_FALSE(st().logging_active);
    EXPECT_EQ(st().log_started, 0);
    const QString file = form->excel_address->text();
    closeTool();
    ASSERT_EQ(savedWorkbooks(), QStringList{file});
    const QJsonObject sheet = sheetOf(file);
    EXPECT_EQ(readCell(sheet, "B182").value.toInt(), 173);
    EXPECT_EQ(readCell(sheet, "A184").value.toString(), "Connection Termination Timing");
}

// A name typed without a folder is saved in the log folder, with ".xlsx"
// when it doesn't end in it, at every point where the workbook is saved; a
// full path is used as it stands.
TEST_F(DataLog, TypedNamesAreSavedWhereTheyBelong)
{
    // Each case types a name, connects and reaches one save point. The named file must then exist
    // and begin with the ZIP signature that every xlsx file starts with.
    enum SavePoint { TabChange, Shutdown, ThirtyMinutes, NewWorksheet };
    const struct { QString typed; SavePoint at; QString file; } cases[] = {
        {"mylog", TabChange, logPath("mylog.xlsx")},
        {"mylog", Shutdown, logPath("mylog.xlsx")},
        {"mylog", ThirtyMinutes, logPath("mylog.xlsx")},
        {"mylog", NewWorksheet, logPath("mylog.xlsx")},
        {"day.one", Shutdown, logPath("day.one.xlsx")},
        {"v1.2", TabChange, logPath("v1.2.xlsx")},
        {logPath("kept.xls"), TabChange, logPath("kept.xls")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " at save point " + std::to_string(c.at));
        restart();
        QFile::remove(c.file);   // left by an earlier case
        // The typed name stays in excel_address as typed; the folder and extension are added only
        // at the save.
        connectOnTab(0, 1, c.typed);
        EXPECT_EQ(form->excel_address->text(), c.typed);
        switch (c.at) {
        case TabChange:
            form->selectTab(0);
            break;
        case Shutdown:
            closeTool();
            break;
        case ThirtyMinutes:
            clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 30, 0)));
            pollCycle();
            break;
        case NewWorksheet:
            // At kSheetRowLimit, the first cycle fills the sheet and the second moves to a new
            // worksheet, and that change saves the workbook.
            st().log_row = kSheetRowLimit;
            pollCycle();
            pollCycle();
            break;
        }
        // Saves are handed to a saver, so the test waits for them before opening the file. An
        // empty message list means no save failed.
        form->wait_for_log_saves();
        EXPECT_TRUE(messages.messages.isEmpty());
        QFile saved(c.file);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.read(4), QByteArray("PK\x03\x04", 4));   // a workbook
    }
}

TEST_F(DataLog, AnUnwritableLocationIsReportedAndLosesNoRows)
{
    chooseModel(0);
    // The typed path's folder does not exist yet, so every save there fails until it is created.
    const QString missingFolder = logDir.filePath("later");
    const QString typed = missingFolder + "/mine.xlsx";
    form->excel_address->setText(typed);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(1);
    form->cmdConnect_Click();
    answerFirstRead();
    EXPECT_EQ(form->excel_address->text(), typed);
    pollCycle();

    // The failed save at the tab change reports the typed path and "does not exist". It keeps the
    // workbook in unsaved_logs and still closes the log.
    form->selectTab(0);
    form->wait_for_log_saves();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].text.contains(typed));
    EXPECT_TRUE(messages.messages[0].text.contains("does not exist"));
    ASSERT_EQ(form->unsaved_logs.size(), 1u);
    EXPECT_TRUE(st().log_closed);

    // A new period in a dated workbook; the next save point retries.
    form->selectTab(1);
    // The next CONNECT uses a dated name, not the failed typed one.
    form->cmdConnect_Click();
    const QString dated = form->excel_address->text();
    EXPECT_NE(dated, typed);
    ASSERT_TRUE(QDir().mkpath(missingFolder));
    // With the folder now present, shutdown retries the kept workbook under the typed path. It
    // empties unsaved_logs and adds no message, and both files then exist.
    closeTool();
    EXPECT_TRUE(form->unsaved_logs.empty());
    EXPECT_EQ(messages.messages.size(), 1);
    const QJsonObject sheet = sheetOf(typed);
    EXPECT_EQ(readCell(sheet, "B10").value.toInt(), 1);
    EXPECT_EQ(readCell(sheet, "B182").value.toInt(), 173);
    EXPECT_TRUE(QFileInfo::exists(dated));
}

TEST_F(DataLog, AFailedRotationKeepsTheOldWorkbookAndShutdownFallsBack)
{
    const QString typed = logDir.filePath("gone/mine.xlsx");
    connectOnTab(0, 1, typed);
    pollCycle();
    std::weak_ptr<Workbook> old = st().xl_book;
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 30, 0)));
    // The thirty-minute change tries to save the old workbook into the missing folder. It fails
    // once, and the old workbook stays alive in unsaved_logs while a dated workbook takes over.
    pollCycle();   // thirty-minute change: the save fails
    form->wait_for_log_saves();
    EXPECT_EQ(messages.messages.size(), 1);
    ASSERT_EQ(form->unsaved_logs.size(), 1u);
    EXPECT_FALSE(old.expired());
    EXPECT_EQ(form->excel_address->text(), logPath("03.01.2024_09.30.00.xlsx"));

    clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 45, 0)));
    // At shutdown the typed folder is still missing, so the kept workbook falls back to a dated
    // name taken from the shutdown time, 09:45:00. A second message names that file.
    closeTool();   // the typed folder still doesn't exist
    EXPECT_TRUE(form->unsaved_logs.empty());
    ASSERT_EQ(messages.messages.size(), 2);
    const QString fallback = logPath("03.01.2024_09.45.00.xlsx");
    EXPECT_TRUE(messages.messages[1].text.contains(fallback));
    // The 09:30:00 workbook holds the second cycle's values 174 to 346, ending at B181 after its
    // start block and header.
    EXPECT_EQ(savedWorkbooks(), (QStringList{logPath("03.01.2024_09.30.00.xlsx"), fallback}));
    const QJsonObject a = sheetOf(fallback);
    EXPECT_EQ(readCell(a, "B182").value.toInt(), 173);
    const QJsonObject b = sheetOf(logPath("03.01.2024_09.30.00.xlsx"));
    EXPECT_EQ(readCell(b, "B181").value.toInt(), 346);
}

// ---- Rollover timer and entry points without a workbook ------------------------

TEST_F(DataLog, TheHundredthTickWhilePollingIsOffClosesTheLog)
{
    connectOnTab(0);
    pollCycle();
    // After DISCONNECT there is no cycle to wait for, so the hundredth tick closes and saves the
    // log at once. It stops Timer2 and clears rotation_due.
    form->cmdConnect_Click();   // DISCONNECT
    const QString file = form->excel_address->text();
    for (int i = 0; i < 100; ++i)
        form->Timer2->fire();
    EXPECT_EQ(savedWorkbooks(), QStringList{file});
    EXPECT_FALSE(st().xl_book);
    EXPECT_TRUE(st().log_closed);
    EXPECT_TRUE(st().log_create_pending);
    EXPECT_FALSE(st().rotation_due);
    EXPECT_FALSE(form->Timer2->isEnabled());
    EXPECT_EQ(st().log_started, 0);
    const QJsonObject sheet = sheetOf(file);
    EXPECT_EQ(readCell(sheet, "A184").value.toString(), "Connection Termination Timing");
    // The disconnect's termination block at row 184 is the only one; closing on the tick writes no
    // second block.
    EXPECT_TRUE(readCell(sheet, "A189").type.isEmpty());   // no second block

    // An hour later, CONNECT opens a new workbook named for 10:00:00.
    clock.advanceSeconds(3600);
    form->cmdConnect_Click();
    EXPECT_EQ(form->excel_address->text(), logPath("03.01.2024_10.00.00.xlsx"));
    EXPECT_TRUE(st().xl_book);
}

TEST_F(DataLog, TimerTwoOnTheSettingsTabCountsNothing)
{
    connectOnTab(0);
    // Timer2 is re-enabled on the settings tab so that its tick runs. The count must still stay at
    // zero there.
    form->Timer2->setEnabled(true);
    form->selectTab(0);
    form->Timer2->setEnabled(true);
    form->Timer2->fire();
    EXPECT_EQ(st().rotation_ticks, 0);
}

TEST_F(DataLog, EntryPointsDoNothingWithoutAWorkbook)
{
    // After choosing a model but without connecting, there is no workbook. Every entry point below
    // is called with state that would otherwise write rows, save or close.
    chooseModel(0);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(1);
    ASSERT_FALSE(st().xl_book);
    st().display_row = 1;
    st().display_column = 2;
    st().length = 40;
    st().poll_error = true;
    form->log_to_excel();
    form->closing_timing();
    form->connection_start_timing();
    form->excel_exception_header();
    st().receive_buffer[8] = 2;
    st().receive_count = 9;
    form->log_exception_to_excel();
    st().rotation_ticks = 99;
    form->log_rollover_tick();
    st().logging_active = true;
    form->close_excel_log();
    // None of them writes a row, changes length, saves anything or shows a message, and shutdown
    // saves nothing either.
    EXPECT_EQ(st().log_row, 1);
    EXPECT_EQ(st().length, 40);
    EXPECT_TRUE(savedWorkbooks().isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());
    closeTool();
    EXPECT_TRUE(savedWorkbooks().isEmpty());
}

TEST_F(DataLog, OtherTabsOnlyLogTheirOwnPages)
{
    for (const int model : {0, 1}) {
        SCOPED_TRACE(model == 0 ? "VQ 410" : "VQ 450");
        restart();
        // Tab 6 logs 170 values after a five-row header, with its first value, "Max Voltage L1",
        // dated.
        connectOnTab(model, 6);   // min/max/old page
        const double start = st().log_row;
        const int values = pollCycle();
        EXPECT_EQ(values, 170);
        EXPECT_EQ(st().log_row, start + 5 + values);
        const auto sheet = st().xl_sheet;
        EXPECT_EQ(inspectCell(*sheet, "A10")->text, "Max Voltage L1");
        EXPECT_EQ(inspectCell(*sheet, "C10")->kind, SheetCell::Kind::Date);

        // On the slot page nothing is written.
        form->selectTab(3);
        const double before = st().log_row;
        st().display_row = 1;
        st().display_column = 2;
        form->log_to_excel();
        EXPECT_EQ(st().log_row, before);
    }
}

TEST_F(DataLog, TheEnergyPageOfTheFullModelsHasNoMarkers)
{
    connectOnTab(0, 5);
    pollCycle();   // on this tab the first read's reply moves the poll on a step
    // rotation_due is forced on to show that a cycle on this page neither performs nor clears the
    // change.
    st().rotation_due = true;
    const double start = st().log_row;
    const int values = pollCycle();
    EXPECT_EQ(values, 157);
    // The energy page logs its 157 values straight after the previous row, with no header block.
    EXPECT_EQ(st().log_row, start + values);   // no header block
    EXPECT_TRUE(st().rotation_due);
    const auto sheet = st().xl_sheet;
    const QString first = QString::number(int(start) + 1);
    EXPECT_EQ(inspectCell(*sheet, "A" + first)->text, "Sys Active Energy Import");
    // No row of the sheet, the start block's rows included, has anything in column C, so this
    // page's values are never dated.
    for (int row = 1; row <= int(st().log_row); ++row)
        EXPECT_EQ(inspectCell(*sheet, "C" + QString::number(row))->kind, SheetCell::Kind::Empty) << row;
}

TEST_F(DataLog, TheHarmonicsPageChangesWorkbookInsideTheCycle)
{
    connectOnTab(0, 4);
    pollCycle();   // on this tab the first read's reply moves the poll on a step
    const double start = st().log_row;
    const QString first = form->excel_address->text();
    // With the change due, it happens at the page's last marker, "IB Harmonic-31", which is row 54
    // of the third 130-row group.
    st().rotation_due = true;
    clock.advanceSeconds(1);
    pollCycle();
    EXPECT_FALSE(st().rotation_due);
    EXPECT_NE(form->excel_address->text(), first);
    // "IB Harmonic-31" is row 54 of the third group: the rest of that group
    // went into the new workbook.
    EXPECT_EQ(st().log_row, 1 + (130 - 54));
    const QJsonObject a = sheetOf(first);
    const int lastRow = int(start) + 5 + 2 * 130 + 54;
    EXPECT_EQ(readCell(a, "A" + QString::number(lastRow)).value.toString(), "IB Harmonic-31");
    EXPECT_TRUE(readCell(a, "A" + QString::number(lastRow + 1)).type.isEmpty());
}

TEST_F(DataLog, ErrorRowsStopAtTheLastPageRow)
{
    connectOnTab(1, 7);   // tariff page
    // The cycle's last request: 22 registers from row 41 of the second group.
    st().display_row = 41;
    st().display_column = 6;
    st().length = 22;
    st().poll_error = true;
    st().send_failed = false;
    const double start = st().log_row;
    form->log_to_excel();
    // The page's last row is 50, so eleven rows are written: the names of page rows 41 to 50, with
    // the eleventh reusing row 50's name. display_row stops at 50.
    EXPECT_EQ(st().log_row, start + 11);
    EXPECT_EQ(st().display_row, 50);
    const auto sheet = st().xl_sheet;
    for (int i = 0; i < 11; ++i) {
        const QString r = QString::number(int(start) + 1 + i);
        EXPECT_EQ(inspectCell(*sheet, "A" + r)->text, cellText(form->ListView6, std::min(41 + i, 50), 5)) << i;
        EXPECT_EQ(inspectCell(*sheet, "B" + r)->text, "TIMEOUT ENCOUNTERED") << i;
    }
    // An odd count ends the rows instead of running on.
    st().length = 3;
    form->log_to_excel();
    EXPECT_EQ(st().log_row, start + 13);
    EXPECT_EQ(st().length, 0);
}

TEST_F(DataLog, ThirtyMinutesIsAnExactCount)
{
    connectOnTab(0);
    // Jumping straight to 9:31 records log_minutes 31 but changes nothing, because only a count of
    // exactly 30 starts a new workbook.
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 31, 0)));
    pollCycle();
    EXPECT_EQ(st().log_minutes, 31);
    EXPECT_EQ(form->excel_address->text(), logPath("03.01.2024_09.00.00.xlsx"));
    EXPECT_TRUE(savedWorkbooks().isEmpty());
}

TEST_F(DataLog, TheRolloverTimerChangesAtOnceAtTheOldLastParameter)
{
    connectOnTab(0);
    // The name the timer looks for (the last parameter of other models'
    // 3x pages) at the poll position.
    setCell(form->ListView1, 5, 1, "No. Of Interrupts");
    st().display_row = 5;
    st().display_column = 2;
    clock.advanceSeconds(3);
    // The hundredth tick at 9:00:03 finds that name at the poll position and changes at once: it
    // saves the old workbook, names the new one 09:00:03, and resets log_row and query_number to
    // 1.
    for (int i = 0; i < 100; ++i)
        form->Timer2->fire();
    EXPECT_EQ(form->excel_address->text(), logPath("03.01.2024_09.00.03.xlsx"));
    EXPECT_EQ(savedWorkbooks(), QStringList{logPath("03.01.2024_09.00.00.xlsx")});
    // Unlike the change at a cycle's end, rotation_due stays set. Timer3 gets 1110 here, not 1100.
    EXPECT_TRUE(st().rotation_due);
    EXPECT_TRUE(st().rotation_guard);
    EXPECT_EQ(form->Timer3->interval(), 1110);
    EXPECT_TRUE(form->Timer3->isEnabled());
    EXPECT_EQ(st().log_row, 1);
    EXPECT_EQ(st().query_number, 1);
}

// A workbook left in the log folder by an earlier run keeps its file: CONNECT
// names the new log after the first dated name that no file has.
TEST_F(DataLog, ANewLogNeverTakesTheNameOfAFileOnDisk)
{
    // Two files from an earlier run take the plain and "_2" names, so CONNECT picks "_3". Both
    // files keep their bytes through the save at shutdown.
    const QStringList earlier = {logPath("03.01.2024_09.00.00.xlsx"), logPath("03.01.2024_09.00.00_2.xlsx")};
    for (const QString &file : earlier) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier run's log");
    }
    connectOnTab(0);
    EXPECT_EQ(form->excel_address->text(), logPath("03.01.2024_09.00.00_3.xlsx"));
    pollCycle();
    closeTool();
    form->wait_for_log_saves();
    for (const QString &file : earlier) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "an earlier run's log") << file.toStdString();
    }
}
