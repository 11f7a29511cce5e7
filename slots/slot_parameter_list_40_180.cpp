// Slot parameter lists of the HN family: type codes 40 and 80, and 140 and
// 180, whose longer list adds six overflow counts and five update rates.
#include "slots/slot_parameter_lists.h"

#include <array>

namespace slot_lists {
namespace {

// user_assignable_list (type codes 40 and 80)
constexpr std::array<const char *, 69> kList_40_80{{
    "Volts 1 - 0x0000", // 0
    "Volts 2 - 0x0002", // 1
    "Volts 3 - 0x0004", // 2
    "Current 1 - 0x0006", // 3
    "Current 2 - 0x0008", // 4
    "Current 3 - 0x000A", // 5
    "W1 - 0x000C", // 6
    "W2 - 0x000E", // 7
    "W3 - 0x0010", // 8
    "VA1 - 0x0012", // 9
    "VA2 - 0x0014", // 10
    "VA3 - 0x0016", // 11
    "VAR1 - 0x0018", // 12
    "VAR2 - 0x001A", // 13
    "VAR3 - 0x001C", // 14
    "PF1 - 0x001E", // 15
    "PF2 - 0x0020", // 16
    "PF3 - 0x0022", // 17
    "Phase Angle 1 - 0x0024", // 18
    "Phase Angle 2 - 0x0026", // 19
    "Phase Angle 3 - 0x0028", // 20
    "Volts Ave - 0x002A", // 21
    "Volts Sum - 0x002C", // 22
    "Current Ave - 0x002E", // 23
    "Current Sum - 0x0030", // 24
    "Watts Ave - 0x0032", // 25
    "Watts Sum - 0x0034", // 26
    "VA Ave - 0x0036", // 27
    "VA sum - 0x0038", // 28
    "VAr Ave - 0x003A", // 29
    "VAr Sum - 0x003C", // 30
    "PF Ave - 0x003E", // 31
    "PF Sum - 0x0040", // 32
    "Phase Angle Ave - 0x0042", // 33
    "Phase Angle Sum - 0x0044", // 34
    "Freq - 0x0046", // 35
    "Active Energy Import - 0x0048", // 36
    "Active Energy Export - 0x004A", // 37
    "ReActive Energy Import - 0x004C", // 38
    "ReActive Energy Export - 0x004E", // 39
    "Apparent Energy - 0x0050", // 40
    "Ah - 0x0052", // 41
    "W Demand(Import) - 0x0054", // 42
    "W Max demand(Import) - 0x0056", // 43
    "W Demand(Export) - 0x0058", // 44
    "W Max Demand(Export) - 0x005A", // 45
    "VA Demand - 0x0064", // 46
    "VA Max Demand - 0x0066", // 47
    "A Demand - 0x0068", // 48
    "A Max Demand - 0x006A", // 49
    "Volts Ave Max - 0x0084", // 50
    "Volts Ave min - 0x0086", // 51
    "Current Ave Max - 0x008C", // 52
    "Current Ave Min - 0x008E", // 53
    "VL1-2(Cal.) - 0x00C8", // 54
    "VL2-3(Cal.) - 0x00CA", // 55
    "VL3-1(Cal.) - 0x00CC", // 56
    "V1 THD(%) - 0x00CE", // 57
    "V2 THD(%) - 0x00D0", // 58
    "V3 THD(%) - 0x00D2", // 59
    "I1 THD(%) - 0x00D4", // 60
    "I2 THD(%) - 0x00D6", // 61
    "I3 THD(%) - 0x00D8", // 62
    "System Voltage THD(%) - 0x00DA", // 63
    "System Current THD(%) - 0x00DC", // 64
    "I neutral - 0x00E0", // 65
    "Run Hour - 0x00E2", // 66
    "On Hour - 0x00E4", // 67
    "No. Of Interrupts - 0x00E6", // 68
}};
// Stops the build unless the 69 texts carry even, strictly rising addresses. The jump from entry
// 45 (0x005A, 90) to entry 46 (0x0064, 100) is allowed, and the VAr demand registers that the
// 200-240 list names between them are not part of this list. 69 is also the key count of the
// address table for codes 40 and 80, where key 46 returns address 100.
static_assert(kList_40_80.size() == 69 && detail::wellFormed(kList_40_80));

// user_assignable_list_NewHN (type codes 140 and 180)
constexpr std::array<const char *, 80> kList_140_180{{
    "Volts 1 - 0x0000", // 0
    "Volts 2 - 0x0002", // 1
    "Volts 3 - 0x0004", // 2
    "Current 1 - 0x0006", // 3
    "Current 2 - 0x0008", // 4
    "Current 3 - 0x000A", // 5
    "W1 - 0x000C", // 6
    "W2 - 0x000E", // 7
    "W3 - 0x0010", // 8
    "VA1 - 0x0012", // 9
    "VA2 - 0x0014", // 10
    "VA3 - 0x0016", // 11
    "VAR1 - 0x0018", // 12
    "VAR2 - 0x001A", // 13
    "VAR3 - 0x001C", // 14
    "PF1 - 0x001E", // 15
    "PF2 - 0x0020", // 16
    "PF3 - 0x0022", // 17
    "Phase Angle 1 - 0x0024", // 18
    "Phase Angle 2 - 0x0026", // 19
    "Phase Angle 3 - 0x0028", // 20
    "Volts Ave - 0x002A", // 21
    "Volts Sum - 0x002C", // 22
    "Current Ave - 0x002E", // 23
    "Current Sum - 0x0030", // 24
    "Watts Ave - 0x0032", // 25
    "Watts Sum - 0x0034", // 26
    "VA Ave - 0x0036", // 27
    "VA sum - 0x0038", // 28
    "VAr Ave - 0x003A", // 29
    "VAr Sum - 0x003C", // 30
    "PF Ave - 0x003E", // 31
    "PF Sum - 0x0040", // 32
    "Phase Angle Ave - 0x0042", // 33
    "Phase Angle Sum - 0x0044", // 34
    "Freq - 0x0046", // 35
    "Active Energy Import - 0x0048", // 36
    "Active Energy Export - 0x004A", // 37
    "ReActive Energy Import - 0x004C", // 38
    "ReActive Energy Export - 0x004E", // 39
    "Apparent Energy - 0x0050", // 40
    "Ah - 0x0052", // 41
    "W Demand(Import) - 0x0054", // 42
    "W Max demand(Import) - 0x0056", // 43
    "W Demand(Export) - 0x0058", // 44
    "W Max Demand(Export) - 0x005A", // 45
    "VA Demand - 0x0064", // 46
    "VA Max Demand - 0x0066", // 47
    "A Demand - 0x0068", // 48
    "A Max Demand - 0x006A", // 49
    "Imp Wh Overflow count) - 0x006C", // 50
    "Exp Wh Overflow count) - 0x006E", // 51
    "Imp VArh Overflow count - 0x0070", // 52
    "Exp VArh Overflow count - 0x0072", // 53
    "VAh Overflow count - 0x0074", // 54
    "Amp Hour Overflow count - 0x0076", // 55
    "Volts Ave Max - 0x0084", // 56
    "Volts Ave min - 0x0086", // 57
    "Current Ave Max - 0x008C", // 58
    "Current Ave Min - 0x008E", // 59
    "Imp Wh on Update rate - 0x0090", // 60
    "Exp Wh on Update rate - 0x0092", // 61
    "Imp VArh on Update rate - 0x0094", // 62
    "Exp VArh on Update rate - 0x0096", // 63
    "VAh on Update rate - 0x0098", // 64
    "VL1-2(Cal.) - 0x00C8", // 65
    "VL2-3(Cal.) - 0x00CA", // 66
    "VL3-1(Cal.) - 0x00CC", // 67
    "V1 THD(%) - 0x00CE", // 68
    "V2 THD(%) - 0x00D0", // 69
    "V3 THD(%) - 0x00D2", // 70
    "I1 THD(%) - 0x00D4", // 71
    "I2 THD(%) - 0x00D6", // 72
    "I3 THD(%) - 0x00D8", // 73
    "System Voltage THD(%) - 0x00DA", // 74
    "System Current THD(%) - 0x00DC", // 75
    "I neutral - 0x00E0", // 76
    "Run Hour - 0x00E2", // 77
    "On Hour - 0x00E4", // 78
    "No. Of Interrupts - 0x00E6", // 79
}};
// The same compile-time check for 80 entries. Placing the six overflow counts at 50 and the five
// update rates at 60 moves every later entry. "Volts Ave Max" is entry 50 in the 69-entry list but
// 56 here, and "VL1-2(Cal.)" moves from 54 to 65, so a position has meaning only within its own
// list. Entry 54, "VAh Overflow count - 0x0074", matches key 54 of the NewHN address table, which
// returns 116.
static_assert(kList_140_180.size() == 80 && detail::wellFormed(kList_140_180));

} // namespace

// Returns a span over the static table, valid for the whole run. Position k is the register that
// get_3x_register_address returns for key k. Entry 26, "Watts Sum - 0x0034", pairs with key 26
// giving 52, and entry 68, "No. Of Interrupts - 0x00E6", pairs with key 68 giving 230. Key 69, one
// past the end, has neither a text nor a register.
ItemList user_assignable_list() { return kList_40_80; }
// The same kind of view over the 80-entry table for codes 140 and 180. Its last entry, 79, carries
// the register that ends the shorter list, 0x00E6 (230), which is what key 79 of
// get_3x_register_address_NewHN returns; key 80 is not found there.
ItemList user_assignable_list_NewHN() { return kList_140_180; }

} // namespace slot_lists
