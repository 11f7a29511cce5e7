#pragma once
// Poll request tables of the type-code families other than 260/280, one step
// a line: request(value column, first row, start, count[, heartbeat]).
#include "link/poll_tables_data.h"

namespace meter_link::tables {

// 3x page, type codes 80 and below (40, 80; 0 too). Heartbeat at 3, 7, 11.
inline constexpr PollStep kPoll3x_40_80[] = {
    request(2, 1, 0, 40),            // 1
    request(2, 21, 40, 14),          // 2
    request(6, 1, 54, 30, true),     // 3
    request(6, 16, 84, 8),           // 4
    request(6, 20, 100, 8),          // 5
    request(6, 24, 132, 4),          // 6
    request(6, 26, 140, 4, true),    // 7
    request(10, 1, 200, 2),          // 8
    request(10, 2, 202, 20),         // 9
    request(10, 12, 224, 8),         // 10
    endStep(),                       // 11
};
static_assert(std::size(kPoll3x_40_80) == 11);
static_assert(detail::wellFormed(kPoll3x_40_80));

// 3x page, type codes 100 and 120. Heartbeat at 3, 7, 9.
inline constexpr PollStep kPoll3x_100_120[] = {
    request(2, 1, 0, 40),            // 1
    request(2, 21, 40, 40),          // 2
    request(2, 41, 80, 20, true),    // 3
    request(6, 1, 100, 40),          // 4
    request(6, 21, 140, 40),         // 5
    request(6, 41, 180, 20),         // 6
    request(10, 1, 200, 40, true),   // 7
    request(10, 21, 240, 30),        // 8
    endStep(),                       // 9
};
static_assert(std::size(kPoll3x_100_120) == 9);
static_assert(detail::wellFormed(kPoll3x_100_120));

// 3x page, type codes 140 and 180. Heartbeat at 3, 5, 11.
inline constexpr PollStep kPoll3x_140_180[] = {
    request(2, 1, 0, 40),            // 1
    request(2, 21, 40, 14),          // 2
    request(6, 1, 54, 30, true),     // 3
    request(6, 16, 84, 8),           // 4
    request(6, 20, 100, 16, true),   // 5
    request(10, 1, 116, 4),          // 6
    request(10, 3, 132, 4),          // 7
    request(10, 5, 140, 14),         // 8
    request(10, 12, 200, 22),        // 9
    request(10, 23, 224, 8),         // 10
    endStep(),                       // 11
};
static_assert(std::size(kPoll3x_140_180) == 11);
static_assert(detail::wellFormed(kPoll3x_140_180));

// 3x page, type codes 200, 220 and 240. Heartbeat at 4, 9, 12.
inline constexpr PollStep kPoll3x_200_240[] = {
    request(2, 1, 0, 40),            // 1
    request(2, 21, 40, 40),          // 2
    request(2, 41, 80, 40),          // 3
    request(2, 61, 120, 20, true),   // 4
    request(6, 1, 140, 40),          // 5
    request(6, 21, 180, 40),         // 6
    request(6, 41, 220, 40),         // 7
    request(6, 61, 260, 20),         // 8
    request(10, 1, 280, 40, true),   // 9
    request(10, 21, 320, 40),        // 10
    request(10, 41, 360, 8),         // 11
    endStep(),                       // 12
};
static_assert(std::size(kPoll3x_200_240) == 12);
static_assert(detail::wellFormed(kPoll3x_200_240));

// Long-format energy page, every code but 260 and 280. Heartbeat at 3 only.
inline constexpr PollStep kPollEnergy_other[] = {
    request(2, 1, 800, 40),          // 1
    request(2, 21, 840, 28),         // 2
    endStep(),                       // 3
};
static_assert(std::size(kPollEnergy_other) == 3);
static_assert(detail::wellFormed(kPollEnergy_other));

// Min/max/old, tariff and harmonics pages, every code but 260 and 280: one
// table shared by the three procedures, wire addresses 400 to 779.
// Heartbeat at 4, 9, 13.
inline constexpr PollStep kPollShared_other[] = {
    request(2, 1, 400, 40),          // 1
    request(2, 21, 440, 40),         // 2
    request(2, 41, 480, 40),         // 3
    request(2, 61, 520, 4, true),    // 4
    request(6, 1, 528, 40),          // 5
    request(6, 21, 568, 40),         // 6
    request(6, 41, 608, 40),         // 7
    request(6, 61, 648, 4),          // 8
    request(10, 1, 656, 40, true),   // 9
    request(10, 21, 696, 40),        // 10
    request(10, 41, 736, 40),        // 11
    request(10, 61, 776, 4),         // 12
    endStep(),                       // 13
};
static_assert(std::size(kPollShared_other) == 13);
static_assert(detail::wellFormed(kPollShared_other));

} // namespace meter_link::tables
