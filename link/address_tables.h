#pragma once
// Register address tables of the 3x pages: one lookup per meter family that
// maps a small key to the wire address of a 3x register (label - 30001) and
// to the cell of the family's 3x page that shows it.
//
// For type codes 40 to 240 the key is an entry of the family's slot parameter
// list; for 260 and 280 it is a cell of the 3x page, counted down column
// group 1, then 2, then 3. A key outside the table gives found == false with
// address 0: the caller leaves display_row and display_column as they are.
#include <cstdint>

namespace meter_link {

struct RegisterCell {
    std::int16_t address = 0;  // wire address; 0 when not found
    std::uint8_t row = 0;      // 1-based page row (display_row)
    std::uint8_t column = 0;   // value column 2, 6 or 10 (display_column)
    bool found = false;
};

// Type codes 40 and 80: keys 0 to 68 (user_assignable_list), 27-row page.
RegisterCell get_3x_register_address(std::uint8_t key);
// Type codes 140 and 180: keys 0 to 79 (user_assignable_list_NewHN), 27-row page.
RegisterCell get_3x_register_address_NewHN(std::uint8_t key);
// Type code 100: keys 0 to 109 (user_assignable_list_1), 50-row page.
RegisterCell get_3x_register_address_1(std::int16_t key);
// Type code 120: keys 0 to 133 (user_assignable_list_2), 50-row page.
RegisterCell get_3x_register_address_2(std::int16_t key);
// Type codes 200, 220 and 240: keys 0 to 136 (user_assignable_list_VQ4XX), 70-row page.
RegisterCell get_3x_register_address_VQXX(std::int16_t key);
// Type codes 260 and 280: keys 0 to 179, the cells of the 60-row 3x page.
RegisterCell get_3x_register_address_VQ450(std::int16_t key);

// The table of a type code, for callers that walk it by key.
struct AddressTable {
    const char *name;          // the lookup's name, as above
    int keyCount;              // keys 0 .. keyCount - 1 are listed
    int rowsPerColumn;         // rows of one column group of the family's 3x page
    RegisterCell (*lookup)(int key);  // any int; outside the table: not found
};

// nullptr for type codes without a table (0 among them).
const AddressTable *addressTableFor(int typeCode);

} // namespace meter_link
