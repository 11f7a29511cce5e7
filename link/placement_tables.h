#pragma once
// Where the values of a page reply go. When a reply arrives the reply handler
// positions it by the current poll step (replyPlacement), then writes one
// value per pass into row display_row of value column display_column and
// advances the row up to the page's row limit (advanceRow).
//
//   switch (const Placement p = replyPlacement(placementPage(flags), meter_connected, poll_step);
//           p.action) {
//   case PlacementAction::Place: display_row = p.row; display_column = p.column; break;
//   case PlacementAction::PlaceRow: display_row = p.row; break;
//   case PlacementAction::ResetStep: poll_step = 1; break;
//   case PlacementAction::None: break;
//   }
#include "link/polled_page.h"

#include <cstdint>
#include <optional>

namespace meter_link {

enum class PlacementAction : std::uint8_t {
    None,       // step not listed: display_row, display_column, poll_step unchanged
    Place,      // display_row := row, display_column := column
    PlaceRow,   // slot page: display_row := row, display_column unchanged
    ResetStep,  // poll_step := 1; display_row and display_column unchanged
};

struct Placement {
    PlacementAction action = PlacementAction::None;
    std::uint8_t row = 0;
    std::uint8_t column = 0;
};

// The page whose placement table applies: the first flag set in the order
// slots, energy, min/max/old, tariff, harmonics; with none of them the 3x
// table, whatever poll_3x_page holds.
PolledPage placementPage(const PageFlags &flags);

// reply_placement_table: what a reply arriving at poll step `step` does to
// display_row, display_column and poll_step on `page` for `typeCode`.
Placement replyPlacement(PolledPage page, int typeCode, int step);

// Row limit of a page for a type code; display_row stops there, so further
// values of the same reply overwrite the last row. 0 means no row advance
// at all (3x page of codes outside the known families; the slot page, whose
// values have no row).
int pageRowLimit(PolledPage page, int typeCode);

// The row after writing one value at `row` on a page with `rowLimit`.
constexpr std::uint8_t advanceRow(std::uint8_t row, int rowLimit)
{
    return row < rowLimit ? static_cast<std::uint8_t>(row + 1) : row;
}

// The page that takes a decoded value, in the order the value loop tests
// them: 3x (only while poll_reply_pending is also set), harmonics, slots,
// min/max/old, tariff, energy. nullopt: the value goes to the mapped data
// collection of the 3x page.
std::optional<PolledPage> valueWritePage(const PageFlags &flags, bool pollReplyPending);

// Page values are 32-bit integers while the energy or the tariff flag is set
// and IEEE-754 singles otherwise.
constexpr bool valuesAreLong(const PageFlags &flags)
{
    return flags.poll_energy_page || flags.poll_tariff_page;
}

} // namespace meter_link
