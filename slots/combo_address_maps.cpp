/*
 * Maps a register address back to its slot-list position and page cell by scanning the detail
 * tables. The six typed functions take the argument type of their forward counterparts. kTables
 * wraps each of them for callers holding a plain int: a range check runs first, so a value that
 * would change when narrowed reports not found.
 */
#include "slots/combo_address_maps.h"

#include <array>

namespace slot_lists {

namespace {

// A linear scan in which the first entry with the address wins; the rising order of the tables is
// not used to stop early. No match returns a default ComboAddress: position 0, row 0, column 0,
// found false.
ComboAddress lookup(std::span<const detail::ComboAddressEntry> entries, int address)
{
    for (const auto &e : entries)
        if (e.address == address)
            return {e.position, e.row, e.column, true};
    return {};
}

// The range check must come before the cast. Without it, 256 would narrow to 0 and return the
// entry for address 0 instead of not found.
ComboAddress byteArgument(ComboAddress (*map)(std::uint8_t), int u1)
{
    return u1 >= 0 && u1 <= 255 ? map(static_cast<std::uint8_t>(u1)) : ComboAddress{};
}

// The same guard for 16-bit maps: 32768 would otherwise wrap to -32768 rather than being refused.
ComboAddress wordArgument(ComboAddress (*map)(std::int16_t), int u1)
{
    return u1 >= -32768 && u1 <= 32767 ? map(static_cast<std::int16_t>(u1)) : ComboAddress{};
}

// The lambdas capture nothing, so each converts to the plain function pointer that the lookup
// field needs.
const std::array<ComboAddressTable, 6> kTables{{
    {"get_3x_combo_address", detail::entries_HN,
     [](int u1) { return byteArgument(get_3x_combo_address, u1); }},
    {"get_3x_combo_address_NewHN", detail::entries_NewHN,
     [](int u1) { return byteArgument(get_3x_combo_address_NewHN, u1); }},
    {"get_3x_combo_address_1", detail::entries_1,
     [](int u1) { return wordArgument(get_3x_combo_address_1, u1); }},
    {"get_3x_combo_address_2", detail::entries_2,
     [](int u1) { return wordArgument(get_3x_combo_address_2, u1); }},
    {"get_3x_combo_address_VQXX", detail::entries_VQXX,
     [](int u1) { return wordArgument(get_3x_combo_address_VQXX, u1); }},
    {"get_3x_combo_address_VQ450", detail::entries_VQ450,
     [](int u1) { return wordArgument(get_3x_combo_address_VQ450, u1); }},
}};

} // namespace

ComboAddress get_3x_combo_address(std::uint8_t u1) { return lookup(detail::entries_HN(), u1); }
ComboAddress get_3x_combo_address_NewHN(std::uint8_t u1) { return lookup(detail::entries_NewHN(), u1); }
ComboAddress get_3x_combo_address_1(std::int16_t u1) { return lookup(detail::entries_1(), u1); }
ComboAddress get_3x_combo_address_2(std::int16_t u1) { return lookup(detail::entries_2(), u1); }
ComboAddress get_3x_combo_address_VQXX(std::int16_t u1) { return lookup(detail::entries_VQXX(), u1); }
ComboAddress get_3x_combo_address_VQ450(std::int16_t u1) { return lookup(detail::entries_VQ450(), u1); }

std::span<const ComboAddressTable> comboAddressTables() { return kTables; }

} // namespace slot_lists
