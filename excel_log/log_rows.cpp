#include "excel_log/log_rows.h"

#include <cmath>

namespace excel_log {

namespace {

QTime wholeSeconds(const QTime &t) { return QTime(t.hour(), t.minute(), t.second()); }

void boldText(Worksheet &sheet, const QString &addr, const QString &text)
{
    sheet.setBold(addr);
    sheet.setText(addr, text);
}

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
    return QLatin1Char(column) + QString::number(qint64(row));
}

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

void writeColumnTitleRow(Worksheet &sheet, double &row)
{
    row += 1;
    boldText(sheet, cellAddress('A', row), QStringLiteral("Parameter "));
    boldText(sheet, cellAddress('B', row), QStringLiteral("Value"));
    boldText(sheet, cellAddress('C', row), QStringLiteral("Date"));
    boldText(sheet, cellAddress('D', row), QStringLiteral("Time"));
}

void writeValueText(Worksheet &sheet, const QString &addr, const QString &text)
{
    // Only texts made of digits, sign, point and exponent count as numbers,
    // so names like "inf" or "0x10" stay text.
    bool plain = !text.isEmpty();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'-' || u == u'+' || u == u'E' || u == u'e')) {
            plain = false;
            break;
        }
    }
    bool ok = false;
    const double value = plain ? text.toDouble(&ok) : 0;
    if (ok && std::isfinite(value))
        sheet.setNumber(addr, value);
    else
        sheet.setText(addr, text);
}

void writeDateAndTime(Worksheet &sheet, double row, const QDateTime &now)
{
    sheet.setDate(cellAddress('C', row), now.date());
    sheet.setTime(cellAddress('D', row), wholeSeconds(now.time()));
}

} // namespace excel_log
