// A meter that is away, on every polled page of both models, however its
// connects end: refused inside the connect call, refused at the event loop's
// next turn, or never answered. The operator's sequence: CONNECT, 15 s,
// DISCONNECT, 8 s, CONNECT, 15 s, then the meter takes connects again. No box
// comes up, polling never stops, each polling period of a logged page holds
// the rows of one lost request, nothing goes out on a connect still under
// way, and the first request after the meter's return goes out within one
// tick (within one reply watchdog when connects are never answered). A
// CONNECT pressed again after a visit to the settings tab, with no
// DISCONNECT between, begins a polling period of its own as well.
//
// A real window with the fake socket; the timers run on a simulated clock.
#include "connect_ways.h"
#include "form1_fixture.h"

#include "link/frames.h"
#include "link/poll_tables.h"
#include "virtual_timers.h"

#include <QRadioButton>

#include <iostream>

using meter_link::PolledPage;
using ConnectEnd = FakeSocket::ConnectEnd;

namespace {

struct Page
{
    const char *name;
    int tab;
    bool mapped;                       // the 3x page's "Mapped data"
    std::optional<PolledPage> polled;  // none: the fixed read
};

const Page kPages[] = {
    {"ThreeX", 1, false, PolledPage::Page3x},
    {"Mapped", 1, true, std::nullopt},
    {"Slots", 3, false, PolledPage::UserAssignable},
    {"Harmonics", 4, false, PolledPage::Harmonics},
    {"Energy", 5, false, PolledPage::Energy},
    {"MinMaxOld", 6, false, PolledPage::MaxMinOld},
    {"Tariff", 7, false, PolledPage::Tariff},
};

struct Case
{
    Page page;
    int typeCode;
    ConnectWay way;
};

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const Page &p : kPages)
        for (int typeCode : {260, 280})
            for (const ConnectWay &w : kConnectWays)
                cases.push_back({p, typeCode, w});
    return cases;
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.page.name << " page, type code " << c.typeCode << ", connects " << c.way.name;
}

const QString kLost = QStringLiteral("DEVICE DISCONNECTED");
const QString kTimeOut = QStringLiteral("TIMEOUT ENCOUNTERED");
const QString kNotice = QStringLiteral("        DEVICE DISCONNECTED");

} // namespace

class MeterAway : public Form1Fixture, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        reopenWithWorkbooksInMemory();
        time_.watch(windowTimers(*form));
    }

    void advance(qint64 ms, const std::function<bool()> &until = {})
    {
        time_.advance(ms, [this] { socket.settle(); }, until);
    }

    // The lost request's rows, as the log writes them: one per value of the
    // page's first step, or of the fixed read.
    int rowsOfOneLostRequest() const
    {
        const Case &c = GetParam();
        if (!c.page.polled)
            return wire::kFixedReadCount / 2;
        return meter_link::pollStepAt(*c.page.polled, c.typeCode, 1)->valueCount();
    }

    // The texts the log wrote from row `from` on, up to row `to`.
    QStringList rowsBetween(int from, int to) const
    {
        QStringList texts = logTextsFrom(*form, from);
        const QStringList after = logTextsFrom(*form, to + 1);
        return texts.mid(0, texts.size() - after.size());
    }

    VirtualTimers time_{&clock};
};

TEST_P(MeterAway, NoBoxPollingGoesOnOneRecordPerPeriodAndBackWithinATick)
{
    const Case &c = GetParam();
    socket.connectEnd = c.way.end;   // nobody there from the start
    chooseModel(c.typeCode == 260 ? 0 : 1);
    form->txtHost->setText(QStringLiteral("127.0.0.1"));
    form->selectTab(c.page.tab);
    ASSERT_EQ(form->selectedTab(), c.page.tab);
    if (c.page.mapped) {
        form->mapped_data->setChecked(true);
        ASSERT_FALSE(form->st.poll_3x_page);
    }
    const bool logged = c.page.tab != 3;

    // Two polling periods with the meter away.
    std::vector<std::pair<int, int>> periods;
    for (int period = 0; period < 2; ++period) {
        form->cmdConnect_Click();
        ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
        const int from = int(form->st.log_row) + 1;
        advance(15000);
        EXPECT_EQ(form->ipaddress_check_for_3x->text(), kNotice) << "period " << period + 1;
        form->cmdConnect_Click();
        ASSERT_EQ(form->cmdConnect->text(), "CONNECT");
        periods.push_back({from, int(form->st.log_row)});
        advance(8000);
    }
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
    advance(15000);

    EXPECT_TRUE(socket.wire.isEmpty()) << "a request went out while the meter was away";
    EXPECT_EQ(socket.lostSends, 0) << "a request went out on a connect still under way";
    std::vector<int> lostRows;
    if (logged) {
        for (const auto &[from, to] : periods) {
            const QStringList texts = rowsBetween(from, to);
            lostRows.push_back(int(texts.count(kLost)));
            EXPECT_EQ(texts.count(kLost), rowsOfOneLostRequest()) << "period from row " << from;
            EXPECT_EQ(texts.count(kTimeOut), 0) << "period from row " << from;
        }
    }

    // The meter takes connects again.
    socket.connectEnd = ConnectEnd::Up;
    const qint64 back = time_.now();
    const bool polled = time_.advance(60000, [this] { socket.settle(); }, [&] { return !socket.wire.isEmpty(); });
    const qint64 waited = time_.now() - back;
    const auto timing = meter_link::pollTiming(c.page.polled);
    const qint64 limit = c.way.end == ConnectEnd::Never ? timing.watchdogMs + timing.tickMs : timing.tickMs;
    EXPECT_TRUE(polled) << "polling never came back";
    EXPECT_LE(waited, limit) << "polling came back late";

    EXPECT_TRUE(messages.messages.isEmpty())
        << messages.messages.size() << " boxes, the first \"" << messages.messages.value(0).text.toStdString()
        << "\" titled \"" << messages.messages.value(0).title.toStdString() << "\"";
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    EXPECT_TRUE(form->Timer1->isEnabled());

    std::cout << "[ figures  ] " << c.page.name << c.typeCode << " " << c.way.name << ": boxes "
              << messages.messages.size() << ", rows per period";
    for (int n : lostRows)
        std::cout << " " << n;
    std::cout << ", back after " << (polled ? std::to_string(waited) + " ms" : std::string("never")) << "\n";
}

// CONNECT, 15 s, a visit to the settings tab (which ends the polling: the
// button reads CONNECT again), back to the page, CONNECT, 15 s. The second
// press begins a new polling period although no DISCONNECT came between:
// the page's notice comes back and the log holds the rows of one lost
// request for each period, no more.
TEST_P(MeterAway, ConnectAgainAfterATabChangeRecordsItsOwnLossOnce)
{
    const Case &c = GetParam();
    socket.connectEnd = c.way.end;
    chooseModel(c.typeCode == 260 ? 0 : 1);
    form->txtHost->setText(QStringLiteral("127.0.0.1"));
    form->selectTab(c.page.tab);
    ASSERT_EQ(form->selectedTab(), c.page.tab);
    if (c.page.mapped)
        form->mapped_data->setChecked(true);
    const bool logged = c.page.tab != 3;

    for (int period = 1; period <= 2; ++period) {
        SCOPED_TRACE(testing::Message() << "polling period " << period);
        if (period == 2) {
            form->selectTab(0);
            form->selectTab(c.page.tab);
            ASSERT_EQ(form->selectedTab(), c.page.tab);
            ASSERT_EQ(form->cmdConnect->text(), "CONNECT") << "the tab change left polling on";
        }
        form->cmdConnect_Click();
        ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
        EXPECT_TRUE(form->ipaddress_check_for_3x->isHidden()) << "CONNECT left the notice up";
        const int from = int(form->st.log_row) + 1;
        advance(15000);
        EXPECT_FALSE(form->ipaddress_check_for_3x->isHidden()) << "no notice of the lost line";
        EXPECT_EQ(form->ipaddress_check_for_3x->text(), kNotice);
        if (logged) {
            const QStringList texts = rowsBetween(from, int(form->st.log_row));
            EXPECT_EQ(texts.count(kLost), rowsOfOneLostRequest());
            EXPECT_EQ(texts.count(kTimeOut), 0);
        }
    }
    EXPECT_TRUE(socket.wire.isEmpty()) << "a request went out while the meter was away";
    EXPECT_EQ(socket.lostSends, 0) << "a request went out on a connect still under way";
    EXPECT_TRUE(messages.messages.isEmpty()) << "\"" << messages.messages.value(0).text.toStdString() << "\"";
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
}

INSTANTIATE_TEST_SUITE_P(PagesModelsWays, MeterAway, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.page.name) + std::to_string(info.param.typeCode) +
                                    info.param.way.name;
                         });
