// The real tool on a real socket against a port where nothing listens: a
// wrong address, or a meter that is switched off. The saved workbook must
// show the lost line as it shows any other: the "DEVICE DISCONNECTED" rows
// of the step it cost, once per polling period.
#ifdef HAVE_TEST_METER

#include "e2e_fixture.h"
#include "log_test_support.h"
#include "virtual_timers.h"

#include <QLineEdit>
#include <QPushButton>

using meter_link::PolledPage;

namespace {

struct Case
{
    int typeCode;
    int tab;
    PolledPage page;
    QTreeWidget *Form1::*list;
};

const Case kCases[] = {
    {280, 1, PolledPage::Page3x, &Form1::ListView1},
    {260, 1, PolledPage::Page3x, &Form1::ListView1},
    {280, 6, PolledPage::MaxMinOld, &Form1::ListView5},
    {260, 5, PolledPage::Energy, &Form1::ListView4},
};

const QStringList kBlockLabels = {QStringLiteral("Start Date:"), QStringLiteral("Start Time:"),
                                   QStringLiteral("Parameter ")};

// One row of the log's first two columns as read back.
using LogRow = std::pair<QString, QString>;

} // namespace

// What the saved log must show of a meter that can't be reached.
class UnreachableMeterLog : public EndToEnd
{
protected:
    // Closes the tool and reads its log back: each of the polling periods
    // holds, among its texts, just the rows of the one request that the
    // lost line cost.
    void expectEveryPeriodHolds(const QString &file, const std::vector<LogRow> &lost, std::size_t count)
    {
        int cancel = 0;
        form->Form_Unload(cancel);
        ASSERT_EQ(cancel, 0);
        const auto periods = periodsIn(file);
        ASSERT_EQ(periods.size(), count);
        for (const auto &period : periods)
            EXPECT_EQ(period, lost);
    }

    // The rows of the saved workbook that carry a text in the value column,
    // between each connection's start and termination blocks; the blocks'
    // own dates and titles left out.
    std::vector<std::vector<LogRow>> periodsIn(const QString &file)
    {
        form->wait_for_log_saves();
        const QJsonArray sheets = logtest::runReader(logtest::kReadRows, {file}).toObject().value(file).toArray();
        std::vector<std::vector<LogRow>> periods;
        std::vector<LogRow> *open = nullptr;
        for (const QJsonValue &sheet : sheets) {
            for (const QJsonValue &rowValue : sheet.toArray()) {
                const QJsonArray row = rowValue.toArray();
                const QString a = row.at(0).toString();
                if (a == QLatin1String("Connection Established Timing")) {
                    periods.emplace_back();
                    open = &periods.back();
                } else if (a == QLatin1String("Connection Termination Timing")) {
                    open = nullptr;
                } else if (open && row.at(1).isString() && !kBlockLabels.contains(a)) {
                    open->push_back({a, row.at(1).toString()});
                }
            }
        }
        return periods;
    }

    // What the log must hold for the step a lost line costs: the first
    // step's parameters, each with "DEVICE DISCONNECTED".
    std::vector<LogRow> firstStepLost(PolledPage page, int typeCode, const QTreeWidget *list) const
    {
        const meter_link::PollStep *step = meter_link::pollStepAt(page, typeCode, 1);
        std::vector<LogRow> rows;
        if (!step)
            return rows;
        for (int v = 0; v < step->valueCount(); ++v)
            rows.push_back({cellText(list, step->firstRow + v, step->column - 1), QStringLiteral("DEVICE DISCONNECTED")});
        return rows;
    }
};

class UnreachableMeter : public UnreachableMeterLog, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        env.manualTimers = true;
        startTool(GetParam().typeCode);
        if (HasFatalFailure())
            return;
        // The port stays leased to this test, with nobody listening on it.
        meter.stop();
        time_.watch(windowTimers(*form));
    }

    // A tick's connect ends (here: refused) before the next tick.
    void settle()
    {
        EXPECT_TRUE(runEventsUntil([&] { return socket.state() != SocketControl::State::Connecting; }, 60000))
            << "the connect never ended";
    }

    void pollFor(qint64 ms) { time_.advance(ms, [this] { settle(); }); }

    std::vector<LogRow> firstStepLost() const
    {
        const Case &c = GetParam();
        return UnreachableMeterLog::firstStepLost(c.page, c.typeCode, form.get()->*c.list);
    }

    VirtualTimers time_{&clock};
};

// CONNECT to a meter that is not there, 20 s of polling, DISCONNECT, the
// same again, then the tool is closed: each polling period holds the lost
// step's rows once, however many connects were refused after it.
TEST_P(UnreachableMeter, LeavesItsRecordInTheLogOncePerPollingPeriod)
{
    const Case &c = GetParam();
    form->selectTab(c.tab);
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
    const QString file = form->excel_address->text();
    const std::vector<LogRow> lost = firstStepLost();
    ASSERT_FALSE(lost.empty());
    ASSERT_FALSE(lost.front().first.isEmpty());

    pollFor(20000);
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "CONNECT");
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
    pollFor(20000);
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");

    expectEveryPeriodHolds(file, lost, 2);
    EXPECT_EQ(meter.connectionsAccepted(), 0);
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pages, UnreachableMeter, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return "Tab" + std::to_string(info.param.tab) + "Of" +
                                    std::to_string(info.param.typeCode);
                         });

// The same at real time on a real socket, on the energy page: nothing
// listens on the meter's port, and the tool's connects are refused as the
// system refuses them (inside the connect call or just after it); no tick
// waits for a connect to end. CONNECT, DISCONNECT with a wait, CONNECT
// again, then the meter listens: no box at any point, one lost request on
// record in each polling period, and the page fills once the meter is
// there.
class MeterAwayAtRealTime : public UnreachableMeterLog
{
protected:
    void SetUp() override
    {
        startTool(260);
        if (HasFatalFailure())
            return;
        meter.setOutage(true);
    }

    // The 3x page's notice, shown since CONNECT hid it.
    bool noticeShown() const
    {
        return !form->ipaddress_check_for_3x->isHidden() &&
               form->ipaddress_check_for_3x->text() == QLatin1String("        DEVICE DISCONNECTED");
    }
};

TEST_F(MeterAwayAtRealTime, TheEnergyPageRidesItOutAndPollsOnceTheMeterListens)
{
    form->selectTab(5);
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
    const QString file = form->excel_address->text();
    const std::vector<LogRow> lost = firstStepLost(PolledPage::Energy, 260, form->ListView4);
    ASSERT_FALSE(lost.empty());

    ASSERT_TRUE(waitFor([&] { return noticeShown(); }, 60000)) << "the lost line was never recorded";
    pump(500);   // some thirty ticks, which must add nothing
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "CONNECT");
    pump(800);   // the first read after DISCONNECT goes out, and is lost
    EXPECT_TRUE(messages.messages.isEmpty()) << "a box after DISCONNECT";
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
    ASSERT_TRUE(waitFor([&] { return noticeShown(); }, 60000)) << "the lost line was never recorded again";
    pump(500);

    meter.setOutage(false);
    EXPECT_TRUE(waitFor([&] { return meter.frameCount() > 0; }, 60000)) << "polling never came back";
    EXPECT_TRUE(waitFor([&] { return wrongCells(form->ListView4, PolledPage::Energy, 260).empty(); }, 60000))
        << "the page never filled";
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.value(0).text.toStdString();
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");

    // The values the meter gave later are numbers: the texts of the second
    // period are still the lost request's rows alone.
    form->cmdConnect_Click();
    expectEveryPeriodHolds(file, lost, 2);
}

#endif
