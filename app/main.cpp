/*
 * Builds the socket, message sink and clock, hands them with the log folders to the main window
 * through its environment, ends the tool when the window unloads or the model dialog is abandoned,
 * then loads the window and runs the event loop.
 */
#include "app/dialogs.h"
#include "app/form1.h"
#include "platform/clock.h"
#include "platform/message_sink.h"
#include "platform/socket_control.h"
#include "platform/spreadsheet.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Closing the last window does not end the tool; it ends through the unloaded or abandoned
    // signals connected below.
    app.setQuitOnLastWindowClosed(false);

    QtSocketControl socket;
    DialogMessageSink messages;
    SystemClock clock;

    Form1Environment env;
    env.socket = &socket;
    env.messages = &messages;
    env.clock = &clock;
    env.spreadsheet = &createXlsxSpreadsheetApp;
    env.logFolder = QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/KARVO_LOG_FILES/"));
    env.fallbackFolders = {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                           QDir::tempPath()};

    Form1 form(env);
    messages.setParent(&form);
    // Queued, so quit runs from the event loop after the signalling handler has returned.
    QObject::connect(&form, &Form1::unloaded, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(form.form7(), &Form7::abandoned, &app, &QApplication::quit, Qt::QueuedConnection);
    form.Form_Load();
    return app.exec();
}
