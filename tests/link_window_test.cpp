// The meter link on a real window with a fake socket and manual timers.
#include "form1_fixture.h"

#include "link/frames.h"
#include "link/poll_tables.h"
#include "pages/page_layout.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <random>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// A function-4 (or 3) reply carrying `values` four-byte values.
QByteArray readReply(uint8_t function, const QByteArray &data)
{
    QByteArray r = hex("0000000000");
    r.append(char(data.size() + 3));
    r.append(char(1));
    r.append(char(function));
    r.append(char(data.size()));
    r.append(data);
    return r;
}

QByteArray floats(int count, const char *fourBytes = "43668000")
{
    QByteArray d;
    for (int i = 0; i < count; ++i)
        d.append(hex(fourBytes));
    return d;
}

QByteArray exceptionReply(uint8_t function, uint8_t code)
{
    QByteArray r = hex("00000000000301");
    r.append(char(function + 0x80));
    r.append(char(code));
    return r;
}

} // namespace

class Link : public Form1Fixture
{
protected:
    // VQ 450 chosen, the host typed, the given tab shown, CONNECT pressed and
    // the first read answered, so that the polling timer runs.
    void connectOn(int tab)
    {
        chooseModel(1);
        form->txtHost->setText("127.0.0.1");
        form->selectTab(tab);
        form->cmdConnect_Click();
        form->Timer5->fire();
        socket.answer(exceptionReply(3, 3));   // a standard answer to a read of 0 registers
        socket.sent.clear();
    }
};

TEST_F(Link, SendQueryBuildsTheReadAndArmsTheWatchdog)
{
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(1);
    form->Timer4->setEnabled(false);
    form->send_query(3700, 40);
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("00000000000601040E740028"));
    EXPECT_TRUE(form->Timer4->isEnabled());
}

TEST_F(Link, FixedReadWhenNoPageIsPolled)
{
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(1);
    form->mapped_data->setChecked(true);
    form->Timer1->setEnabled(true);
    form->Timer1->fire();
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("000000000006010404000028"));
    EXPECT_EQ(form->Timer4->interval(), 13000);
}

TEST_F(Link, AddressCheck)
{
    struct Case { const char *host; bool valid; };
    const Case cases[] = {{"1.2.3", false},     {"1.2.3.4.", false}, {"1.2.3.256", false}, {"1..2.3", false},
                          {"010.0.0.1", true},  {"0.0.0.0", true},   {"a.b.c.d", false},   {"1.2.3.4", true},
                          {" 1.2.3.4", false},  {"1.2.3.-4", false}, {"0010.1.1.1", true},
                          {"1.2.3.0256", false}, {"1.2.3.\u0661", false}};
    for (const Case &c : cases) {
        form->txtHost->setText(QString::fromUtf8(c.host));
        EXPECT_EQ(form->ipaddress_value_check(), c.valid) << c.host;
    }
}

TEST_F(Link, ConnectWithAnInvalidHostOnTheMinMaxTab)
{
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(6);
    form->txtHost->setText("127.0.0.300");
    form->Timer4->setEnabled(true);
    form->cmdConnect_Click();
    EXPECT_EQ(form->selectedTab(), 6);
    EXPECT_FALSE(form->ipaddress_check_for_3x->isHidden());
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "INVALID IPADDRESS");
    EXPECT_FALSE(form->Timer4->isEnabled());
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
}

TEST_F(Link, BadPortIsNeverConnectedTo)
{
    chooseModel(1);
    for (const char *port : {"0", "65536", "", "99999999999"}) {
        form->txtPort->setText(QString::fromLatin1(port));
        form->txtHost->setText("127.0.0.1");
        form->selectTab(1);
        form->selectTab(0);
    }
    EXPECT_TRUE(socket.connects.isEmpty());
}

// The port box is read as plain digits, 1 to 65535. CONNECT with anything
// else is refused as an unusable host is: the notice says so, nothing is
// connected or sent, polling does not start and the log gets no row.
TEST_F(Link, ConnectRefusesAPortThatIsNotPlainDigits)
{
    struct Case { const char *port; int connectsTo; };
    const Case cases[] = {
        {"", 0},          {"0", 0},        {"00000", 0},     {"65536", 0},     {"99999999999", 0},
        {" 15040", 0},    {"15040 ", 0},   {"+15040", 0},    {"-1", 0},        {"4000\v", 0},
        {"4000\t", 0},    {"1e3", 0},      {"0x1F", 0},      {"15 040", 0},    {"\u0664\u0660\u0660\u0660", 0},
        {"4294967798", 0},                 // 2^32 + 502: no 32-bit wrap to another port
        {"502", 502},     {"00502", 502},  {"1", 1},         {"65535", 65535},
    };
    for (const Case &c : cases) {
        const QString port = QString::fromUtf8(c.port);
        SCOPED_TRACE(port.toUtf8().toPercentEncoding().toStdString());
        restart();
        chooseModel(1);
        form->txtHost->setText("127.0.0.1");
        form->txtPort->setText(port);
        form->selectTab(4);
        form->cmdConnect_Click();
        form->Timer5->fire();
        form->Timer1->fire();
        if (c.connectsTo == 0) {
            EXPECT_EQ(form->selectedTab(), 1);
            EXPECT_FALSE(form->ipaddress_check_for_3x->isHidden());
            EXPECT_EQ(form->ipaddress_check_for_3x->text(), "INVALID PORT");
            EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
            EXPECT_TRUE(socket.connects.isEmpty());
            EXPECT_TRUE(socket.sent.isEmpty());
            EXPECT_FALSE(form->st.xl_book);
        } else {
            EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
            ASSERT_EQ(socket.connects.size(), 1);
            EXPECT_EQ(socket.connects[0].port, c.connectsTo);
            EXPECT_EQ(socket.sent.size(), 1);
        }
    }
    // An unusable host is named first; a part past 32 bits doesn't wrap
    // to one that can be used (2^32 + 127).
    for (const char *host : {"127.0.0.300", "4294967423.0.0.1"}) {
        restart();
        chooseModel(1);
        form->txtHost->setText(host);
        form->txtPort->setText("+1");
        form->cmdConnect_Click();
        EXPECT_EQ(form->ipaddress_check_for_3x->text(), "INVALID IPADDRESS") << host;
        EXPECT_TRUE(socket.connects.isEmpty()) << host;
    }
}

// "Mapped data" refuses a port that can't be connected to as CONNECT does,
// and leaves the page as it was.
TEST_F(Link, MappedDataRefusesAnUnusablePort)
{
    connectOn(1);
    form->Timer1->fire();
    socket.answer(readReply(4, floats(20)));
    const QString shown = cellText(form->ListView1, 1, 2);
    ASSERT_FALSE(shown.isEmpty());
    form->txtPort->setText("4294967798");
    const int connects = socket.connects.size();
    form->mapped_data->click();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].title, "Read Only (3x) Register");
    EXPECT_EQ(messages.messages[0].text, "INVALID PORT");
    EXPECT_EQ(cellText(form->ListView1, 1, 2), shown);
    EXPECT_EQ(socket.connects.size(), connects);
}

// In "Mapped data" mode a line lost with the fixed read out is recorded as
// on the 3x page: the notice, the read's rows, and the next read on a new
// line, the lost one not sent again.
TEST_F(Link, AFixedReadLostWithItsLineIsRecorded)
{
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(1);
    form->mapped_data->setChecked(true);
    form->cmdConnect_Click();
    form->Timer5->fire();
    socket.answer(exceptionReply(3, 3));
    form->Timer1->fire();
    ASSERT_EQ(socket.sent.last(), hex("000000000006010404000028"));
    const qsizetype sent = socket.sent.size();
    const int rows = int(form->st.log_row);
    const int connects = socket.connects.size();
    socket.dropLine();
    form->Timer1->fire();
    EXPECT_EQ(socket.sent.size(), sent);
    EXPECT_EQ(socket.connects.size(), connects + 1);
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
    EXPECT_EQ(logTextsFrom(*form, rows + 1).count(QStringLiteral("DEVICE DISCONNECTED")), 20);
    EXPECT_FALSE(form->Timer4->isEnabled());

    form->Timer1->fire();
    ASSERT_EQ(socket.sent.size(), sent + 1);
    EXPECT_EQ(socket.sent.last(), hex("000000000006010404000028"));
    EXPECT_NE(socket.transactions.last(), socket.transactions[sent - 1]);
    socket.answer(readReply(4, floats(1, "3F800000") + floats(19)));
    EXPECT_EQ(cellText(form->ListView1, 1, 2), "1");
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(Link, ConnectNamesTheLogAndDisconnectKeepsTheLineOpen)
{
    clock.set(QDateTime(QDate(2022, 10, 17), QTime(14, 5, 9)));
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(1);
    form->cmdConnect_Click();
    EXPECT_EQ(form->excel_address->text(), form->bareLogFolder() + "10.17.2022_14.05.09.xlsx");
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    EXPECT_TRUE(form->Timer5->isEnabled());
    const int closes = socket.closes;
    form->cmdConnect_Click();
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    EXPECT_EQ(socket.closes, closes);
    EXPECT_EQ(socket.state(), SocketControl::State::Connected);
}

TEST_F(Link, FirstReadGoesOutOncePerPressAndStartsPolling)
{
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(0);
    form->cmdConnect_Click();
    EXPECT_EQ(form->selectedTab(), 1);
    form->Timer5->fire();
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("000000000006010300000000"));
    EXPECT_TRUE(form->Timer4->isEnabled());
    // A quick reply, then another tick of the first-read timer: no second read.
    socket.answer(exceptionReply(3, 3));
    form->Timer5->fire();
    EXPECT_EQ(socket.sent.size(), 1);
    EXPECT_TRUE(form->Timer1->isEnabled());
    EXPECT_FALSE(form->st.use_holding_query);

    form->Timer1->fire();
    ASSERT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(socket.sent[1], hex("000000000006010400000028"));
}

// The first read after CONNECT waits 13 s for its answer on whichever tab
// CONNECT sends it from, the tariff page with its shorter watchdog included.
TEST_F(Link, TheFirstReadsWatchdogIsThirteenSeconds)
{
    for (int tab : {0, 1, 4, 5, 6, 7}) {
        SCOPED_TRACE(testing::Message() << "tab " << tab);
        restart();
        chooseModel(1);
        form->txtHost->setText("127.0.0.1");
        form->selectTab(tab);
        form->cmdConnect_Click();
        form->Timer4->setInterval(1);   // whatever was armed before the read
        form->Timer5->fire();
        ASSERT_EQ(socket.sent.size(), 1);
        EXPECT_EQ(socket.sent[0].mid(7), hex("0300000000")) << "the first read";
        EXPECT_TRUE(form->Timer4->isEnabled());
        EXPECT_EQ(form->Timer4->interval(), 13000);
    }
}

TEST_F(Link, ThreeXCycleTickByTick)
{
    connectOn(1);
    const char *expected[] = {"00000028", "00280028", "00500028", "00780028", "00A00028",
                              "00C80028", "00F00028", "0E740028", "0E9C001A"};
    QStringList colours;
    for (int tick = 1; tick <= 11; ++tick) {
        const int before = socket.sent.size();
        form->Timer1->fire();
        if (tick == 10) {
            EXPECT_EQ(socket.sent.size(), before) << "the end step sends nothing";
        } else {
            ASSERT_EQ(socket.sent.size(), before + 1) << tick;
            const int step = tick == 11 ? 1 : tick;
            EXPECT_EQ(socket.sent.last().mid(8).toHex().toUpper(), QByteArray(expected[step - 1])) << tick;
            EXPECT_EQ(form->Timer4->interval(), 13000);
            socket.answer(readReply(4, floats(socket.sent.last()[11] / 2)));
        }
        colours << form->Label3->palette().color(QPalette::Window).name();
    }
    // Orange at step 3, white at 6, orange at the end step.
    EXPECT_EQ(colours[2], "#ff8000");
    EXPECT_EQ(colours[5], "#ffffff");
    EXPECT_EQ(colours[9], "#ff8000");
    EXPECT_EQ(cellText(form->ListView1, 21, 10), "230.5");
    EXPECT_EQ(cellText(form->ListView1, 53, 10), "230.5");
    EXPECT_EQ(cellText(form->ListView1, 54, 10), "");
}

TEST_F(Link, TariffWatchdogIsShorter)
{
    connectOn(7);
    form->Timer1->fire();
    EXPECT_EQ(form->Timer4->interval(), 10000);
    EXPECT_TRUE(form->Timer4->isEnabled());
}

TEST_F(Link, WatchdogOnThe3xPageMovesTheStepOn)
{
    connectOn(1);
    form->Timer1->fire();
    ASSERT_EQ(socket.sent.size(), 1);
    const int step = form->st.poll_step;
    form->Timer4->fire();
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
    EXPECT_FALSE(form->ipaddress_check_for_3x->isHidden());
    EXPECT_EQ(form->st.poll_step, step + 1);
    form->Timer1->fire();
    EXPECT_EQ(socket.sent.last().mid(8).toHex(), QByteArray("00280028"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A line found gone (the meter dropped it, or the connect was refused) is
// recorded once, as the failed send of the request it cost: the notice,
// "DEVICE DISCONNECTED" in the log for each value of that request, the next
// step and a new connect. The request is not sent again, whether it was out
// or due. Connects refused after it record nothing more and ask nothing of
// a line that isn't up; once the meter takes the connect, polling goes on
// with the next step, and a later loss of that line is recorded again.
TEST_F(Link, ALostLineIsRecordedOnceAndItsRequestNeverSentAgain)
{
    using meter_link::PolledPage;
    const std::pair<int, PolledPage> pages[] = {{1, PolledPage::Page3x}, {4, PolledPage::Harmonics},
                                                {7, PolledPage::Tariff}};
    for (const auto &[tab, page] : pages) {
        for (const bool out : {false, true}) {
            SCOPED_TRACE(testing::Message() << "tab " << tab << (out ? ", request out" : ", request due"));
            restart();
            connectOn(tab);
            form->Timer1->fire();
            socket.answer(readReply(4, floats(uint8_t(socket.sent.last()[11]) / 2)));
            if (out)
                form->Timer1->fire();
            const int lostStep = form->st.poll_step;
            const meter_link::PollStep *step = meter_link::pollStepAt(page, 280, lostStep);
            ASSERT_TRUE(step && !step->endOfCycle);
            const qsizetype sent = socket.sent.size();
            const int connects = socket.connects.size();
            const int rows = int(form->st.log_row);

            socket.connectEnd = FakeSocket::ConnectEnd::RefusedLater;
            socket.dropLine();
            form->Timer1->fire();
            EXPECT_EQ(socket.sent.size(), sent) << "the lost request went again";
            EXPECT_EQ(socket.connects.size(), connects + 1);
            EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
            EXPECT_EQ(form->st.poll_step, lostStep + 1);
            EXPECT_EQ(logTextsFrom(*form, rows + 1), QStringList(step->valueCount(), QStringLiteral("DEVICE DISCONNECTED")));

            // The meter stays away: each tick connects again, and nothing
            // more is sent or written.
            const int recorded = int(form->st.log_row);
            for (int tick = 0; tick < 40; ++tick) {
                socket.settle();
                form->Timer1->fire();
            }
            EXPECT_EQ(socket.connects.size(), connects + 41);
            EXPECT_EQ(socket.lostSends, 0);
            EXPECT_EQ(socket.sent.size(), sent);
            EXPECT_EQ(int(form->st.log_row), recorded);
            EXPECT_FALSE(form->Timer4->isEnabled());

            // Back: the next step goes out on the first line that comes up.
            socket.settle();
            socket.connectEnd = FakeSocket::ConnectEnd::Up;
            form->Timer1->fire();
            ASSERT_EQ(socket.sent.size(), sent + 1);
            EXPECT_EQ(uint16_t(uint8_t(socket.sent.last()[8]) << 8 | uint8_t(socket.sent.last()[9])),
                      meter_link::pollStepAt(page, 280, lostStep + 1)->start);
            socket.answer(readReply(4, floats(uint8_t(socket.sent.last()[11]) / 2)));
            EXPECT_EQ(form->ipaddress_check_for_3x->text(), "");

            // That line lost too: recorded once more.
            const int again = int(form->st.log_row);
            socket.dropLine();
            form->Timer1->fire();
            EXPECT_GT(logTextsFrom(*form, again + 1).count(QStringLiteral("DEVICE DISCONNECTED")), 0);
            EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
            EXPECT_TRUE(messages.messages.isEmpty());
        }
    }
}

TEST_F(Link, ExceptionReportsWhereTheOperatorLooks)
{
    // A setting read on the settings tab: the status box.
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(0);
    form->Combo1->setCurrentIndex(0);
    form->SEND_Click();
    socket.answer(exceptionReply(3, 2));
    EXPECT_EQ(form->transaction->text(), "Exception : 02 Illegal Data Address");
    EXPECT_TRUE(messages.messages.isEmpty());

    // A 3x poll: the notice line, no box.
    form->selectTab(1);
    form->cmdConnect_Click();
    form->Timer5->fire();
    socket.answer(exceptionReply(3, 3));
    form->Timer1->fire();
    socket.answer(exceptionReply(4, 1));
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "Exception : 01 Illegal Function");
    EXPECT_TRUE(messages.messages.isEmpty());

    // The slot tab: a box titled "Exception", with the text's trailing blank.
    form->selectTab(3);
    form->read_Click();
    socket.answer(exceptionReply(3, 4));
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_EQ(messages.messages[0].title, "Exception");
    EXPECT_EQ(messages.messages[0].text, "Exception : 04 Slave Device Failure ");
}

TEST_F(Link, FailedDiscoverySendShowsTheNoDeviceDialog)
{
    chooseModel(1);
    socket.failSends = true;
    form->selectTab(2);
    EXPECT_TRUE(form->form6()->isVisible());
    EXPECT_FALSE(form->Timer3->isEnabled());
}

TEST_F(Link, ShortAndOverlongRepliesAreSafe)
{
    // Every value cell of the page, row by row.
    const auto valueCells = [this] {
        QStringList texts;
        for (int row = 1; row <= form->ListView1->topLevelItemCount(); ++row)
            for (int column : {2, 6, 10})
                texts << cellText(form->ListView1, row, column);
        return texts;
    };
    connectOn(1);
    form->Timer1->fire();
    // Half a reply waits for the rest; nothing is decoded from it yet.
    const QByteArray reply = readReply(4, floats(20));
    socket.answer(reply.left(30));
    EXPECT_EQ(cellText(form->ListView1, 1, 2), "");
    EXPECT_EQ(form->st.rx_gather.size(), 30);
    socket.arrive(reply.mid(30));
    EXPECT_EQ(cellText(form->ListView1, 20, 2), "230.5");
    EXPECT_TRUE(form->st.rx_gather.isEmpty());
    const QStringList shown = valueCells();

    // A reply to the request that says it is longer than it is, and garbage
    // past 260 bytes: no value of it reaches a cell, at most one reply's
    // bytes are kept, and the watchdog still waits for the real answer.
    form->Timer1->fire();
    QByteArray lying = readReply(4, floats(3, "7F7F7F7F"));
    lying[5] = char(250);
    socket.answer(lying + QByteArray(400, '\x7f'));
    EXPECT_LE(form->st.rx_gather.size(), wire::kMaxReplySize);
    EXPECT_EQ(valueCells(), shown);
    EXPECT_TRUE(form->Timer4->isEnabled());

    // A whole reply with fewer values than asked for is not taken either.
    socket.answer(readReply(4, floats(3, "3F800000")));
    EXPECT_EQ(valueCells(), shown);
    EXPECT_TRUE(form->Timer4->isEnabled());

    // After the watchdog the line is reported and a late answer is dropped.
    form->Timer4->fire();
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
    EXPECT_TRUE(form->st.rx_gather.isEmpty());
    socket.answer(readReply(4, floats(20, "3F800000")));
    EXPECT_EQ(valueCells(), shown);

    // The next reply, followed by bytes of one that never completes: the
    // whole one is shown, the three stray bytes wait and show nothing.
    form->Timer1->fire();
    socket.answer(readReply(4, floats(20, "3F800000")) + QByteArray(3, '\0'));
    EXPECT_EQ(form->st.rx_gather.size(), 3);
    EXPECT_FALSE(form->Timer4->isEnabled());
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_NE(valueCells(), shown);
    for (const QString &text : valueCells())
        EXPECT_TRUE(text.isEmpty() || text == "1" || text == "230.5") << text.toStdString();
}

TEST_F(Link, UpdateStepIgnoresPageRepliesInTheSameTick)
{
    connectOn(1);
    form->st.update_pending = true;
    form->Timer1->fire();   // 3x read, then the password read is due
    socket.answer(readReply(4, floats(20, "00000000")));
    EXPECT_TRUE(form->st.update_pending);
}

TEST_F(Link, SlotPollFillsSlots1To18Only)
{
    connectOn(1);
    form->selectTab(3);
    // As after READ: the tick boxes accept ticks with lists still open.
    form->st.read_process_done = true;
    for (int k = 1; k <= 20; ++k) {
        form->Check[k]->setChecked(true);
        form->slotValueBox(k)->setText("old");
    }
    form->cmdConnect_Click();
    form->Timer1->fire();
    ASSERT_FALSE(socket.sent.isEmpty());
    EXPECT_EQ(socket.sent.last(), hex("000000000006010314500024"));
    // Slot values arrive least significant byte first.
    socket.answer(readReply(3, floats(18, "00806643")));
    EXPECT_EQ(form->slotValueBox(1)->text(), "230.5");
    EXPECT_EQ(form->slotValueBox(18)->text(), "230.5");
    EXPECT_EQ(form->slotValueBox(19)->text(), "old");
    EXPECT_EQ(form->slotValueBox(20)->text(), "old");
}

TEST_F(Link, MappedDataPlacesTheFirstValueAndDashes)
{
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(1);
    form->mapped_data->setChecked(true);
    form->cmdConnect_Click();
    form->Timer1->setEnabled(true);
    form->Timer1->fire();
    ASSERT_FALSE(socket.sent.isEmpty());
    EXPECT_EQ(socket.sent.last(), hex("000000000006010404000028"));
    QByteArray data = floats(1, "3F800000") + floats(19);
    socket.answer(readReply(4, data));
    EXPECT_EQ(cellText(form->ListView1, 1, 2), "1");
    EXPECT_EQ(cellText(form->ListView1, 2, 2), "-");
    EXPECT_EQ(cellText(form->ListView1, 21, 10), "-");
    EXPECT_TRUE(form->Timer5->isEnabled());
}

TEST_F(Link, MappedValuesComeFromTheFixedReadsReplyAlone)
{
    // Mapped data on the 3x page, and a READ of the slot mapping answered
    // there (its handler run with the slot page hidden): the mapping's
    // registers are no values of the page.
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(1);
    form->mapped_data->setChecked(true);
    form->cmdConnect_Click();
    form->Timer5->fire();   // the first read, unanswered
    form->Timer4->fire();
    form->Timer1->fire();   // a fixed read, overtaken by READ
    form->read_Click();
    ASSERT_EQ(socket.sent.last(), hex("000000000006010327100012"));
    socket.answer(readReply(3, floats(9, "3F800000")));

    // The next fixed read's reply alone fills the page.
    form->Timer1->fire();
    ASSERT_EQ(socket.sent.last(), hex("000000000006010404000028"));
    socket.answer(readReply(4, floats(20, "40000000")));
    EXPECT_EQ(cellText(form->ListView1, 1, 2), "2");
    for (int row = 1; row <= form->ListView1->topLevelItemCount(); ++row)
        for (int column : {2, 6, 10})
            EXPECT_NE(cellText(form->ListView1, row, column), "1") << row << "/" << column;
}

TEST_F(Link, AFirstReadThatGetsNoAnswerStillStartsPolling)
{
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(0);
    form->cmdConnect_Click();
    form->Timer5->fire();
    ASSERT_EQ(socket.sent.size(), 1);
    form->Timer4->fire();   // no answer
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
    EXPECT_EQ(form->st.poll_step, 1) << "no page step was lost";
    EXPECT_TRUE(form->Timer1->isEnabled());
    form->Timer1->fire();
    EXPECT_EQ(socket.sent.last(), hex("000000000006010400000028"));
    // Its reply advances the step as any page reply does.
    socket.answer(readReply(4, floats(20)));
    EXPECT_EQ(form->st.poll_step, 2);
}

TEST_F(Link, AFirstReadThatCannotBeSentStillStartsPolling)
{
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(0);
    form->cmdConnect_Click();
    socket.dropLine();
    form->Timer5->fire();
    EXPECT_EQ(form->st.poll_step, 1);
    EXPECT_TRUE(form->Timer1->isEnabled());
    EXPECT_FALSE(form->st.first_read_pending);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(Link, RandomRepliesOnEveryPageBreakNothing)
{
    connectOn(1);
    std::mt19937 random(20241212);
    auto byte = [&] { return char(random() & 0xFF); };
    for (int tab : {1, 6, 7, 4, 5, 3, 0}) {
        form->selectTab(tab);
        form->cmdConnect_Click();
        for (int i = 0; i < 300; ++i) {
            form->Timer1->fire();
            QByteArray reply;
            const int size = int(random() % 300);
            for (int b = 0; b < size; ++b)
                reply.append(byte());
            if (size >= 8 && random() % 2) {
                // A plausible header, so that the bytes reach the reply steps.
                reply[2] = 0;
                reply[3] = 0;
                reply[4] = 0;
                reply[5] = char(std::min(size - 6, 250));
                reply[7] = char(random() % 2 ? 4 : 3);
            }
            socket.answer(reply);
            if (i % 50 == 0)
                form->Timer4->fire();
        }
    }
    // Stray datagrams during a search.
    form->selectTab(2);
    socket.setProtocol(SocketControl::Protocol::Udp);
    for (int i = 0; i < 300; ++i) {
        QByteArray datagram;
        const int size = int(random() % 120);
        for (int b = 0; b < size; ++b)
            datagram.append(byte());
        socket.arrive(datagram);
    }
    EXPECT_LE(form->ListView2->topLevelItemCount(), 255);
}

TEST_F(Link, AStaleDeviceCountStillListsTheNextModule)
{
    chooseModel(1);
    form->selectTab(2);
    form->st.devices_found = 7;   // left behind by a search start that kept it
    QByteArray announcement(64, '\0');
    announcement[3] = char(127);
    announcement[6] = char(1);
    announcement.replace(41, 5, "METER");
    socket.arrive(announcement);
    ASSERT_EQ(form->ListView2->topLevelItemCount(), 1);
    EXPECT_EQ(form->ListView2->topLevelItem(0)->text(0), "127.0.0.1");
}

TEST_F(Link, EditingKeysPassTheKeyFilters)
{
    form->transaction->setText(QString());
    for (QWidget *box : {static_cast<QWidget *>(form->txtHost), static_cast<QWidget *>(form->txtPort),
                         static_cast<QWidget *>(form->ip_address_byte[1]),
                         static_cast<QWidget *>(form->server_port)}) {
        for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Left, Qt::Key_Backspace}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Delete ? QString(QChar(0x7f)) : QString());
            QCoreApplication::sendEvent(box, &press);
        }
    }
    EXPECT_EQ(form->transaction->text(), "");
    EXPECT_TRUE(messages.messages.isEmpty());
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(form->txtHost, &letter);
    EXPECT_EQ(form->transaction->text(), "enter value in numeric only (0 to 9)");
}

// A read still out when the data mode of the 3x page changes was asked for
// the other mode: its answer is dropped, and the next tick reads for the
// mode now chosen.
TEST_F(Link, DataModeChangeDropsTheAnswerToTheOtherModesRead)
{
    struct Case { bool toMapped; const char *nextRead; };
    for (const Case c : {Case{true, "000000000006010404000028"}, Case{false, "000000000006010400000028"}}) {
        SCOPED_TRACE(c.toMapped ? "to Mapped data" : "to Normal data");
        form->selectTab(0);
        connectOn(1);
        (c.toMapped ? form->normal_data : form->mapped_data)->click();
        form->Timer1->setEnabled(true);
        form->Timer1->fire();
        ASSERT_EQ(socket.sent.size(), 1);
        (c.toMapped ? form->mapped_data : form->normal_data)->click();
        for (int row = 1; row <= 20; ++row)
            setCell(form->ListView1, row, 2, QString());
        socket.answer(readReply(4, floats(20, "3F800000")));   // twenty values of 1
        EXPECT_EQ(cellText(form->ListView1, 1, 2), "");
        EXPECT_EQ(cellText(form->ListView1, 20, 2), "");
        form->Timer1->setEnabled(true);
        form->Timer1->fire();
        ASSERT_EQ(socket.sent.size(), 2);
        EXPECT_EQ(socket.sent[1], hex(c.nextRead));
        socket.sent.clear();
    }
}

// "Mapped data" keeps the poll flag of the page shown before; "Normal data"
// then polls the 3x page alone, whose cells its replies fill.
TEST_F(Link, NormalDataPollsOnlyThe3xPage)
{
    for (int before : {3, 4, 5, 6, 7}) {
        SCOPED_TRACE(before);
        form->selectTab(0);
        connectOn(1);
        form->mapped_data->click();
        form->selectTab(before);
        form->selectTab(1);
        form->normal_data->click();
        form->cmdConnect_Click();
        form->Timer5->fire();
        socket.answer(exceptionReply(3, 3));
        socket.sent.clear();
        form->Timer1->fire();
        ASSERT_EQ(socket.sent.size(), 1);
        EXPECT_EQ(socket.sent[0], hex("000000000006010400000028"));
        socket.answer(readReply(4, floats(20)));
        EXPECT_EQ(cellText(form->ListView1, 1, 2), "230.5");
        socket.sent.clear();
    }
}

// An edit of the host closes the line and clears the status box; a request
// still out then has only its watchdog to end the wait, and polling goes on.
TEST_F(Link, HostEditLeavesTheWatchdogOfARequestStillOut)
{
    for (const bool firstRead : {true, false}) {
        SCOPED_TRACE(firstRead ? "first read" : "page read");
        form->selectTab(0);
        connectOn(4);
        form->transaction->setText("Successful transaction");   // left by an earlier setting
        if (firstRead) {
            form->cmdConnect_Click();   // DISCONNECT
            form->cmdConnect_Click();   // CONNECT again
            form->Timer5->fire();
        } else {
            form->Timer1->fire();
        }
        ASSERT_EQ(socket.sent.size(), 1);
        form->txtHost->setText("127.0.0.12");
        form->txtHost->setText("127.0.0.1");
        EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
        EXPECT_TRUE(form->Timer4->isEnabled());
        form->Timer4->fire();
        form->Timer1->fire();
        ASSERT_EQ(socket.sent.size(), 2);
        EXPECT_EQ(socket.sent[1].mid(7, 1), hex("04"));
        socket.sent.clear();
    }
}

// A slot READ that ends in an exception leaves no mark on the page reads
// that follow: they read the page's input registers.
TEST_F(Link, PageReadsAfterARefusedSlotReadReadInputRegisters)
{
    chooseModel(1);
    form->txtHost->setText("127.0.0.1");
    form->selectTab(3);
    form->read_Click();
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("000000000006010327100012"));
    socket.answer(exceptionReply(3, 0x0B));
    for (int tab : {4, 5, 6, 7, 1}) {
        SCOPED_TRACE(tab);
        form->selectTab(tab);
        form->cmdConnect_Click();
        socket.sent.clear();
        form->Timer1->fire();   // before the first read's timer
        ASSERT_EQ(socket.sent.size(), 1);
        EXPECT_EQ(uint8_t(socket.sent[0][7]), 4);
    }
}

// A close refused for want of a log location ends the polling as DISCONNECT
// does: the answer to the read still out is not placed.
TEST_F(Link, RefusedCloseDropsTheAnswerStillDue)
{
    connectOn(1);
    for (int step = 1; step <= 7; ++step) {
        form->Timer1->fire();
        socket.answer(readReply(4, floats(socket.sent.last()[11] / 2)));
    }
    form->Timer1->fire();
    ASSERT_EQ(socket.sent.last().mid(8).toHex(), QByteArray("0e740028"));
    form->excel_address->setText(QString());
    int cancel = 0;
    form->Form_Unload(cancel);
    ASSERT_EQ(cancel, 1);
    const auto cells = [this] {
        QStringList all;
        for (int row = 1; row <= form->ListView1->topLevelItemCount(); ++row)
            for (int column : {2, 6, 10})
                all << cellText(form->ListView1, row, column);
        return all;
    };
    const QStringList before = cells();
    socket.answer(readReply(4, floats(20, "3F800000")));
    EXPECT_EQ(cells(), before);
}

// CONNECT pressed with an unusable host while polling goes on ends the wait
// for the request still out: once the host is right again, requests go out.
TEST_F(Link, InvalidHostPressDoesNotLeavePollingWaiting)
{
    for (const bool firstRead : {true, false}) {
        SCOPED_TRACE(firstRead ? "first read" : "page read");
        form->selectTab(0);
        connectOn(6);
        if (firstRead) {
            form->cmdConnect_Click();   // DISCONNECT
            form->Timer1->setEnabled(false);
            form->cmdConnect_Click();   // CONNECT again
            form->Timer5->fire();
        } else {
            form->Timer1->fire();
        }
        ASSERT_EQ(socket.sent.size(), 1);
        form->txtHost->setText("127.0.0.");
        form->cmdConnect_Click();
        EXPECT_EQ(form->ipaddress_check_for_3x->text(), "INVALID IPADDRESS");
        EXPECT_FALSE(form->Timer4->isEnabled());
        EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
        form->txtHost->setText("127.0.0.1");
        form->Timer1->fire();
        ASSERT_EQ(socket.sent.size(), 2);
        EXPECT_EQ(uint8_t(socket.sent[1][7]), 4);
        socket.sent.clear();
    }
}
