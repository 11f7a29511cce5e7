#include "e2e_fixture.h"

#include "test_meter/discovery_responder.h"

#include <QLabel>
#include <QPushButton>

using meter_link::PolledPage;
using testmeter::Space;

namespace {
std::vector<uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(uint8_t(b));
    return v;
}
} // namespace

TEST_F(EndToEnd, ThreeXPageFillsWithTheMeterValues)
{
    form->selectTab(1);
    form->cmdConnect_Click();
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    EXPECT_TRUE(waitFor([&] { return wrongCells(form->ListView1, PolledPage::Page3x, 280).empty(); }))
        << wrongCells(form->ListView1, PolledPage::Page3x, 280).size() << " cells still wrong";
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(EndToEnd, ConnectOnTheSettingsTabAndAgainAfterDisconnect)
{
    form->selectTab(0);
    form->cmdConnect_Click();
    EXPECT_EQ(form->selectedTab(), 1);
    ASSERT_TRUE(waitFor([&] { return wrongCells(form->ListView1, PolledPage::Page3x, 280).empty(); }));

    form->cmdConnect_Click();   // DISCONNECT
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    EXPECT_TRUE(socket.state() == SocketControl::State::Connected);
    form->ListView1->clear();
    form->load_3x_VQ440_50();   // empty the values again
    form->cmdConnect_Click();   // CONNECT
    EXPECT_TRUE(waitFor([&] { return wrongCells(form->ListView1, PolledPage::Page3x, 280).empty(); }));
}

// The first read after CONNECT waits 13 s for its answer, like a page read:
// a meter that takes its time over it (2 s, say) gets no notice and no
// time-out row, and its answer (exception 3: it asks for no registers) is
// taken before the page reads begin. The meter holds the answer until the
// test has seen the read out with its 13 s watchdog armed; the watchdog is
// held, so that no busy machine lets it run out before the answer is taken.
TEST_F(EndToEnd, AFirstReadAnsweredInTwoSecondsIsTaken)
{
    holdWatchdog();
    meter.stallThenBurst(600000);   // longer than any test: the test ends it
    QStringList shown;
    QObject watching;   // the watch ends with the test body
    QObject::connect(form->ipaddress_check_for_3x, &QLineEdit::textChanged, &watching,
                     [&](const QString &text) { shown << text; });
    form->selectTab(1);
    form->cmdConnect_Click();
    ASSERT_TRUE(waitFor([&] { return meter.stallRequests() >= 1; }));
    EXPECT_TRUE(form->st.first_read_pending);
    EXPECT_TRUE(form->Timer4->isEnabled());
    EXPECT_EQ(form->Timer4->interval(), 13000);
    meter.endStall();
    ASSERT_TRUE(waitFor([&] { return cellText(form->ListView1, 1, 2).toStdString() == testmeter::expectedTextAt(0); }));
    EXPECT_EQ(shown.filter(QStringLiteral("DEVICE DISCONNECTED")), QStringList());
    EXPECT_TRUE(shown.contains(QStringLiteral("Exception : 03 Illegal Data Value"))) << shown.join(", ").toStdString();
    const QStringList logged = logTextsFrom(*form, 1);
    EXPECT_FALSE(logged.contains(QStringLiteral("TIMEOUT ENCOUNTERED")));
    EXPECT_FALSE(logged.contains(QStringLiteral("DEVICE DISCONNECTED")));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(EndToEnd, MinMaxOldPageFills)
{
    form->selectTab(6);
    form->cmdConnect_Click();
    EXPECT_EQ(polledCells(PolledPage::MaxMinOld, 280).size(), 170u);
    EXPECT_TRUE(waitFor([&] { return wrongCells(form->ListView5, PolledPage::MaxMinOld, 280).empty(); }))
        << wrongCells(form->ListView5, PolledPage::MaxMinOld, 280).size() << " cells still wrong";
}

// The status box is watched as it changes: a later answer may change it
// again before the test looks.
TEST_F(EndToEnd, AnExceptionCostsOneStepAndPollingGoesOn)
{
    meter.setException(4, 3700, 40, 2);
    QStringList shown;
    QObject watching;   // the watch ends with the test body
    QObject::connect(form->ipaddress_check_for_3x, &QLineEdit::textChanged, &watching,
                     [&](const QString &text) { shown << text; });
    form->selectTab(1);
    form->cmdConnect_Click();
    ASSERT_TRUE(waitFor([&] { return shown.contains(QStringLiteral("Exception : 02 Illegal Data Address")); }));
    // Step 8 (rows 21 to 40 of the third value column) stays empty; the rest fills.
    EXPECT_TRUE(waitFor([&] { return wrongCells(form->ListView1, PolledPage::Page3x, 280).size() == 20; }));
    for (int row = 21; row <= 40; ++row)
        EXPECT_EQ(cellText(form->ListView1, row, 10), "") << row;
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The meter never answers the read of one block: the watchdog, on its own
// clock, gives it up (the status box is watched as it changes).
TEST_F(EndToEnd, SilenceRunsOutTheWatchdogAndPollingResumes)
{
    meter.setSilent(4, 40, 40);
    QStringList shown;
    QObject watching;   // the watch ends with the test body
    QObject::connect(form->ipaddress_check_for_3x, &QLineEdit::textChanged, &watching,
                     [&](const QString &text) { shown << text; });
    form->selectTab(1);
    form->cmdConnect_Click();
    ASSERT_TRUE(waitFor([&] { return shown.contains(QStringLiteral("        DEVICE DISCONNECTED")); }));
    meter.clearMisbehaviour();
    EXPECT_TRUE(waitFor([&] { return wrongCells(form->ListView1, PolledPage::Page3x, 280).empty(); }));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(EndToEnd, ADroppedLineIsReconnectedAndValuesKeepComing)
{
    form->selectTab(1);
    form->cmdConnect_Click();
    ASSERT_TRUE(waitFor([&] { return wrongCells(form->ListView1, PolledPage::Page3x, 280).empty(); }));
    meter.dropConnectionOnNextRequest();
    ASSERT_TRUE(waitFor([&] { return meter.connectionsAccepted() >= 2; }));
    meter.setFloat(Space::Input, 0, 230.5f);
    EXPECT_TRUE(waitFor([&] { return cellText(form->ListView1, 1, 2) == "230.5"; }));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(EndToEnd, TheThreeXCycleAsTheMeterReceivesIt)
{
    form->selectTab(1);
    form->cmdConnect_Click();
    ASSERT_TRUE(waitFor([&] { return meter.frameCount() >= 24; }));
    std::vector<std::vector<uint8_t>> reads;
    for (const auto &f : requests())
        if (f.size() == 12 && f[7] == 4)
            reads.push_back(f);
    ASSERT_GE(reads.size(), 11u);
    EXPECT_EQ(reads[0], bytes({0, 0, 0, 0, 0, 6, 1, 4, 0, 0, 0, 0x28}));
    const int starts[10] = {0, 40, 80, 120, 160, 200, 240, 3700, 3740, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(reads[i][8] * 256 + reads[i][9], starts[i]) << i;
    EXPECT_EQ(std::vector<uint8_t>(reads[7].begin() + 8, reads[7].end()), bytes({0x0E, 0x74, 0, 0x28}));
    EXPECT_EQ(std::vector<uint8_t>(reads[8].begin() + 8, reads[8].end()), bytes({0x0E, 0x9C, 0, 0x1A}));

    // Each request carries its own transaction identifier, one up from the
    // last, which the meter echoes.
    const auto raw = meter.frames();
    const auto transaction = [](const std::vector<uint8_t> &f) { return f[0] * 256 + f[1]; };
    for (size_t i = 1; i < raw.size(); ++i)
        EXPECT_EQ(transaction(raw[i]), transaction(raw[i - 1]) + 1) << i;
}

TEST_F(EndToEnd, ValuesAndNotANumberAsShown)
{
    meter.setRegisters(Space::Input, 3700, {0x4366, 0x8000});
    meter.setRegisters(Space::Input, 3702, {0x7FC0, 0x0000});
    form->selectTab(1);
    form->cmdConnect_Click();
    EXPECT_TRUE(waitFor([&] { return cellText(form->ListView1, 21, 10) == "230.5"; }));
    EXPECT_TRUE(waitFor([&] { return cellText(form->ListView1, 22, 10) == "9999999999"; }));
}

TEST_F(EndToEnd, DiscoveryReachesTheResponderAndListsTheAnnouncements)
{
    testmeter::DiscoveryResponder responder;
    const int udpPort = responder.start(0);
    ASSERT_GT(udpPort, 0);
    responder.addAnnouncement(testmeter::makeAnnouncement({0xC0, 0xA8, 0x01, 0x05},
                                                          {0x00, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E}, "METER"));
    form->discovery_port = quint16(udpPort);
    form->selectTab(2);
    EXPECT_TRUE(form->Timer3->isEnabled());
    EXPECT_EQ(form->Timer3->interval(), 10000);
    ASSERT_TRUE(responder.waitForDatagrams(1, kMustHappenWithinMs));
    EXPECT_EQ(responder.received()[0].bytes.size(), 170u);
    EXPECT_TRUE(testmeter::isDiscoveryDatagram(responder.received()[0].bytes.data(), 170));

    ASSERT_TRUE(waitFor([&] { return form->ListView2->topLevelItemCount() == 1; }));
    QTreeWidgetItem *row = form->ListView2->topLevelItem(0);
    EXPECT_EQ(row->text(0), "192.168.1.5");
    EXPECT_EQ(row->text(1), "METER");
    EXPECT_EQ(row->text(2), "0A-1B-2C-3C-4D-5E");
    EXPECT_FALSE(form->Timer3->isEnabled());

    // A stray short datagram adds no row and breaks nothing: the
    // announcement sent after it, which the tool reads after it, is listed
    // next.
    responder.sendToLastSender(std::vector<uint8_t>(30, 0x41));
    responder.sendToLastSender(testmeter::makeAnnouncement({0xC0, 0xA8, 0x01, 0x06},
                                                           {0x00, 0x0A, 0x0B, 0x3C, 0x4D, 0x5F}, "OTHER"));
    ASSERT_TRUE(waitFor([&] { return form->ListView2->topLevelItemCount() >= 2; }));
    EXPECT_EQ(form->ListView2->topLevelItemCount(), 2);
    EXPECT_EQ(form->ListView2->topLevelItem(1)->text(1), "OTHER");
    EXPECT_EQ(form->st.devices_found, 2);
}

TEST_F(EndToEnd, EnergyTariffAndHarmonicsPagesFill)
{
    struct Case { int tab; PolledPage page; QTreeWidget *list; };
    const Case cases[] = {{5, PolledPage::Energy, form->ListView4},
                          {7, PolledPage::Tariff, form->ListView6},
                          {4, PolledPage::Harmonics, form->ListView3}};
    for (const Case &c : cases) {
        form->selectTab(c.tab);
        form->cmdConnect_Click();
        EXPECT_TRUE(waitFor([&] { return wrongCells(c.list, c.page, 280).empty(); }))
            << "tab " << c.tab << ": " << wrongCells(c.list, c.page, 280).size() << " cells still wrong";
        form->cmdConnect_Click();
    }
    // The integer at 1018 (label 31019, the last of group 2) is FF FF FF FE.
    EXPECT_EQ(cellText(form->ListView4, 55, 6), "-2");
    EXPECT_EQ(form->ListView4->columnCount(), 11);
    EXPECT_EQ(form->ListView4->topLevelItemCount(), 55);
    EXPECT_EQ(form->ListView6->columnCount(), 8);
    EXPECT_EQ(form->ListView6->topLevelItemCount(), 50);
    EXPECT_EQ(form->ListView3->topLevelItemCount(), 130);

    // Another tab change builds nothing again and keeps the values.
    const QString shown = cellText(form->ListView3, 81, 6);
    form->selectTab(5);
    form->selectTab(4);
    EXPECT_EQ(cellText(form->ListView3, 81, 6), shown);
    EXPECT_EQ(form->ListView3->topLevelItemCount(), 130);
}

TEST_F(EndToEnd, EnergyPollReadsItsNineBlocksThenStartsAgain)
{
    form->selectTab(5);
    form->cmdConnect_Click();
    ASSERT_TRUE(waitFor([&] { return meter.frameCount() >= 14; }));
    std::vector<std::pair<int, int>> reads;
    for (const auto &f : requests())
        if (f.size() == 12 && f[7] == 4)
            reads.emplace_back(f[8] * 256 + f[9], f[11]);
    const std::vector<std::pair<int, int>> expected = {{800, 40},  {840, 40},  {880, 30},  {910, 40}, {950, 40},
                                                       {990, 30},  {1020, 40}, {1060, 40}, {1100, 14}, {800, 40}};
    ASSERT_GE(reads.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(reads[i], expected[i]) << i;
}
