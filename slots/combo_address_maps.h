#pragma once
// Address-to-position maps of the slot parameter lists, one per family of
// type codes: the wire address of a 3x register (label - 30001) back to the
// position of its entry in the family's slot parameter list and to the value
// cell that shows it on the family's 3x page.
//
// The first five are the exact inverses of the register address tables of
// link/address_tables.h (get_3x_register_address and its siblings); the
// sixth maps the addresses of the 260/280 "Normal 3x parameter" list
// (normal_3x_list_vq450.h) to their positions and to the cells of the 60-row
// 3x page of those type codes.
//
// An address that is no key of the map (odd, outside the list, negative)
// gives found == false and position 0; the caller then leaves display_row
// and display_column as they are. Address 0 is a key of every map, with
// position 0, row 1 and column 2.
#include <cstdint>
#include <span>

namespace slot_lists {

struct ComboAddress
{
    std::int16_t position = 0; // 0-based list position; 0 when not found
    std::uint8_t row = 0;      // display_row: 1-based page row
    std::uint8_t column = 0;   // display_column: value sub-item 2, 6 or 10
    bool found = false;
};

// Type codes 40 and 80: 69 keys, addresses 0 to 230.
ComboAddress get_3x_combo_address(std::uint8_t u1);
// Type codes 140 and 180: 80 keys, addresses 0 to 230.
ComboAddress get_3x_combo_address_NewHN(std::uint8_t u1);
// Type code 100: 110 keys, addresses 0 to 268.
ComboAddress get_3x_combo_address_1(std::int16_t u1);
// Type code 120: 134 keys, addresses 0 to 268.
ComboAddress get_3x_combo_address_2(std::int16_t u1);
// Type codes 200, 220 and 240: 137 keys, addresses 0 to 366.
ComboAddress get_3x_combo_address_VQXX(std::int16_t u1);
// Type codes 260 and 280: 143 keys, addresses 0 to 3764. The cell is cell
// n = address / 2 (up to 276) or 140 + (address - 3700) / 2 (from 3700) of
// the page, counted down group 1, 2, then 3: row n mod 60 + 1, column
// 2 + 4 (n div 60).
ComboAddress get_3x_combo_address_VQ450(std::int16_t u1);

namespace detail {

struct ComboAddressEntry
{
    std::int16_t address;
    std::int16_t position;
    std::uint8_t row;
    std::uint8_t column;
};

// The tables, one entry per key in rising address order.
std::span<const ComboAddressEntry> entries_HN();
std::span<const ComboAddressEntry> entries_NewHN();
std::span<const ComboAddressEntry> entries_1();
std::span<const ComboAddressEntry> entries_2();
std::span<const ComboAddressEntry> entries_VQXX();
std::span<const ComboAddressEntry> entries_VQ450();

} // namespace detail

// The tables in family order, for callers that walk them.
struct ComboAddressTable
{
    const char *name;
    std::span<const detail::ComboAddressEntry> (*entries)();
    ComboAddress (*lookup)(int u1); // any int; outside the argument's type: not found
};
std::span<const ComboAddressTable> comboAddressTables();

} // namespace slot_lists
