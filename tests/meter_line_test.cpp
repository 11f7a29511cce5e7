// The line to the meter through a polling period, on every polled page of
// both models: how long a connect may stay under way (13 s, 10 s on the
// tariff page) before it is dropped and the loss recorded; a connect the
// meter takes late, within that time (a slow or distant network); the port
// box emptied while polling; and a line that drops while the first read
// after CONNECT is out.
//
// A real window with the fake socket; the timers run on a simulated clock,
// and so does a connect taken late.
#include "connect_ways.h"
#include "form1_fixture.h"

#include "virtual_timers.h"

#include <QRadioButton>
#include <QTest>

#include <iostream>
#include <string>

using ConnectEnd = FakeSocket::ConnectEnd;

namespace {

struct Page
{
    const char *name;
    int tab;
    bool mapped;            // the 3x page's "Mapped data"
    bool timerRunsOnEntry;  // the polling timer runs from the tab's entry on
    bool firstRead;         // CONNECT sends the first read (not on the slot page)
    int connectWithinMs;    // a connect not up by then is dropped
    int tickMs;             // the polling timer's tick
};

const Page kPages[] = {
    {"ThreeX", 1, false, false, true, 13000, 150},
    {"Mapped", 1, true, false, true, 13000, 500},
    {"Slots", 3, false, false, false, 13000, 500},
    {"Harmonics", 4, false, true, true, 13000, 150},
    {"Energy", 5, false, true, true, 13000, 150},
    {"MinMaxOld", 6, false, false, true, 13000, 150},
    {"Tariff", 7, false, false, true, 10000, 100},
};

// "VQ 410" and "VQ 450", as the model dialog offers them.
const int kTypeCodes[] = {260, 280};

// The first request of every page of these models (and the fixed read of
// "Mapped data") asks for 20 values.
constexpr int kValuesOfTheFirstRequest = 20;

// The first read: function 3, 0 registers from 0 (transaction left at 0).
const QByteArray kFirstRead = QByteArray::fromHex("000000000006010300000000");

// The first read's timer ticks every 50 ms until its connect has ended.
constexpr int kFirstReadTickMs = 50;

const QString kLost = QStringLiteral("DEVICE DISCONNECTED");
const QString kTimeOut = QStringLiteral("TIMEOUT ENCOUNTERED");
const QString kNotice = QStringLiteral("        DEVICE DISCONNECTED");

int typeCodeListPosition(int typeCode) { return typeCode == 260 ? 0 : 1; }

// The meter's answer to a read: an exception 3 for a read of 0 registers,
// else that many registers of one float.
QByteArray answerTo(const QByteArray &request)
{
    const uint8_t function = uint8_t(request[7]);
    const int count = (uint8_t(request[10]) << 8) | uint8_t(request[11]);
    QByteArray r = request.left(4);
    if (count == 0) {
        r.append(QByteArray::fromHex("000301")).append(char(function | 0x80)).append(char(3));
        return r;
    }
    const int length = 3 + 2 * count;
    r.append(char(length >> 8)).append(char(length & 0xFF)).append(char(1)).append(char(function));
    r.append(char(2 * count));
    for (int i = 0; i < count; ++i)
        r.append(QByteArray::fromHex(i % 2 ? "8000" : "4366"));
    return r;
}

} // namespace

class LineWindow : public Form1Fixture
{
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        reopenWithWorkbooksInMemory();
        time_.watch(windowTimers(*form));
    }

    // The model chosen, the meter's host typed and the page shown: the
    // page's entry makes the first connect.
    void open(const Page &p, int typeCode)
    {
        chooseModel(typeCodeListPosition(typeCode));
        form->txtHost->setText(QStringLiteral("127.0.0.1"));
        form->selectTab(p.tab);
        ASSERT_EQ(form->selectedTab(), p.tab);
        if (p.mapped) {
            form->mapped_data->setChecked(true);
            ASSERT_FALSE(form->st.poll_3x_page);
        }
    }

    void pressConnect()
    {
        form->cmdConnect_Click();
        ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
        periodFrom_ = int(form->st.log_row) + 1;
    }

    bool advance(qint64 ms, const std::function<bool()> &until = {})
    {
        return time_.advance(ms, [this] { between(); }, until);
    }

    // After every tick (the event loop's turn): a meter that answers does
    // so to each request as it comes; when each connect began and ended.
    void between()
    {
        socket.settle();
        while (connectStarts_.size() < socket.connects.size())
            connectStarts_.push_back(time_.now());
        const bool connecting = socket.state() == SocketControl::State::Connecting;
        if (wasConnecting_ && !connecting)
            connectEnds_.push_back(time_.now());
        wasConnecting_ = connecting;
        if (meterAnswers_ && socket.state() == SocketControl::State::Connected && answered_ < socket.wire.size()) {
            answered_ = socket.wire.size();
            socket.answer(answerTo(socket.wire.last()));
        }
        answered_ = socket.wire.size();
        if (!lossSeenAt_ && lossOnRecord())
            lossSeenAt_ = time_.now();
    }

    // What the operator finds of a lost line in this polling period: the
    // notice, or rows in the log of a page it keeps.
    bool lossOnRecord() const
    {
        return noticeShown() || logTextsFrom(*form, periodFrom_).contains(kLost);
    }

    // The notice of a lost line (the 3x page's status box shows the
    // meter's exceptions too).
    bool noticeShown() const
    {
        return !form->ipaddress_check_for_3x->isHidden() && form->ipaddress_check_for_3x->text() == kNotice;
    }

    QStringList periodRows() const { return logTextsFrom(*form, periodFrom_); }

    std::string boxes() const
    {
        return std::to_string(messages.messages.size()) + " boxes, the first \"" +
               messages.messages.value(0).text.toStdString() + "\"";
    }

    VirtualTimers time_{&clock};
    bool meterAnswers_ = false;
    qsizetype answered_ = 0;
    int periodFrom_ = 1;
    std::vector<qint64> connectStarts_, connectEnds_;
    bool wasConnecting_ = false;
    std::optional<qint64> lossSeenAt_;
};

// ---- A connect never answered ------------------------------------------------

struct PageCase
{
    Page page;
    int typeCode;
};

void PrintTo(const PageCase &c, std::ostream *os) { *os << c.page.name << " page, type code " << c.typeCode; }

std::vector<PageCase> pageCases()
{
    std::vector<PageCase> cases;
    for (const Page &p : kPages)
        for (int typeCode : kTypeCodes)
            cases.push_back({p, typeCode});
    return cases;
}

std::string pageCaseName(const ::testing::TestParamInfo<PageCase> &info)
{
    return std::string(info.param.page.name) + std::to_string(info.param.typeCode);
}

class ConnectWatchdog : public LineWindow, public ::testing::WithParamInterface<PageCase>
{
};

// A meter switched off behind a router never answers a connect. Each
// connect stays under way for exactly the page's time (13 s, 10 s on the
// tariff page), not a moment less, and is then dropped and made again; the
// first drop is the loss of the polling period, recorded at the polling
// timer's next tick (after the first read's timer has given up, where it
// still runs) and never before the drop; the connects dropped after it add
// nothing.
TEST_P(ConnectWatchdog, ANeverAnsweredConnectIsDroppedAtItsTimeAndTheLossRecordedAtTheNextTick)
{
    const PageCase &c = GetParam();
    const bool logged = c.page.tab != 3;
    socket.connectEnd = ConnectEnd::Never;
    open(c.page, c.typeCode);
    ASSERT_EQ(socket.connects.size(), 1) << "the page's entry made no connect";
    pressConnect();

    advance(c.page.connectWithinMs - 1);
    EXPECT_EQ(socket.state(), SocketControl::State::Connecting) << "the connect was dropped before its time";
    EXPECT_EQ(socket.connects.size(), 1);
    EXPECT_FALSE(lossSeenAt_) << "the loss was recorded at " << lossSeenAt_.value_or(0) << " ms, before the drop";

    advance(3 * qint64(c.page.connectWithinMs));
    ASSERT_FALSE(connectEnds_.empty()) << "the connect was never dropped";
    EXPECT_EQ(connectEnds_.front(), c.page.connectWithinMs) << "the first connect was dropped at the wrong time";
    ASSERT_GE(connectStarts_.size(), 3) << "no new connect after the drop";
    for (size_t i = 0; i < connectEnds_.size(); ++i)
        EXPECT_EQ(connectEnds_[i] - connectStarts_[i], c.page.connectWithinMs) << "connect " << i + 1;

    ASSERT_TRUE(lossSeenAt_) << "the loss was never recorded";
    EXPECT_GE(*lossSeenAt_, connectEnds_.front());
    EXPECT_LE(*lossSeenAt_, connectEnds_.front() + kFirstReadTickMs + c.page.tickMs) << "the loss was recorded late";
    EXPECT_TRUE(noticeShown());
    if (logged) {
        EXPECT_EQ(periodRows().count(kLost), kValuesOfTheFirstRequest);
        EXPECT_EQ(periodRows().count(kTimeOut), 0);
    }
    EXPECT_TRUE(socket.wire.isEmpty()) << "a request went out on a connect never taken";
    EXPECT_EQ(socket.lostSends, 0) << "a request went out on a connect still under way";
    EXPECT_TRUE(messages.messages.isEmpty()) << boxes();
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    std::cout << "[ figures  ] " << c.page.name << c.typeCode << ": dropped after " << connectEnds_.front()
              << " ms, loss on record " << *lossSeenAt_ - connectEnds_.front() << " ms later\n";
}

INSTANTIATE_TEST_SUITE_P(PagesModels, ConnectWatchdog, ::testing::ValuesIn(pageCases()), pageCaseName);

// ---- A connect taken late ----------------------------------------------------

struct LateCase
{
    Page page;
    int typeCode;
    int delayMs;   // from the connect call to the meter taking it
};

void PrintTo(const LateCase &c, std::ostream *os)
{
    *os << c.page.name << " page, type code " << c.typeCode << ", connect taken after " << c.delayMs << " ms";
}

class LateConnect : public LineWindow, public ::testing::WithParamInterface<LateCase>
{
};

// A slow or distant network: the meter takes the connect made as the page
// is shown 1, 3 or 7 s later, well within the time a connect may take.
// Nothing goes out before, and nothing is on record: no notice, no "DEVICE
// DISCONNECTED" row, no second connect. Once the line is up, the first read
// goes out at its timer's next tick (on the slot page, which has none, the
// polling timer's first request); where the polling timer runs from the
// tab's entry on, its tick at the same moment may send the page's first
// request instead. Polling then goes on with the meter's answers.
TEST_P(LateConnect, NothingOnRecordAndTheFirstReadGoesOutOnceTheLineIsUp)
{
    const LateCase &c = GetParam();
    const bool logged = c.page.tab != 3;
    socket.connectEnd = ConnectEnd::UpAfterDelay;
    socket.connectDelayMs = c.delayMs;
    meterAnswers_ = true;
    open(c.page, c.typeCode);
    ASSERT_EQ(socket.connects.size(), 1) << "the page's entry made no connect";
    pressConnect();

    ASSERT_TRUE(advance(c.delayMs + 2000, [&] { return !socket.wire.isEmpty(); })) << "nothing went out";
    const qint64 firstAt = time_.now();
    EXPECT_EQ(socket.lostSends, 0) << "a request went out on the connect still under way";
    EXPECT_GE(firstAt, c.delayMs);
    EXPECT_LE(firstAt, c.delayMs + (c.page.firstRead ? kFirstReadTickMs : c.page.tickMs))
        << "the first request went out late";
    if (c.page.firstRead) {
        const bool pageRequestAtTheSameTick =
            c.page.timerRunsOnEntry && socket.sent[0] != kFirstRead && uint8_t(socket.sent[0][7]) == 4;
        if (!pageRequestAtTheSameTick)
            EXPECT_EQ(socket.sent[0].toHex().toStdString(), kFirstRead.toHex().toStdString()) << "not the first read";
    }
    EXPECT_FALSE(lossSeenAt_) << "a loss was recorded at " << lossSeenAt_.value_or(0) << " ms";

    const qsizetype sent = socket.wire.size();
    advance(20000);
    EXPECT_GT(socket.wire.size(), sent + 10) << "polling did not go on";
    EXPECT_EQ(socket.connects.size(), 1) << "the line taken late was made again";
    EXPECT_FALSE(lossSeenAt_) << "a loss was recorded at " << lossSeenAt_.value_or(0) << " ms";
    EXPECT_FALSE(noticeShown());
    if (logged) {
        EXPECT_EQ(periodRows().count(kLost), 0);
        EXPECT_EQ(periodRows().count(kTimeOut), 0);
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << boxes();
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    std::cout << "[ figures  ] " << c.page.name << c.typeCode << " taken after " << c.delayMs << " ms: first "
              << (socket.sent[0] == kFirstRead ? "the first read" : "a page request") << " at " << firstAt
              << " ms\n";
}

std::vector<LateCase> lateCases()
{
    std::vector<LateCase> cases;
    for (const Page &p : kPages)
        for (int typeCode : kTypeCodes)
            for (int delayMs : {1000, 3000, 7000})
                cases.push_back({p, typeCode, delayMs});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(PagesModelsDelays, LateConnect, ::testing::ValuesIn(lateCases()),
                         [](const ::testing::TestParamInfo<LateCase> &info) {
                             return std::string(info.param.page.name) + std::to_string(info.param.typeCode) + "After" +
                                    std::to_string(info.param.delayMs) + "ms";
                         });

// ---- The port box emptied while polling ----------------------------------------

class EmptiedPort : public LineWindow, public ::testing::WithParamInterface<PageCase>
{
};

// The operator selects the port and deletes it while a meter that answers
// is polled. An empty box is no port to edit towards: the line stays as it
// is, the meter is polled on it without a break, no connect is made and
// nothing is on record.
TEST_P(EmptiedPort, TheLineAndThePollingStayAsTheyAre)
{
    const PageCase &c = GetParam();
    const bool logged = c.page.tab != 3;
    socket.listeningPort = 502;
    meterAnswers_ = true;
    open(c.page, c.typeCode);
    pressConnect();
    ASSERT_TRUE(advance(20000, [&] { return socket.wire.size() > 10; })) << "no polling";
    // The pace of polling before the edit: requests in 20 s.
    qsizetype sent = socket.wire.size();
    advance(20000);
    const qsizetype before = socket.wire.size() - sent;
    ASSERT_FALSE(lossSeenAt_);
    const qsizetype connects = socket.connects.size();
    const int closes = socket.closes;
    sent = socket.wire.size();
    periodFrom_ = int(form->st.log_row) + 1;

    form->txtPort->selectAll();
    QTest::keyClick(form->txtPort, Qt::Key_Delete);
    ASSERT_EQ(form->txtPort->text(), "");
    advance(20000);

    EXPECT_EQ(socket.state(), SocketControl::State::Connected);
    EXPECT_EQ(socket.closes, closes) << "the line was closed";
    EXPECT_EQ(socket.connects.size(), connects) << "a connect was made";
    EXPECT_GE(socket.wire.size() - sent, before - 1) << "polling stopped or slowed";
    EXPECT_FALSE(lossSeenAt_) << "a loss was recorded at " << lossSeenAt_.value_or(0) << " ms";
    if (logged) {
        EXPECT_EQ(periodRows().count(kLost), 0);
        EXPECT_EQ(periodRows().count(kTimeOut), 0);
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << boxes();
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
}

INSTANTIATE_TEST_SUITE_P(PagesModels, EmptiedPort, ::testing::ValuesIn(pageCases()), pageCaseName);

// ---- The line dropped while the first read is out ---------------------------------

struct DropCase
{
    Page page;
    int typeCode;
    ConnectWay way;   // how the connects made after the drop end
};

void PrintTo(const DropCase &c, std::ostream *os)
{
    *os << c.page.name << " page, type code " << c.typeCode << ", connects then " << c.way.name;
}

class DropDuringFirstRead : public LineWindow, public ::testing::WithParamInterface<DropCase>
{
};

// CONNECT, the first read goes out and the meter holds it; the line drops
// and the meter stays away for 30 s. Where the polling timer already runs
// (the harmonics and energy pages) its next tick finds the line gone with
// the first read out; elsewhere the first read's watchdog ends the wait.
// Either way the loss is that polling period's: before DISCONNECT the
// notice is up and the log holds the rows of one lost request, the page's
// first, which never goes out; no time-out is counted and no box comes up.
TEST_P(DropDuringFirstRead, TheLossIsRecordedInThatPollingPeriod)
{
    const DropCase &c = GetParam();
    open(c.page, c.typeCode);
    pressConnect();
    ASSERT_TRUE(advance(1000, [&] { return !socket.wire.isEmpty(); })) << "no first read";
    ASSERT_EQ(socket.sent[0].toHex().toStdString(), kFirstRead.toHex().toStdString());
    ASSERT_FALSE(lossSeenAt_);

    socket.connectEnd = c.way.end;
    socket.dropLine();
    advance(30000);

    EXPECT_TRUE(noticeShown()) << "no notice of the lost line";
    const QStringList rows = periodRows();
    EXPECT_EQ(rows.count(kLost), kValuesOfTheFirstRequest);
    EXPECT_EQ(rows.count(kTimeOut), 0);
    EXPECT_EQ(socket.wire.size(), 1) << "a request went out while the meter was away";
    EXPECT_EQ(socket.lostSends, 0) << "a request went out on a connect still under way";
    EXPECT_TRUE(messages.messages.isEmpty()) << boxes();
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    std::cout << "[ figures  ] " << c.page.name << c.typeCode << " " << c.way.name << ": loss on record at "
              << (lossSeenAt_ ? std::to_string(*lossSeenAt_) + " ms" : std::string("never")) << "\n";
}

std::vector<DropCase> dropCases()
{
    std::vector<DropCase> cases;
    for (const Page &p : kPages)
        if (p.firstRead)
            for (int typeCode : kTypeCodes)
                for (const ConnectWay &w : kConnectWays)
                    cases.push_back({p, typeCode, w});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(PagesModelsWays, DropDuringFirstRead, ::testing::ValuesIn(dropCases()),
                         [](const ::testing::TestParamInfo<DropCase> &info) {
                             return std::string(info.param.page.name) + std::to_string(info.param.typeCode) +
                                    info.param.way.name;
                         });
