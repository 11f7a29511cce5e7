/*
 * Maps a page, a type code and the current poll step to what a page reply does to display_row,
 * display_column and poll_step. It also gives each page's row limit and the page a decoded value
 * is written to. placementPage picks the page from the poll flags, and replyPlacement then reads
 * step k from placementTable's cell list or applies the fixed slot-page rule. pageRowLimit bounds
 * advanceRow.
 */
#include "link/placement_tables.h"

#include <iterator>
#include <span>

namespace meter_link {

namespace {

struct Cell {
    std::uint8_t row;
    std::uint8_t column;
};

// resetStep is one past the last cell in every table below, except the 260/280 3x table and the
// empty tables. Those have 0 and so never reset poll_step.
struct PlacementTable {
    std::span<const Cell> cells;  // steps 1 .. cells.size()
    int resetStep;                // step that sets poll_step to 1; 0 = none
};

// reply_placement_table, one page and family a line: {row, column} per step.
// The slot page (step k: row k, column unchanged; step 21 resets) is a rule,
// see replyPlacement.
constexpr Cell kEnergy_260_280[] = {{1, 2}, {21, 2}, {41, 2}, {1, 6}, {21, 6}, {41, 6}, {1, 10}, {21, 10}, {41, 10}};
constexpr Cell kEnergy_other[] = {{1, 2}, {1, 6}};
constexpr Cell kMaxMinOld_all[] = {{1, 2}, {21, 2}, {41, 2}, {1, 6}, {21, 6}, {31, 6}, {51, 6}, {1, 10}, {21, 10}, {41, 10}};
constexpr Cell kTariff_all[] = {{1, 2}, {21, 2}, {41, 2}, {1, 6}, {21, 6}, {41, 6}};
constexpr Cell kHarmonics_260_280[] = {
    {1, 2}, {21, 2}, {41, 2}, {61, 2}, {81, 2}, {101, 2}, {121, 2},
    {1, 6}, {21, 6}, {41, 6}, {61, 6}, {81, 6}, {101, 6}, {121, 6},
    {1, 10}, {21, 10}, {41, 10}, {61, 10}, {81, 10}, {101, 10}, {121, 10}};
constexpr Cell kHarmonics_other[] = {{1, 2}, {21, 2}, {41, 2}, {61, 2}, {1, 6}, {21, 6}, {41, 6}, {61, 6}, {1, 10}, {21, 10}, {41, 10}, {61, 10}};
constexpr Cell k3x_40_80[] = {{1, 2}, {21, 2}, {1, 6}, {16, 6}, {20, 6}, {24, 6}, {26, 6}, {1, 10}, {2, 10}, {12, 10}};
constexpr Cell k3x_100_120[] = {{1, 2}, {21, 2}, {41, 2}, {1, 6}, {21, 6}, {41, 6}, {1, 10}, {21, 10}};
constexpr Cell k3x_140_180[] = {{1, 2}, {21, 2}, {1, 6}, {16, 6}, {20, 6}, {1, 10}, {3, 10}, {5, 10}, {12, 10}, {23, 10}};
constexpr Cell k3x_200_240[] = {{1, 2}, {21, 2}, {41, 2}, {61, 2}, {1, 6}, {21, 6}, {41, 6}, {61, 6}, {1, 10}, {21, 10}, {41, 10}};
constexpr Cell k3x_260_280[] = {{1, 2}, {21, 2}, {41, 2}, {1, 6}, {21, 6}, {41, 6}, {1, 10}, {21, 10}, {41, 10}};

// The lengths are pinned because each resetStep in placementTable is written as length + 1. If a
// length changes alone, that step places a value instead of resetting, or a gap step appears that
// does nothing.
static_assert(std::size(kEnergy_260_280) == 9);
static_assert(std::size(kEnergy_other) == 2);
static_assert(std::size(kMaxMinOld_all) == 10);
static_assert(std::size(kTariff_all) == 6);
static_assert(std::size(kHarmonics_260_280) == 21);
static_assert(std::size(kHarmonics_other) == 12);
static_assert(std::size(k3x_40_80) == 10);
static_assert(std::size(k3x_100_120) == 8);
static_assert(std::size(k3x_140_180) == 10);
static_assert(std::size(k3x_200_240) == 11);
static_assert(std::size(k3x_260_280) == 9);

constexpr int kSlotSteps = 20;
constexpr int kSlotResetStep = 21;

PlacementTable placementTable(PolledPage page, int typeCode)
{
    const bool vq450 = isVq450Family(typeCode);
    switch (page) {
    case PolledPage::Energy:
        return vq450 ? PlacementTable{kEnergy_260_280, 10} : PlacementTable{kEnergy_other, 3};
    case PolledPage::MaxMinOld:
        return {kMaxMinOld_all, 11};
    case PolledPage::Tariff:
        return {kTariff_all, 7};
    case PolledPage::Harmonics:
        return vq450 ? PlacementTable{kHarmonics_260_280, 22} : PlacementTable{kHarmonics_other, 13};
    // The 3x families follow the same tests as table3x in the poll tables. A code outside them
    // gets an empty table and no reset, so every step gives None.
    case PolledPage::Page3x:
        if (typeCode <= 80)  // 0 (no model chosen) included
            return {k3x_40_80, 11};
        if (typeCode == 100 || typeCode == 120)
            return {k3x_100_120, 9};
        if (typeCode == 140 || typeCode == 180)
            return {k3x_140_180, 11};
        if (typeCode == 200 || typeCode == 220 || typeCode == 240)
            return {k3x_200_240, 12};
        if (vq450)
            return {k3x_260_280, 0};
        return {{}, 0};
    case PolledPage::UserAssignable:
        break;
    }
    return {{}, 0};
}

} // namespace

// The flags are tested in a different order from valueWritePage and pollTimerBranch, so with
// several flags set the three can name different pages.
PolledPage placementPage(const PageFlags &f)
{
    if (f.poll_user_assignable_page)
        return PolledPage::UserAssignable;
    if (f.poll_energy_page)
        return PolledPage::Energy;
    if (f.poll_max_min_old_page)
        return PolledPage::MaxMinOld;
    if (f.poll_tariff_page)
        return PolledPage::Tariff;
    if (f.poll_harmonics_page)
        return PolledPage::Harmonics;
    return PolledPage::Page3x;
}

// Example: Energy with type code 100 uses kEnergy_other. Step 2 gives Place at row 21, column 2;
// step 3 gives ResetStep; step 4 gives the default None.
Placement replyPlacement(PolledPage page, int typeCode, int step)
{
    if (page == PolledPage::UserAssignable) {
        // On the slot page, step 5 gives PlaceRow with row 5, and step 0 or 22 gives None.
        if (step >= 1 && step <= kSlotSteps)
            return {PlacementAction::PlaceRow, static_cast<std::uint8_t>(step), 0};
        if (step == kSlotResetStep)
            return {PlacementAction::ResetStep, 0, 0};
        return {};
    }
    const PlacementTable t = placementTable(page, typeCode);
    // The step is 1-based and checked against the cell count before indexing, so 0, negative steps
    // and steps past the table never read outside it.
    if (step >= 1 && static_cast<std::size_t>(step) <= t.cells.size()) {
        const Cell &c = t.cells[static_cast<std::size_t>(step) - 1];
        return {PlacementAction::Place, c.row, c.column};
    }
    // Without the non-zero test, a step of 0 on a table with no reset step would reset poll_step.
    if (t.resetStep != 0 && step == t.resetStep)
        return {PlacementAction::ResetStep, 0, 0};
    return {};
}

int pageRowLimit(PolledPage page, int typeCode)
{
    const bool vq450 = isVq450Family(typeCode);
    switch (page) {
    case PolledPage::Page3x:
        if (vq450)
            return 60;
        // This is a range test, so any code from 140 to 180 gets 27 rows. The placement and poll
        // tables match only 140 and 180 themselves.
        if (typeCode <= 80 || (typeCode >= 140 && typeCode <= 180))
            return 27;
        if (typeCode == 100 || typeCode == 120)
            return 50;
        if (typeCode == 200 || typeCode == 220 || typeCode == 240)
            return 70;
        // With 0, advanceRow never moves the row, so every value of a reply lands on the placed
        // row.
        return 0;
    case PolledPage::Harmonics:
        return vq450 ? 130 : 62;
    case PolledPage::MaxMinOld:
        return vq450 ? 60 : 62;
    case PolledPage::Tariff:
        return vq450 ? 50 : 62;
    case PolledPage::Energy:
        return vq450 ? 55 : 20;
    case PolledPage::UserAssignable:
        break;
    }
    return 0;
}

std::optional<PolledPage> valueWritePage(const PageFlags &f, bool pollReplyPending)
{
    // A set poll_3x_page alone, with no reply pending, gives nullopt, because no later test reads
    // that flag.
    if (pollReplyPending && f.poll_3x_page)
        return PolledPage::Page3x;
    if (f.poll_harmonics_page)
        return PolledPage::Harmonics;
    if (f.poll_user_assignable_page)
        return PolledPage::UserAssignable;
    if (f.poll_max_min_old_page)
        return PolledPage::MaxMinOld;
    if (f.poll_tariff_page)
        return PolledPage::Tariff;
    if (f.poll_energy_page)
        return PolledPage::Energy;
    return std::nullopt;
}

} // namespace meter_link
