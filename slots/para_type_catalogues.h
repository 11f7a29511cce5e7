#pragma once
// Parameter types of the user-assignable slots of type codes 260 and 280:
// the six type names, the catalogue of item texts of each type, the type of
// a register address, and the addresses written in item texts.
//
// A parameter type is 0 to 5: the position of its name in every slot type
// list and the index of its catalogue. An item text is a parameter name,
// " - 0x" (or "  - 0x") and the parameter's input-register wire address in
// four upper-case hexadecimal digits; four entries of the min/max/old
// catalogue carry no address.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace slot_editor {

inline constexpr int kParaTypeCount = 6;

inline constexpr std::array<const char *, kParaTypeCount> para_type_names = {
    "Normal 3x parameter",
    "Harmonics Parameter",
    "Energy Long Parameter",
    "Max/min/Old 3x parameter",
    "Tariff Float Parameter",
    "Tariff Long Parameter",
};

// Entries of each catalogue, by parameter type.
inline constexpr std::array<int, kParaTypeCount> kCatalogueSize = {143, 378, 138, 154, 96, 96};

// The catalogue of a parameter type; an empty list for any other value.
const QStringList &para_type_catalogue(int type);

// The address written in a slot's parameter text: the piece after the first
// "0x", up to a second "0x" or the end, blanks around it dropped, read as a
// hexadecimal number of one to four digits. No value when the text has no
// "0x" or the piece is no such number.
std::optional<std::uint16_t> itemAddress(const QString &text);

// Address ranges that give a register address its parameter type, tested
// in this order, bounds included.
struct ParaTypeRange
{
    std::int16_t first;
    std::int16_t last;
    std::int16_t type;
};
inline constexpr std::array<ParaTypeRange, 8> para_type_ranges = {{
    {0, 276, 0},        // 0x0000 .. 0x0114
    {3700, 3764, 0},    // 0x0E74 .. 0x0EB4
    {2310, 3064, 1},    // 0x0906 .. 0x0BF8
    {800, 1112, 2},     // 0x0320 .. 0x0458
    {1600, 1762, 3},    // 0x0640 .. 0x06E2
    {3300, 3474, 3},    // 0x0CE4 .. 0x0D92
    {4000, 4190, 4},    // 0x0FA0 .. 0x105E
    {1300, 1490, 5},    // 0x0514 .. 0x05D2
}};

// The parameter type of a register address: the type of the first range
// that holds it, 0 for an address in none (negative ones included).
constexpr std::int16_t paraTypeOfAddress(std::int16_t address)
{
    for (const ParaTypeRange &r : para_type_ranges)
        if (address >= r.first && address <= r.last)
            return r.type;
    return 0;
}

// Position of the first entry of catalogue `type` whose address equals
// `address`; -1 when none does or the type is not 0 to 5. Entries without
// an address never match.
int catalogueEntryWithAddress(int type, std::int16_t address);

// First register of the user-assignable block by type code: 10000 for 260
// and 280, 9500 for 200, 220 and 240, 512 for every other value.
std::uint16_t slotBlockStart(int typeCode);

} // namespace slot_editor
