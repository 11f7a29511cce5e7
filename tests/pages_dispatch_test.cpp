// The tab dispatcher, the data-mode options, the search page's watchdog and
// the settings and slot pages' lists, as the operator and the meter see
// them. A real window with the fake socket, manual timers and a set clock.
#include "log_test_support.h"

#include "app/dialogs.h"
#include "pages/page_layout.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace logtest;

class PagesDispatch : public LogFixture
{
protected:
    // A type code the model dialog doesn't offer, set before the first
    // dispatch that builds the pages.
    void useTypeCode(int typeCode)
    {
        st().meter_connected = int16_t(typeCode);
        form->form7()->hide();
    }

    QComboBox *parameters(int slot) { return form->slotParameterList(slot); }
    QComboBox *types(int slot) { return form->slotTypeList(slot); }
};

// ---- Data-mode options ------------------------------------------------------------

// "Normal data" starts the polling timer: after the mapped read's placement
// has stopped it, choosing "Normal data" has the next tick send the first
// request of the 3x page.
TEST_F(PagesDispatch, NormalDataStartsThePollingTimer)
{
    chooseModel(1);
    form->txtHost->setText(QStringLiteral("127.0.0.1"));
    form->selectTab(1);   // after tab 0: the polling timer stays off
    ASSERT_FALSE(form->Timer1->isEnabled());
    form->mapped_data->setChecked(true);
    EXPECT_FALSE(form->Timer1->isEnabled());
    form->normal_data->setChecked(true);
    EXPECT_TRUE(form->Timer1->isEnabled());

    form->mapped_data->setChecked(true);
    form->cmdConnect_Click();
    answerFirstRead();
    const auto fixed = nextRequest();
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->function, 4);
    EXPECT_EQ(fixed->start, 1024);
    EXPECT_EQ(fixed->count, 40);
    answer(*fixed);   // twenty mapped values: placed, and the timer stops
    ASSERT_FALSE(form->Timer1->isEnabled());

    form->normal_data->setChecked(true);
    EXPECT_TRUE(form->Timer1->isEnabled());
    const auto first = nextRequest();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->function, 4);
    EXPECT_EQ(first->start, 0);
    EXPECT_EQ(first->count, 40);
}

// ---- The search page --------------------------------------------------------------

// Entering the search page empties the host box and closes the log that is
// being written: its termination block is written and it is saved under the
// location shown.
TEST_F(PagesDispatch, TheSearchPageEmptiesTheHostBoxAndClosesAnOpenLog)
{
    connectOnTab(1, 1);
    const auto q = nextRequest();
    ASSERT_TRUE(q);
    answer(*q);
    const QString location = form->excel_address->text();
    ASSERT_FALSE(QFile::exists(location));

    form->selectTab(2);
    EXPECT_EQ(form->txtHost->text(), "");
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    EXPECT_FALSE(form->excel_address->isReadOnly());
    form->wait_for_log_saves();
    ASSERT_TRUE(QFile::exists(location));
    const QJsonObject sheet = sheetOf(location);
    bool terminated = false;
    for (auto it = sheet.begin(); it != sheet.end(); ++it)
        if (it.key().startsWith(u'A') && readCell(sheet, it.key()).value.toString() == "Connection Termination Timing")
            terminated = true;
    EXPECT_TRUE(terminated);

    // Back on the 3x page, CONNECT writes a new workbook under a new name.
    form->txtHost->setText(QStringLiteral("127.0.0.1"));
    form->selectTab(1);
    form->cmdConnect_Click();
    EXPECT_NE(form->excel_address->text(), location);
}

// The discovery watchdog shows the no-device dialog when it runs out on the
// search page, and on no other page.
TEST_F(PagesDispatch, TheDiscoveryWatchdogShowsTheNoDeviceDialogOnTheSearchPageOnly)
{
    chooseModel(1);
    form->selectTab(2);
    ASSERT_TRUE(form->Timer3->isEnabled());
    EXPECT_EQ(form->Timer3->interval(), 10000);
    EXPECT_FALSE(form->form6()->isVisible());
    form->Timer3->fire();
    EXPECT_TRUE(form->form6()->isVisible());
    EXPECT_EQ(form->form6()->Label1->text(), "NO DEVICE CONNECTED");
    form->form6()->Command1->click();
    EXPECT_FALSE(form->form6()->isVisible());

    // A search left for another page within the ten seconds.
    for (int tab : {1, 0, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(testing::Message() << "tab " << tab);
        form->selectTab(2);
        form->Command7_Click();   // SEARCH DEVICES
        ASSERT_TRUE(form->Timer3->isEnabled());
        form->selectTab(tab);
        ASSERT_TRUE(form->Timer3->isEnabled());
        form->Timer3->fire();
        EXPECT_FALSE(form->Timer3->isEnabled());
        EXPECT_FALSE(form->form6()->isVisible());
    }
}

// ---- The settings page ---------------------------------------------------------------

// An energy counter is written only: choosing one disables "Read 4x data"
// and chooses "Write 4x data"; choosing any other setting afterwards enables
// "Read 4x data" again and chooses it.
TEST_F(PagesDispatch, ChoosingASettingAfterACounterEnablesReadAgain)
{
    struct Case { int typeCode; int counter; int other; };
    const Case cases[] = {{280, 153, 0}, {280, 158, 5}, {200, 92, 0}, {220, 40, 3}, {240, 51, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type code " << c.typeCode);
        restart();
        useTypeCode(c.typeCode);
        form->txtHost->setText(QStringLiteral("127.0.0.1"));
        form->selectTab(1);
        form->selectTab(0);
        ASSERT_GT(form->Combo1->count(), c.counter);

        form->Combo1->setCurrentIndex(c.counter);
        EXPECT_FALSE(form->read_select->isEnabled());
        EXPECT_TRUE(form->write_select->isChecked());
        ASSERT_FALSE(socket.sent.isEmpty());
        const Request limit = parseRequest(socket.sent.last());
        EXPECT_EQ(limit.function, 3);
        EXPECT_EQ(limit.count, 2);
        socket.answer(readReply(3, {9.0f}));

        form->Combo1->setCurrentIndex(c.other);
        EXPECT_TRUE(form->read_select->isEnabled());
        EXPECT_TRUE(form->read_select->isChecked());
        EXPECT_FALSE(form->write_select->isChecked());
        EXPECT_TRUE(form->enter_4x_value->isReadOnly());
    }
}

// ---- The slot page ----------------------------------------------------------------------

// READ first puts every one of the twenty parameter lists back to "Select
// Parameter" with nothing chosen; a slot that the reply doesn't set keeps
// that text.
TEST_F(PagesDispatch, ReadResetsTheTwentyParameterLists)
{
    // Type codes 260/280: the lists hold the catalogue of the chosen type.
    chooseModel(1);
    form->txtHost->setText(QStringLiteral("127.0.0.1"));
    form->selectTab(3);
    for (int slot : {1, 7, 19, 20}) {
        types(slot)->setCurrentIndex(0);
        ASSERT_GT(parameters(slot)->count(), 3);
        parameters(slot)->setCurrentIndex(3);
        ASSERT_NE(parameters(slot)->currentText(), "Select Parameter");
    }
    form->read_Click();
    ASSERT_FALSE(socket.sent.isEmpty());
    EXPECT_EQ(parseRequest(socket.sent.last()).start, 10000);
    socket.answer(exceptionReply(3, 2));   // the mapping can't be read: no slot is set
    for (int slot = 1; slot <= 20; ++slot) {
        EXPECT_EQ(parameters(slot)->currentText(), "Select Parameter") << slot;
        EXPECT_EQ(parameters(slot)->currentIndex(), -1) << slot;
    }

    // Type code 120: fixed lists of the family.
    restart();
    useTypeCode(120);
    form->txtHost->setText(QStringLiteral("127.0.0.1"));
    form->selectTab(3);
    for (int slot : {2, 11, 20}) {
        ASSERT_GT(parameters(slot)->count(), 5);
        parameters(slot)->setCurrentIndex(5);
    }
    form->read_Click();
    ASSERT_FALSE(socket.sent.isEmpty());
    for (int slot = 1; slot <= 20; ++slot) {
        EXPECT_EQ(parameters(slot)->currentText(), "Select Parameter") << slot;
        EXPECT_EQ(parameters(slot)->currentIndex(), -1) << slot;
    }
}

// ---- Page builds ------------------------------------------------------------------------------

// The first dispatch with type code 120 lays out its 3x page; with 200, 220
// and 240 the 3x, harmonics and energy pages. Values polled into them stay
// at later dispatches.
TEST_F(PagesDispatch, TheDispatcherBuildsThePagesOfTheOtherFamilies)
{
    struct Case { int typeCode; int rows3x; int harmonicsRows; int energyRows; };
    const Case cases[] = {{120, 50, 0, 0}, {200, 70, 62, 20}, {220, 70, 62, 20}, {240, 70, 62, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type code " << c.typeCode);
        restart();
        useTypeCode(c.typeCode);
        form->selectTab(1);
        EXPECT_FALSE(st().pages_pending);
        ASSERT_EQ(form->ListView1->topLevelItemCount(), c.rows3x);
        EXPECT_EQ(cellText(form->ListView1, 1, 0), "30001");
        EXPECT_EQ(cellText(form->ListView1, 1, 1), "Volts1");
        EXPECT_EQ(cellText(form->ListView1, 1, 2), "");
        ASSERT_EQ(form->ListView3->topLevelItemCount(), c.harmonicsRows);
        ASSERT_EQ(form->ListView4->topLevelItemCount(), c.energyRows);
        if (c.energyRows > 0) {
            EXPECT_EQ(cellText(form->ListView4, 1, 0), "30801");
            EXPECT_EQ(cellText(form->ListView4, 1, 1), "Active Energy Import");
            EXPECT_EQ(cellText(form->ListView4, 2, 1), "Active Energy Export");
            EXPECT_EQ(cellText(form->ListView4, 1, 2), "");
        }

        // A value shown stays through later dispatches.
        setCell(form->ListView1, 1, 2, QStringLiteral("230.5"));
        if (c.energyRows > 0)
            setCell(form->ListView4, 1, 2, QStringLiteral("1234"));
        form->selectTab(0);
        form->selectTab(c.energyRows > 0 ? 5 : 1);
        EXPECT_EQ(cellText(form->ListView1, 1, 2), "230.5");
        if (c.energyRows > 0)
            EXPECT_EQ(cellText(form->ListView4, 1, 2), "1234");
    }
}

// Type codes 100 and 120 share the shape of their 3x page and its first
// rows; from row 37 of the first group on, and in the other two groups, each
// shows its own names.
TEST_F(PagesDispatch, TheDispatcherGivesCodes100And120EachItsOwn3xPage)
{
    struct Cell { int row; int column; const char *name; };
    struct Case { int typeCode; std::vector<Cell> cells; };
    const Case cases[] = {
        {100, {{37, 1, "Wh Import"}, {43, 1, "W Demand (Import)"}, {1, 5, "VA Demand"}, {20, 5, "-"},
               {14, 9, "Run Hour"}, {17, 9, "-"}}},
        {120, {{37, 1, "Wh Utility"}, {43, 1, "W Demand (Utility/gen)"}, {1, 5, "VA Demand(Utility / Gen)"},
               {20, 5, "Generator status"}, {14, 9, "Run Hour Utility"}, {17, 9, "Wh Gen"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type code " << c.typeCode);
        restart();
        useTypeCode(c.typeCode);
        form->selectTab(1);
        ASSERT_EQ(form->ListView1->topLevelItemCount(), 50);
        for (const Cell &cell : c.cells)
            EXPECT_EQ(cellText(form->ListView1, cell.row, cell.column), QString::fromLatin1(cell.name))
                << "row " << cell.row << ", column " << cell.column;
    }
}
