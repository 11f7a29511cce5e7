/*
 * Stores each meter family's 3x addresses as runs of consecutive keys whose addresses step by 2,
 * and checks each table at compile time with wellFormed and a fixed key count. A lookup finds the
 * run holding a key and derives its address, then the page cell. The cell comes either from the
 * key's position (cellByKey) or from the address itself (cellByAddress). kTables wraps each lookup
 * behind an int key with a range check, and addressTableFor picks the entry by type code.
 */
#include "link/address_tables.h"

#include <iterator>
#include <optional>
#include <span>

namespace meter_link {

namespace {

// Consecutive keys whose addresses step by 2: keys firstKey..lastKey give
// firstAddress..lastAddress.
struct AddressRun {
    int firstKey;
    int lastKey;
    int firstAddress;
    int lastAddress;
};

// Keys run from 0 without gaps; addresses are even and rise with the key.
constexpr bool wellFormed(std::span<const AddressRun> runs)
{
    // nextKey enforces keys from 0 without gaps; lowestAddress enforces rising, non-overlapping
    // addresses, with gaps allowed between runs (HN goes from 90 to 100).
    int nextKey = 0;
    int lowestAddress = 0;
    for (const AddressRun &r : runs) {
        // The last condition ties the run's length to its address span: {27, 45, 54, 90} passes
        // because 54 + 2 × 18 = 90.
        if (r.firstKey != nextKey || r.lastKey < r.firstKey || r.firstAddress % 2 != 0
            || r.firstAddress < lowestAddress
            || r.lastAddress != r.firstAddress + 2 * (r.lastKey - r.firstKey))
            return false;
        nextKey = r.lastKey + 1;
        lowestAddress = r.lastAddress + 2;
    }
    return true;
}

// Valid only for well-formed tables, where keys are contiguous from 0; HN ends at key 68, giving
// 69.
constexpr int keyCount(std::span<const AddressRun> runs) { return runs.back().lastKey + 1; }

// get_3x_register_address (40, 80)
constexpr AddressRun kRuns_HN[] = {
    {0, 26, 0, 52},
    {27, 45, 54, 90},
    {46, 49, 100, 106},
    {50, 51, 132, 134},
    {52, 53, 140, 142},
    {54, 64, 200, 220},
    {65, 68, 224, 230},
};
// A mistyped run or a changed key count stops the build here rather than shifting addresses at run
// time.
static_assert(std::size(kRuns_HN) == 7 && wellFormed(kRuns_HN) && keyCount(kRuns_HN) == 69);

// get_3x_register_address_NewHN (140, 180)
constexpr AddressRun kRuns_NewHN[] = {
    {0, 26, 0, 52},
    {27, 45, 54, 90},
    {46, 53, 100, 114},
    {54, 55, 116, 118},
    {56, 57, 132, 134},
    {58, 64, 140, 152},
    {65, 75, 200, 220},
    {76, 79, 224, 230},
};
static_assert(std::size(kRuns_NewHN) == 8 && wellFormed(kRuns_NewHN) && keyCount(kRuns_NewHN) == 80);

// get_3x_register_address_1 (100)
constexpr AddressRun kRuns_1[] = {
    {0, 40, 0, 80},
    {41, 48, 84, 98},
    {49, 62, 100, 126},
    {63, 65, 132, 136},
    {66, 72, 140, 152},
    {73, 77, 156, 164},
    {78, 87, 168, 186},
    {88, 98, 200, 220},
    {99, 102, 224, 230},
    {103, 105, 246, 250},
    {106, 106, 254, 254},
    {107, 107, 262, 262},
    {108, 109, 266, 268},
};
static_assert(std::size(kRuns_1) == 13 && wellFormed(kRuns_1) && keyCount(kRuns_1) == 110);

// get_3x_register_address_2 (120)
constexpr AddressRun kRuns_2[] = {
    {0, 49, 0, 98},
    {50, 99, 100, 198},
    {100, 110, 200, 220},
    {111, 133, 224, 268},
};
static_assert(std::size(kRuns_2) == 4 && wellFormed(kRuns_2) && keyCount(kRuns_2) == 134);

// get_3x_register_address_VQXX (200, 220, 240)
constexpr AddressRun kRuns_VQXX[] = {
    {0, 40, 0, 80},
    {41, 62, 84, 126},
    {63, 66, 132, 138},
    {67, 73, 140, 152},
    {74, 78, 156, 164},
    {79, 88, 168, 186},
    {89, 99, 200, 220},
    {100, 103, 224, 230},
    {104, 104, 250, 250},
    {105, 105, 254, 254},
    {106, 106, 262, 262},
    {107, 113, 266, 278},
    {114, 114, 280, 280},
    {115, 122, 292, 306},
    {123, 123, 332, 332},
    {124, 124, 336, 336},
    {125, 136, 344, 366},
};
static_assert(std::size(kRuns_VQXX) == 17 && wellFormed(kRuns_VQXX) && keyCount(kRuns_VQXX) == 137);

// get_3x_register_address_VQ450 (260, 280): labels 30001-30279, then from
// 33701. Keys 173 to 179 are cells of the page that show no register.
constexpr AddressRun kRuns_VQ450[] = {
    {0, 139, 0, 278},
    {140, 179, 3700, 3778},
};
static_assert(std::size(kRuns_VQ450) == 2 && wellFormed(kRuns_VQ450) && keyCount(kRuns_VQ450) == 180);

// Linear search over a few runs; a negative key or one past the last run matches no run and gives
// nullopt.
std::optional<int> addressOf(std::span<const AddressRun> runs, int key)
{
    for (const AddressRun &r : runs)
        if (key >= r.firstKey && key <= r.lastKey)
            return r.firstAddress + 2 * (key - r.firstKey);
    return std::nullopt;
}

// The cell is the key-th of the page, column-major, `rows` rows per group.
RegisterCell cellByKey(std::span<const AddressRun> runs, int key, int rows)
{
    const auto address = addressOf(runs, key);
    if (!address)
        return {};
    // Column groups are 2, 6 and 10. For HN key 30 with 27 rows: group 1, row 4, column 6, and the
    // address is 54 + 2 × 3 = 60.
    const int group = key / rows;
    return {static_cast<std::int16_t>(*address), static_cast<std::uint8_t>(key % rows + 1),
            static_cast<std::uint8_t>(2 + 4 * group), true};
}

// The address decides the cell: groupSize registers per column group.
RegisterCell cellByAddress(std::span<const AddressRun> runs, int key, int groupSize)
{
    const auto address = addressOf(runs, key);
    if (!address)
        return {};
    // The row follows the address, so address gaps leave empty rows. For kRuns_1 key 50: address
    // 102, group 1, row 1 + 2 / 2 = 2, column 6. For VQXX key 89: address 200, group 1, row 31.
    const int group = *address / groupSize;
    return {static_cast<std::int16_t>(*address),
            static_cast<std::uint8_t>(1 + (*address - group * groupSize) / 2),
            static_cast<std::uint8_t>(2 + 4 * group), true};
}

RegisterCell byteKeyed(RegisterCell (*lookup)(std::uint8_t), int key)
{
    // The range check comes before narrowing, so a key such as 256 is reported as not found rather
    // than wrapping to key 0.
    return key >= 0 && key <= 255 ? lookup(static_cast<std::uint8_t>(key)) : RegisterCell{};
}

RegisterCell wordKeyed(RegisterCell (*lookup)(std::int16_t), int key)
{
    return key >= -32768 && key <= 32767 ? lookup(static_cast<std::int16_t>(key)) : RegisterCell{};
}

// addressTableFor returns entries by position, so this order must match its switch. For the
// address-based tables, 50 and 70 rows are half of the group sizes 100 and 140, because addresses
// step by 2 per row.
const AddressTable kTables[] = {
    {"get_3x_register_address", keyCount(kRuns_HN), 27,
     [](int k) { return byteKeyed(get_3x_register_address, k); }},
    {"get_3x_register_address_NewHN", keyCount(kRuns_NewHN), 27,
     [](int k) { return byteKeyed(get_3x_register_address_NewHN, k); }},
    {"get_3x_register_address_1", keyCount(kRuns_1), 50,
     [](int k) { return wordKeyed(get_3x_register_address_1, k); }},
    {"get_3x_register_address_2", keyCount(kRuns_2), 50,
     [](int k) { return wordKeyed(get_3x_register_address_2, k); }},
    {"get_3x_register_address_VQXX", keyCount(kRuns_VQXX), 70,
     [](int k) { return wordKeyed(get_3x_register_address_VQXX, k); }},
    {"get_3x_register_address_VQ450", keyCount(kRuns_VQ450), 60,
     [](int k) { return wordKeyed(get_3x_register_address_VQ450, k); }},
};

} // namespace

RegisterCell get_3x_register_address(std::uint8_t key) { return cellByKey(kRuns_HN, key, 27); }
RegisterCell get_3x_register_address_NewHN(std::uint8_t key) { return cellByKey(kRuns_NewHN, key, 27); }
// A negative key matches no run, so it gives a not-found cell.
RegisterCell get_3x_register_address_1(std::int16_t key) { return cellByAddress(kRuns_1, key, 100); }
RegisterCell get_3x_register_address_2(std::int16_t key) { return cellByAddress(kRuns_2, key, 100); }
RegisterCell get_3x_register_address_VQXX(std::int16_t key) { return cellByAddress(kRuns_VQXX, key, 140); }
RegisterCell get_3x_register_address_VQ450(std::int16_t key) { return cellByKey(kRuns_VQ450, key, 60); }

const AddressTable *addressTableFor(int typeCode)
{
    // Any code not listed, 0 included, gets nullptr.
    switch (typeCode) {
    case 40:
    case 80:
        return &kTables[0];
    case 140:
    case 180:
        return &kTables[1];
    case 100:
        return &kTables[2];
    case 120:
        return &kTables[3];
    case 200:
    case 220:
    case 240:
        return &kTables[4];
    case 260:
    case 280:
        return &kTables[5];
    default:
        return nullptr;
    }
}

} // namespace meter_link
