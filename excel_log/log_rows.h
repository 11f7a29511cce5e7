#pragma once
// The row kinds of the log worksheet. Every writer first adds 1 to the row
// counter and then fills cells of that row, so the counter always holds the
// last row written. A cell is addressed by its column letter and the row's
// decimal number ("A12"); an emphasised cell gets its style before its
// content. Dates and times go in as date and time values, whole seconds.
#include "platform/spreadsheet.h"

#include <QDateTime>
#include <QString>

namespace excel_log {

QString cellAddress(char column, double row);

// "Connection Established Timing", "Start Date:", "Start Time:": 3 rows.
void writeStartBlock(Worksheet &sheet, double &row, const QDateTime &now);
// Blank, "Connection Termination Timing", "Stop Date:", "Stop Time:",
// blank: 5 rows (the caller adds the further empty row where it wants one).
void writeTerminationBlock(Worksheet &sheet, double &row, const QDateTime &now);
// "Ip address:" host / "Query" n "Port Number:" port / "response " n /
// blank, bold and size 12: 4 rows. The caller counts the query number up.
void writeHeaderBlock(Worksheet &sheet, double &row, const QString &host, const QString &port,
                      int queryNumber);
// "Parameter ", "Value", "Date", "Time", bold: 1 row.
void writeColumnTitleRow(Worksheet &sheet, double &row);

// Value of a page cell: a plain decimal number (as the pages show them,
// "230.5", "-3", "1E+15") goes in as a number, as a spreadsheet takes a
// typed number; any other text goes in as it stands.
// The cell is given by row and column numbers (see Worksheet::setTextAt).
void writeValueText(Worksheet &sheet, int row, int column, const QString &text);

// C the date and D the time of day of now, on row.
void writeDateAndTime(Worksheet &sheet, double row, const QDateTime &now);

} // namespace excel_log
