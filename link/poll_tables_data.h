#pragma once
// Shared by the poll table files: a compile-time check of a table's shape.
#include "link/poll_tables.h"

#include <iterator>
#include <span>

namespace meter_link::detail {

// Request steps read an even, non-zero number of registers (at most 40) into
// value column 2, 6 or 10 from row 1 on; the end step comes last and only there.
constexpr bool wellFormed(std::span<const PollStep> table)
{
    if (table.empty() || !table.back().endOfCycle)
        return false;
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        const PollStep &s = table[i];
        if (s.endOfCycle || s.count == 0 || s.count % 2 != 0 || s.count > 40 || s.firstRow < 1
            || s.start < 0 || (s.column != 2 && s.column != 6 && s.column != 10))
            return false;
    }
    return true;
}

} // namespace meter_link::detail
