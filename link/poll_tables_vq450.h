#pragma once
// Poll request tables of type codes 260 and 280, one step a line:
// request(value column, first row, start, count[, heartbeat]).
#include "link/poll_tables_data.h"

namespace meter_link::tables {

// 3x page (ListView1): 173 values, labels 30001-30279 and 33701-33765.
inline constexpr PollStep kPoll3x_260_280[] = {
    request(2, 1, 0, 40),            // 1
    request(2, 21, 40, 40),          // 2
    request(2, 41, 80, 40, true),    // 3
    request(6, 1, 120, 40),          // 4
    request(6, 21, 160, 40),         // 5
    request(6, 41, 200, 40, true),   // 6
    request(10, 1, 240, 40),         // 7
    request(10, 21, 3700, 40),       // 8
    request(10, 41, 3740, 26),       // 9
    endStep(),                       // 10
};
static_assert(std::size(kPoll3x_260_280) == 10);
static_assert(detail::wellFormed(kPoll3x_260_280));

// Long-format energy page (ListView4): 157 values, labels 30801-31113.
inline constexpr PollStep kPollEnergy_260_280[] = {
    request(2, 1, 800, 40),          // 1
    request(2, 21, 840, 40),         // 2
    request(2, 41, 880, 30, true),   // 3
    request(6, 1, 910, 40),          // 4
    request(6, 21, 950, 40),         // 5
    request(6, 41, 990, 30, true),   // 6
    request(10, 1, 1020, 40),        // 7
    request(10, 21, 1060, 40),       // 8
    request(10, 41, 1100, 14),       // 9
    endStep(),                       // 10
};
static_assert(std::size(kPollEnergy_260_280) == 10);
static_assert(detail::wellFormed(kPollEnergy_260_280));

// Min/max/old page (ListView5): 170 values. Rows 23 to 30 of column group 2
// are skipped: step 5 reads two values, step 6 starts at row 31.
inline constexpr PollStep kPollMaxMinOld_260_280[] = {
    request(2, 1, 1600, 40),         // 1
    request(2, 21, 1640, 40),        // 2
    request(2, 41, 1680, 40, true),  // 3
    request(6, 1, 1720, 40),         // 4
    request(6, 21, 1760, 4),         // 5
    request(6, 31, 3300, 40),        // 6
    request(6, 51, 3340, 20, true),  // 7
    request(10, 1, 3360, 40),        // 8
    request(10, 21, 3400, 40),       // 9
    request(10, 41, 3440, 36),       // 10
    endStep(),                       // 11
};
static_assert(std::size(kPollMaxMinOld_260_280) == 11);
static_assert(detail::wellFormed(kPollMaxMinOld_260_280));

// Tariff page (ListView6, two column groups): 1300-1399 into rows 1-50 of
// group 1, 1400-1501 into rows 1-51 of group 2 (the last step reads 11
// values; the page's row limit of 50 makes the 11th overwrite row 50).
inline constexpr PollStep kPollTariff_260_280[] = {
    request(2, 1, 1300, 40),         // 1
    request(2, 21, 1340, 40),        // 2
    request(2, 41, 1380, 20, true),  // 3
    request(6, 1, 1400, 40),         // 4
    request(6, 21, 1440, 40),        // 5
    request(6, 41, 1480, 22),        // 6
    endStep(),                       // 7
};
static_assert(std::size(kPollTariff_260_280) == 7);
static_assert(detail::wellFormed(kPollTariff_260_280));

// Harmonics page (ListView3): 130 rows per column group, labels 32311-33089.
// Step s belongs to group g = (s - 1) / 7 at position p = (s - 1) % 7:
// column 2 + 4g, first row 1 + 20p, start 2310 + 260g + 40p, count 40
// (20 at p = 6). The heartbeat blinks at steps 7, 15 and 22.
inline constexpr PollStep kPollHarmonics_260_280[] = {
    request(2, 1, 2310, 40),          // 1
    request(2, 21, 2350, 40),         // 2
    request(2, 41, 2390, 40),         // 3
    request(2, 61, 2430, 40),         // 4
    request(2, 81, 2470, 40),         // 5
    request(2, 101, 2510, 40),        // 6
    request(2, 121, 2550, 20, true),  // 7
    request(6, 1, 2570, 40),          // 8
    request(6, 21, 2610, 40),         // 9
    request(6, 41, 2650, 40),         // 10
    request(6, 61, 2690, 40),         // 11
    request(6, 81, 2730, 40),         // 12
    request(6, 101, 2770, 40),        // 13
    request(6, 121, 2810, 20),        // 14
    request(10, 1, 2830, 40, true),   // 15
    request(10, 21, 2870, 40),        // 16
    request(10, 41, 2910, 40),        // 17
    request(10, 61, 2950, 40),        // 18
    request(10, 81, 2990, 40),        // 19
    request(10, 101, 3030, 40),       // 20
    request(10, 121, 3070, 20),       // 21
    endStep(),                        // 22
};
static_assert(std::size(kPollHarmonics_260_280) == 22);
static_assert(detail::wellFormed(kPollHarmonics_260_280));

} // namespace meter_link::tables
