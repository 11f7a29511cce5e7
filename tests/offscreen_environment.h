#pragma once
// What every offscreen run of the main window in the tests and the
// benchmarks shares: its socket, message boxes and clock, a 1280x800
// screen, the in-memory workbook, and the log folder (with a trailing
// separator). Other fields of env are left as they are.
#include "app/form1.h"
#include "platform/spreadsheet.h"

inline void useOffscreen(Form1Environment &env, SocketControl &socket, MessageSink &messages, const Clock &clock,
                         const QString &logFolder)
{
    env.socket = &socket;
    env.messages = &messages;
    env.clock = &clock;
    env.screen = QSize(1280, 800);
    env.spreadsheet = &createXlsxSpreadsheetApp;
    env.logFolder = logFolder;
}
