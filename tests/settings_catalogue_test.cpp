/*
 * Tests the settings catalogue, the frame builders and the value parsers through their public
 * functions, mostly from tables of cases checked with EXPECT, so one wrong row still lets the
 * other rows run. A setting's position in a type code's list gives its register address through
 * settingAddress, and settingWireAddress must accept that address before setting_write_frame or
 * setting_read_request wraps it in a Modbus TCP frame. A long-valued counter is bounded by a value
 * read from another register: limitRead names that register, limitByte turns the value read into a
 * byte, and countLimitFor picks the start limit or the overflow limit by the counter's address.
 * Float and long texts are checked by parseFloatSetting and parseLongSetting before any encoding.
 */
#include "settings/setting_frames.h"
#include "settings/setting_values.h"
#include "settings/settings_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

using namespace settings;

namespace {

// Each byte becomes two upper-case hex digits, with one space before every byte except the first,
// so {0x40, 0x00} gives "40 00" and there is no trailing space; the frame tables below are written
// in this form.
template <std::size_t N>
std::string hex(const std::array<uint8_t, N> &bytes)
{
    std::string out;
    for (uint8_t b : bytes) {
        if (!out.empty())
            out += ' ';
        // The high nibble (b >> 4) and the low nibble (b & 0xF) index this table, so 0x9F gives
        // '9' then 'F'.
        static constexpr char kDigits[] = "0123456789ABCDEF";
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

// These are the eleven codes that ListSizePerTypeCode gives a non-empty list of their own; codes
// such as 1 or 150 also get a list, but it is the list of 40 or 140.
constexpr int kAllTypeCodes[] = {40, 80, 100, 120, 140, 180, 200, 220, 240, 260, 280};

} // namespace

// ---- catalogue sizes -------------------------------------------------------

TEST(SettingsCatalogue, ListSizePerTypeCode)
{
    struct Case { int typeCode; std::size_t size; };
    // Codes map by range rather than only by exact value: 1 to 79 give the 41-entry list of 40,
    // and 140 to 179 give the 55 entries of 140. The gaps 81, 110, 139, 181, 210 and so on give
    // empty lists, as do 0 and negative codes.
    const Case cases[] = {
        {0, 0},    {40, 41},  {-5, 0},   {1, 41},  {79, 41},  {80, 52},  {81, 0},   {100, 54},
        {120, 54}, {110, 0},  {139, 0},  {140, 55}, {150, 55}, {179, 55}, {180, 66},
        {181, 0},  {200, 102}, {210, 0}, {220, 50}, {240, 61}, {250, 0},  {260, 103},
        {270, 0},  {280, 292}, {300, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(settingsList(c.typeCode).size(), c.size) << "type code " << c.typeCode;
}

TEST(SettingsCatalogue, TablesHoldDistinctEvenAddresses)
{
    // For each code, every position must have an address equal to the list entry's own address,
    // even and not used by any earlier position.
    for (int code : kAllTypeCodes) {
        std::set<uint16_t> seen;
        const auto list = settingsList(code);
        for (std::size_t p = 0; p < list.size(); ++p) {
            const auto address = settingAddress(code, static_cast<int>(p));
            ASSERT_TRUE(address) << code << " position " << p;
            EXPECT_EQ(*address, list[p].address);
            EXPECT_EQ(*address % 2, 0) << code << " position " << p;
            EXPECT_TRUE(seen.insert(*address).second) << code << " position " << p;
        }
        // One past the end and -1 are the first invalid positions on each side, and both must give
        // no address.
        EXPECT_FALSE(settingAddress(code, static_cast<int>(list.size()))) << code;
        EXPECT_FALSE(settingAddress(code, -1)) << code;
    }
}

// ---- entry texts and addresses at chosen positions -----------------------

TEST(SettingsCatalogue, EntriesAtPositions)
{
    // Texts are compared exactly, so the trailing space in "Start Date of Load Profile Datalog "
    // and the double space in "Sys  Active Energy Export on time" are part of what the catalogue
    // must hold.
    struct Case { int typeCode; int position; const char *text; uint16_t address; };
    const Case cases[] = {
        // 280: first, block boundaries, the counters, last
        {280, 0, "System Type", 6002},
        {280, 1, "PT primary", 6004},
        {280, 5, "System Frequency Selection", 6012},
        {280, 6, "Demand integration time", 6018},
        {280, 7, "Energy Resolution / unit", 6020},
        {280, 8, "Energy digit reset count", 6022},
        {280, 15, "Password", 6038},
        {280, 66, "Relay2 New Recharge for Prepaid", 6142},
        {280, 67, "Health Monitor Voltage Unbalance limit", 6228},
        {280, 75, "Digital Input Debounce Time", 6336},
        {280, 84, "Firmware Version Number", 6356},
        {280, 106, "Active Tariff", 6406},
        {280, 121, "Time-based Datalog Parameter 1", 6438},
        {280, 150, "Time-based Datalog Parameter 30", 6496},
        {280, 152, "Start Date of Load Profile Datalog ", 6500},
        {280, 153, "Sys Active Energy Import", 800},
        {280, 157, "Sys Apparent Energy", 808},
        {280, 158, "Sys Active Energy Import Overflow Count", 812},
        {280, 164, "Sys  Active Energy Export on time", 826},
        {280, 170, "Sys Reactive Energy Cap. Overflow Count on update Rate", 840},
        {280, 281, "External Counter 1 Value", 1088},
        {280, 290, "On Hour", 1106},
        {280, 291, "No of Interruption", 1112},
        // 260: the gaps left by digital inputs 3 and 4, its own texts, the end
        {260, 0, "System Type", 6002},
        {260, 15, "Password", 6038},
        {260, 26, "Relay1 Limit 1 Para select", 6062},
        {260, 27, "Relay1 Limit1 Alarm Setting (Hi/Lo)", 6064},
        {260, 56, "Relay2 Limit 3 Alarm Setting (Hi/Lo)", 6122},
        {260, 57, "Relay2 Limit 3 Trip point", 6124},
        {260, 77, "Digital Input 2 Mode", 6340},
        {260, 78, "Digital Input 1 Pulse Multiplier", 6346},
        {260, 79, "Digital Input 2 Pulse Multiplier", 6348},
        {260, 80, "Firmware Version Number", 6356},
        {260, 81, "Backlite ON/OFF", 6364},
        {260, 102, "Active Tariff", 6406},
        // 40 family
        {40, 0, "Demand Reset", 0},
        {40, 2, "System Voltage", 6},
        {40, 17, "System Power", 36},
        {40, 18, "Register order/Word Order", 40},
        {40, 33, "Password", 70},
        {40, 37, "30 mA Noise Current", 78},
        {40, 38, "Energy on RS485", 4},
        {40, 39, "Energy digit reset count", 38},
        {40, 40, "Firmware Version", 96},
        {80, 40, "Firmware Version", 122},
        {80, 41, "Brightness", 84},
        {80, 47, "Green colour Phase2", 96},
        {80, 51, "Blue colour Phase3", 104},
        {140, 40, "Firmware Version", 186},
        {140, 42, "Velka Master Model", 82},
        {140, 43, "Imp Act Energy Start Count", 106},
        {140, 47, "Apparant Energy Start Count ", 114},
        {140, 54, "Ampere Hour OF Start Count", 128},
        {180, 43, "Brightness", 84},
        {180, 53, "Blue colour Phase3", 104},
        {180, 54, "Imp Act Energy Start Count", 106},
        {180, 59, "Ampere Hour Start Count ", 116},
        {180, 65, "Ampere Hour OF Start Count", 128},
        // 100/120
        {100, 0, "Demand integration time", 2},
        {100, 10, "Pulse Divisor", 22},
        {100, 11, "PT Primary", 32},
        {100, 30, "Password", 70},
        {100, 39, "System VA Calculation method", 88},
        {100, 40, "Serial Number", 96},
        {120, 42, "Version Number", 150},
        {120, 43, "User Assignable Screen ON/OFF", 102},
        {120, 53, "User Screen 10", 122},
        // 200/220/240
        {200, 0, "Demand integration time", 6002},
        {200, 8, "Pulse Divisor", 6022},
        {200, 9, "PT Primary", 6032},
        {200, 16, "Pul1/Lim1 Para/Timer1 cyc/RTC R1 week days", 6048},
        {200, 25, "On Delay 2", 6066},
        {200, 26, "On Delay 2", 6068},
        {200, 27, "Password", 6070},
        {200, 35, "Impulse Selection", 6088},
        {200, 36, "Timer-1 Start/Stop", 6094},
        {200, 37, "Timer-1 Start/Stop", 6096},
        {200, 38, "RTC Complete Date", 6126},
        {200, 40, "RTC Day of the week", 6130},
        {200, 41, "Backlit ON/OFF", 6132},
        {200, 53, "User Screen 10", 6156},
        {200, 55, "Version Number", 6180},
        {200, 60, "Datalog Parameter 1", 6192},
        {200, 91, "Start Date of Load Profile Datalog", 6254},
        {200, 92, "Active Energy Import Start Count long", 800},
        {200, 96, "Apparent Energy Start Count long", 808},
        {200, 97, "Active Energy Import OF Count Start Count long", 812},
        {200, 101, "Apparent Energy OF Count Start Count long", 820},
        {220, 9, "Analog Out 1-Para Select", 6028},
        {220, 18, "Pul1/Lim1 Para", 6048},
        {220, 27, "On Delay 2", 6066},
        {220, 28, "On Delay 2", 6068},
        {220, 29, "Password", 6070},
        {220, 39, "Version Number", 6180},
        {220, 40, "Active Energy Import Start Count long", 800},
        {220, 49, "Apparent Energy OF Count Start Count long", 820},
        {240, 24, "Pul2/Lim2 Para", 6060},
        {240, 38, "Brightness", 6132},
        {240, 40, "RED colour Phase1", 6158},
        {240, 50, "Version Number", 6180},
        {240, 51, "Active Energy Import Start Count long", 800},
        {240, 56, "Active Energy Import OF Count Start Count long", 812},
        {240, 60, "Apparent Energy OF Count Start Count long", 820},
    };
    for (const Case &c : cases) {
        const auto list = settingsList(c.typeCode);
        // ASSERT stops the test before list[c.position] would index past the end of a short list.
        ASSERT_LT(static_cast<std::size_t>(c.position), list.size()) << c.typeCode << "/" << c.position;
        EXPECT_EQ(list[c.position].text, std::string_view(c.text)) << c.typeCode << "/" << c.position;
        EXPECT_EQ(settingAddress(c.typeCode, c.position), c.address) << c.typeCode << "/" << c.position;
    }
}

// Address runs as the catalogue describes them: each run steps by 2.
TEST(SettingsCatalogue, AddressRuns)
{
    // A run covers positions first to last inclusive, and position p gets firstAddress + 2 * (p -
    // first). For example, in the 280 run {153, 157, 800}, position 157 gives 800 + 8 = 808, the
    // "Sys Apparent Energy" address in EntriesAtPositions.
    struct Run { int first, last; uint16_t firstAddress; };
    const Run runs280[] = {
        {0, 5, 6002},     {6, 8, 6018},     {9, 16, 6026},    {17, 24, 6044},   {25, 33, 6060},
        {34, 41, 6078},   {42, 45, 6094},   {46, 54, 6102},   {55, 62, 6120},   {63, 66, 6136},
        {67, 74, 6228},   {75, 83, 6336},   {84, 84, 6356},   {85, 97, 6364},   {98, 106, 6390},
        {107, 116, 6408}, {117, 120, 6430}, {121, 150, 6438}, {151, 152, 6498}, {153, 157, 800},
        {158, 162, 812},  {163, 167, 824},  {168, 172, 836},  {173, 184, 848},  {185, 199, 872},
        {200, 208, 908},  {209, 223, 926},  {224, 232, 962},  {233, 247, 980},  {248, 256, 1016},
        {257, 271, 1034}, {272, 280, 1070}, {281, 288, 1088}, {289, 290, 1104}, {291, 291, 1112},
    };
    const Run runs260[] = {
        {0, 5, 6002},   {6, 8, 6018},   {9, 16, 6026}, {17, 66, 6044}, {67, 74, 6228},
        {75, 77, 6336}, {78, 79, 6346}, {80, 80, 6356}, {81, 102, 6364},
    };
    // Each run must start where the previous one ended, the first must start at 0, and the last
    // must end at the list's size, so the runs cover every position exactly once.
    auto check = [](int code, std::span<const Run> runs) {
        int expectedFirst = 0;
        for (const Run &r : runs) {
            EXPECT_EQ(r.first, expectedFirst) << code;
            for (int p = r.first; p <= r.last; ++p)
                EXPECT_EQ(settingAddress(code, p), r.firstAddress + 2 * (p - r.first)) << code << "/" << p;
            expectedFirst = r.last + 1;
        }
        EXPECT_EQ(static_cast<std::size_t>(expectedFirst), settingsList(code).size()) << code;
    };
    check(280, runs280);
    check(260, runs260);
}

TEST(SettingsCatalogue, List260IsThe280ListWithoutDigitalInputs3And4)
{
    const auto l260 = settingsList(260);
    const auto l280 = settingsList(280);
    // At these 260 positions the address matches the 280 counterpart but the wording differs.
    const std::set<int> ownTexts = {26, 27, 31, 35, 48, 52, 56};
    for (int p = 0; p < 103; ++p) {
        // Positions below 78 match the same 280 position, 78 and 79 match 80 and 81, and from 80
        // on the offset is 4. For example, p = 80 gives 84, "Firmware Version Number" at 6356, so
        // 280 positions 78, 79, 82 and 83 have no 260 counterpart.
        const int counterpart = p < 78 ? p : p < 80 ? p + 2 : p + 4;
        EXPECT_EQ(l260[p].address, l280[counterpart].address) << p;
        if (ownTexts.count(p))
            EXPECT_NE(l260[p].text, l280[counterpart].text) << p;
        else
            EXPECT_EQ(l260[p].text, l280[counterpart].text) << p;
    }
}

TEST(SettingsCatalogue, AddressTablesThatDifferFromTheList)
{
    struct Case { int typeCode; int position; std::optional<uint16_t> address; };
    // settingAddress does not simply follow settingsList. Code 50 gets the 41-entry list of 40 and
    // address 38 at position 39, yet no address at position 40. Code 150 gets a list but no
    // address at position 0, while 140 gives 0 there.
    const Case cases[] = {
        {0, 0, std::nullopt}, {50, 39, 38},          {0, 40, std::nullopt},  {50, 40, std::nullopt}, {40, 41, std::nullopt},
        {80, 51, 104},        {80, 52, std::nullopt}, {150, 0, std::nullopt}, {140, 0, 0},
        {250, 0, std::nullopt}, {280, 292, std::nullopt}, {260, 103, std::nullopt},
        {100, 42, 150},       {120, 42, 150},
    };
    for (const Case &c : cases)
        EXPECT_EQ(settingAddress(c.typeCode, c.position), c.address) << c.typeCode << "/" << c.position;
}

TEST(SettingsCatalogue, PasswordSettingIndex)
{
    struct Case { int typeCode; int index; uint16_t address; };
    // Eleven codes each get a password index whose entry reads "Password"; the 40 family and
    // 100/120 put it at register 70, and 200 to 280 put it at 6038 or 6070.
    const Case cases[] = {
        {40, 33, 70},    {80, 33, 70},    {140, 33, 70},   {180, 33, 70},   {100, 30, 70},   {120, 30, 70},
        {200, 27, 6070}, {220, 29, 6070}, {240, 29, 6070}, {260, 15, 6038}, {280, 15, 6038},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(passwordSettingIndex(c.typeCode), c.index) << c.typeCode;
        EXPECT_EQ(settingsList(c.typeCode)[c.index].text, "Password") << c.typeCode;
        EXPECT_EQ(settingAddress(c.typeCode, c.index), c.address) << c.typeCode;
    }
    // Code 60 gets the list of 40, yet it has no password index, so this lookup does not follow
    // the range mapping that settingsList uses.
    for (int code : {0, 60, 150, 250, 300})
        EXPECT_FALSE(passwordSettingIndex(code)) << code;
}

// ---- long-valued settings and their limits -------------------------------

TEST(SettingsCatalogue, KindsAndLimitReads)
{
    using K = SettingKind;
    using T = LimitTarget;
    // limitAddress and target are only compared for non-Float rows, because the loop skips them
    // when no limit read is expected.
    struct Case { int typeCode; int position; K kind; uint16_t limitAddress; T target; };
    const Case cases[] = {
        {200, 91, K::Float, 0, T::EnergyDigits},
        {200, 92, K::StartCount, 6038, T::EnergyDigits},
        {200, 96, K::StartCount, 6038, T::EnergyDigits},
        {200, 97, K::OverflowCount, 6004, T::EnergyOutputMode},
        {200, 101, K::OverflowCount, 6004, T::EnergyOutputMode},
        {220, 39, K::Float, 0, T::EnergyDigits},
        {220, 44, K::StartCount, 6038, T::EnergyDigits},
        {220, 45, K::OverflowCount, 6004, T::EnergyOutputMode},
        {240, 50, K::Float, 0, T::EnergyDigits},
        {240, 55, K::StartCount, 6038, T::EnergyDigits},
        {240, 56, K::OverflowCount, 6004, T::EnergyOutputMode},
        {280, 152, K::Float, 0, T::EnergyDigits},
        {280, 153, K::StartCount, 6022, T::EnergyDigits},
        {280, 157, K::StartCount, 6022, T::EnergyDigits},
        {280, 158, K::OverflowCount, 6020, T::EnergyOutputMode},
        {280, 291, K::OverflowCount, 6020, T::EnergyOutputMode},
        {260, 102, K::Float, 0, T::EnergyDigits},
        // VQ 410's list ends at 102: the operator never chooses these, yet
        // they hold as for VQ 450.
        {260, 153, K::StartCount, 6022, T::EnergyDigits},
        {260, 158, K::OverflowCount, 6020, T::EnergyOutputMode},
        {140, 54, K::Float, 0, T::EnergyDigits},
        {180, 65, K::Float, 0, T::EnergyDigits},
        {100, 53, K::Float, 0, T::EnergyDigits},
        {0, 40, K::Float, 0, T::EnergyDigits},
        {200, -1, K::Float, 0, T::EnergyDigits},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(settingKind(c.typeCode, c.position), c.kind) << c.typeCode << "/" << c.position;
        // isLongValued must agree with settingKind: any kind other than Float counts as
        // long-valued.
        EXPECT_EQ(isLongValued(c.typeCode, c.position), c.kind != K::Float);
        const auto read = limitRead(c.typeCode, c.position);
        if (c.kind == K::Float) {
            // Float settings, including unknown codes such as 0 and positions such as -1, must
            // have no limit read at all.
            EXPECT_FALSE(read) << c.typeCode << "/" << c.position;
            continue;
        }
        ASSERT_TRUE(read) << c.typeCode << "/" << c.position;
        EXPECT_EQ(read->address, c.limitAddress) << c.typeCode << "/" << c.position;
        EXPECT_EQ(read->target, c.target) << c.typeCode << "/" << c.position;
    }
}

// The limit registers of 260/280 are the counterparts of those of 200.
TEST(SettingsCatalogue, LimitRegistersOf280AreItsOwnEnergySettings)
{
    // On 280, the overflow counter at 158 is bounded by the register of "Energy Resolution / unit"
    // (6020), and the start counter at 153 by "Energy digit reset count" (6022). On 200, the same
    // roles fall to "Energy Output" (6004) and "Energy Digit Reset Count" (6038).
    EXPECT_EQ(settingsList(280)[7].text, "Energy Resolution / unit");
    EXPECT_EQ(settingsList(280)[7].address, limitRead(280, 158)->address);
    EXPECT_EQ(settingsList(280)[8].text, "Energy digit reset count");
    EXPECT_EQ(settingsList(280)[8].address, limitRead(280, 153)->address);
    EXPECT_EQ(settingsList(200)[1].text, "Energy Output");
    EXPECT_EQ(settingsList(200)[1].address, limitRead(200, 97)->address);
    EXPECT_EQ(settingsList(200)[11].text, "Energy Digit Reset Count");
    EXPECT_EQ(settingsList(200)[11].address, limitRead(200, 92)->address);
}

TEST(SettingsCatalogue, StartAndOverflowLimits)
{
    // startCountLimit(digits) is 10^digits - 1, so 5 digits give 99999 and 0 digits give 0. From
    // 10 digits up, 10^10 - 1 no longer fits in int32_t, and the limit saturates at INT32_MAX.
    const std::pair<uint8_t, int32_t> starts[] = {
        {0, 0}, {1, 9}, {5, 99999}, {8, 99999999}, {9, 999999999},
        {10, std::numeric_limits<int32_t>::max()}, {255, std::numeric_limits<int32_t>::max()},
    };
    for (auto [digits, limit] : starts)
        EXPECT_EQ(startCountLimit(digits), limit) << int(digits);

    // The output mode sets the overflow limit: mode 1 gives eight nines, mode 2 five and mode 3
    // two. Mode 0 gives 0, and in the mode 5 row the second argument, 99999, is returned.
    EXPECT_EQ(overflowCountLimit(1, 0), 99999999);
    EXPECT_EQ(overflowCountLimit(2, 0), 99999);
    EXPECT_EQ(overflowCountLimit(3, 0), 99);
    EXPECT_EQ(overflowCountLimit(5, 99999), 99999);
    EXPECT_EQ(overflowCountLimit(0, 0), 0);

    // Address 808 is in the start count block, so the start limit 11 is chosen; 812 and 1112 are
    // overflow count registers, so they get 22.
    EXPECT_EQ(countLimitFor(808, 11, 22), 11);
    EXPECT_EQ(countLimitFor(812, 11, 22), 22);
    EXPECT_EQ(countLimitFor(1112, 11, 22), 22);
}

TEST(SettingsCatalogue, LimitByteFromReadValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The value is rounded half to even (2.5 gives 2, 3.5 gives 4) and then must lie in 0..255, so
    // -0.4 becomes 0 and is kept. 255.5 rounds to 256 and is refused, as are -1 and NaN.
    const std::pair<double, std::optional<uint8_t>> cases[] = {
        {8.0, 8}, {2.5, 2}, {3.5, 4}, {0.0, 0}, {-0.4, 0}, {255.0, 255}, {255.5, std::nullopt},
        {-1.0, std::nullopt}, {9999999999.0, std::nullopt}, {nan, std::nullopt},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(limitByte(value), expected) << value;
}

TEST(SettingsCatalogue, WriteLock)
{
    // Only position 40 of 200 is locked; the position before it, and the same position on 220, are
    // writable.
    EXPECT_TRUE(isWriteLocked(200, 40));
    EXPECT_FALSE(isWriteLocked(200, 39));
    EXPECT_FALSE(isWriteLocked(220, 40));
}

// ---- encoders and frames ---------------------------------------------------

TEST(SettingFrames, DoubleToIEEE32)
{
    const float largest = std::numeric_limits<float>::max();
    // The result is big-endian, sign and exponent byte first, and rounds to nearest with ties to
    // even. 16777217 = 2^24 + 1 lies halfway between 2^24 and 2^24 + 2 and goes to 2^24. Above the
    // largest single but below the midpoint to 2^128, the value stays at the largest single; at
    // the midpoint or beyond, it becomes infinity with its sign.
    const std::pair<double, const char *> cases[] = {
        {2.0, "40 00 00 00"},
        {230.5, "43 66 80 00"},
        {1.5, "3F C0 00 00"},
        {10.0, "41 20 00 00"},
        {0.0, "00 00 00 00"},
        {-2.0, "C0 00 00 00"},
        {0.1, "3D CC CC CD"},
        {16777217.0, "4B 80 00 00"}, // a tie, to the even neighbour
        {largest, "7F 7F FF FF"},
        {0x1.fffffefp127, "7F 7F FF FF"}, // above the largest single, below the midpoint
        {0x1.ffffffp127, "7F 80 00 00"},  // the midpoint rounds to infinity
        {1e39, "7F 80 00 00"},
        {-1e39, "FF 80 00 00"},
    };
    for (auto [value, bytes] : cases)
        EXPECT_EQ(hex(DoubleToIEEE32(value)), bytes) << value;
}

TEST(SettingFrames, LongToByte)
{
    // Values are laid out in two's complement, most significant byte first: 99999 = 0x0001869F,
    // and -1 gives four FF bytes.
    const std::pair<int32_t, const char *> cases[] = {
        {1, "00 00 00 01"},
        {99999, "00 01 86 9F"},
        {99999999, "05 F5 E0 FF"},
        {0x12345678, "12 34 56 78"},
        {-1, "FF FF FF FF"},
        {std::numeric_limits<int32_t>::min(), "80 00 00 00"},
    };
    for (auto [value, bytes] : cases)
        EXPECT_EQ(hex(longTobyte(value)), bytes) << value;
}

TEST(SettingFrames, WriteFramesOfChosenSettings)
{
    struct Case { int typeCode; int position; DataBytes data; const char *frame; };
    // The first frame reads as: transaction and protocol 0, length 0x000B (11 bytes follow), unit
    // 01, function 0x10 (write multiple registers), address 0x1784 = 6020, two registers, byte
    // count 4 and four data bytes. kLongWriteFirstStep carries 00 00 00 01.
    const Case cases[] = {
        {280, 7, DoubleToIEEE32(2), "00 00 00 00 00 0B 01 10 17 84 00 02 04 40 00 00 00"},
        {280, 1, DoubleToIEEE32(230.5), "00 00 00 00 00 0B 01 10 17 74 00 02 04 43 66 80 00"},
        {100, 42, DoubleToIEEE32(1.5), "00 00 00 00 00 0B 01 10 00 96 00 02 04 3F C0 00 00"},
        {200, 92, kLongWriteFirstStep, "00 00 00 00 00 0B 01 10 03 20 00 02 04 00 00 00 01"},
        {200, 92, longTobyte(99999), "00 00 00 00 00 0B 01 10 03 20 00 02 04 00 01 86 9F"},
        {280, 291, longTobyte(7), "00 00 00 00 00 0B 01 10 04 58 00 02 04 00 00 00 07"},
    };
    for (const Case &c : cases) {
        const auto address = settingAddress(c.typeCode, c.position);
        ASSERT_TRUE(address);
        // The write frame is built from the wire address, so a register that settingWireAddress
        // refuses for that code never reaches framing.
        const auto wire = settingWireAddress(c.typeCode, *address);
        ASSERT_TRUE(wire);
        EXPECT_EQ(hex(setting_write_frame(*wire, c.data)), c.frame) << c.typeCode << "/" << c.position;
    }
}

TEST(SettingFrames, ReadRequests)
{
    // A read request is function 03 for two registers, with length 6. Password at 280 and the
    // start limit of 200 both sit at 0x1796 = 6038, so they give identical frames; the overflow
    // limit of 200 is 0x1774 = 6004.
    EXPECT_EQ(hex(setting_read_request(*settingAddress(280, 15))), "00 00 00 00 00 06 01 03 17 96 00 02");
    EXPECT_EQ(hex(setting_read_request(limitRead(200, 92)->address)), "00 00 00 00 00 06 01 03 17 96 00 02");
    EXPECT_EQ(hex(setting_read_request(limitRead(200, 97)->address)), "00 00 00 00 00 06 01 03 17 74 00 02");
}

TEST(SettingFrames, WireAddressHighByteOnlyFor200To280)
{
    // Outside 200 to 280, addresses up to 255 pass unchanged and 256 is refused; for 200 to 280, a
    // two-byte address such as 6038 passes.
    EXPECT_EQ(settingWireAddress(100, 150), 150);
    EXPECT_EQ(settingWireAddress(40, 255), 255);
    EXPECT_FALSE(settingWireAddress(40, 256));
    EXPECT_FALSE(settingWireAddress(0, 6038));
    for (int code : {200, 220, 240, 260, 280})
        EXPECT_EQ(settingWireAddress(code, 6038), 6038) << code;
}

// ---- value text ------------------------------------------------------------

TEST(SettingValues, FloatText)
{
    // Only ASCII digits with at most one decimal point and at least one digit are accepted, with
    // no sign, exponent, whitespace, comma, inf or nan. The largest single passes, while 2^128 and
    // 1e40 are refused, and tiny values such as 1e-55 are kept.
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"2", 2.0},
        {"230.5", 230.5},
        {"007", 7.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"0", 0.0},
        {"340282346638528859811704183484516925440", 3.4028234663852886e38}, // the largest single
        {"0.0000000000000000000000000000000000000000000000000000001", 1e-55},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"..5", std::nullopt},
        {"12a", std::nullopt},
        {"abc", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1e5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
        {"340282366920938463463374607431768211456", std::nullopt}, // 2^128
        {"1000000000000000000000000000000000000000", std::nullopt},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(parseFloatSetting(QString::fromLatin1(text)), expected) << '"' << text << '"';
    // digits from another script are not "0" to "9"
    EXPECT_FALSE(parseFloatSetting(QStringLiteral(u"\u0661\u0662")));
    // longer than a double can hold is refused, shorter than it can resolve is 0
    EXPECT_FALSE(parseFloatSetting(QString(400, u'9')));
    // 400 zeros after the point, then a 1, underflow to 0 rather than being refused.
    EXPECT_EQ(parseFloatSetting(QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1")), 0.0);
}

TEST(SettingValues, LongText)
{
    // Text above the int64 range saturates to INT64_MAX instead of failing, and 2147483648 parses
    // although it exceeds int32_t, so the limit check that follows must be what rejects large
    // counters.
    constexpr int64_t kSaturated = std::numeric_limits<int64_t>::max();
    // A fractional part is allowed only if it is all zeros: "12.0" and "12." give 12, while "12.5"
    // is refused rather than rounded.
    const std::pair<const char *, std::optional<int64_t>> cases[] = {
        {"0", 0},
        {"1", 1},
        {"99999", 99999},
        {"99999999", 99999999},
        {"100000000", 100000000},
        {"2147483647", 2147483647},
        {"2147483648", 2147483648},
        {"0099", 99},
        {"12.0", 12},
        {"12.", 12},
        {".0", 0},
        {"9223372036854775807", kSaturated},
        {"99999999999999999999999", kSaturated},
        {"12.5", std::nullopt},
        {"13.5", std::nullopt},
        {"0.1", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1.0.0", std::nullopt},
        {"1e3", std::nullopt},
        {"12x", std::nullopt},
        {" 12", std::nullopt},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(parseLongSetting(QString::fromLatin1(text)), expected) << '"' << text << '"';
}

// The whole check of a counter value as the write makes it: the text, then the
// limit of the counter's register.
TEST(SettingValues, CounterValueAgainstItsLimit)
{
    // The outcome follows the order of the write: the text is parsed first, and only a parsed
    // value is compared with the limit that countLimitFor picks for the counter's address.
    enum class Outcome { Written, NotNumeric, AboveLimit };
    struct Case { int typeCode; int position; uint8_t digits; uint8_t mode; const char *text; Outcome outcome; };
    const Case cases[] = {
        {200, 92, 8, 0, "99999", Outcome::Written},
        {200, 92, 8, 0, "99999999", Outcome::Written},
        {200, 92, 8, 0, "100000000", Outcome::AboveLimit},
        {200, 92, 8, 0, "99999999999999999999", Outcome::AboveLimit},
        {200, 92, 8, 0, "12.5", Outcome::NotNumeric},
        {200, 97, 0, 3, "99", Outcome::Written},
        {200, 97, 0, 3, "100", Outcome::AboveLimit},
        {200, 97, 0, 1, "99999999", Outcome::Written},
        {200, 97, 0, 1, "100000000", Outcome::AboveLimit},
        {200, 92, 0, 0, "0", Outcome::Written},
        {200, 92, 0, 0, "1", Outcome::AboveLimit},
        {200, 97, 0, 0, "1", Outcome::AboveLimit},
        {280, 153, 6, 0, "999999", Outcome::Written},
        {280, 153, 6, 0, "1000000", Outcome::AboveLimit},
        {280, 158, 0, 2, "99999", Outcome::Written},
        {280, 158, 0, 2, "100000", Outcome::AboveLimit},
        {280, 289, 0, 1, "12345", Outcome::Written},
        {280, 153, 6, 0, "-5", Outcome::NotNumeric},
    };
    for (const Case &c : cases) {
        const auto value = parseLongSetting(QString::fromLatin1(c.text));
        Outcome outcome = Outcome::Written;
        if (!value) {
            outcome = Outcome::NotNumeric;
        } else {
            // Every row's position lies inside its list, so the address is dereferenced without a
            // check. For example, 200/92 with 8 digits has limit 99999999, so "100000000" is above
            // it.
            const int32_t limit = countLimitFor(*settingAddress(c.typeCode, c.position),
                                                startCountLimit(c.digits), overflowCountLimit(c.mode, 0));
            // The int32_t limit is promoted to int64_t here, so a saturated INT64_MAX from
            // "99999999999999999999" counts as AboveLimit rather than NotNumeric, and 0 digits
            // allow only "0".
            if (*value > limit)
                outcome = Outcome::AboveLimit;
        }
        EXPECT_EQ(outcome, c.outcome) << c.typeCode << "/" << c.position << " \"" << c.text << '"';
    }
}
