#pragma once
// The all-in-one 3x page of type codes 260/280: one list of 387 rows in the
// three column groups of the 3x page. Group 1 holds the measured values
// (labels from 30001), their maxima and minima (from 31601) and the energy
// counters (from 31801); group 2 the voltage and current harmonics of the
// three phases (from 32311); group 3 the relay, timer, prepaid-balance and
// digital-input registers (from 33701) and the tariff energy counters (from
// 34001).
//
// No tab shows this page. The main window keeps the builders of its later
// rows (Form1::load_3x_VQ440_50_2 .. _4 for the first version,
// Form1::load_3x_VQ440_1 and _2 for the second), but nothing lays out its
// columns or its first rows and nothing calls them. Both versions carry the
// same register labels; the second has blank or empty texts in place of
// most of the first version's group-2 and group-3 names.
//
// Pure data: rows as PageRows (page_rows.h), made on first use.
#include "pages/page_rows.h"

#include <QString>

#include <optional>

inline constexpr int kAllInOneLastRow = 387;

// Register label of group g (1-3) in row r (91 to 387) of either version:
// no value where the row has no such group, "" in a blank row of the group.
//   group 1: 30001 + 2 (r - 1) in rows 91-145, blank 146-147,
//            31601 + 2 (r - 148) in 148-229, blank 230, 31801 + 2 (r - 231)
//            in 231-387;
//   group 2: 32311 + 2 (r - 1) in rows 91-378;
//   group 3: 33701 + 2 (r - 91) in rows 91-123, blank 124,
//            34001 + 2 (r - 125) in 125-220.
std::optional<QString> allInOneLabel(int group, int row);

// First version.
// Rows 91 to 180. Type code 260 shows names in rows 122, 123 (group 3) and
// 138, 139 (group 1) that every other code leaves blank or empty, and the
// tariff name of row 149 (group 3); row 150's group-3 name is " " for every
// code.
PageRows all_in_one_rows_91_180(int typeCode);
// Rows 181 to 240 (group 3 up to row 220).
const PageRows &all_in_one_rows_181_240();
// Rows 241 to 387 (group 2 up to row 378, no group 3).
const PageRows &all_in_one_rows_241_387();

// Second version.
// Rows 150 to 250 (group 3 up to row 220).
const PageRows &all_in_one_b_rows_150_250();
// Rows 251 to 387 (group 2 up to row 378, no group 3).
const PageRows &all_in_one_b_rows_251_387();
