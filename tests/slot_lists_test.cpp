// Slot parameter lists of type codes 40 to 240 and their builders.
#include "form1_fixture.h"
#include "link/address_tables.h"
#include "slots/slot_parameter_lists.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using slot_lists::ItemList;

namespace {

// One row per list family: the function that builds the list, the size that list must have, the
// family's register lookup, and how that lookup takes its key.
struct Family {
    const char *name;
    ItemList (*list)();
    std::size_t size;
    // Each lookup has its own key type, so the lambda takes an int and casts it to the type of its
    // own call, letting every test loop drive all five tables the same way.
    std::function<meter_link::RegisterCell(int)> table;
    bool byteKeys;  // the table takes an unsigned byte
};

// Built once as a function-local static on first use, so every test walks the families in this
// order and the returned references stay valid.
const std::vector<Family> &families()
{
    using namespace meter_link;
    // The sizes 69, 80, 110, 134 and 137 are checked against what each list builder returns, and
    // they bound the table keys checked as found.
    static const std::vector<Family> all = {
        {"user_assignable_list", &slot_lists::user_assignable_list, 69,
         [](int k) { return get_3x_register_address(static_cast<std::uint8_t>(k)); }, true},
        {"user_assignable_list_NewHN", &slot_lists::user_assignable_list_NewHN, 80,
         [](int k) { return get_3x_register_address_NewHN(static_cast<std::uint8_t>(k)); }, true},
        {"user_assignable_list_1", &slot_lists::user_assignable_list_1, 110,
         [](int k) { return get_3x_register_address_1(static_cast<std::int16_t>(k)); }, false},
        {"user_assignable_list_2", &slot_lists::user_assignable_list_2, 134,
         [](int k) { return get_3x_register_address_2(static_cast<std::int16_t>(k)); }, false},
        {"user_assignable_list_VQ4XX", &slot_lists::user_assignable_list_VQ4XX, 137,
         [](int k) { return get_3x_register_address_VQXX(static_cast<std::int16_t>(k)); }, false},
    };
    return all;
}

// Linear search by name; a name not in families() throws std::out_of_range, which fails the
// calling test rather than reading some other family.
const Family &family(const std::string &name)
{
    for (const Family &f : families())
        if (name == f.name)
            return f;
    throw std::out_of_range(name);
}

// Builds the list afresh on every call; returning std::string makes EXPECT_EQ compare the texts,
// not two character pointers.
std::string at(const std::string &list, std::size_t position) { return family(list).list()[position]; }

// Blanks before and after the dash that stands directly before "0x".
std::pair<int, int> separatorBlanks(std::string_view text)
{
    // Finds the first "0x"; the count then walks left from it. For "Freq - 0x0046" this is index
    // 7.
    std::size_t i = text.find("0x");
    int after = 0, before = 0;
    // Blanks between the dash and "0x". For "Freq - 0x0046" one blank at index 6, so after becomes
    // 1 and i becomes 6.
    while (i > 0 && text[i - 1] == ' ') {
        --i;
        ++after;
    }
    // No dash right before those blanks gives {-1, -1}, which matches no expected pair, so such an
    // entry fails BlanksAroundTheDash.
    if (i == 0 || text[i - 1] != '-')
        return {-1, -1};
    --i;
    // Blanks between the name and the dash. "Freq - 0x0046" ends at {1, 1}, while "U VArh OFC on
    // update rate-0x00A0" gives {0, 0}.
    while (i > 0 && text[i - 1] == ' ') {
        --i;
        ++before;
    }
    return {before, after};
}

// Text before the separator, with every blank and dash right before "0x" removed: "Wh Utility  -
// 0x006E" gives "Wh Utility". A dash inside the name, as in "VL1-2(Cal.)", is kept because a
// non-blank stands between it and "0x".
std::string nameOf(std::string_view text)
{
    std::size_t i = text.find("0x");
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '-'))
        --i;
    return std::string(text.substr(0, i));
}

} // namespace

// ---- The tables ----------------------------------------------------------

TEST(SlotParameterLists, SizesAndTheAddressTableAgreeAtEveryPosition)
{
    // For every position k, the table must find key k, and its address must equal the one that
    // itemAddress reads from the list's text at k.
    for (const Family &f : families()) {
        SCOPED_TRACE(f.name);
        const ItemList list = f.list();
        ASSERT_EQ(list.size(), f.size);
        for (std::size_t k = 0; k < list.size(); ++k) {
            const meter_link::RegisterCell cell = f.table(static_cast<int>(k));
            EXPECT_TRUE(cell.found) << k;
            EXPECT_EQ(slot_lists::itemAddress(list[k]), cell.address) << k << ": " << list[k];
        }
        // The first key past the list, and -1 (nothing chosen) where the
        // table takes a 16-bit key, give 0.
        EXPECT_FALSE(f.table(static_cast<int>(f.size)).found);
        EXPECT_EQ(f.table(static_cast<int>(f.size)).address, 0);
        // Only 16-bit keys get the -1 check: cast to std::uint8_t, -1 becomes 255, which is not
        // "nothing chosen".
        if (!f.byteKeys) {
            EXPECT_FALSE(f.table(-1).found);
            EXPECT_EQ(f.table(-1).address, 0);
        }
    }
}

TEST(SlotParameterLists, TextsAtBoundariesAndIrregularSpots)
{
    // Exact texts at each list's first and last positions and at spots where addresses jump or
    // blanks and spelling are irregular.
    const struct {
        const char *list;
        std::size_t position;
        const char *text;
    } cases[] = {
        {"user_assignable_list", 0, "Volts 1 - 0x0000"},
        {"user_assignable_list", 35, "Freq - 0x0046"},
        {"user_assignable_list", 45, "W Max Demand(Export) - 0x005A"},
        {"user_assignable_list", 46, "VA Demand - 0x0064"},
        {"user_assignable_list", 53, "Current Ave Min - 0x008E"},
        {"user_assignable_list", 54, "VL1-2(Cal.) - 0x00C8"},
        {"user_assignable_list", 64, "System Current THD(%) - 0x00DC"},
        {"user_assignable_list", 65, "I neutral - 0x00E0"},
        {"user_assignable_list", 68, "No. Of Interrupts - 0x00E6"},
        {"user_assignable_list_NewHN", 0, "Volts 1 - 0x0000"},
        {"user_assignable_list_NewHN", 28, "VA sum - 0x0038"},
        {"user_assignable_list_NewHN", 43, "W Max demand(Import) - 0x0056"},
        {"user_assignable_list_NewHN", 45, "W Max Demand(Export) - 0x005A"},
        {"user_assignable_list_NewHN", 46, "VA Demand - 0x0064"},
        {"user_assignable_list_NewHN", 50, "Imp Wh Overflow count) - 0x006C"},
        {"user_assignable_list_NewHN", 51, "Exp Wh Overflow count) - 0x006E"},
        {"user_assignable_list_NewHN", 55, "Amp Hour Overflow count - 0x0076"},
        {"user_assignable_list_NewHN", 57, "Volts Ave min - 0x0086"},
        {"user_assignable_list_NewHN", 64, "VAh on Update rate - 0x0098"},
        {"user_assignable_list_NewHN", 65, "VL1-2(Cal.) - 0x00C8"},
        {"user_assignable_list_NewHN", 79, "No. Of Interrupts - 0x00E6"},
        {"user_assignable_list_1", 0, "Volts 1 - 0x0000"},
        {"user_assignable_list_1", 36, "Wh Import - 0x0048"},
        {"user_assignable_list_1", 38, "Capacitive  VARh  - 0x004C"},
        {"user_assignable_list_1", 39, "Inductive  VARh - 0x004E"},
        {"user_assignable_list_1", 41, "W Demand (Import)  - 0x0054"},
        {"user_assignable_list_1", 46, "Old W Max DMD(Export)   - 0x005E"},
        {"user_assignable_list_1", 54, "Wh Import - 0x006E"},
        {"user_assignable_list_1", 56, "Wh Export - 0x0072"},
        {"user_assignable_list_1", 66, "System Max Currrent - 0x008C"},
        {"user_assignable_list_1", 75, "C VArh OFC on update rate -0x00A0"},
        {"user_assignable_list_1", 108, "Relay Output 1 Status   - 0x010A"},
        {"user_assignable_list_1", 109, "Relay Output 2 Status  - 0x010C"},
        {"user_assignable_list_2", 0, "Volts 1 - 0x0000"},
        {"user_assignable_list_2", 36, "Wh Utility - 0x0048"},
        {"user_assignable_list_2", 37, "Wh Gen - 0x004A"},
        {"user_assignable_list_2", 40, "Vah Utility - 0x0050"},
        {"user_assignable_list_2", 55, "Wh Utility  - 0x006E"},
        {"user_assignable_list_2", 57, "Wh Gen - 0x0072"},
        {"user_assignable_list_2", 63, "VAh Utility - 0x007E"},
        {"user_assignable_list_2", 69, "Generator status - 0x008A"},
        {"user_assignable_list_2", 80, "U VArh OFC on update rate-0x00A0"},
        {"user_assignable_list_2", 82, "VAh U OFC on update rate -0x00A4"},
        {"user_assignable_list_2", 85, "Old Wh Utillity - 0x00AA"},
        {"user_assignable_list_2", 110, "System Current THD(%) - 0x00DC"},
        {"user_assignable_list_2", 111, "I neutral - 0x00E0"},
        {"user_assignable_list_2", 115, "Wh Gen - 0x00E8"},
        {"user_assignable_list_2", 132, "Relay Output 1 Status   - 0x010A"},
        {"user_assignable_list_2", 133, "Relay Output 2 Status  - 0x010C"},
        {"user_assignable_list_VQ4XX", 0, "Volts 1 - 0x0000"},
        {"user_assignable_list_VQ4XX", 36, "Wh Import - 0x0048"},
        {"user_assignable_list_VQ4XX", 40, "VAh - 0x0050"},
        {"user_assignable_list_VQ4XX", 41, "W Demand (Import)  - 0x0054"},
        {"user_assignable_list_VQ4XX", 54, "Wh Import - 0x006E"},
        {"user_assignable_list_VQ4XX", 62, "Vah - 0x007E"},
        {"user_assignable_list_VQ4XX", 76, "C VArh OFC on update rate -0x00A0"},
        {"user_assignable_list_VQ4XX", 89, "VL1-2(Cal.) - 0x00C8"},
        {"user_assignable_list_VQ4XX", 104, "Old Run Hour - 0x00FA"},
        {"user_assignable_list_VQ4XX", 114, "Old A Max Demand - 0x0118"},
        {"user_assignable_list_VQ4XX", 115, "RTC Minute  - 0x0124"},
        {"user_assignable_list_VQ4XX", 124, "Tempreture  - 0x0150"},
        {"user_assignable_list_VQ4XX", 136, "Timer 2 No. of Cycles  - 0x016E"},
    };
    // A mismatch reports the list name and position, because the same text can stand at several
    // positions.
    for (const auto &c : cases)
        EXPECT_EQ(at(c.list, c.position), c.text) << c.list << " " << c.position;
}

// The addresses each list leaves out, in the spots where the register map
// has no parameter for the family.
TEST(SlotParameterLists, AddressesLeftOut)
{
    using Ranges = std::vector<std::pair<int, int>>;
    // Inclusive ranges of even addresses each list must not hold. {0x5C, 0x62} removes 0x5C, 0x5E,
    // 0x60 and 0x62, which is why position 45 ends at 0x005A and 46 starts at 0x0064.
    const std::map<std::string, Ranges> gaps = {
        {"user_assignable_list", {{0x5C, 0x62}, {0x6C, 0x82}, {0x88, 0x8A}, {0x90, 0xC6}, {0xDE, 0xDE}}},
        {"user_assignable_list_NewHN", {{0x5C, 0x62}, {0x78, 0x82}, {0x88, 0x8A}, {0x9A, 0xC6}, {0xDE, 0xDE}}},
        {"user_assignable_list_1",
         {{0x52, 0x52}, {0x80, 0x82}, {0x8A, 0x8A}, {0x9A, 0x9A}, {0xA6, 0xA6}, {0xBC, 0xC6}, {0xDE, 0xDE},
          {0xE8, 0xF4}, {0xFC, 0xFC}, {0x100, 0x104}, {0x108, 0x108}}},
        {"user_assignable_list_2", {{0xDE, 0xDE}}},
        {"user_assignable_list_VQ4XX",
         {{0x52, 0x52}, {0x80, 0x82}, {0x9A, 0x9A}, {0xA6, 0xA6}, {0xBC, 0xC6}, {0xDE, 0xDE}, {0xE8, 0xF8},
          {0xFC, 0xFC}, {0x100, 0x104}, {0x108, 0x108}, {0x11A, 0x122}, {0x134, 0x14A}, {0x14E, 0x14E},
          {0x152, 0x156}}},
    };
    // Both sides are sets, so this checks which addresses occur, not how often. That is every even
    // address from 0 to the list's highest, minus the gaps.
    for (const Family &f : families()) {
        SCOPED_TRACE(f.name);
        std::set<int> present;
        for (const char *item : f.list())
            present.insert(slot_lists::itemAddress(item));
        std::set<int> expected;
        // The upper end is taken from the list itself, so entries missing from the top would go
        // unseen here.
        const int last = *present.rbegin();
        for (int a = 0; a <= last; a += 2)
            expected.insert(a);
        for (const auto &[from, to] : gaps.at(f.name))
            for (int a = from; a <= to; a += 2)
                expected.erase(a);
        EXPECT_EQ(present, expected);
    }
    // Pins the top address of two lists, covering what the gap check cannot see at the upper end.
    EXPECT_EQ(slot_lists::itemAddress(slot_lists::user_assignable_list_1().back()), 0x010C);
    EXPECT_EQ(slot_lists::itemAddress(slot_lists::user_assignable_list_VQ4XX().back()), 0x016E);
}

// Blanks around the dash are part of the texts; every entry not named here
// has one blank on each side.
TEST(SlotParameterLists, BlanksAroundTheDash)
{
    using Irregular = std::map<std::size_t, std::pair<int, int>>;
    // Adds {2, 1} (two blanks before the dash, one after) at each given position. emplace leaves
    // an existing key alone, so a pair given explicitly wins over the shared pattern.
    const auto twoBefore = [](std::initializer_list<std::size_t> positions, Irregular more) {
        for (std::size_t p : positions)
            more.emplace(p, std::pair{2, 1});
        return more;
    };
    // Two families have no irregular entries at all, so every one of their texts must read "name -
    // 0x....".
    const std::map<std::string, Irregular> irregular = {
        {"user_assignable_list", {}},
        {"user_assignable_list_NewHN", {}},
        {"user_assignable_list_1",
         twoBefore({38, 41, 42, 45, 47, 53, 57, 58, 59, 77, 80, 85, 109},
                   {{46, {3, 1}}, {108, {3, 1}}, {75, {1, 0}}})},
        {"user_assignable_list_2",
         twoBefore({38, 42, 43, 54, 55, 58, 59, 60, 72, 73, 75, 91, 117, 118, 119, 120, 131, 133},
                   {{132, {3, 1}}, {80, {0, 0}}, {81, {0, 0}}, {82, {1, 0}}})},
        {"user_assignable_list_VQ4XX",
         twoBefore({38, 41, 42, 45, 47, 53, 57, 58, 59, 78, 81, 86, 108, 109, 115, 116, 117, 118, 119, 120, 121,
                    122, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136},
                   {{46, {3, 1}}, {107, {3, 1}}, {111, {3, 1}}, {76, {1, 0}}})},
    };
    for (const Family &f : families()) {
        SCOPED_TRACE(f.name);
        const Irregular &odd = irregular.at(f.name);
        const ItemList list = f.list();
        for (std::size_t p = 0; p < list.size(); ++p) {
            const auto it = odd.find(p);
            // Positions not in the map must have exactly one blank on each side of the dash.
            const std::pair<int, int> expected = it == odd.end() ? std::pair{1, 1} : it->second;
            // The text is printed in quotes so blanks at its edges show in a failure message.
            EXPECT_EQ(separatorBlanks(list[p]), expected) << p << ": \"" << list[p] << '"';
        }
    }
}

TEST(SlotParameterLists, TextLengthsAndDoubleBlanksInNames)
{
    const struct {
        const char *list;
        std::size_t shortest, longest;
        std::set<std::size_t> doubleBlankInName;
    } cases[] = {
        {"user_assignable_list_1", 11, 34, {38, 39}},
        {"user_assignable_list_2", 11, 36, {}},
        {"user_assignable_list_VQ4XX", 11, 34, {38, 39}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        const ItemList list = family(c.list).list();
        // 1000 starts above any text length, so the first entry sets shortest.
        std::size_t shortest = 1000, longest = 0;
        std::set<std::size_t> doubles;
        for (std::size_t p = 0; p < list.size(); ++p) {
            const std::string_view text(list[p]);
            shortest = std::min(shortest, text.size());
            longest = std::max(longest, text.size());
            // Only the name is searched, so double blanks before the dash, which
            // BlanksAroundTheDash covers, do not count. In list_1, "Capacitive  VARh  - 0x004C"
            // counts, but "W Demand (Import)  - 0x0054" does not.
            if (nameOf(text).find("  ") != std::string::npos)
                doubles.insert(p);
        }
        EXPECT_EQ(shortest, c.shortest);
        EXPECT_EQ(longest, c.longest);
        EXPECT_EQ(doubles, c.doubleBlankInName);
    }
}

TEST(SlotParameterLists, TheNewHNListExtendsTheOlderOne)
{
    const ItemList older = slot_lists::user_assignable_list();
    const ItemList newer = slot_lists::user_assignable_list_NewHN();
    // Positions 0–49, 56–59 and 65–79 of the newer list make 50 + 4 + 15 = 69 entries. These must
    // equal the older list in order, so the newer one inserts 6 entries at 50–55 and 5 at 60–64,
    // giving 80.
    std::vector<std::string> shared;
    for (std::size_t p = 0; p < newer.size(); ++p)
        if (p <= 49 || (p >= 56 && p <= 59) || p >= 65)
            shared.emplace_back(newer[p]);
    EXPECT_EQ(shared, std::vector<std::string>(older.begin(), older.end()));

    std::set<std::string> names;
    for (const char *item : newer)
        names.insert(nameOf(item));
    // A set's size equals the list's size only if no two entries of the newer list share a name.
    EXPECT_EQ(names.size(), newer.size());
}

// The address must be exactly four upper-case hex digits after "0x" at the very end of the text,
// with no other "0x" in it. Lower case, three digits, a trailing blank or an earlier "0x" all give
// -1.
TEST(SlotParameterLists, ItemAddressReadsOnlyTheDigitsThatEndTheText)
{
    EXPECT_EQ(slot_lists::itemAddress("VL1-2(Cal.) - 0x00C8"), 0xC8);
    EXPECT_EQ(slot_lists::itemAddress("C VArh OFC on update rate -0x00A0"), 0xA0);
    EXPECT_EQ(slot_lists::itemAddress("Timer 2 No. of Cycles  - 0x016E"), 0x16E);
    EXPECT_EQ(slot_lists::itemAddress("No address"), -1);
    EXPECT_EQ(slot_lists::itemAddress("A - 0x00a0"), -1);
    EXPECT_EQ(slot_lists::itemAddress("A - 0x00A"), -1);
    EXPECT_EQ(slot_lists::itemAddress("A - 0x00A0 "), -1);
    EXPECT_EQ(slot_lists::itemAddress("A 0x1 - 0x00A0"), -1);
}

// ---- The builders on the window ------------------------------------------

namespace {

// A family's name and the Form1 call or calls that fill the twenty slot lists for it.
struct BuilderCase {
    const char *list;
    void (*run)(Form1 &);  // what the dispatcher runs for the type code
};

// Lets the parameterized test print a case by its list name.
void PrintTo(const BuilderCase &c, std::ostream *os) { *os << c.list; }

// All item texts of a combo box, in order, for comparison with a family's list.
std::vector<std::string> entries(const QComboBox *list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->itemText(i).toStdString());
    return out;
}

std::vector<std::string> expected(ItemList list) { return {list.begin(), list.end()}; }

} // namespace

class SlotListBuilders : public Form1Fixture, public ::testing::WithParamInterface<BuilderCase>
{
};

// The builder is run twice. The second run must replace the entries, not add to them, and it must
// clear the choices made after the first run.
TEST_P(SlotListBuilders, FillAllTwentyListsWithNoChoiceAndNoPileUp)
{
    const BuilderCase &c = GetParam();
    const auto want = expected(family(c.list).list());

    // State the builders must leave alone; a choice that must not survive.
    form->slotParameterList(3)->setEnabled(true);
    // Enabled and hidden states set here must survive both runs, as checked per slot below.
    form->slotParameterList(20)->hide();
    // The first run fills the lists so that indices 4 and 7 exist to be chosen.
    GetParam().run(*form);
    form->slotParameterList(1)->setCurrentIndex(4);
    form->slotParameterList(12)->setCurrentIndex(7);

    // The spies are made after the choices, so they count only signals from the second run.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int slot = 1; slot <= 20; ++slot) {
        spies.push_back(std::make_unique<QSignalSpy>(form->slotParameterList(slot), &QComboBox::currentIndexChanged));
        spies.push_back(std::make_unique<QSignalSpy>(form->slotParameterList(slot), &QComboBox::editTextChanged));
    }
    GetParam().run(*form);

    for (int slot = 1; slot <= 20; ++slot) {
        SCOPED_TRACE(slot);
        QComboBox *list = form->slotParameterList(slot);
        // Slot n is the same widget as Combo[n + 1]: slot 1 is Combo[2] and slot 20 is Combo[21].
        EXPECT_EQ(list, form->Combo[slot + 1]);
        EXPECT_EQ(entries(list), want);
        // The choices at slots 1 and 12 are gone, yet the spies below must still count no signal
        // for them.
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(list->isEnabled(), slot == 3);
        EXPECT_EQ(list->isHidden(), slot == 20);
    }
    for (const auto &spy : spies)
        EXPECT_EQ(spy->count(), 0);

    // On the slot tab the dispatcher then shows the prompt in every list.
    form->reset_parameter_combos();
    for (int slot = 1; slot <= 20; ++slot) {
        EXPECT_EQ(form->slotParameterList(slot)->count(), static_cast<int>(want.size()));
        EXPECT_EQ(form->slotParameterList(slot)->currentText(), QStringLiteral("Select Parameter"));
        EXPECT_EQ(form->slotParameterList(slot)->currentIndex(), -1);
    }
}

// The second and fourth families are filled by two calls, run in order. Each instance is named
// after its list.
INSTANTIATE_TEST_SUITE_P(
    TypeCodes, SlotListBuilders,
    ::testing::Values(
        BuilderCase{"user_assignable_list", [](Form1 &f) { f.load_user_assignable_register(); }},
        BuilderCase{"user_assignable_list_NewHN", [](Form1 &f) { f.load_user_assignable_register_NewHN(); }},
        BuilderCase{"user_assignable_list_1", [](Form1 &f) { f.load_user_assignable_register_1(); }},
        BuilderCase{"user_assignable_list_2",
                    [](Form1 &f) {
                        f.load_user_assignable_register_2();
                        f.load_user_assignable_register_3();
                    }},
        BuilderCase{"user_assignable_list_VQ4XX",
                    [](Form1 &f) {
                        f.load_user_assignable_register_VQ4XX_1();
                        f.load_user_assignable_register_VQ4XX_2();
                    }}),
    [](const ::testing::TestParamInfo<BuilderCase> &info) { return std::string(info.param.list); });

// The first builder of a pair empties all twenty lists and fills slots 1 to
// 10; the second only appends to slots 11 to 20.
TEST_F(Form1Fixture, SlotListPairsSplitTheirWorkBetweenTheHalves)
{
    // The two families whose builders come in pairs, with the pair given as member-function
    // pointers.
    const struct {
        const char *list;
        void (Form1::*first)();
        void (Form1::*second)();
    } pairs[] = {
        {"user_assignable_list_2", &Form1::load_user_assignable_register_2, &Form1::load_user_assignable_register_3},
        {"user_assignable_list_VQ4XX", &Form1::load_user_assignable_register_VQ4XX_1,
         &Form1::load_user_assignable_register_VQ4XX_2},
    };
    for (const auto &p : pairs) {
        SCOPED_TRACE(p.list);
        const auto want = expected(family(p.list).list());
        // What a second-half slot holds after the second builder runs twice: the list, then the
        // list again.
        auto twice = want;
        twice.insert(twice.end(), want.begin(), want.end());

        // Filling every slot with list_1 first makes it visible that the first builder empties
        // slots 11–20 too, not only the ones it refills.
        form->load_user_assignable_register_1();  // another family's entries first
        (form.get()->*p.first)();
        for (int slot = 1; slot <= 20; ++slot)
            EXPECT_EQ(entries(form->slotParameterList(slot)), slot <= 10 ? want : std::vector<std::string>{})
                << slot;

        (form.get()->*p.second)();
        // Choices made after the second builder, to check that running it again neither resets
        // slot 11 nor touches slot 2.
        form->slotParameterList(11)->setCurrentIndex(5);
        form->slotParameterList(2)->setCurrentIndex(3);
        // Run again without the first: the second half holds the list twice,
        // keeps its choice, and the first half is untouched.
        (form.get()->*p.second)();
        for (int slot = 1; slot <= 20; ++slot)
            EXPECT_EQ(entries(form->slotParameterList(slot)), slot <= 10 ? want : twice) << slot;
        // Appending keeps the index chosen in slot 11, so 5 still points at the same entry of the
        // first copy.
        EXPECT_EQ(form->slotParameterList(11)->currentIndex(), 5);
        EXPECT_EQ(form->slotParameterList(2)->currentIndex(), 3);
    }
}
