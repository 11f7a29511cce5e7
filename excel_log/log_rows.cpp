/*
 * Writes the fixed row blocks of a connection log into a worksheet: start and stop timing, a host,
 * port and query header, a column title row, and per value a typed cell plus its date and time.
 * The block writers share one row counter passed by reference and step it before each row they
 * fill, so successive calls stack their blocks with no gaps. writeValueText and writeDateAndTime
 * take the row by value and leave the counter alone. Every address comes from cellAddress, which
 * truncates the row to a whole number.
 */
#include "excel_log/log_rows.h"

#include <charconv>

#include <cmath>
#include <optional>

namespace excel_log {

namespace {

// Drops the milliseconds, so 14:05:09.730 is stored as 14:05:09.
QTime wholeSeconds(const QTime &t) { return QTime(t.hour(), t.minute(), t.second()); }

void boldText(Worksheet &sheet, const QString &addr, const QString &text)
{
    sheet.setBold(addr);
    sheet.setText(addr, text);
}

// Only columns A and B of the row get empty text; other columns of that row are not touched.
void blankRow(Worksheet &sheet, double row)
{
    sheet.setText(cellAddress('A', row), QString());
    sheet.setText(cellAddress('B', row), QString());
}

void headerText(Worksheet &sheet, const QString &addr, const QString &text)
{
    sheet.setBold(addr);
    sheet.setFontSize(addr, 12);
    sheet.setText(addr, text);
}

void headerNumber(Worksheet &sheet, const QString &addr, double value)
{
    sheet.setBold(addr);
    sheet.setFontSize(addr, 12);
    sheet.setNumber(addr, value);
}

} // namespace

QString cellAddress(char column, double row)
{
    // One letter plus at most 20 characters for any qint64 (19 digits and a sign) fits in 24, so
    // to_chars cannot run out of room.
    char buf[24];
    buf[0] = column;
    // The row is truncated toward zero, so ('B', 12.0) gives "B12" and 12.9 would also give "B12".
    const auto end = std::to_chars(buf + 1, buf + sizeof buf, qint64(row)).ptr;
    return QString::fromLatin1(buf, end - buf);
}

// From a counter of 5 it fills rows 6, 7 and 8 and leaves the counter at 8; the date and time
// values go in column B beside their labels.
void writeStartBlock(Worksheet &sheet, double &row, const QDateTime &now)
{
    row += 1;
    boldText(sheet, cellAddress('A', row), QStringLiteral("Connection Established Timing"));
    row += 1;
    boldText(sheet, cellAddress('A', row), QStringLiteral("Start Date:"));
    sheet.setBold(cellAddress('B', row));
    sheet.setDate(cellAddress('B', row), now.date());
    row += 1;
    boldText(sheet, cellAddress('A', row), QStringLiteral("Start Time:"));
    sheet.setBold(cellAddress('B', row));
    sheet.setTime(cellAddress('B', row), wholeSeconds(now.time()));
}

// From a counter of 8 it fills rows 9 to 13, with the blank rows at 9 and 13, and leaves the
// counter at 13.
void writeTerminationBlock(Worksheet &sheet, double &row, const QDateTime &now)
{
    row += 1;
    blankRow(sheet, row);
    row += 1;
    boldText(sheet, cellAddress('A', row), QStringLiteral("Connection Termination Timing"));
    row += 1;
    boldText(sheet, cellAddress('A', row), QStringLiteral("Stop Date:"));
    sheet.setBold(cellAddress('B', row));
    sheet.setDate(cellAddress('B', row), now.date());
    row += 1;
    boldText(sheet, cellAddress('A', row), QStringLiteral("Stop Time:"));
    sheet.setBold(cellAddress('B', row));
    sheet.setTime(cellAddress('B', row), wholeSeconds(now.time()));
    row += 1;
    blankRow(sheet, row);
}

// The query number appears twice in B, on the "Query" row and on the "response " row; host and
// port sit in E beside their D labels, and the first row has nothing in A. From 13 it fills rows
// 14 to 17.
void writeHeaderBlock(Worksheet &sheet, double &row, const QString &host, const QString &port,
                      int queryNumber)
{
    row += 1;
    headerText(sheet, cellAddress('D', row), QStringLiteral("Ip address:"));
    headerText(sheet, cellAddress('E', row), host);
    row += 1;
    headerText(sheet, cellAddress('A', row), QStringLiteral("Query"));
    headerNumber(sheet, cellAddress('B', row), queryNumber);
    headerText(sheet, cellAddress('D', row), QStringLiteral("Port Number:"));
    headerText(sheet, cellAddress('E', row), port);
    row += 1;
    headerText(sheet, cellAddress('A', row), QStringLiteral("response "));
    headerNumber(sheet, cellAddress('B', row), queryNumber);
    row += 1;
    blankRow(sheet, row);
}

// The "Date" and "Time" titles head columns C and D, which writeDateAndTime fills on each value
// row.
void writeColumnTitleRow(Worksheet &sheet, double &row)
{
    row += 1;
    boldText(sheet, cellAddress('A', row), QStringLiteral("Parameter "));
    boldText(sheet, cellAddress('B', row), QStringLiteral("Value"));
    boldText(sheet, cellAddress('C', row), QStringLiteral("Date"));
    boldText(sheet, cellAddress('D', row), QStringLiteral("Time"));
}

namespace {

// The number a shown value text stands for, if it is one.
std::optional<double> valueNumber(const QString &text)
{
    // Only texts made of digits, sign, point and exponent count as numbers,
    // so names like "inf" or "0x10" stay text.
    // The texts the pages show are short; a longer one is read the slow way.
    char latin1[40];
    const qsizetype n = text.size();
    // An empty text is never a number.
    bool plain = n > 0;
    for (qsizetype i = 0; plain && i < n; ++i) {
        const char16_t u = text[i].unicode();
        // Every character is checked, even past the 40 that fit in the buffer, so a long text with
        // a letter still stays text.
        plain = (u >= u'0' && u <= u'9') || u == u'.' || u == u'-' || u == u'+' || u == u'E' || u == u'e';
        if (i < qsizetype(sizeof latin1))
            latin1[i] = char(u);
    }
    if (!plain)
        return std::nullopt;
    bool ok = false;
    double value = 0;
    if (n <= qsizetype(sizeof latin1)) {
        // from_chars reads what it takes exactly as toDouble does (correctly
        // rounded, C locale); a sign, overflow or leftover goes to toDouble.
        const auto res = std::from_chars(latin1, latin1 + n, value);
        ok = res.ec == std::errc{} && res.ptr == latin1 + n;
    }
    // Also covers the texts longer than the buffer and a leading '+', which from_chars does not
    // take: "+5" becomes 5 here.
    if (!ok)
        value = text.toDouble(&ok);
    // A text made only of allowed characters can still fail, such as "--" or "1.2.3", and an
    // overflow such as "1e999" never comes back as a number; these go in as text.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// "230.5" and "1E+15" are stored as numbers, while "12 V" and "inf" are stored as text.
void writeValueText(Worksheet &sheet, int row, int column, const QString &text)
{
    if (const auto value = valueNumber(text))
        sheet.setNumberAt(row, column, *value);
    else
        sheet.setTextAt(row, column, text);
}

// Writes on the given row without moving any counter, so it belongs on the row the caller has just
// filled.
void writeDateAndTime(Worksheet &sheet, double row, const QDateTime &now)
{
    sheet.setDate(cellAddress('C', row), now.date());
    sheet.setTime(cellAddress('D', row), wholeSeconds(now.time()));
}

} // namespace excel_log
