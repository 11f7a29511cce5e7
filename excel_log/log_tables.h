#pragma once
// What the data log needs to know about the pages it logs: per tab and type
// code the list it reads, the names that open and close a poll cycle, and
// how far the error rows move down the list; the exception texts; the dated
// workbook names. Pure data and free functions.
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace excel_log {

// Rows a worksheet takes before the value log moves on to a new one (the
// change happens at the first value of the next poll cycle past this row).
inline constexpr double kSheetRowLimit = 15468;

// Minutes after which the value log starts a new workbook.
inline constexpr int kWorkbookMinutes = 30;

// Ticks of the 36-second rollover timer that make one hour.
inline constexpr int kRolloverTicks = 100;
inline constexpr int kRolloverTickMs = 36000;
// Guard intervals after a workbook change: the value log's and the timer's.
inline constexpr int kValueLogGuardMs = 1100;
inline constexpr int kRolloverGuardMs = 1110;

// The name the rollover timer looks for on the 3x page (the last parameter
// of the 3x pages of type codes 40, 80, 140 and 180).
inline constexpr const char *kRolloverMarker = "No. Of Interrupts";

// The log's block of one page tab for one type code.
struct ValueLogPage
{
    int listView = 0;                  // 1, 3, 4, 5 or 6: ListView1 ... ListView6
    const char *firstMarker = nullptr; // name of the cycle's first value
    const char *lastMarker = nullptr;  // name of its last value; nullptr: none
    bool valueRows = false;            // value rows and the hourly change
    int lastRow = 0;                   // error rows advance display_row up to
                                       // this row; 0: they don't advance it
};

// The block for the tab shown (1, 4, 5, 6, 7) and the type code; nullopt
// for every other tab (the log writes nothing there).
std::optional<ValueLogPage> valueLogPage(int tab, int typeCode);

// The list and the first marker that name and date exception rows on the
// tab shown; nullopt on a tab whose exception rows carry no name.
struct ExceptionLogPage
{
    int listView = 0;
    const char *firstMarker = nullptr;
};
std::optional<ExceptionLogPage> exceptionLogPage(int tab);

// Exception rows move display_row on only for these type codes, and only
// while it is below this row.
inline constexpr int kExceptionRowLimit = 60;

// The text an exception reply leaves in the log: codes 1, 2, 4 and 5 by
// name, a code the meter should not send by its number ("Exception : 0B");
// empty for code 3 (nothing is logged). Unlike the status box's text, code 4
// has no trailing blank.
QString exceptionLogText(uint8_t code);

// "MM.dd.yyyy_HH.mm.ss.xlsx" in folder (which ends in its separator).
QString datedLogFileName(const QString &folder, const QDateTime &at);

// The file a workbook is saved to for the text of the location box. A text
// with no directory separator is a name in folder (which ends in its
// separator); unless it ends in ".xlsx" (in any case) it is given ".xlsx",
// as the dated names have ("mylog", "mylog." and "mylog.xlsx" all become
// "mylog.xlsx", "v1.2" becomes "v1.2.xlsx"). A text with a separator, a full
// path or the bare folder, is used as it stands, extension and all; an
// empty text stays empty.
QString logSavePath(const QString &location, const QString &folder);

// The dated name, or, when taken(name) says it is in use, the same name
// with "_2", "_3", ... before ".xlsx": no earlier log is overwritten.
template <typename Taken>
QString freeLogFileName(const QString &folder, const QDateTime &at, Taken taken)
{
    const QString base = datedLogFileName(folder, at);
    if (!taken(base))
        return base;
    const QString stem = base.chopped(5); // ".xlsx"
    for (int n = 2;; ++n) {
        const QString name = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".xlsx");
        if (!taken(name))
            return name;
    }
}

// Minutes between two moments as minute boundaries passed: seconds and
// milliseconds of both are dropped before the difference is taken.
qint64 minuteBoundariesBetween(const QDateTime &from, const QDateTime &to);

// The instant (milliseconds since the epoch) of the start of the local
// minute of a moment, given its instant and its local time of day.
inline qint64 minuteStartMs(qint64 epochMs, const QTime &local)
{
    return epochMs - (local.second() * 1000 + local.msec());
}

} // namespace excel_log
