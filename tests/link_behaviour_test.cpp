// The meter link's behaviours as the meter and the operator see them: the
// requests that go out, the caption of CONNECT, the message boxes, the log
// rows and the boxes of the search page. A real window with the fake socket,
// manual timers and a set clock.
#include "log_test_support.h"

#include "link/poll_tables.h"
#include "pages/page_layout.h"
#include "test_meter/discovery_responder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace logtest;

namespace {

QByteArray announcement(std::array<uint8_t, 4> ip, const std::string &name)
{
    const auto a = testmeter::makeAnnouncement(ip, {0x00, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E}, name);
    return QByteArray(reinterpret_cast<const char *>(a.data()), qsizetype(a.size()));
}

} // namespace

class LinkBehaviour : public LogFixture
{
protected:
    // The texts of column A of the open log sheet, rows 1 to log_row.
    QStringList logColumnA()
    {
        QStringList texts;
        if (!st().xl_sheet)
            return texts;
        for (int row = 1; row <= int(st().log_row); ++row) {
            const auto cell = inspectCell(*st().xl_sheet, QStringLiteral("A%1").arg(row));
            texts << (cell ? cell->text : QString());
        }
        return texts;
    }

    QStringList networkBoxTexts() const
    {
        QStringList texts;
        for (int i = 1; i <= 4; ++i)
            texts << form->ip_address_byte[i]->text() << form->subnet_mask_byte[i]->text()
                  << form->default_gateway_byte[i]->text();
        texts << form->server_port->text() << form->hostname->text();
        return texts;
    }
};

// ---- The step of a poll cycle ------------------------------------------------

// A reply moves the poll on to the next request only while the button reads
// "DISCONNECT" and the polling timer runs; otherwise the same request goes
// out again at the next tick.
TEST_F(LinkBehaviour, AReplyMovesThePollOnOnlyWhilePollingRuns)
{
    struct Case { const char *caption; bool timerRuns; bool movesOn; };
    const Case cases[] = {
        {"DISCONNECT", true, true},
        {"CONNECT", true, false},
        {"Disconnect", true, false},
        {"DISCONNECT", false, false},
        {"CONNECT", false, false},
    };
    for (int tab : {1, 4, 5, 6, 7}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "tab " << tab << ", caption " << c.caption << ", timer "
                                            << c.timerRuns);
            restart();
            connectOnTab(1, tab);
            const auto first = nextRequest();
            ASSERT_TRUE(first);
            const QByteArray firstFrame = socket.sent.last();

            form->cmdConnect->setText(QString::fromLatin1(c.caption));
            form->Timer1->setEnabled(c.timerRuns);
            answer(*first);
            form->cmdConnect->setText(QStringLiteral("DISCONNECT"));
            form->Timer1->setEnabled(true);

            ASSERT_TRUE(nextRequest());
            if (c.movesOn)
                EXPECT_NE(socket.sent.last(), firstFrame);
            else
                EXPECT_EQ(socket.sent.last(), firstFrame);
        }
    }
}

// ---- The host box ----------------------------------------------------------------

// An edit of the host on the 3x page ends the polling period: the button
// reads "CONNECT", the polling timer stops, and even a restarted timer sends
// nothing until CONNECT. On another page the edit only drops the line and
// polling goes on with the new host.
TEST_F(LinkBehaviour, EditingTheHostOnThe3xPageStopsPolling)
{
    connectOnTab(1, 1);
    auto q = nextRequest();
    ASSERT_TRUE(q);
    answer(*q);

    form->txtHost->setText(QStringLiteral("127.0.0.2"));
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    EXPECT_FALSE(form->Timer1->isEnabled());
    // "Mapped data", then "Normal data": the polling timer runs again.
    form->mapped_data->setChecked(true);
    form->normal_data->setChecked(true);
    ASSERT_TRUE(form->Timer1->isEnabled());
    const qsizetype before = socket.sent.size();
    for (int tick = 0; tick < 3; ++tick)
        form->Timer1->fire();
    EXPECT_EQ(socket.sent.size(), before);

    restart();
    connectOnTab(1, 4);
    q = nextRequest();
    ASSERT_TRUE(q);
    answer(*q);
    form->txtHost->setText(QStringLiteral("127.0.0.2"));
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    EXPECT_TRUE(form->Timer1->isEnabled());
    EXPECT_TRUE(nextRequest());
    ASSERT_FALSE(socket.connects.isEmpty());
    EXPECT_EQ(socket.connects.last().host, QHostAddress(QStringLiteral("127.0.0.2")));
}

// Off the 3x page a host typed over while polling closes the line, and a
// host not yet whole ("127.0.0.", as it is being typed) is met as a lost
// line: recorded once, the notice and the lost step's rows, with no box and
// nothing sent; polling goes on, and its next request goes to the host once
// it is whole.
TEST_F(LinkBehaviour, AHostBeingTypedOffThe3xPageIsALostLineUntilItIsWhole)
{
    const std::pair<int, meter_link::PolledPage> pages[] = {{4, meter_link::PolledPage::Harmonics},
                                                             {5, meter_link::PolledPage::Energy},
                                                             {6, meter_link::PolledPage::MaxMinOld},
                                                             {7, meter_link::PolledPage::Tariff}};
    for (const auto &[tab, page] : pages) {
        SCOPED_TRACE(testing::Message() << "tab " << tab);
        restart();
        connectOnTab(1, tab);
        const auto q = nextRequest();
        ASSERT_TRUE(q);
        answer(*q);
        const int lostValues = meter_link::pollStepAt(page, 280, st().poll_step)->valueCount();
        const int row = int(st().log_row) + 1;
        const qsizetype sent = socket.sent.size();

        QTest::keyClick(form->txtHost, Qt::Key_Backspace);
        ASSERT_EQ(form->txtHost->text(), "127.0.0.");
        for (int tick = 0; tick < 5; ++tick)
            form->Timer1->fire();
        EXPECT_TRUE(messages.messages.isEmpty());
        EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
        EXPECT_EQ(socket.sent.size(), sent);
        EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
        EXPECT_EQ(logTextsFrom(*form, row), QStringList(lostValues, QStringLiteral("DEVICE DISCONNECTED")));

        QTest::keyClicks(form->txtHost, "2");
        ASSERT_TRUE(nextRequest());
        EXPECT_EQ(socket.connects.last().host, QHostAddress(QStringLiteral("127.0.0.2")));
        EXPECT_TRUE(messages.messages.isEmpty());
    }
}

// The polling period that a host edit on the 3x page ended gets its
// termination block in the log at the next CONNECT, before the new period's
// start block.
TEST_F(LinkBehaviour, ConnectAfterAHostChangeFirstEndsTheEarlierPeriodInTheLog)
{
    const QString started = QStringLiteral("Connection Established Timing");
    const QString ended = QStringLiteral("Connection Termination Timing");
    connectOnTab(1, 1);
    auto q = nextRequest();
    ASSERT_TRUE(q);
    answer(*q);
    ASSERT_EQ(logColumnA().count(started), 1);
    ASSERT_EQ(logColumnA().count(ended), 0);

    form->txtHost->setText(QStringLiteral("127.0.0.2"));
    EXPECT_EQ(logColumnA().count(ended), 0) << "the edit itself writes nothing";

    form->cmdConnect_Click();
    answerFirstRead();
    const QStringList column = logColumnA();
    EXPECT_EQ(column.count(started), 2);
    EXPECT_EQ(column.count(ended), 1);
    EXPECT_LT(column.indexOf(ended), column.lastIndexOf(started));
    EXPECT_GT(column.indexOf(ended), column.indexOf(started));
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
}

// ---- A request that can't be sent ----------------------------------------------------

// Off the 3x and search pages a request that can't be sent is reported in a
// message box, and the page goes back to its entry state: the button reads
// "CONNECT" and nothing more is sent, although the line works again.
TEST_F(LinkBehaviour, AFailedSendOffThe3xAndSearchPagesPutsThePageBack)
{
    for (int tab : {3, 4, 5, 6, 7}) {
        SCOPED_TRACE(testing::Message() << "tab " << tab);
        restart();
        connectOnTab(1, tab);
        ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
        ASSERT_TRUE(form->Timer1->isEnabled());
        messages.messages.clear();

        socket.failSends = true;
        form->Timer1->fire();
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].title, "Read/Write (4x) Registers");
        EXPECT_EQ(messages.messages[0].text, "DEVICE DISCONNECTED");
        EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
        EXPECT_EQ(form->selectedTab(), tab);

        socket.failSends = false;
        const qsizetype before = socket.sent.size();
        for (int tick = 0; tick < 3; ++tick)
            form->Timer1->fire();
        EXPECT_EQ(socket.sent.size(), before);
        EXPECT_EQ(messages.messages.size(), 1);
    }
}

// On the settings page the limit read of a counter that can't be sent is
// reported, and the page is set up again: the list has no choice and the
// value mode is back at reading.
TEST_F(LinkBehaviour, AFailedSendOnTheSettingsPagePutsThePageBack)
{
    chooseModel(1);
    form->txtHost->setText(QStringLiteral("127.0.0.1"));
    form->selectTab(1);
    form->selectTab(0);
    socket.failSends = true;
    form->Combo1->setCurrentIndex(153);   // an energy counter: its limit is read first
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].title, "Read/Write (4x) Registers");
    EXPECT_EQ(messages.messages[0].text, "DEVICE DISCONNECTED");
    EXPECT_EQ(form->Combo1->currentIndex(), -1);
    EXPECT_EQ(form->Combo1->currentText(), "Select Parameter");
    EXPECT_GT(form->Combo1->count(), 153);
    EXPECT_EQ(form->selectedTab(), 0);
}

// ---- DISCONNECT ---------------------------------------------------------------------

// DISCONNECT stops the polling timer on every polled page.
TEST_F(LinkBehaviour, DisconnectStopsThePollingTimer)
{
    for (int tab : {1, 4, 5, 6, 7}) {
        SCOPED_TRACE(testing::Message() << "tab " << tab);
        restart();
        connectOnTab(1, tab);
        auto q = nextRequest();
        ASSERT_TRUE(q);
        answer(*q);
        ASSERT_TRUE(form->Timer1->isEnabled());
        form->cmdConnect_Click();
        EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
        EXPECT_FALSE(form->Timer1->isEnabled());
    }
}

// In "Mapped data" mode the polling timer's read goes out whatever the
// button says; after DISCONNECT it no longer does. Only the first read that
// DISCONNECT arms goes out.
TEST_F(LinkBehaviour, AfterDisconnectInMappedModeNoFixedReadGoesOut)
{
    chooseModel(1);
    form->txtHost->setText(QStringLiteral("127.0.0.1"));
    form->selectTab(1);
    form->mapped_data->setChecked(true);
    form->cmdConnect_Click();
    answerFirstRead();
    ASSERT_TRUE(form->Timer1->isEnabled());

    form->cmdConnect_Click();   // DISCONNECT
    ASSERT_EQ(form->cmdConnect->text(), "CONNECT");
    const qsizetype before = socket.sent.size();
    answerFirstRead();
    for (int tick = 0; tick < 3; ++tick)
        form->Timer1->fire();
    for (qsizetype i = before; i < socket.sent.size(); ++i) {
        const Request r = parseRequest(socket.sent[i]);
        EXPECT_EQ(r.function, 3) << i;
        EXPECT_EQ(r.count, 0) << i;
    }
    EXPECT_LE(socket.sent.size(), before + 1);
}

// ---- The search page ------------------------------------------------------------------

// Device rows stand in the order in which the modules answered; a new search
// starts again at the first row.
TEST_F(LinkBehaviour, DeviceRowsKeepTheOrderOfArrival)
{
    chooseModel(1);
    form->selectTab(2);
    const std::vector<std::pair<std::array<uint8_t, 4>, const char *>> first = {
        {{127, 0, 0, 3}, "THIRD"}, {{127, 0, 0, 1}, "FIRST"}, {{127, 0, 0, 2}, "SECOND"}, {{127, 0, 0, 9}, "LAST"}};
    for (const auto &[ip, name] : first)
        socket.arrive(announcement(ip, name));
    ASSERT_EQ(form->ListView2->topLevelItemCount(), 4);
    const char *expected[] = {"127.0.0.3", "127.0.0.1", "127.0.0.2", "127.0.0.9"};
    const char *names[] = {"THIRD", "FIRST", "SECOND", "LAST"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->ListView2->topLevelItem(i)->text(0), expected[i]) << i;
        EXPECT_EQ(form->ListView2->topLevelItem(i)->text(1), names[i]) << i;
    }

    form->Command7_Click();   // SEARCH DEVICES
    ASSERT_EQ(form->ListView2->topLevelItemCount(), 0);
    socket.arrive(announcement({127, 0, 0, 7}, "B"));
    socket.arrive(announcement({127, 0, 0, 5}, "A"));
    ASSERT_EQ(form->ListView2->topLevelItemCount(), 2);
    EXPECT_EQ(form->ListView2->topLevelItem(0)->text(0), "127.0.0.7");
    EXPECT_EQ(form->ListView2->topLevelItem(1)->text(0), "127.0.0.5");
}

// The read-back of a module's network block fills the boxes of the search
// page only while that page is shown. A block read left unanswered when the
// operator went on to the 3x page doesn't turn the first page reply into
// network parameters.
TEST_F(LinkBehaviour, ABlockReadBackFillsTheBoxesOnlyOnTheSearchPage)
{
    chooseModel(1);
    form->selectTab(2);
    socket.arrive(announcement({127, 0, 0, 1}, "MOD1"));
    ASSERT_EQ(form->ListView2->topLevelItemCount(), 1);
    form->ListView2_ItemClick(form->ListView2->topLevelItem(0));
    form->Timer6->fire();
    ASSERT_FALSE(socket.sent.isEmpty());
    EXPECT_EQ(parseRequest(socket.sent.last()).count, 14);

    form->selectTab(1);
    form->cmdConnect_Click();
    form->Timer5->fire();
    socket.answer(exceptionReply(3, 3));   // the first read is refused
    ASSERT_TRUE(form->Timer1->isEnabled());
    const auto q = nextRequest();
    ASSERT_TRUE(q);
    ASSERT_EQ(q->count, 40);
    answer(*q);
    EXPECT_EQ(cellText(form->ListView1, 1, 2), "1");
    EXPECT_EQ(networkBoxTexts(), QStringList(14, QString()));
}

// ---- Exception rows in the log ------------------------------------------------------

// A refused page request leaves one row per value asked for. For type codes
// 260 and 280 the rows are named after the cells the values would have
// filled; for the other codes every row of one refusal carries the name of
// the first cell.
TEST_F(LinkBehaviour, ExceptionRowsAreNamedPerTypeCode)
{
    struct Case { int typeCode; bool namesMoveOn; };
    const Case cases[] = {{260, true}, {280, true}, {200, false}, {120, false}, {100, false}, {40, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type code " << c.typeCode);
        restart();
        st().meter_connected = int16_t(c.typeCode);
        form->form7()->hide();
        form->txtHost->setText(QStringLiteral("127.0.0.1"));
        form->selectTab(1);
        form->cmdConnect_Click();
        // The first read asks for as many registers as the family's meters
        // hold there; it is answered in full.
        form->Timer5->fire();
        ASSERT_FALSE(socket.sent.isEmpty());
        answer(parseRequest(socket.sent.last()));
        // The first step answered, the second refused with code 02.
        auto q = nextRequest();
        ASSERT_TRUE(q);
        answer(*q);
        q = nextRequest();
        ASSERT_TRUE(q);
        const int values = q->count / 2;
        ASSERT_GE(values, 2);
        const int firstRow = int(st().log_row) + 1;
        const int namedRow = 21;   // the second step's first cell, column group 1, on every family's page
        ASSERT_FALSE(cellText(form->ListView1, namedRow, 1).isEmpty());
        socket.answer(exceptionReply(4, 2));
        ASSERT_EQ(int(st().log_row), firstRow + values - 1);
        const auto sheet = st().xl_sheet;
        ASSERT_TRUE(sheet);
        for (int i = 0; i < values; ++i) {
            const int pageRow = c.namesMoveOn ? std::min(namedRow + i, 60) : namedRow;
            const auto a = inspectCell(*sheet, QStringLiteral("A%1").arg(firstRow + i));
            const auto b = inspectCell(*sheet, QStringLiteral("B%1").arg(firstRow + i));
            ASSERT_TRUE(a && b);
            EXPECT_EQ(a->text, cellText(form->ListView1, pageRow, 1)) << i;
            EXPECT_EQ(b->text, "Exception : 02 Illegal Data Address") << i;
        }
        // The names of the rows really differ where they move on.
        const auto second = inspectCell(*sheet, QStringLiteral("A%1").arg(firstRow + 1));
        const auto first = inspectCell(*sheet, QStringLiteral("A%1").arg(firstRow));
        EXPECT_EQ(first->text != second->text, c.namesMoveOn);
    }
}
