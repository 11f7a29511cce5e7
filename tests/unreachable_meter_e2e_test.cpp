// The real tool on a real socket against a port where nothing listens: a
// wrong address, or a meter that is switched off. The saved workbook must
// show the lost line as it shows any other: the "DEVICE DISCONNECTED" rows
// of the step it cost, once per polling period.
#ifdef HAVE_TEST_METER

#include "e2e_fixture.h"
#include "log_test_support.h"
#include "virtual_timers.h"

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

class UnreachableMeter : public EndToEnd, public ::testing::WithParamInterface<Case>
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
        time_.watch({form->Timer1, form->Timer2, form->Timer3, form->Timer4, form->Timer5, form->Timer6});
    }

    // A tick's connect ends (here: refused) before the next tick.
    void settle()
    {
        EXPECT_TRUE(runEventsUntil([&] { return socket.state() != SocketControl::State::Connecting; }, 3000))
            << "the connect never ended";
    }

    void pollFor(qint64 ms) { time_.advance(ms, [this] { settle(); }); }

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
    std::vector<LogRow> firstStepLost() const
    {
        const Case &c = GetParam();
        const meter_link::PollStep *step = meter_link::pollStepAt(c.page, c.typeCode, 1);
        std::vector<LogRow> rows;
        if (!step)
            return rows;
        const QTreeWidget *list = form.get()->*c.list;
        for (int v = 0; v < step->valueCount(); ++v)
            rows.push_back({cellText(list, step->firstRow + v, step->column - 1), QStringLiteral("DEVICE DISCONNECTED")});
        return rows;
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

    int cancel = 0;
    form->Form_Unload(cancel);
    ASSERT_EQ(cancel, 0);
    const auto periods = periodsIn(file);
    ASSERT_EQ(periods.size(), 2u);
    for (const auto &period : periods)
        EXPECT_EQ(period, lost);
    EXPECT_EQ(meter.connectionsAccepted(), 0);
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pages, UnreachableMeter, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return "Tab" + std::to_string(info.param.tab) + "Of" +
                                    std::to_string(info.param.typeCode);
                         });

#endif
