#include "app/startup.h"

#include "app/dialogs.h"
#include "app/form1.h"
#include "platform/clock.h"
#include "platform/message_sink.h"
#include "platform/socket_control.h"
#include "platform/spreadsheet.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace {

// Notices the dialog's first paint and then, from the event loop, once the
// paint is on screen, runs its action.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *watched, std::function<void()> action) : action_(std::move(action))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && action_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { fire(); });
        }
        return false;
    }
    void fire()
    {
        if (auto action = std::exchange(action_, {}))
            action();
    }

private:
    std::function<void()> action_;
};

} // namespace

int runTool(QApplication &app, const std::function<void()> &dialogPainted)
{
    app.setQuitOnLastWindowClosed(false);

    // The dialog first: it is what the operator waits for.
    auto *dialog = new Form7(nullptr);
    QObject::connect(dialog, &Form7::abandoned, &app, &QApplication::quit, Qt::QueuedConnection);
    dialog->show();
    dialog->Form_Load();

    // What only the main window needs is made with it.
    std::unique_ptr<QtSocketControl> socket;
    DialogMessageSink messages;
    SystemClock clock;
    std::unique_ptr<Form1> form;

    const auto buildWindow = [&] {
        if (form)
            return;
        socket = std::make_unique<QtSocketControl>();
        Form1Environment env;
        env.socket = socket.get();
        env.messages = &messages;
        env.clock = &clock;
        env.spreadsheet = &createXlsxSpreadsheetApp;
        env.logFolder = QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/KARVO_LOG_FILES/"));
        env.fallbackFolders = {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                               QDir::tempPath()};
        env.modelDialog = dialog;
        form = std::make_unique<Form1>(env);
        messages.setParent(form.get());
        QObject::connect(form.get(), &Form1::unloaded, &app, &QApplication::quit, Qt::QueuedConnection);
        form->Form_Load();
    };
    FirstPaint painted(dialog, [&] {
        if (dialogPainted)
            dialogPainted();
        buildWindow();
    });
    // A platform that never paints the dialog still gets its main window.
    QTimer::singleShot(1000, &painted, [&] { painted.fire(); });

    const int code = app.exec();
    if (form)
        messages.setParent(nullptr);
    else
        delete dialog;   // the window would have owned it
    return code;
}
