/*
 * These tests cover the main window as a whole: its start-up state while the model dialog waits,
 * the type code each model gives, tab captions and sizes scaled from the window, and which polling
 * flags and timers each page sets. They also cover refusing to close while no log location is set,
 * the listener window's report of connections and text, and building pages for every meter family.
 * A run over three screen sizes checks that pages scroll only where their controls reach past the
 * tab, and that every control can be scrolled into view. Pages that fit must paint exactly as if
 * placed straight in the tab.
 */
#include "form1_fixture.h"
#include "waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTest>
#include <QTreeWidget>

namespace {

// Screens the window is tried on, and the pages whose controls reach past
// their tab there.
struct ScreenCase
{
    // The screen size the window is opened on.
    QSize screen;
    // Tab indices whose page must show a horizontal scroll bar on that screen.
    QList<int> scrolling;
};
// Only the 1024x768 screen makes a page scroll, and only page 3, the slot page.
const ScreenCase kScreens[] = {
    {QSize(1920, 1080), {}},
    {QSize(1280, 800), {}},
    {QSize(1024, 768), {3}},
};

} // namespace

class Shell : public Form1Fixture
{
protected:
    // A new window on a screen of that size, "VQ 450" chosen, shown.
    void showOnScreen(QSize screen)
    {
        // The old window is dropped first so that only one window exists.
        form.reset();
        // openOffscreenWindow reads the screen size from env.
        env.screen = screen;
        form = openOffscreenWindow(env);
        chooseModel(1);
        form->show();
    }
};

TEST_F(Shell, StartUpWaitsForTheModelWithTheLoadState)
{
    EXPECT_FALSE(form->isVisible());
    // The main window stays hidden until the model dialog gives a choice.
    ASSERT_TRUE(form->form7()->isVisible());
    EXPECT_EQ(form->form7()->windowTitle(), "Select meter");
    QComboBox *models = form->form7()->Combo22;
    ASSERT_EQ(models->count(), 2);
    EXPECT_EQ(models->itemText(0), "VQ 410");
    EXPECT_EQ(models->itemText(1), "VQ 450");
    EXPECT_EQ(models->currentIndex(), -1);

    const Form1State &s = st();
    EXPECT_EQ(s.meter_connected, 0);
    EXPECT_TRUE(s.pages_pending);
    for (bool flag : {s.poll_3x_page, s.poll_max_min_old_page, s.poll_tariff_page, s.poll_harmonics_page,
                      s.poll_energy_page, s.poll_user_assignable_page, s.start_poll_on_reply})
        EXPECT_FALSE(flag);
    EXPECT_EQ(s.poll_step, 0);
    EXPECT_EQ(s.mapped_cell_index, 70);
    // Both read flags start raised and the write flag lowered.
    EXPECT_TRUE(s.read_holding);
    EXPECT_TRUE(s.read_4x_pending);
    EXPECT_FALSE(s.write_4x_data);
    EXPECT_EQ(s.log_row, 1);
    EXPECT_EQ(s.sheet_number, 1);
    EXPECT_EQ(s.query_number, 1);
    EXPECT_TRUE(s.log_create_pending);
    EXPECT_FALSE(s.connection_made);

    EXPECT_FALSE(form->Timer1->isEnabled());
    EXPECT_FALSE(form->cmdConnect->isEnabled());
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    EXPECT_EQ(form->transaction->text(), "Enter IpAddress Before Connect");
    EXPECT_FALSE(form->SEND->isEnabled());
    EXPECT_FALSE(form->Combo1->isEnabled());
    EXPECT_EQ(form->txtmtr->text(), " ");
    EXPECT_EQ(form->txtPort->text(), "502");
    EXPECT_EQ(form->selectedTab(), 0);
    EXPECT_TRUE(form->read_select->isChecked());
    EXPECT_FALSE(form->excel_address->isHidden());
    EXPECT_FALSE(form->excel_label->isHidden());
    EXPECT_TRUE(form->normal_data->isHidden());
    EXPECT_TRUE(form->mapped_data->isHidden());

    QTreeWidgetItem *header = form->ListView2->headerItem();
    ASSERT_EQ(form->ListView2->columnCount(), 3);
    EXPECT_EQ(header->text(0), "Ipaddress");
    EXPECT_EQ(header->text(1), "Hostname");
    EXPECT_EQ(header->text(2), "Mac Address");
    EXPECT_TRUE(socket.connects.isEmpty());
}

TEST_F(Shell, ModelDialogNeedsAChoiceAndGivesTheTypeCode)
{
    // OK with no choice keeps the dialog open and sets no type code.
    form->form7()->Command1_Click();
    EXPECT_TRUE(form->form7()->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(st().meter_connected, 0);
    EXPECT_FALSE(form->isTabAvailable(4));
    EXPECT_FALSE(form->isTabAvailable(5));

    // A typed text that is no entry counts as no choice.
    form->form7()->Combo22->setEditText("VQ 999");
    form->form7()->Command1_Click();
    EXPECT_EQ(st().meter_connected, 0);

    // Each entry gives its model, with the harmonics and energy tabs; the
    // model box names it from the first tab change on.
    const struct { int position; int typeCode; const char *name; int tab; } models[] = {
        {0, 260, "VQ 410", 6},
        {1, 280, "VQ 450", 1},
    };
    // VQ 410 gives 260 and VQ 450 gives 280. The tab in each case is the one whose change names
    // the model.
    for (const auto &m : models) {
        SCOPED_TRACE(m.name);
        chooseModel(m.position);
        EXPECT_EQ(st().meter_connected, m.typeCode);
        EXPECT_FALSE(form->form7()->isVisible());
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isTabAvailable(4));
        EXPECT_TRUE(form->isTabAvailable(5));
        EXPECT_EQ(form->selectedTab(), 0);
        // The model box keeps its single space until pages are built on the first tab change.
        EXPECT_EQ(form->txtmtr->text(), " ");
        EXPECT_TRUE(st().pages_pending);

        form->selectTab(m.tab);
        EXPECT_EQ(form->txtmtr->text(), m.name);
        EXPECT_FALSE(st().pages_pending);
        // Each model is tried on a fresh window, so the first model's pages cannot hide the
        // second's.
        restart();   // the next model in a fresh window
    }
}

TEST_F(Shell, ClosingTheModelDialogByItsFrameEndsTheTool)
{
    // The spy counts emissions of abandoned, the signal that ends the tool.
    QSignalSpy abandoned(form->form7(), &Form7::abandoned);
    form->form7()->close();
    EXPECT_EQ(abandoned.count(), 1);
}

TEST_F(Shell, TabCaptionsAndSizesFollowTheScreen)
{
    // Captions are compared exactly, including their leading and doubled spaces.
    const char *captions[8] = {" Read/Write (4x) Register", "Read Only (3x) Register", "Search Device",
                               "Us Assignable  Register",   "Individual Harmonics",    " Energy in Long Format",
                               "  Min / Max / Old",         "Tariff Parameter"};
    ASSERT_EQ(form->SSTab1->count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(form->SSTab1->tabText(i), QString::fromLatin1(captions[i])) << i;

    EXPECT_EQ(form->size(), QSize(1280, 800));
    // The tab is scaled from the 1280x800 window: 1280 / 1.012 is 1264 and 800 / 1.16 is 689 once
    // truncated. The lists get 1228 by 620.
    EXPECT_EQ(form->SSTab1->size(), QSize(int(1280 / 1.012), int(800 / 1.16)));
    for (QTreeWidget *lv : {form->ListView1, form->ListView3, form->ListView4})
        EXPECT_EQ(lv->size(), QSize(int(1280 / 1.042), int(800 / 1.29))) << lv->objectName().toStdString();
}

TEST_F(Shell, SettingsTabWithoutHostAsksForOne)
{
    chooseModel(1);
    // Leaving and coming back to tab 0 dispatches it with an empty host, which disables the panel.
    form->selectTab(1);
    form->selectTab(0);
    EXPECT_EQ(form->transaction->text(), "Enter IpAddress Before 'READ/WRITE' 4x Register");
    EXPECT_FALSE(form->SEND->isEnabled());
    EXPECT_FALSE(form->Combo1->isEnabled());
    EXPECT_FALSE(form->Frame1->isEnabled());
    EXPECT_FALSE(form->Frame2->isEnabled());
    EXPECT_EQ(form->Combo1->currentText(), "Select Parameter");
    EXPECT_TRUE(socket.connects.isEmpty());
}

TEST_F(Shell, MappedDataWithABadHostShowsOneBoxAndConnectsNowhere)
{
    chooseModel(1);
    form->selectTab(1);
    const int connectsBefore = socket.connects.size();
    form->txtHost->setText("1.2.3");
    // Checking mapped data with a bad host shows exactly one box and opens no connection.
    form->mapped_data->setChecked(true);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].title, "Read Only (3x) Register");
    EXPECT_EQ(messages.messages[0].text, "INVALID IPADDRESS ");
    EXPECT_EQ(socket.connects.size(), connectsBefore);
}

TEST_F(Shell, PageBlocksSetTheirFlagsAndStopPolling)
{
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    // With a host, the harmonics page starts polling on Timer1 from step 1.
    form->selectTab(4);
    EXPECT_TRUE(st().poll_harmonics_page);
    EXPECT_TRUE(form->Timer1->isEnabled());
    EXPECT_EQ(st().poll_step, 1);

    // The window is made to look connected, so the test can see the page change undo it.
    st().connection_status = true;
    form->cmdConnect->setText("DISCONNECT");
    form->selectTab(1);   // "Normal data" mode
    EXPECT_FALSE(st().poll_harmonics_page);
    EXPECT_TRUE(st().poll_3x_page);
    EXPECT_TRUE(form->Timer1->isEnabled());
    EXPECT_FALSE(st().connection_status);
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    EXPECT_FALSE(form->normal_data->isHidden());

    // Tab 0 stops Timer1, and going back to tab 1 does not start it again.
    form->selectTab(0);
    EXPECT_FALSE(form->Timer1->isEnabled());
    form->selectTab(1);
    EXPECT_FALSE(form->Timer1->isEnabled());

    form->selectTab(7);
    EXPECT_TRUE(st().poll_tariff_page);
    EXPECT_FALSE(st().poll_3x_page);
    form->selectTab(3);
    EXPECT_TRUE(st().poll_user_assignable_page);
    EXPECT_FALSE(st().poll_tariff_page);
    EXPECT_FALSE(form->excel_address->isHidden());
    EXPECT_TRUE(form->excel_label->isHidden());
    // Each of the 20 slots offers 6 types and stays disabled until the page is set up.
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(form->slotTypeList(k)->count(), 6);
        EXPECT_FALSE(form->slotTypeList(k)->isEnabled());
        EXPECT_FALSE(form->Check[k]->isEnabled());
    }
    EXPECT_EQ(form->slotTypeList(1)->itemText(5), "Tariff Long Parameter");
    // The connection made for the host stays open across page changes.
    EXPECT_EQ(socket.connects.size(), 1);
    EXPECT_EQ(socket.connects[0].host, QHostAddress("127.0.0.1"));
    EXPECT_EQ(socket.connects[0].port, 502);
}

TEST_F(Shell, UnavailableTabKeepsTheSelection)
{
    chooseModel(1);
    form->selectTab(2);
    // Making the current tab unavailable does not move the selection.
    form->setTabAvailable(2, false);
    EXPECT_EQ(form->selectedTab(), 2);
    EXPECT_FALSE(form->isTabAvailable(2));
}

TEST_F(Shell, CloseRightAfterStartUpClosesAtOnce)
{
    QSignalSpy unloaded(form.get(), &Form1::unloaded);
    // close() returns true when the window accepts the close.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(unloaded.count(), 1);
}

TEST_F(Shell, CloseWithoutLocationAfterAConnectionIsRefused)
{
    chooseModel(1);
    form->selectTab(4);
    // A connection was made, the log location is empty and two timers run: the state in which
    // close must be refused.
    st().connection_made = true;
    form->excel_address->setText(QString());
    form->Timer4->setEnabled(true);
    form->Timer5->setEnabled(true);

    QSignalSpy unloaded(form.get(), &Form1::unloaded);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(unloaded.count(), 0);
    EXPECT_TRUE(form->isVisible());
    // Refusing switches to tab 1 and shows the message there.
    EXPECT_EQ(form->selectedTab(), 1);
    EXPECT_FALSE(form->ipaddress_check_for_3x->isHidden());
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "Before DISCONNECT Enter Location to store data");
    // The bare log folder is put in the location box as the suggested place.
    EXPECT_EQ(form->excel_address->text(), form->bareLogFolder());
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    // Refusal stops all five timers.
    for (VbTimer *t : {form->Timer1, form->Timer2, form->Timer3, form->Timer4, form->Timer5})
        EXPECT_FALSE(t->isEnabled());

    // The bare folder is refused again; a file name lets the window close.
    EXPECT_FALSE(form->close());
    // A file name in the folder is enough to let the window close.
    form->excel_address->setText(logDir.filePath("mine.xlsx"));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(unloaded.count(), 1);
}

TEST(Form2Listener, ShowsAcceptedConnectionsAndText)
{
    Form2 listener;
    EXPECT_TRUE(listener.txtStatus->toPlainText().isEmpty());
    // Port 0 lets the system pick a free port, which listeningPort then reports.
    listener.txtPort->setText("0");
    listener.cmdListen_Click();
    ASSERT_NE(listener.listeningPort(), 0);

    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, listener.listeningPort());
    ASSERT_TRUE(peer.waitForConnected(kMustHappenWithinMs));
    // runEventsUntil turns the event loop until the text appears or the wait runs out.
    ASSERT_TRUE(runEventsUntil(
        [&] { return listener.txtStatus->toPlainText().contains("Accepted connection from: 127.0.0.1"); }))
        << listener.txtStatus->toPlainText().toStdString();
    peer.write("hello");
    EXPECT_TRUE(runEventsUntil([&] { return listener.txtStatus->toPlainText().contains("hello"); }))
        << listener.txtStatus->toPlainText().toStdString();
}

TEST_F(Shell, APageThatCannotBeLaidOutIsReportedAndRetried)
{
    // The second half of the harmonics page needs the first half.
    EXPECT_FALSE(form->Harmonics_VQ440_50_1());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(form->isVisible() || form->form7()->isVisible());

    chooseModel(1);
    form->selectTab(1);
    EXPECT_FALSE(st().pages_pending);
    // Choosing VQ 450 and changing tab builds the harmonics list with 130 rows.
    EXPECT_EQ(form->ListView3->topLevelItemCount(), 130);
    // A further build attempt doubles nothing.
    EXPECT_TRUE(form->load_3x_VQ440_50());
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 60);
    EXPECT_EQ(form->ListView1->columnCount(), 11);
}

TEST_F(Shell, DispatcherBuildsThePagesAndListsOfEveryFamily)
{
    struct Case { int code; const char *model; int rows3x; int slotEntries; bool harmonics; };
    // Each code gives its model name, 3x row count and slot list size; only 200 and 240 get a
    // harmonics list.
    const Case cases[] = {{40, "LED", 27, 69, false},         {80, "LCD", 27, 69, false},
                          {100, "DK 7XX", 50, 110, false},    {120, "DK 8XX", 50, 134, false},
                          {140, "LED version > 30.xx", 27, 80, false},
                          {200, "VQ 420/30", 70, 137, true},  {240, "HQ LCD", 70, 137, true}};
    for (const Case &c : cases) {
        // Each case uses a fresh window with the code set directly, without the model dialog.
        form = std::make_unique<Form1>(env);
        form->Form_Load();
        st().meter_connected = int16_t(c.code);
        form->selectTab(1);
        EXPECT_FALSE(st().pages_pending) << c.code;
        EXPECT_FALSE(st().poll_enabled) << c.code;
        EXPECT_EQ(form->txtmtr->text(), c.model) << c.code;
        EXPECT_EQ(form->ListView1->topLevelItemCount(), c.rows3x) << c.code;
        EXPECT_EQ(form->ListView3->topLevelItemCount() > 0, c.harmonics) << c.code;
        for (int k : {1, 10, 11, 20}) {
            EXPECT_EQ(form->slotParameterList(k)->count(), c.slotEntries) << c.code << " slot " << k;
            // For these families the slot type lists stay hidden.
            EXPECT_TRUE(form->slotTypeList(k)->isHidden()) << c.code;
        }
    }
    // A code without pages leaves them pending.
    form = std::make_unique<Form1>(env);
    form->Form_Load();
    // Code 250 has no pages, so the tab change builds nothing and leaves the model box blank.
    st().meter_connected = 250;
    form->selectTab(1);
    EXPECT_TRUE(st().pages_pending);
    EXPECT_EQ(form->txtmtr->text(), " ");
}

// A page whose controls reach past the space its tab gives it scrolls, so
// that each control can be brought into view (on a 1024x768 screen the
// slot page is wider than its tab, slots 11 to 20 lie to the right); a page
// that fits shows as it always did, with no scroll bar.
TEST_F(Shell, PagesScrollWhereTheyReachPastTheTab)
{
    for (const ScreenCase &c : kScreens) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        showOnScreen(c.screen);
        for (int i = 0; i < 8; ++i) {
            form->selectTab(i);
            QCoreApplication::processEvents();
            // Every page sits inside a QScrollArea.
            auto *view = qobject_cast<QScrollArea *>(form->SSTab1->widget(i));
            ASSERT_TRUE(view) << "page " << i;
            QWidget *page = view->widget();
            EXPECT_EQ(view->horizontalScrollBar()->isVisible(), c.scrolling.contains(i)) << "page " << i;
            // No page may scroll vertically on any of the screens.
            EXPECT_FALSE(view->verticalScrollBar()->isVisible()) << "page " << i;
            EXPECT_EQ(page->pos(), QPoint(0, 0)) << "page " << i;
            const QRect shown = view->viewport()->rect();
            int reached = 0;
            for (QWidget *control : page->findChildren<QWidget *>()) {
                // Windows, hidden controls and controls wider than the viewport are skipped, as no
                // scrolling could show them whole.
                if (control->isWindow() || !control->isVisibleTo(page) || control->width() > shown.width())
                    continue;
                const QRect onPage(control->mapTo(page, QPoint(0, 0)), control->size());
                // The margins are half the control's size plus one, so the whole control, not just
                // its center, is scrolled into view.
                view->ensureVisible(onPage.center().x(), onPage.center().y(), onPage.width() / 2 + 1,
                                    onPage.height() / 2 + 1);
                const QRect at(control->mapTo(view->viewport(), QPoint(0, 0)), control->size());
                EXPECT_TRUE(shown.contains(at)) << control->objectName().toStdString() << " on page " << i;
                ++reached;
            }
            // A page with no control reached would make the check above pass without testing
            // anything.
            EXPECT_GT(reached, 0) << "page " << i;
            // Scrolling back to the left edge keeps one page's scroll from affecting the next.
            view->horizontalScrollBar()->setValue(0);
        }
        // The slot page opens at its left edge, with slot 20 beyond it.
        form->selectTab(3);
        QCoreApplication::processEvents();
        auto *slotView = qobject_cast<QScrollArea *>(form->SSTab1->widget(3));
        const QRect box(form->slotValueBox(20)->mapTo(slotView->viewport(), QPoint(0, 0)),
                        form->slotValueBox(20)->size());
        // Slot 20's box is in view at the start only on screens where nothing scrolls.
        EXPECT_EQ(slotView->viewport()->rect().contains(box), c.scrolling.isEmpty());
    }
}

// A page that fits its tab looks as a page placed straight in the tab: its
// view paints no frame and no background of its own, so the tab's pane and
// the frames on the page keep their shades.
TEST_F(Shell, APageThatFitsLooksAsAPagePlacedInTheTab)
{
    for (const ScreenCase &c : kScreens) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        showOnScreen(c.screen);
        for (int i = 0; i < 8; ++i) {
            // Pages that scroll are left out, since they need a scroll bar.
            if (c.scrolling.contains(i))
                continue;
            form->selectTab(i);
            // Three rounds let lists lay out their rows, then their scroll bars, before the grab.
            for (int round = 0; round < 3; ++round)   // lists lay out their rows, then their scroll bars
                QCoreApplication::processEvents();
            if (QWidget *focused = QApplication::focusWidget())
                focused->clearFocus();   // no text cursor in either picture
            const QImage inView = form->SSTab1->grab().toImage();

            // The same controls on a plain widget where the view was, as a
            // page is when the tab holds it itself.
            auto *view = qobject_cast<QScrollArea *>(form->SSTab1->widget(i));
            ASSERT_TRUE(view) << "page " << i;
            // The plain widget takes the view's place and size, as a page would when the tab holds
            // it directly.
            auto *plain = new QWidget(view->parentWidget());
            plain->setGeometry(view->geometry());
            for (QWidget *control : view->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                const bool shown = !control->isHidden();
                // Reparenting hides a widget, so each control's shown state is recorded before and
                // restored after.
                control->setParent(plain);
                control->setVisible(shown);
            }
            view->hide();
            plain->show();
            const QImage placed = form->SSTab1->grab().toImage();
            plain->hide();

            ASSERT_EQ(inView.size(), placed.size()) << "page " << i;
            // Identical pictures pass at once; otherwise every pixel is compared for the report.
            if (inView == placed)
                continue;
            int differing = 0;
            QPoint first;
            // Differing pixels are counted, and the first one in reading order is kept.
            for (int y = 0; y < placed.height(); ++y)
                for (int x = 0; x < placed.width(); ++x)
                    if (inView.pixel(x, y) != placed.pixel(x, y) && differing++ == 0)
                        first = QPoint(x, y);
            // The report names the page, the count of differing pixels and the grey level at the
            // first one.
            ADD_FAILURE() << "page " << i << ": " << differing << " pixels differ from the page placed in the tab, "
                          << "the first at (" << first.x() << "," << first.y() << "), grey "
                          << qGray(inView.pixel(first)) << " instead of " << qGray(placed.pixel(first));
        }
    }
}
