// Polling through outages of the meter, on a real window with the fake
// socket and the timers on a simulated clock: the meter drops the line and
// refuses connects for a while, starting at each step of a page's cycle.
// The poll step never leaves the page's cycle, a request goes out within one
// watchdog period of the meter taking connects again, and the page then
// fills with each register's own value.
#include "form1_fixture.h"
#include "log_test_support.h"

#include "link/frames.h"
#include "link/placement_tables.h"
#include "link/poll_tables.h"
#include "pages/page_layout.h"
#include "test_meter/test_meter.h"
#include "virtual_timers.h"

#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <bit>
#include <iostream>
#include <map>
#include <sstream>

using meter_link::PolledPage;

namespace {

uint16_t wordAt(const QByteArray &b, int i) { return uint16_t(uint8_t(b[i]) << 8 | uint8_t(b[i + 1])); }

// The test meter's answer to a read: every value that of its own register.
QByteArray meterReply(const QByteArray &request)
{
    const uint8_t function = uint8_t(request[7]);
    const int start = wordAt(request, 8), count = wordAt(request, 10);
    QByteArray r = request.left(4);
    if (count == 0 || count > 125) {
        r.append(QByteArray::fromHex("000301")).append(char(function | 0x80)).append(char(3));
        return r;
    }
    const int length = 3 + 2 * count;
    r.append(char(length >> 8)).append(char(length & 0xFF)).append(char(1)).append(char(function));
    r.append(char(2 * count));
    for (int i = 0; i < count; ++i) {
        const int a = (start + i) & ~1;
        const uint32_t bits = function == 4 && testmeter::isIntAddress(a)
                                  ? uint32_t(testmeter::expectedIntAt(a))
                                  : std::bit_cast<uint32_t>(function == 4 ? testmeter::expectedFloatAt(a)
                                                                           : testmeter::expectedHoldingFloatAt(a));
        const uint16_t w = ((start + i) & 1) ? uint16_t(bits & 0xFFFF) : uint16_t(bits >> 16);
        r.append(char(w >> 8)).append(char(w & 0xFF));
    }
    return r;
}

struct Page
{
    int typeCode;
    int tab;
    PolledPage page;
};

std::string describe(const Page &p)
{
    return "type code " + std::to_string(p.typeCode) + ", tab " + std::to_string(p.tab);
}

} // namespace

class Outages : public Form1Fixture
{
protected:
    // Hours of simulated logging: the workbooks stay in memory.
    void SetUp() override
    {
        Form1Fixture::SetUp();
        reopenWithWorkbooksInMemory();
    }

    void start(const Page &p, const QString &location = {})
    {
        page_ = p;
        steps_ = int(meter_link::pollTable(p.page, p.typeCode).size());
        ASSERT_GT(steps_, 1);
        time_.watch(windowTimers(*form));
        chooseModel(p.typeCode == 260 ? 0 : 1);
        form->txtHost->setText(QStringLiteral("127.0.0.1"));
        if (!location.isEmpty())
            form->excel_address->setText(location);
        form->selectTab(p.tab);
        form->cmdConnect_Click();
        ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
    }

    QTreeWidget *list() const { return form->pageList(page_.page); }

    // Between ticks (the event loop's turn): a meter that is up answers
    // each request as it comes, and the poll step stays within the page's
    // cycle.
    void between()
    {
        socket.settle();
        if (meterUp_ && socket.state() == SocketControl::State::Connected) {
            while (answered_ < socket.wire.size()) {
                const QByteArray request = socket.wire[answered_++];
                if (answered_ == socket.wire.size() && !silent_)
                    socket.answer(meterReply(request));
            }
        }
        answered_ = socket.wire.size();
        const int step = form->st.poll_step;
        if (form->Timer1->isEnabled() && (step < 1 || step > steps_) && stepFault_.empty()) {
            std::ostringstream s;
            s << "step " << step << " of a " << steps_ << "-step cycle at " << time_.now() << " ms";
            stepFault_ = s.str();
        }
    }

    bool advanceUntil(qint64 ms, const std::function<bool()> &until)
    {
        return time_.advance(ms, [this] { between(); }, until);
    }

    // The cells the page's poll table fills that don't show their register.
    // A block that runs past the page's last row keeps overwriting that row.
    int wrongCells() const
    {
        const int limit = meter_link::pageRowLimit(page_.page, page_.typeCode);
        std::map<std::pair<int, int>, int> shown;
        for (const meter_link::PollStep &s : meter_link::pollTable(page_.page, page_.typeCode)) {
            if (s.endOfCycle)
                continue;
            for (int v = 0; v < s.valueCount(); ++v)
                shown[{std::min(s.firstRow + v, limit), s.column}] = s.start + 2 * v;
        }
        int wrong = 0;
        for (const auto &[cell, address] : shown)
            wrong += cellText(list(), cell.first, cell.second).toStdString() != testmeter::expectedTextAt(address);
        return wrong;
    }

    void clearCells()
    {
        for (int row = 1; row <= list()->topLevelItemCount(); ++row)
            for (int column : {2, 6, 10})
                setCell(list(), row, column, QString());
    }

    // An outage of the given length that begins as the tick of `step` is
    // due. With lost, that tick's request reaches the meter, which never
    // answers it before the line drops; else the line is down before it.
    void outage(int step, qint64 lengthMs, bool lost)
    {
        ASSERT_TRUE(advanceUntil(20000, [&] { return !form->st.data_recieve && form->st.poll_step == step; }))
            << "step " << step << " never came";
        if (lost) {
            silent_ = true;
            const qsizetype before = socket.wire.size();
            advanceUntil(1000, [&] { return socket.wire.size() > before; });
            silent_ = false;
        }
        meterUp_ = false;
        socket.connectEnd = FakeSocket::ConnectEnd::RefusedLater;
        socket.dropLine();
        advanceUntil(lengthMs, {});
        meterUp_ = true;
        socket.connectEnd = FakeSocket::ConnectEnd::Up;

        // Polling rides the outage out: no box, nothing for the operator to do.
        ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT") << "polling ended with the outage from step " << step;
        ASSERT_TRUE(messages.messages.isEmpty())
            << "\"" << messages.messages.last().text.toStdString() << "\" after the outage from step " << step;

        // Back: a request reaches the meter within one watchdog period.
        const qint64 back = time_.now();
        const int linesBefore = int(socket.connects.size());
        const qsizetype sentBefore = socket.wire.size();
        const bool polled = advanceUntil(13000, [&] { return socket.wire.size() > sentBefore; });
        EXPECT_TRUE(polled) << "no request within 13 s of the meter coming back after an outage of " << lengthMs
                            << " ms from step " << step << " (" << (lost ? "request lost" : "send failed")
                            << "); step " << int(form->st.poll_step) << ", line "
                            << (int(socket.connects.size()) > linesBefore ? "reopened" : "not reopened");
        if (polled)
            longestWait_ = std::max(longestWait_, time_.now() - back);

        // A whole cycle later the page shows only its registers' values.
        clearCells();
        EXPECT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; }))
            << wrongCells() << " cells without their register's value after the outage from step " << step;
    }

    Page page_{};
    int steps_ = 0;
    VirtualTimers time_{&clock};
    bool meterUp_ = true;
    bool silent_ = false;
    qsizetype answered_ = 0;
    qint64 longestWait_ = 0;
    std::string stepFault_;
};

class OutagesOnPages : public Outages, public ::testing::WithParamInterface<Page>
{
};

// Outages of 1 to 120 seconds (and a fraction, so that they end at every
// point of a tick), each starting at the next step of the cycle, with the
// request of that step failing to go out or going out and getting lost.
TEST_P(OutagesOnPages, PollingComesBackAfterEveryOutage)
{
    const Page p = GetParam();
    SCOPED_TRACE(describe(p));
    start(p);
    ASSERT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; })) << "the page never filled";
    for (int seconds = 1; seconds <= 120; ++seconds) {
        const int step = 1 + (seconds - 1) % steps_;
        outage(step, 1000 * seconds + (seconds * 37) % 150, seconds % 2 == 0);
        if (HasFailure())
            break;
    }
    EXPECT_EQ(stepFault_, "");
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    EXPECT_TRUE(messages.messages.isEmpty());
    RecordProperty("longest wait ms", int(longestWait_));
}

INSTANTIATE_TEST_SUITE_P(Pages, OutagesOnPages,
                         ::testing::Values(Page{280, 1, PolledPage::Page3x}, Page{260, 1, PolledPage::Page3x},
                                           Page{280, 7, PolledPage::Tariff}),
                         [](const ::testing::TestParamInfo<Page> &info) {
                             return (info.param.tab == 1 ? std::string("ThreeX") : std::string("Tariff")) +
                                    std::to_string(info.param.typeCode);
                         });

// Outages shorter and longer than the watchdog each leave one record, on the
// page and in the log, whether the step's request was out or still due when
// the line dropped: the notice and "DEVICE DISCONNECTED" for each value of
// that request. Connects refused while the meter is away add nothing, and
// no time-out is counted for a request that never went out.
TEST_F(Outages, EveryOutageLeavesOneRecord)
{
    start({280, 1, PolledPage::Page3x});
    ASSERT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; }));
    const int values = meter_link::pollStepAt(PolledPage::Page3x, 280, 2)->valueCount();
    for (const qint64 ms : {5000, 8000, 60000}) {
        for (const bool lost : {false, true}) {
            SCOPED_TRACE(testing::Message() << ms << " ms, " << (lost ? "request out" : "request due"));
            ASSERT_TRUE(advanceUntil(20000, [&] { return !form->st.data_recieve && form->st.poll_step == 2; }));
            if (lost) {
                silent_ = true;
                const qsizetype before = socket.wire.size();
                ASSERT_TRUE(advanceUntil(1000, [&] { return socket.wire.size() > before; }));
                silent_ = false;
            }
            const int row = int(form->st.log_row) + 1;
            const qsizetype sent = socket.wire.size();
            meterUp_ = false;
            socket.connectEnd = FakeSocket::ConnectEnd::RefusedLater;
            socket.dropLine();
            advanceUntil(ms, {});
            EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
            EXPECT_EQ(socket.wire.size(), sent) << "a request went out while the meter was away";
            EXPECT_EQ(logTextsFrom(*form, row), QStringList(values, QStringLiteral("DEVICE DISCONNECTED")));

            meterUp_ = true;
            socket.connectEnd = FakeSocket::ConnectEnd::Up;
            const qint64 back = time_.now();
            ASSERT_TRUE(advanceUntil(13000, [&] { return socket.wire.size() > sent; }));
            longestWait_ = std::max(longestWait_, time_.now() - back);
            clearCells();
            EXPECT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; }));
            const QStringList texts = logTextsFrom(*form, row);
            EXPECT_EQ(texts.count(QStringLiteral("DEVICE DISCONNECTED")), values);
            EXPECT_EQ(texts.count(QStringLiteral("TIMEOUT ENCOUNTERED")), 0);
            EXPECT_EQ(form->ipaddress_check_for_3x->text(), "");
        }
    }
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    EXPECT_LE(longestWait_, 500) << "polling came back late";
}

// DISCONNECT and CONNECT while the meter stays away begin a new polling
// period, which records its own loss of the line once. Its first read waits
// for the connect, which the meter refuses, and asks nothing; the page's
// first request is then recorded as lost ("DEVICE DISCONNECTED" for each of
// its values), and the connects refused after it add nothing.
TEST_F(Outages, ANewPollingPeriodRecordsItsOwnLossOnce)
{
    start({280, 1, PolledPage::Page3x});
    ASSERT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; }));
    ASSERT_TRUE(advanceUntil(20000, [&] { return !form->st.data_recieve && form->st.poll_step == 2; }));
    int row = int(form->st.log_row) + 1;
    meterUp_ = false;
    socket.connectEnd = FakeSocket::ConnectEnd::RefusedLater;
    socket.dropLine();
    advanceUntil(5000, {});
    const int values2 = meter_link::pollStepAt(PolledPage::Page3x, 280, 2)->valueCount();
    ASSERT_EQ(logTextsFrom(*form, row), QStringList(values2, QStringLiteral("DEVICE DISCONNECTED")));

    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "CONNECT");
    advanceUntil(1000, {});
    row = int(form->st.log_row) + 1;
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
    time_.advance(100);   // the first read's tick comes before the connect is refused
    EXPECT_EQ(socket.lostSends, 0) << "a request went out on a connect still under way";
    const qsizetype connects = socket.connects.size();
    advanceUntil(60000, {});
    EXPECT_GT(socket.connects.size(), connects + 10) << "the tool stopped connecting";
    const int values1 = meter_link::pollStepAt(PolledPage::Page3x, 280, 1)->valueCount();
    const QStringList texts = logTextsFrom(*form, row);
    EXPECT_EQ(texts.count(QStringLiteral("DEVICE DISCONNECTED")), values1);
    EXPECT_EQ(texts.count(QStringLiteral("TIMEOUT ENCOUNTERED")), 0);
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");

    meterUp_ = true;
    socket.connectEnd = FakeSocket::ConnectEnd::Up;
    clearCells();
    EXPECT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; }));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The watchdog guards the request it was armed for, from its own send: one
// left running from before can neither cut a later request's time short
// nor move the step on at the cycle's end.
TEST_F(Outages, TheWatchdogBelongsToItsOwnRequest)
{
    start({280, 1, PolledPage::Page3x});
    ASSERT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; }));

    // Left running from before, 10 s before the next request goes out to
    // a meter that stays silent.
    ASSERT_TRUE(advanceUntil(2000, [&] { return !form->st.data_recieve && form->st.poll_step == 3; }));
    form->Timer1->setEnabled(false);
    form->Timer4->setInterval(13000);
    form->Timer4->setEnabled(true);
    advanceUntil(10000, {});
    silent_ = true;
    form->Timer1->setEnabled(true);
    const qsizetype sent = socket.wire.size();
    ASSERT_TRUE(advanceUntil(1000, [&] { return socket.wire.size() > sent; }));
    const qint64 out = time_.now();
    ASSERT_TRUE(advanceUntil(20000, [&] { return !form->ipaddress_check_for_3x->text().isEmpty(); }));
    EXPECT_GE(time_.now() - out, 13000) << "the request's time was cut short";
    EXPECT_EQ(form->st.poll_step, 4);
    silent_ = false;

    // At the cycle's end step a watchdog still running moves the step on
    // to the first step, never past the end; the next tick sends that step.
    ASSERT_TRUE(advanceUntil(20000, [&] { return !form->st.data_recieve && form->st.poll_step == steps_; }));
    form->Timer1->setEnabled(false);
    form->Timer4->setEnabled(true);
    advanceUntil(13000, {});
    EXPECT_EQ(form->st.poll_step, 1);
    form->Timer1->setEnabled(true);
    qsizetype before = socket.wire.size();
    ASSERT_TRUE(advanceUntil(1000, [&] { return socket.wire.size() > before; }));
    EXPECT_EQ(socket.sent.last(), QByteArray::fromHex("000000000006010400000028"));

    // The end step's tick sends nothing and leaves no watchdog behind.
    ASSERT_TRUE(advanceUntil(20000, [&] { return !form->st.data_recieve && form->st.poll_step == steps_; }));
    form->ipaddress_check_for_3x->clear();
    advanceUntil(150, {});
    form->Timer1->setEnabled(false);
    advanceUntil(20000, {});
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "");
    form->Timer1->setEnabled(true);
    before = socket.wire.size();
    ASSERT_TRUE(advanceUntil(1000, [&] { return socket.wire.size() > before; }));
    EXPECT_EQ(socket.sent.last(), QByteArray::fromHex("000000000006010400000028"));
}

// A send that fails (an unusable port typed while polling) is counted once,
// there and then: no watchdog counts the same request again later, even
// while the polling timer stands still, and polling goes on with the next
// step.
TEST_F(Outages, AFailedSendIsNotCountedAgainByTheWatchdog)
{
    start({280, 1, PolledPage::Page3x});
    ASSERT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; }));
    ASSERT_TRUE(advanceUntil(2000, [&] { return !form->st.data_recieve && form->st.poll_step == 1; }));
    const int row = int(form->st.log_row) + 1;
    form->txtPort->setText(QStringLiteral("0"));
    const qint64 from = time_.now();
    ASSERT_TRUE(advanceUntil(1000, [&] { return !logTextsFrom(*form, row).isEmpty(); }));
    form->Timer1->setEnabled(false);   // as while the log changes workbooks
    const QStringList failed = logTextsFrom(*form, row);
    EXPECT_EQ(failed.count(QStringLiteral("DEVICE DISCONNECTED")), 20);
    advanceUntil(20000 - (time_.now() - from), {});
    EXPECT_EQ(logTextsFrom(*form, row), failed) << "the failed request was counted again";

    // Step 1 failed; step 2 (the 20 values from register 40) comes next.
    form->txtPort->setText(QStringLiteral("502"));
    form->Timer1->setEnabled(true);
    const qsizetype sent = socket.wire.size();
    ASSERT_TRUE(advanceUntil(1000, [&] { return socket.wire.size() > sent; }));
    EXPECT_EQ(socket.sent.last(), QByteArray::fromHex("000000000006010400280028"));
    clearCells();
    EXPECT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; }));
}

// ---- The port box edited while polling ------------------------------------

struct PortEdit
{
    const char *name;
    Page page;
    bool mapped;   // the 3x page's "Mapped data"
};

class PortEdits : public Outages, public ::testing::WithParamInterface<PortEdit>
{
};

// The port box edited as the operator types while a meter that answers is
// polled: emptied key by key, "0" typed and left for 10 s, then the right
// port typed back. No port on the way takes a connect ("50" and "5": nobody
// listens there; "0": no connect can use it). The lost line is recorded
// once, the rows of the one request it cost, with the notice and no box;
// polling comes back by itself on the port typed back.
TEST_P(PortEdits, AnEditedPortIsRecordedOnceAndPollingComesBack)
{
    const PortEdit &e = GetParam();
    socket.listeningPort = 502;
    start(e.page);
    if (e.mapped)
        form->mapped_data->setChecked(true);
    qsizetype sent = socket.wire.size();
    ASSERT_TRUE(advanceUntil(20000, [&] { return socket.wire.size() > sent + 10; })) << "no polling";
    ASSERT_TRUE(advanceUntil(2000, [&] { return !form->st.data_recieve && form->Timer1->isEnabled(); }));

    // The request that the edit costs: the one due at the first key.
    int lostValues = wire::kFixedReadCount / 2;
    if (!e.mapped) {
        const auto *step = meter_link::pollStepAt(e.page.page, e.page.typeCode, form->st.poll_step);
        ASSERT_TRUE(step);
        if (step->endOfCycle)
            step = meter_link::pollStepAt(e.page.page, e.page.typeCode, 1);
        lostValues = step->valueCount();
    }

    const int row = int(form->st.log_row) + 1;
    const auto type = [&](Qt::Key key) {
        QTest::keyClick(form->txtPort, key);
        advanceUntil(250, {});
    };
    for (int i = 0; i < 3; ++i)
        type(Qt::Key_Backspace);
    ASSERT_EQ(form->txtPort->text(), "");
    type(Qt::Key_0);
    advanceUntil(10000, {});
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
    type(Qt::Key_Backspace);
    sent = socket.wire.size();
    for (Qt::Key key : {Qt::Key_5, Qt::Key_0, Qt::Key_2})
        type(key);
    ASSERT_EQ(form->txtPort->text(), "502");

    // Polling is back on 502 by itself.
    EXPECT_TRUE(advanceUntil(1000, [&] { return socket.wire.size() > sent; })) << "no request after the edit";
    EXPECT_EQ(socket.connects.last().port, 502);
    if (!e.mapped) {
        clearCells();
        EXPECT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; }));
    } else {
        sent = socket.wire.size();
        EXPECT_TRUE(advanceUntil(20000, [&] { return socket.wire.size() > sent + 3; }));
    }

    const QStringList texts = logTextsFrom(*form, row);
    EXPECT_EQ(texts.count(QStringLiteral("DEVICE DISCONNECTED")), lostValues);
    EXPECT_EQ(texts.count(QStringLiteral("TIMEOUT ENCOUNTERED")), 0);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    std::cout << "[ figures  ] " << e.name << ": " << texts.count(QStringLiteral("DEVICE DISCONNECTED"))
              << " \"DEVICE DISCONNECTED\" rows for the edit\n";
}

INSTANTIATE_TEST_SUITE_P(Pages, PortEdits,
                         ::testing::Values(PortEdit{"Normal280", {280, 1, PolledPage::Page3x}, false},
                                           PortEdit{"Mapped280", {280, 1, PolledPage::Page3x}, true},
                                           PortEdit{"Energy260", {260, 5, PolledPage::Energy}, false}),
                         [](const ::testing::TestParamInfo<PortEdit> &info) { return info.param.name; });

// ---- Closing the tool while it polls ---------------------------------------

// A box that stays open for a while, as the operator reads it: the event
// loop (here the simulated timers) runs meanwhile.
class BoxLeftOpen : public RecordingMessageSink
{
public:
    std::function<void()> whileOpen;
    void show(const QString &title, const QString &text) override
    {
        RecordingMessageSink::show(title, text);
        if (whileOpen)
            whileOpen();
    }
};

class ClosingWhilePolling : public Outages
{
protected:
    // The workbook is saved for real, and boxes stay open.
    void SetUp() override
    {
        Form1Fixture::SetUp();
        form.reset();
        env.messages = &box;
        form = openOffscreenWindow(env);
    }

    BoxLeftOpen box;
};

// With a location whose folder is gone, the close writes the stop block and
// then tells where the workbook went instead; polling has ended before any
// of that, so nothing is asked of the meter while the box is up and every
// value polled is in the workbook, before its stop block.
TEST_F(ClosingWhilePolling, PollingEndsBeforeTheLogIsFinished)
{
    start({280, 1, PolledPage::Page3x}, logDir.filePath(QStringLiteral("gone/mine.xlsx")));
    ASSERT_TRUE(advanceUntil(20000, [&] { return wrongCells() == 0; }));
    silent_ = true;
    ASSERT_TRUE(advanceUntil(2000, [&] { return form->st.data_recieve; })) << "a request is out";
    silent_ = false;
    qsizetype sentWhileOpen = -1;
    box.whileOpen = [&] {
        // The answer to the request out comes, late; the box stays up
        // longer than a watchdog period.
        const qsizetype before = socket.wire.size();
        QByteArray late = meterReply(socket.wire.last());
        for (qsizetype i = 9; i + 4 <= late.size(); i += 4)
            late.replace(i, 4, QByteArray::fromHex("4479E000"));   // 999.5
        socket.answer(late);
        advanceUntil(20000, {});
        sentWhileOpen = socket.wire.size() - before;
    };
    const QDateTime closed = clock.now();
    const double rows = form->st.log_row;
    int cancel = 0;
    form->Form_Unload(cancel);
    ASSERT_EQ(cancel, 0);
    ASSERT_EQ(box.messages.size(), 1);
    EXPECT_TRUE(box.messages[0].text.contains(QStringLiteral("instead"))) << box.messages[0].text.toStdString();
    EXPECT_EQ(sentWhileOpen, 0) << "requests went out while the box was up";
    EXPECT_EQ(wrongCells(), 0) << "an answer was taken after the close";
    for (VbTimer *t : {form->Timer1, form->Timer2, form->Timer3, form->Timer4, form->Timer5})
        EXPECT_FALSE(t->isEnabled());

    // The stop block ends the log, with the moment of the close.
    form->wait_for_log_saves();
    const QStringList saved = QDir(logDir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    const QJsonObject sheet = logtest::runReader(logtest::kReadCells, {logDir.filePath(saved[0])})
                                  .toObject().value(QStringLiteral("sheets")).toArray().at(0).toObject();
    const int stopRow = int(rows) + 4;
    EXPECT_EQ(logtest::readCell(sheet, QStringLiteral("A%1").arg(stopRow - 2)).value.toString(),
              "Connection Termination Timing");
    EXPECT_EQ(logtest::readCell(sheet, QStringLiteral("B%1").arg(stopRow)).value.toString(),
              closed.time().toString(QStringLiteral("HH:mm:ss")));
    for (int row = stopRow + 2; row <= stopRow + 40; ++row)
        EXPECT_EQ(logtest::readCell(sheet, QStringLiteral("B%1").arg(row)).type, "") << "row " << row;
}
