// The tool's start-up: the model dialog is on screen before the main window
// is built; the window's load then leaves the same state as ever, and the
// operator's choice works as before.
#include "app/startup.h"
#include "form1_fixture.h"

#include <QApplication>
#include <QTimer>

namespace {

Form1 *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Form1 *>(w))
            return f;
    return nullptr;
}

Form7 *modelDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<Form7 *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

TEST(StartUp, TheModelDialogIsPaintedBeforeTheMainWindowIsBuilt)
{
    ASSERT_EQ(mainWindow(), nullptr);
    bool windowAtPaint = true;
    int listAtPaint = -1;
    bool checked = false;
    const int code = runTool(*qApp, [&] {
        windowAtPaint = mainWindow() != nullptr;
        if (Form7 *d = modelDialog())
            listAtPaint = d->Combo22->count();
        // Once the window is built: hidden, loaded, the dialog as it was.
        QTimer::singleShot(0, qApp, [&] {
            Form1 *form = mainWindow();
            Form7 *d = modelDialog();
            checked = form && d;
            if (!checked)
                return;
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(form->form7(), d);
            EXPECT_EQ(d->Combo22->count(), 2);
            EXPECT_EQ(form->transaction->text(), "Enter IpAddress Before Connect");
            EXPECT_EQ(form->txtmtr->text(), " ");
            EXPECT_TRUE(form->st.pages_pending);
            d->close();   // closing the dialog without a model ends the tool
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(windowAtPaint);
    EXPECT_EQ(listAtPaint, 2);
    EXPECT_TRUE(checked);
}

// The window takes over a dialog that start-up showed and loaded: its list
// is filled once, and OK pressed before the window was there is taken when
// the window's load has ended.
TEST(StartUp, AnEarlyDialogIsTakenOverAndAnEarlyOkCounts)
{
    FakeSocket socket;
    RecordingMessageSink messages;
    ManualClock clock;
    QTemporaryDir dir;
    auto *dialog = new Form7(nullptr);
    dialog->show();
    dialog->Form_Load();
    dialog->Combo22->setCurrentIndex(1);
    dialog->Command1_Click();   // no window yet
    EXPECT_TRUE(dialog->isVisible());

    Form1Environment env;
    useOffscreen(env, socket, messages, clock, dir.path() + QStringLiteral("/"));
    env.manualTimers = true;
    env.modelDialog = dialog;
    Form1 form(env);
    form.Form_Load();
    EXPECT_EQ(form.form7(), dialog);
    EXPECT_EQ(dialog->Combo22->count(), 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.st.meter_connected, 280);
    EXPECT_TRUE(form.isTabAvailable(4));
    EXPECT_EQ(form.transaction->text(), "Enter IpAddress Before Connect");
    EXPECT_EQ(form.selectedTab(), 0);
}
