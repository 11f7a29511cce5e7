#pragma once
// The main window run offscreen by the tests and the benchmarks.
#include "app/dialogs.h"
#include "app/form1.h"
#include "platform/spreadsheet.h"
#include "platform/spreadsheet_inspect.h"

#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <vector>

// What every such run shares: its socket, message boxes and clock, a
// 1280x800 screen, the in-memory workbook, and the log folder (with a
// trailing separator). Other fields of env are left as they are.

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

// A window of env, loaded, its discovery aimed at a loopback port nothing
// listens on.
inline std::unique_ptr<Form1> openOffscreenWindow(const Form1Environment &env)
{
    auto form = std::make_unique<Form1>(env);
    form->discovery_host = QHostAddress(QHostAddress::LocalHost);
    form->discovery_port = 9;
    form->Form_Load();
    return form;
}

// The window's timers that have a handler, for a test that runs them on a
// simulated clock (tests/virtual_timers.h).
inline std::vector<VbTimer *> windowTimers(const Form1 &form)
{
    return {form.Timer1, form.Timer2, form.Timer3, form.Timer4, form.Timer5, form.Timer6, form.connectWatchdog};
}

// Type code 260 or 280 chosen in the model dialog, the meter's host
// (loopback) and port typed in.
inline void chooseMeter(Form1 &form, int typeCode, const QString &port)
{
    form.form7()->Combo22->setCurrentIndex(typeCode == 260 ? 0 : 1);
    form.form7()->Command1_Click();
    form.txtHost->setText(QStringLiteral("127.0.0.1"));
    form.txtPort->setText(port);
}

// The texts in the value column (B) of the open log worksheet, from the
// given row to the last row written; empty texts and numbers left out.
inline QStringList logTextsFrom(const Form1 &form, int row)
{
    QStringList texts;
    for (; form.st.xl_sheet && row <= int(form.st.log_row); ++row) {
        const auto b = inspectCell(*form.st.xl_sheet, QStringLiteral("B%1").arg(row));
        if (b && b->kind == SheetCell::Kind::Text && !b->text.isEmpty())
            texts << b->text;
    }
    return texts;
}
