#include "excel_log/log_tables.h"

#include "link/frames.h"

#include <QDir>

namespace excel_log {

namespace {

bool hasFullPages(int typeCode) { return typeCode == 260 || typeCode == 280; }

// 3x page (tab 1): markers and last row per type code family.
ValueLogPage page3x(int typeCode)
{
    switch (typeCode) {
    case 40: case 80: case 140: case 180:
        return {1, "Volts1", "No. Of Interrupts", true, 27};
    case 100: case 120:
        return {1, "Volts1", "Relay Output 2 Status", true, 50};
    case 200: case 220: case 240:
        return {1, "Volts1", "Timer 2 No. of Cycles", true, 70};
    case 260: case 280:
        return {1, "Voltage L1 (Voltage L12 for 3P3W)", "Digital Input 4 Status", true, 60};
    default:
        // No page of its own: cycles still open on "Volts1", but no value
        // row is written and error rows don't move on.
        return {1, "Volts1", nullptr, false, 0};
    }
}

} // namespace

std::optional<ValueLogPage> valueLogPage(int tab, int typeCode)
{
    const bool full = hasFullPages(typeCode);
    switch (tab) {
    case 1:
        return page3x(typeCode);
    case 4:
        return ValueLogPage{3, "VR Harmonic-1", "IB Harmonic-31", true, full ? 130 : 62};
    case 5:
        return ValueLogPage{4, "Active Energy Import", "Old Appaent Energy", true, full ? 55 : 20};
    case 6:
        return ValueLogPage{5, "Max Voltage L1", "Old Sys current Max demand", full, full ? 60 : 0};
    case 7:
        return ValueLogPage{6, "Tariff1 Source1  Energy Count", "Tariff8 Source6 Energy OVF Count ", full,
                            full ? 50 : 0};
    default:
        return std::nullopt;
    }
}

std::optional<ExceptionLogPage> exceptionLogPage(int tab)
{
    switch (tab) {
    case 1: return ExceptionLogPage{1, "Voltage L1 (Voltage L12 for 3P3W)"};
    case 4: return ExceptionLogPage{3, "VR Harmonic-1"};
    case 5: return ExceptionLogPage{4, "Sys Active Energy Import"};
    case 6: return ExceptionLogPage{5, "Max Voltage L1"};
    case 7: return ExceptionLogPage{6, "Tariff1 Source1  Energy Count"};
    default: return std::nullopt;
    }
}

QString exceptionLogText(uint8_t code)
{
    switch (code) {
    case 1: return QStringLiteral("Exception : 01 Illegal Function");
    case 2: return QStringLiteral("Exception : 02 Illegal Data Address");
    case 4: return QStringLiteral("Exception : 04 Slave Device Failure");
    case 5: return QStringLiteral("Exception : 05 Slave Device Busy");
    case 3: return {};   // an illegal value is not logged
    default: return wire::exceptionCodeText(code);
    }
}

QString datedLogFileName(const QString &folder, const QDateTime &at)
{
    return folder + at.toString(QStringLiteral("MM.dd.yyyy_HH.mm.ss")) + QStringLiteral(".xlsx");
}

QString logSavePath(const QString &location, const QString &folder)
{
    if (location.isEmpty() || QDir::fromNativeSeparators(location).contains(u'/'))
        return location;
    // The file is a workbook: a name that doesn't say so ("mylog", "v1.2",
    // "log.xls") gets ".xlsx"; a trailing dot goes ("mylog." is "mylog.xlsx").
    const QString extension = QStringLiteral(".xlsx");
    if (location.endsWith(extension, Qt::CaseInsensitive))
        return folder + location;
    if (location.endsWith(u'.'))
        return folder + location.chopped(1) + extension;
    return folder + location + extension;
}

qint64 minuteBoundariesBetween(const QDateTime &from, const QDateTime &to)
{
    return (minuteStartMs(to.toMSecsSinceEpoch(), to.time()) - minuteStartMs(from.toMSecsSinceEpoch(), from.time()))
           / 60000;
}

} // namespace excel_log
