// Poll request tables, reply placement and row limits of the polled pages.
#include "link/placement_tables.h"
#include "link/poll_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace meter_link;

namespace {

// These are the five pages walked by the table tests. UserAssignable has no poll table, as
// CodesWithoutA3xTableSendNothing checks.
constexpr PolledPage kPages[] = {PolledPage::Page3x, PolledPage::Energy, PolledPage::MaxMinOld,
                                 PolledPage::Tariff, PolledPage::Harmonics};
// The table tests run over every one of these type codes. None of them is a code without a 3x
// table (90, 160, 250, 300).
constexpr int kTypeCodes[] = {0, 40, 80, 100, 120, 140, 180, 200, 220, 240, 260, 280};

// Used only to label failures; "?" covers a value outside the enum.
const char *pageName(PolledPage p)
{
    switch (p) {
    case PolledPage::Page3x: return "3x";
    case PolledPage::Energy: return "energy";
    case PolledPage::MaxMinOld: return "min/max/old";
    case PolledPage::Tariff: return "tariff";
    case PolledPage::Harmonics: return "harmonics";
    case PolledPage::UserAssignable: return "slots";
    }
    return "?";
}

// One request: the start register offset and the register count. The defaulted == lets whole
// vectors of optional<Sent> be compared.
struct Sent {
    int start;
    int count;
    bool operator==(const Sent &) const = default;
};

// Runs `ticks` calls of a page poll procedure the way Form1 does, with every
// reply arriving (poll_step + 1), and returns what each call sent (nullopt for
// a call that sent nothing) plus the heartbeat colours in order.
struct CycleTrace {
    std::vector<std::optional<Sent>> sent;
    std::vector<std::uint32_t> blinks;
};

CycleTrace runCycle(PolledPage page, int typeCode, int ticks)
{
    CycleTrace trace;
    // Steps count from 1; pollStepAt has no entry for step 0.
    int pollStep = 1;
    bool blinkState = false;
    auto blink = [&] {
        // The send never fails here, so the heartbeat alternates between orange and white.
        const HeartbeatResult r = heartbeat(blinkState, false);
        blinkState = r.blinkState;
        trace.blinks.push_back(r.colour);
    };
    for (int i = 0; i < ticks; ++i) {
        // A null step (no table, or a step past its end) records nullopt and leaves pollStep
        // unchanged, so every later tick records nullopt too.
        const PollStep *s = pollStepAt(page, typeCode, pollStep);
        if (!s) {
            trace.sent.push_back(std::nullopt);
            continue;
        }
        // The end step sends nothing. It blinks, restarts at step 1 and records nullopt, so a
        // cycle of n requests takes n + 1 ticks.
        if (s->endOfCycle) {
            blink();
            pollStep = 1;
            trace.sent.push_back(std::nullopt);
            continue;
        }
        trace.sent.push_back(Sent{s->start, s->count});
        // A heartbeat step blinks after its request is recorded.
        if (s->heartbeat)
            blink();
        ++pollStep;  // the reply advances the step
    }
    return trace;
}

} // namespace

TEST(PollTables, Cycle3xOfType280)
{
    // Nine requests plus the end step make a 10-tick cycle. So 21 ticks cover two cycles and step
    // 1 of a third, and tick 21 matches cycle[0].
    const CycleTrace t = runCycle(PolledPage::Page3x, 280, 21);
    // Seven blocks of 40 start at 0. Then come 0x0E74 = 3700 and 0x0E9C = 3740 with 0x1A = 26
    // registers, the request RequiredSteps lists as step 9 of type 280.
    const std::vector<std::optional<Sent>> cycle = {
        Sent{0, 40},   Sent{40, 40},  Sent{80, 40},     Sent{120, 40}, Sent{160, 40},
        Sent{200, 40}, Sent{240, 40}, Sent{0x0E74, 40}, Sent{0x0E9C, 0x1A}, std::nullopt};
    ASSERT_EQ(t.sent.size(), 21u);
    for (std::size_t i = 0; i < 21; ++i)
        EXPECT_EQ(t.sent[i], cycle[i % 10]) << "tick " << i + 1;
    // Heartbeat at steps 3, 6 and the end step: orange, white, orange, then
    // the next cycle starts white.
    const std::vector<std::uint32_t> blinks = {kHeartbeatOrange, kHeartbeatWhite, kHeartbeatOrange,
                                               kHeartbeatWhite,  kHeartbeatOrange, kHeartbeatWhite};
    // Blinks come at ticks 3, 6, 10, 13, 16 and 20. The blink state carries over the restart, so
    // the alternation continues into the next cycle.
    EXPECT_EQ(t.blinks, blinks);
}

TEST(PollTables, CycleOfEnergyPage)
{
    for (int code : {260, 280}) {
        // Both codes send the same nine energy requests: 314 registers, 157 values, covering 800
        // to 1113. Tick 10 is the end step and tick 11 starts over at 800.
        const CycleTrace t = runCycle(PolledPage::Energy, code, 11);
        const std::vector<std::optional<Sent>> expected = {
            Sent{800, 40},  Sent{840, 40},  Sent{880, 30},  Sent{910, 40},   Sent{950, 40}, Sent{990, 30},
            Sent{1020, 40}, Sent{1060, 40}, Sent{1100, 14}, std::nullopt,    Sent{800, 40}};
        EXPECT_EQ(t.sent, expected) << code;
    }
}

TEST(PollTables, RequiredSteps)
{
    // column is the value column (2, 6 or 10), and firstRow is the row where the reply's first
    // value lands.
    struct Case {
        PolledPage page;
        int typeCode;
        int step;
        int column, firstRow, start, count;
    };
    // For example, harmonics 260 step 12 reads 40 registers from 2730, and its first value lands
    // in column 6, row 81.
    const Case cases[] = {
        {PolledPage::Harmonics, 260, 12, 6, 81, 2730, 40},
        {PolledPage::Harmonics, 260, 16, 10, 21, 2870, 40},
        {PolledPage::Page3x, 280, 9, 10, 41, 3740, 26},
        {PolledPage::MaxMinOld, 280, 6, 6, 31, 3300, 40},
        {PolledPage::Tariff, 280, 6, 6, 41, 1480, 22},
        {PolledPage::Page3x, 40, 10, 10, 12, 224, 8},
        {PolledPage::Page3x, 120, 8, 10, 21, 240, 30},
        {PolledPage::Page3x, 180, 6, 10, 1, 116, 4},
        {PolledPage::Page3x, 220, 11, 10, 41, 360, 8},
        {PolledPage::Energy, 100, 2, 2, 21, 840, 28},
        {PolledPage::Tariff, 40, 12, 10, 61, 776, 4},
    };
    for (const Case &c : cases) {
        const PollStep *s = pollStepAt(c.page, c.typeCode, c.step);
        ASSERT_NE(s, nullptr) << pageName(c.page) << " " << c.typeCode << " step " << c.step;
        // A listed step must be a real request, not the end marker.
        EXPECT_FALSE(s->endOfCycle);
        EXPECT_EQ(s->column, c.column);
        EXPECT_EQ(s->firstRow, c.firstRow);
        EXPECT_EQ(s->start, c.start);
        EXPECT_EQ(s->count, c.count);
    }
}

// The end step, the heartbeat steps and what a whole cycle reads.
TEST(PollTables, CycleSummaries)
{
    struct Case {
        PolledPage page;
        int typeCode;
        int endStep;
        std::set<int> heartbeatSteps;
        int values;
        int firstAddress;
        int lastAddress;  // first register of the last value read
    };
    // Addresses are 3xxxx register numbers minus 30001, so 33765 − 30001 = 3764. For 3x type 280,
    // 8 × 40 + 26 = 346 registers make 173 values, and the last request gives 3740 + 26 − 2 =
    // 3764.
    const Case cases[] = {
        {PolledPage::Page3x, 280, 10, {3, 6, 10}, 173, 30001 - 30001, 33765 - 30001},
        {PolledPage::Energy, 260, 10, {3, 6, 10}, 157, 30801 - 30001, 31113 - 30001},
        {PolledPage::MaxMinOld, 280, 11, {3, 7, 11}, 170, 31601 - 30001, 3474},
        {PolledPage::Tariff, 260, 7, {3, 7}, 50 + 51, 1300, 1500},
        {PolledPage::Harmonics, 280, 22, {7, 15, 22}, 3 * 130, 32311 - 30001, 33089 - 30001},
        {PolledPage::Page3x, 40, 11, {3, 7, 11}, 69, 0, 230},
        {PolledPage::Page3x, 0, 11, {3, 7, 11}, 69, 0, 230},
        {PolledPage::Page3x, 100, 9, {3, 7, 9}, 135, 0, 268},
        {PolledPage::Page3x, 180, 11, {3, 5, 11}, 80, 0, 230},
        {PolledPage::Page3x, 240, 12, {4, 9, 12}, 184, 0, 366},
        {PolledPage::Energy, 120, 3, {3}, 34, 800, 866},
        {PolledPage::MaxMinOld, 200, 13, {4, 9, 13}, 186, 400, 778},
        {PolledPage::Tariff, 80, 13, {4, 9, 13}, 186, 400, 778},
        {PolledPage::Harmonics, 0, 13, {4, 9, 13}, 186, 400, 778},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(pageName(c.page)) + " " + std::to_string(c.typeCode));
        const auto table = pollTable(c.page, c.typeCode);
        // The table holds exactly endStep entries, and the last one is the end marker.
        ASSERT_EQ(static_cast<int>(table.size()), c.endStep);
        std::set<int> heartbeats;
        int values = 0;
        for (int step = 1; step <= c.endStep; ++step) {
            const PollStep &s = table[step - 1];
            EXPECT_EQ(s.endOfCycle, step == c.endStep);
            if (s.heartbeat)
                heartbeats.insert(step);
            // The end marker is summed too, so for 3x type 280 the 173 expected values mean it
            // adds none.
            values += s.valueCount();
        }
        EXPECT_EQ(heartbeats, c.heartbeatSteps);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(table.front().start, c.firstAddress);
        // The entry just before the end marker is the last request.
        const PollStep &last = table[table.size() - 2];
        EXPECT_EQ(last.start + last.count - 2, c.lastAddress);
        // Steps 0 and one past the end marker have no entry.
        EXPECT_EQ(pollStepAt(c.page, c.typeCode, 0), nullptr);
        EXPECT_EQ(pollStepAt(c.page, c.typeCode, c.endStep + 1), nullptr);
    }
}

TEST(PollTables, CodesWithoutA3xTableSendNothing)
{
    // These codes have no 3x table.
    for (int code : {90, 160, 250, 300})
        EXPECT_TRUE(pollTable(PolledPage::Page3x, code).empty()) << code;
    EXPECT_TRUE(pollTable(PolledPage::UserAssignable, 280).empty());
    // The other pages fall back to their second table for any code.
    EXPECT_EQ(pollTable(PolledPage::Energy, 300).size(), 3u);
    EXPECT_EQ(pollTable(PolledPage::Harmonics, 300).size(), 13u);
}

// Every request reads whole values into value columns 2/6/10, each column
// starts at row 1 and its steps continue the rows, and no step writes below
// the page's row limit. The two documented departures are listed.
TEST(PollTables, StepsFillColumnsWithinRowLimits)
{
    // An exception is matched by page, by family and by step.
    struct Known {
        PolledPage page;
        bool vq450;
        int step;
    };
    const Known rowGaps[] = {{PolledPage::MaxMinOld, true, 6}};  // rows 23-30 of group 2 skipped
    const Known overLimit[] = {
        {PolledPage::Tariff, true, 6},   // 11th value overwrites row 50
        {PolledPage::Energy, false, 2},  // placed at row 1 of column 6 instead
    };
    // Matches on isVq450Family rather than the exact code, so one entry covers every code of that
    // family.
    auto listed = [](std::span<const Known> list, PolledPage page, int code, int step) {
        for (const Known &k : list)
            if (k.page == page && k.vq450 == isVq450Family(code) && k.step == step)
                return true;
        return false;
    };
    for (PolledPage page : kPages) {
        for (int code : kTypeCodes) {
            SCOPED_TRACE(std::string(pageName(page)) + " " + std::to_string(code));
            const auto table = pollTable(page, code);
            const int limit = pageRowLimit(page, code);
            // Column 0 lies below every value column, so the first request always switches column
            // and restarts the row count at 1.
            int column = 0;
            int nextRow = 1;
            // i + 1 < size skips the end marker, and an empty table skips the loop.
            for (std::size_t i = 0; i + 1 < table.size(); ++i) {
                const PollStep &s = table[i];
                const int step = static_cast<int>(i) + 1;
                ASSERT_TRUE(s.column == 2 || s.column == 6 || s.column == 10) << step;
                // The count must be even and positive because requests read whole two-register
                // values.
                ASSERT_EQ(s.count % 2, 0) << step;
                ASSERT_GT(s.count, 0) << step;
                ASSERT_GE(s.column, column) << step;  // groups in order
                // A request in the same column must start on the row after the previous request's
                // last row; a new column restarts at row 1.
                if (s.column != column) {
                    column = s.column;
                    nextRow = 1;
                }
                if (!listed(rowGaps, page, code, step))
                    EXPECT_EQ(s.firstRow, nextRow) << "step " << step;
                nextRow = s.lastRow() + 1;
                // A request runs past the page's row limit exactly when it is listed in overLimit.
                EXPECT_EQ(s.lastRow() > limit, listed(overLimit, page, code, step)) << "step " << step;
            }
        }
    }
}

// Where the placement of a reply agrees with the poll table, and where the
// cycle is reset.
TEST(PlacementTables, PlacementFollowsPollSteps)
{
    for (PolledPage page : kPages) {
        for (int code : kTypeCodes) {
            SCOPED_TRACE(std::string(pageName(page)) + " " + std::to_string(code));
            const bool vq450 = isVq450Family(code);
            // Left open for the families without these pages: their twelve
            // steps are placed by the 260/280 tables.
            if (!vq450 && (page == PolledPage::MaxMinOld || page == PolledPage::Tariff))
                continue;
            const auto table = pollTable(page, code);
            for (std::size_t i = 0; i + 1 < table.size(); ++i) {
                const int step = static_cast<int>(i) + 1;
                // Each request step must be placed with Place at that step's own first row and
                // column.
                const Placement p = replyPlacement(page, code, step);
                ASSERT_EQ(p.action, PlacementAction::Place) << step;
                // For codes outside the isVq450Family set, energy places step 2 at row 1 of column
                // 6, the departure listed in overLimit.
                if (page == PolledPage::Energy && !vq450 && step == 2) {
                    EXPECT_EQ(p.row, 1);
                    EXPECT_EQ(p.column, 6);
                    continue;
                }
                EXPECT_EQ(p.row, table[i].firstRow) << step;
                EXPECT_EQ(p.column, table[i].column) << step;
            }
            const int endStep = static_cast<int>(table.size());
            // The end step resets the cycle for every page except the 3x page of codes in the
            // isVq450Family set, where it places nothing.
            const bool resets = !(page == PolledPage::Page3x && vq450);
            EXPECT_EQ(replyPlacement(page, code, endStep).action,
                      resets ? PlacementAction::ResetStep : PlacementAction::None);
            // Steps outside the table place nothing.
            EXPECT_EQ(replyPlacement(page, code, endStep + 1).action, PlacementAction::None);
            EXPECT_EQ(replyPlacement(page, code, 0).action, PlacementAction::None);
        }
    }
}

TEST(PlacementTables, SpecialPlacements)
{
    struct Case {
        PolledPage page;
        int typeCode;
        int step;
        PlacementAction action;
        int row, column;
    };
    // UserAssignable uses PlaceRow, and only the row is checked: step n goes to row n, and step 21
    // resets. A code without a 3x table places nothing.
    const Case cases[] = {
        {PolledPage::UserAssignable, 280, 1, PlacementAction::PlaceRow, 1, 0},
        {PolledPage::UserAssignable, 40, 20, PlacementAction::PlaceRow, 20, 0},
        {PolledPage::UserAssignable, 280, 21, PlacementAction::ResetStep, 0, 0},
        {PolledPage::UserAssignable, 280, 22, PlacementAction::None, 0, 0},
        {PolledPage::MaxMinOld, 280, 11, PlacementAction::ResetStep, 0, 0},
        {PolledPage::MaxMinOld, 40, 7, PlacementAction::Place, 51, 6},
        {PolledPage::MaxMinOld, 40, 12, PlacementAction::None, 0, 0},
        {PolledPage::Tariff, 100, 7, PlacementAction::ResetStep, 0, 0},
        {PolledPage::Page3x, 300, 1, PlacementAction::None, 0, 0},
        {PolledPage::Page3x, 0, 4, PlacementAction::Place, 16, 6},
        {PolledPage::Page3x, 260, 10, PlacementAction::None, 0, 0},
    };
    for (const Case &c : cases) {
        const Placement p = replyPlacement(c.page, c.typeCode, c.step);
        EXPECT_EQ(p.action, c.action) << pageName(c.page) << " " << c.typeCode << " " << c.step;
        // The column is checked only for Place.
        if (c.action == PlacementAction::Place || c.action == PlacementAction::PlaceRow) {
            EXPECT_EQ(p.row, c.row);
            if (c.action == PlacementAction::Place)
                EXPECT_EQ(p.column, c.column);
        }
    }
}

TEST(PlacementTables, RowLimits)
{
    struct Case {
        PolledPage page;
        int typeCode;
        int limit;
    };
    // The limit is 0 for codes without a 3x table and for the slot page.
    const Case cases[] = {
        {PolledPage::Page3x, 260, 60},    {PolledPage::Page3x, 0, 27},    {PolledPage::Page3x, 80, 27},
        {PolledPage::Page3x, 140, 27},    {PolledPage::Page3x, 160, 27},  {PolledPage::Page3x, 180, 27},
        {PolledPage::Page3x, 100, 50},    {PolledPage::Page3x, 120, 50},  {PolledPage::Page3x, 240, 70},
        {PolledPage::Page3x, 300, 0},     {PolledPage::Page3x, 90, 0},    {PolledPage::Harmonics, 280, 130},
        {PolledPage::Harmonics, 200, 62}, {PolledPage::MaxMinOld, 260, 60}, {PolledPage::MaxMinOld, 40, 62},
        {PolledPage::Tariff, 280, 50},    {PolledPage::Tariff, 0, 62},    {PolledPage::Energy, 260, 55},
        {PolledPage::Energy, 220, 20},    {PolledPage::UserAssignable, 280, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pageRowLimit(c.page, c.typeCode), c.limit) << pageName(c.page) << " " << c.typeCode;
}

// The rows one reply's values land in, starting at the placed row.
TEST(PlacementTables, RowAdvanceStopsAtTheLimit)
{
    struct Case {
        PolledPage page;
        int typeCode;
        int step;
        std::vector<int> rows;  // row of each value
        int rowAfter;
    };
    std::vector<int> rows41to50;
    for (int r = 41; r <= 50; ++r)
        rows41to50.push_back(r);
    // Rows 41 to 50 and then 50 again: with a limit of 50, the eleventh value of tariff 280 step 6
    // lands on row 50 a second time.
    std::vector<int> tariff = rows41to50;
    tariff.push_back(50);
    std::vector<int> rows41to53;
    for (int r = 41; r <= 53; ++r)
        rows41to53.push_back(r);
    std::vector<int> rows41to60;
    for (int r = 41; r <= 60; ++r)
        rows41to60.push_back(r);
    // Page3x 260 step 9 writes 13 values on rows 41 to 53 and stops below the limit of 60, at 54.
    // Step 3 writes 20 values on rows 41 to 60, and the row stays at 60 instead of moving to 61.
    const Case cases[] = {
        {PolledPage::Page3x, 260, 9, rows41to53, 54},
        {PolledPage::Page3x, 260, 3, rows41to60, 60},
        {PolledPage::Tariff, 280, 6, tariff, 50},
    };
    for (const Case &c : cases) {
        const Placement p = replyPlacement(c.page, c.typeCode, c.step);
        const PollStep *s = pollStepAt(c.page, c.typeCode, c.step);
        ASSERT_NE(s, nullptr);
        // written records the row before each advance, which is where each value lands.
        std::uint8_t row = p.row;
        std::vector<int> written;
        for (int v = 0; v < s->valueCount(); ++v) {
            written.push_back(row);
            row = advanceRow(row, pageRowLimit(c.page, c.typeCode));
        }
        EXPECT_EQ(written, c.rows);
        EXPECT_EQ(row, c.rowAfter);
    }
    // A limit of 0 leaves the row unchanged.
    EXPECT_EQ(advanceRow(5, 0), 5);  // no row advance
}

// Four functions each pick one page from the same flags by their own priority. With all flags set,
// the timer picks energy and placement picks the slot page. The write picks 3x while a reply is
// pending and harmonics otherwise.
TEST(PageOrder, EachHandlerTestsTheFlagsInItsOwnOrder)
{
    struct Case {
        PageFlags flags;
        bool replyPending;
        std::optional<PolledPage> timer;
        PolledPage placement;
        std::optional<PolledPage> write;
        bool longValues;
    };
    // Used as "no page flag set". Then placement still falls to Page3x, while the timer and the
    // write give nullopt.
    PageFlags none;
    PageFlags all{true, true, true, true, true, true};
    PageFlags only3x;
    only3x.poll_3x_page = true;
    PageFlags slotsAndTariff;  // tab 3 with a code other than 260/280
    slotsAndTariff.poll_user_assignable_page = true;
    slotsAndTariff.poll_tariff_page = true;
    PageFlags harmAndMmo;
    harmAndMmo.poll_harmonics_page = true;
    harmAndMmo.poll_max_min_old_page = true;
    PageFlags energy;
    energy.poll_energy_page = true;
    const Case cases[] = {
        {none, true, std::nullopt, PolledPage::Page3x, std::nullopt, false},
        {only3x, true, PolledPage::Page3x, PolledPage::Page3x, PolledPage::Page3x, false},
        {only3x, false, PolledPage::Page3x, PolledPage::Page3x, std::nullopt, false},
        {all, true, PolledPage::Energy, PolledPage::UserAssignable, PolledPage::Page3x, true},
        {all, false, PolledPage::Energy, PolledPage::UserAssignable, PolledPage::Harmonics, true},
        {slotsAndTariff, true, PolledPage::UserAssignable, PolledPage::UserAssignable,
         PolledPage::UserAssignable, true},
        {harmAndMmo, true, PolledPage::Harmonics, PolledPage::MaxMinOld, PolledPage::Harmonics, false},
        {energy, true, PolledPage::Energy, PolledPage::Energy, PolledPage::Energy, true},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(pollTimerBranch(c.flags), c.timer);
        EXPECT_EQ(placementPage(c.flags), c.placement);
        EXPECT_EQ(valueWritePage(c.flags, c.replyPending), c.write);
        // In these cases valuesAreLong is true only when energy or the slot page is among the
        // flags.
        EXPECT_EQ(valuesAreLong(c.flags), c.longValues);
    }
}

TEST(PollTimer, TimingAndFixedRead)
{
    // Tariff ticks every 100 ms with a 10000 ms watchdog. The slot page and the no-branch case
    // tick every 500 ms and the rest every 150 ms. All but tariff use 13000 ms.
    const std::pair<std::optional<PolledPage>, PollTiming> cases[] = {
        {PolledPage::Energy, {150, 13000}},         {PolledPage::Harmonics, {150, 13000}},
        {PolledPage::MaxMinOld, {150, 13000}},      {PolledPage::UserAssignable, {500, 13000}},
        {PolledPage::Tariff, {100, 10000}},         {PolledPage::Page3x, {150, 13000}},
        {std::nullopt, {500, 13000}},
    };
    for (const auto &[branch, timing] : cases) {
        EXPECT_EQ(pollTiming(branch).tickMs, timing.tickMs);
        EXPECT_EQ(pollTiming(branch).watchdogMs, timing.watchdogMs);
    }
}

TEST(Heartbeat, AlternatesWhileSendsSucceedAndStaysWhiteOnFailure)
{
    struct Case {
        bool blinkState, sendFailed;
        std::uint32_t colour;
        bool after;
    };
    // Without a failure the state flips, and the colour is orange when the state was false and
    // white when it was true. Any failure gives white and leaves the state false.
    const Case cases[] = {
        {false, false, kHeartbeatOrange, true},
        {true, false, kHeartbeatWhite, false},
        {false, true, kHeartbeatWhite, false},
        {true, true, kHeartbeatWhite, false},
    };
    for (const Case &c : cases) {
        const HeartbeatResult r = heartbeat(c.blinkState, c.sendFailed);
        EXPECT_EQ(r.colour, c.colour);
        EXPECT_EQ(r.blinkState, c.after);
    }
    EXPECT_EQ(kHeartbeatOrange, 0xFF8000u);  // red FF, green 80, blue 00
}

TEST(SlotPoll, AddressesAndKinds)
{
    // 36 registers from 5200 hold two registers per slot, which makes 18 slots.
    EXPECT_EQ(kSlotPollStart, 5200);
    EXPECT_EQ(kSlotPollCount, 36);
    EXPECT_EQ(kSlotPollStoredLength, 2);
    EXPECT_EQ(kSlotPollCount, 2 * kSlotPollSlots);

    // slotValueKind maps an address to kind 1 or 2, and neighbours can differ: 0x0320 (800) is
    // kind 1 and 0x0322 (802) is kind 2. Address 0 and −2 both give kind 1.
    const std::pair<int, int> kinds[] = {{0x0320, 1}, {0x0322, 2}, {0x03F6, 2}, {0x03F8, 1}, {0x0514, 2},
                                         {0x05D2, 2}, {0x05D4, 1}, {0x0000, 1}, {-2, 1}};
    for (const auto &[address, kind] : kinds)
        EXPECT_EQ(slotValueKind(address), kind) << address;

    // The hex digits after "0x" give the address, so "0x0046" is 70 and "0x05d2" is 1490. Text
    // with no digits there gives 0, and "0xFFFE" reads as the signed 16-bit value −2.
    const std::pair<const char *, int> texts[] = {
        {"Frequency - 0x0046", 70},
        {"Freq - 0x0046", 70},
        {"Select Parameter  - 0x0000", 0},
        {"Parameter Not Set - 0x0000", 0},
        {"Import kWh - 0x0322", 802},
        {"Tariff - 0x05d2", 1490},
        {"A - 0x10x5", 1},   // the digits end at the second "0x"
        {"no address", 0},
        {"", 0},
        {"X - 0x", 0},
        {"X - 0xZZ", 0},
        {"X - 0xFFFE", -2},  // a signed 16-bit value
    };
    for (const auto &[text, address] : texts)
        EXPECT_EQ(slotAddressFromText(QString::fromLatin1(text)), address) << text;
}
