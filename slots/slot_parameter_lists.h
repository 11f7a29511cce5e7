#pragma once
// The slot parameter lists of the user-assignable register editor for the
// type codes whose slots offer a fixed choice (40 to 240). Each list is an
// ordered, constant table of item texts: the parameter name, a dash with its
// blanks, "0x" and the wire address of the parameter's first 3x register in
// four upper-case hexadecimal digits. Blanks and letters are part of the
// text and are shown exactly as they stand.
//
// An entry's position is the key of the family's register address table
// (link/address_tables.h): entry k names the register that key k returns.
#include <cstddef>
#include <span>
#include <string_view>

namespace slot_lists {

using ItemList = std::span<const char *const>;

// Type codes 40 and 80: 69 entries (get_3x_register_address).
ItemList user_assignable_list();
// Type codes 140 and 180: 80 entries (get_3x_register_address_NewHN).
ItemList user_assignable_list_NewHN();
// Type code 100: 110 entries (get_3x_register_address_1).
ItemList user_assignable_list_1();
// Type code 120: 134 entries (get_3x_register_address_2).
ItemList user_assignable_list_2();
// Type codes 200, 220 and 240: 137 entries (get_3x_register_address_VQXX).
ItemList user_assignable_list_VQ4XX();

// The address written in an item text: the four hexadecimal digits that end
// it, after its one "0x". -1 when the text is not of that form.
constexpr int itemAddress(std::string_view text)
{
    const std::size_t at = text.find("0x");
    if (at == std::string_view::npos || text.find("0x", at + 2) != std::string_view::npos
        || text.size() != at + 6)
        return -1;
    int value = 0;
    for (std::size_t i = at + 2; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

namespace detail {

// A list as the editor needs it: every text printable ASCII with no blank at
// either end and a well-formed address; addresses even and strictly rising.
constexpr bool wellFormed(std::span<const char *const> list)
{
    int previous = -1;
    for (const char *item : list) {
        const std::string_view text(item);
        if (text.empty() || text.front() == ' ' || text.back() == ' ')
            return false;
        for (const char c : text)
            if (c < 0x20 || c > 0x7E)
                return false;
        const int address = itemAddress(text);
        if (address < 0 || address % 2 != 0 || address <= previous)
            return false;
        previous = address;
    }
    return true;
}

} // namespace detail

} // namespace slot_lists
