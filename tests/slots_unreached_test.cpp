// The 260/280 "Normal 3x parameter" list and its builders, the
// address-to-position maps of every family against the register address
// tables they invert, and the selection setter of one slot's list.
#include "form1_fixture.h"
#include "link/address_tables.h"
#include "slots/combo_address_maps.h"
#include "slots/normal_3x_list_vq450.h"
#include "slots/slot_parameter_lists.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using slot_lists::ComboAddress;

// ---------------------------------------------------------------------------
// Pure: the list

TEST(Normal3xListVQ450, TextsAndAddresses)
{
    const auto list = slot_lists::normal_3X_list_VQ450();
    // The list holds 143 entries, one for each even address in the ranges checked below. The
    // positions in the cases table index straight into it.
    ASSERT_EQ(list.size(), 143u);
    struct Case
    {
        int position;
        const char *text;
    };
    // Each text ends in " - 0x" and the register address in hex, which itemAddress reads back.
    // Position 125 is 0x0114 (276) and position 126 jumps to 0x0E74 (3700), so list order follows
    // rising address and not contiguous ranges.
    const Case cases[] = {
        {0, "Voltage L1 (Voltage L12 for 3P3W) - 0x0000"},
        {40, "VAh - 0x0050"},
        {41, "kw imp demand - 0x0054"},
        {55, "Wh export  Overflow count - 0x0070"},
        {70, "Wh export  depending on update rate - 0x0092"},
        {109, "No. of interrupts - 0x00E6"},
        {110, "Phase indicate (0:Normal,1:Reverse,2:absent,3:error) - 0x00F2"},
        {125, "RTC Complete time (HH.MM 24 hour format) - 0x0114"},
        {126, "Relay1 Output Status - 0x0E74"},
        {134, "Health Status of 3 Phase Load  - 0x0E94"},
        {142, "Digital Input 4 Status - 0x0EB4"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(list[std::size_t(c.position)], c.text) << "position " << c.position;

    // Every even address of these ranges, in rising order, and no other.
    const int ranges[][2] = {{0, 80},      {84, 126},    {132, 164},   {168, 196},  {200, 220},
                             {224, 230},   {242, 242},   {248, 276},   {3700, 3702}, {3708, 3710},
                             {3716, 3718}, {3724, 3726}, {3732, 3736}, {3742, 3744}, {3758, 3764}};
    // The range {0, 80} gives 41 addresses for positions 0 to 40, so position 41 is 84 (0x0054),
    // as the case above says. Position 109 is 230 (0x00E6) and the lone 242 is position 110. The
    // fifteen ranges add up to exactly 143.
    std::vector<int> expected;
    for (const auto &r : ranges)
        for (int a = r[0]; a <= r[1]; a += 2)
            expected.push_back(a);
    std::vector<int> actual;
    int doubleBlanks = 0;
    for (const char *item : list) {
        actual.push_back(slot_lists::itemAddress(item));
        // The texts are matched verbatim, doubled blanks included. Positions 55, 70 and 134 each
        // contain one, so a total of 3 means they are the only ones.
        doubleBlanks += std::string(item).find("  ") != std::string::npos;
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(doubleBlanks, 3);
}

// ---------------------------------------------------------------------------
// Pure: the maps

TEST(ComboAddressMaps, SizesAndBoundaries)
{
    // Index t here is the same map index that MapCase uses. For t below 5 it also pairs with the
    // type codes of the inversion test.
    const auto tables = slot_lists::comboAddressTables();
    ASSERT_EQ(tables.size(), 6u);
    const std::size_t sizes[] = {69, 80, 110, 134, 137, 143};
    // The sixth map ends at 3764, the last address of the list, while the others stop at 230, 268
    // or 366.
    const int lastAddress[] = {230, 230, 268, 268, 366, 3764};
    for (std::size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(tables[t].name);
        const auto entries = tables[t].entries();
        ASSERT_EQ(entries.size(), sizes[t]);
        EXPECT_EQ(entries.back().address, lastAddress[t]);
        // Address 0 is a key of every map: position 0, row 1, column 2.
        const ComboAddress zero = tables[t].lookup(0);
        EXPECT_TRUE(zero.found);
        EXPECT_EQ(zero.position, 0);
        EXPECT_EQ(zero.row, 1);
        EXPECT_EQ(zero.column, 2);
        // One-to-one: positions 0 .. N - 1, each once.
        std::set<int> positions;
        for (const auto &e : entries)
            positions.insert(e.position);
        EXPECT_EQ(positions.size(), sizes[t]);
        EXPECT_EQ(*positions.rbegin(), int(sizes[t]) - 1);
    }
}

// Position is compared even on a miss, so a miss must report position 0. Row and column are
// compared only when found is true.
struct MapCase
{
    int map; // index into comboAddressTables()
    int address;
    bool found;
    int position;
    int row;
    int column;
};

TEST(ComboAddressMaps, Cases)
{
    // The misses cover odd addresses, gaps inside a family (82 lies between positions 40 and 41 of
    // map 5, and 240, 278 and 3704 are skipped too), negatives, and values past the last key. The
    // last three cases would alias keys if narrowed: 256 and 486 become 0 and 230 as a uint8_t,
    // and 65536 becomes 0 as an int16_t. They must still miss.
    const MapCase cases[] = {
        {0, 0, true, 0, 1, 2},       {0, 1, false, 0, 0, 0},      {0, 255, false, 0, 0, 0},
        {0, 230, true, 68, 15, 10},  {0, 54, true, 27, 1, 6},     {0, 92, false, 0, 0, 0},
        {1, 116, true, 54, 1, 10},   {1, 230, true, 79, 26, 10},
        {2, 84, true, 41, 43, 2},    {2, 268, true, 109, 35, 10}, {2, 82, false, 0, 0, 0},
        {3, 200, true, 100, 1, 10},  {3, 268, true, 133, 35, 10}, {3, 270, false, 0, 0, 0},
        {4, 280, true, 114, 1, 10},  {4, 366, true, 136, 44, 10}, {4, -2, false, 0, 0, 0},
        {5, 80, true, 40, 41, 2},    {5, 84, true, 41, 43, 2},    {5, 118, true, 58, 60, 2},
        {5, 120, true, 59, 1, 6},    {5, 230, true, 109, 56, 6},  {5, 242, true, 110, 2, 10},
        {5, 276, true, 125, 19, 10}, {5, 3700, true, 126, 21, 10}, {5, 3764, true, 142, 53, 10},
        {5, 82, false, 0, 0, 0},     {5, 240, false, 0, 0, 0},    {5, 278, false, 0, 0, 0},
        {5, 3704, false, 0, 0, 0},   {5, -2, false, 0, 0, 0},     {5, 3701, false, 0, 0, 0},
        // Outside the argument's type.
        {0, 256, false, 0, 0, 0},    {0, 256 + 230, false, 0, 0, 0},
        {5, 65536, false, 0, 0, 0},
    };
    const auto tables = slot_lists::comboAddressTables();
    for (const MapCase &c : cases) {
        SCOPED_TRACE(testing::Message() << tables[std::size_t(c.map)].name << "(" << c.address << ")");
        const ComboAddress hit = tables[std::size_t(c.map)].lookup(c.address);
        EXPECT_EQ(hit.found, c.found);
        EXPECT_EQ(hit.position, c.position);
        if (c.found) {
            EXPECT_EQ(hit.row, c.row);
            EXPECT_EQ(hit.column, c.column);
        }
    }
}

// The first five maps are the exact inverses of the register address tables:
// forward then back gives the key and the same cell, and the maps have no
// other keys.
TEST(ComboAddressMaps, InvertTheRegisterAddressTables)
{
    // These are the type codes whose forward tables correspond to maps 0 to 4, in that order.
    const int typeCodes[] = {40, 140, 100, 120, 200};
    const auto tables = slot_lists::comboAddressTables();
    for (int t = 0; t < 5; ++t) {
        const meter_link::AddressTable *forward = meter_link::addressTableFor(typeCodes[t]);
        ASSERT_NE(forward, nullptr);
        SCOPED_TRACE(forward->name);
        // Equal sizes plus the round trip below mean each key's address maps back to that key
        // alone, so no two keys share an address.
        ASSERT_EQ(forward->keyCount, int(tables[std::size_t(t)].entries().size()));
        std::set<int> addresses;
        for (int key = 0; key < forward->keyCount; ++key) {
            const meter_link::RegisterCell cell = forward->lookup(key);
            ASSERT_TRUE(cell.found);
            addresses.insert(cell.address);
            const ComboAddress back = tables[std::size_t(t)].lookup(cell.address);
            EXPECT_TRUE(back.found) << "key " << key;
            EXPECT_EQ(back.position, key);
            EXPECT_EQ(back.row, cell.row) << "key " << key;
            EXPECT_EQ(back.column, cell.column) << "key " << key;
        }
        // The sweep covers every address these five maps hold (the largest is 366) and some
        // negatives. Any key that is not a forward address fails here.
        for (int a = -4; a <= 4000; ++a)
            if (!addresses.count(a))
                ASSERT_FALSE(tables[std::size_t(t)].lookup(a).found) << "address " << a;
    }
}

// The 260/280 map: the address in entry p of the list gives p back, and the
// cell is the one the 3x page of those type codes shows that register in.
TEST(ComboAddressMaps, Vq450MapFollowsTheListAndThePage)
{
    const auto list = slot_lists::normal_3X_list_VQ450();
    // The page of type code 260 supplies the row and column that the map must report for each list
    // address.
    const meter_link::AddressTable *page = meter_link::addressTableFor(260);
    ASSERT_NE(page, nullptr);
    for (std::size_t p = 0; p < list.size(); ++p) {
        const int address = slot_lists::itemAddress(list[p]);
        // The wrapper takes int16_t, and every list address, up to 3764, fits without wrapping.
        const ComboAddress hit = slot_lists::get_3x_combo_address_VQ450(int16_t(address));
        EXPECT_TRUE(hit.found) << list[p];
        EXPECT_EQ(hit.position, int(p)) << list[p];
        int cells = 0;
        for (int key = 0; key < page->keyCount; ++key) {
            const meter_link::RegisterCell cell = page->lookup(key);
            if (cell.found && cell.address == address) {
                ++cells;
                EXPECT_EQ(hit.row, cell.row) << list[p];
                EXPECT_EQ(hit.column, cell.column) << list[p];
            }
        }
        // Exactly one page cell per address, so the expected row and column are unambiguous.
        EXPECT_EQ(cells, 1) << list[p];
    }
    int keys = 0;
    // 143 hits in the sweep, one per list entry, mean the map has no keys in that span other than
    // the list's addresses.
    for (int a = -4; a <= 4000; ++a)
        keys += slot_lists::get_3x_combo_address_VQ450(int16_t(a)).found;
    EXPECT_EQ(keys, 143);
}

// ---------------------------------------------------------------------------
// Window

class UnreachedSlotsTest : public Form1Fixture
{
protected:
    // Slots are numbered from 1 to 20 here.
    QComboBox *slotList(int slot) { return form->slotParameterList(slot); }

    void fill(int slot, int entries)
    {
        for (int i = 0; i < entries; ++i)
            slotList(slot)->addItem(QStringLiteral("slot %1 entry %2").arg(slot).arg(i));
        // fill appends without clearing, then drops the selection. A later selection can therefore
        // only come from the code under test.
        slotList(slot)->setCurrentIndex(-1); // as the slot editor leaves its lists
    }

    QStringList entries(int slot)
    {
        QStringList e;
        for (int i = 0; i < slotList(slot)->count(); ++i)
            e << slotList(slot)->itemText(i);
        return e;
    }

    // The expected window texts, read as Latin-1, in list order.
    static QStringList normalList()
    {
        QStringList e;
        for (const char *item : slot_lists::normal_3X_list_VQ450())
            e << QString::fromLatin1(item);
        return e;
    }
};

TEST_F(UnreachedSlotsTest, Slot1ListEmptiedAndRefilled)
{
    // Any argument other than 1 empties slot 1 and leaves it with no selection. The slot is
    // refilled each time so every value starts from ten entries.
    for (int u1 : {0, 2, 255}) {
        SCOPED_TRACE(u1);
        fill(1, 10);
        form->load_Combo_normal_3X_VQ450(uint8_t(u1));
        EXPECT_EQ(slotList(1)->count(), 0);
        EXPECT_EQ(slotList(1)->currentIndex(), -1);
    }
    fill(1, 10);
    fill(2, 3);
    // Slot 1 held 10 entries before this call. Matching the list exactly shows old entries are
    // cleared first, and the second call does not duplicate the list. Slot 2 and slots 3 to 20 are
    // untouched.
    form->load_Combo_normal_3X_VQ450(1);
    EXPECT_EQ(entries(1), normalList());
    EXPECT_EQ(entries(1).first(), "Voltage L1 (Voltage L12 for 3P3W) - 0x0000");
    EXPECT_EQ(entries(1).last(), "Digital Input 4 Status - 0x0EB4");
    form->load_Combo_normal_3X_VQ450(1);
    EXPECT_EQ(entries(1), normalList());
    EXPECT_EQ(slotList(2)->count(), 3);
    for (int slot = 3; slot <= 20; ++slot)
        EXPECT_EQ(slotList(slot)->count(), 0) << slot;
}

TEST_F(UnreachedSlotsTest, Slots13To20GetTheListAppended)
{
    for (int slot = 1; slot <= 12; ++slot)
        fill(slot, 2);
    fill(15, 4);
    // Unlike the slot 1 loader, this one appends to slots 13 to 20 without clearing. Slot 15 keeps
    // its four entries in front, and slots 1 to 12 keep their two.
    form->load__VQ450_1();
    for (int slot = 1; slot <= 12; ++slot)
        EXPECT_EQ(slotList(slot)->count(), 2) << slot;
    for (int slot = 13; slot <= 20; ++slot) {
        SCOPED_TRACE(slot);
        QStringList expected;
        if (slot == 15)
            expected << "slot 15 entry 0" << "slot 15 entry 1" << "slot 15 entry 2" << "slot 15 entry 3";
        expected << normalList();
        EXPECT_EQ(entries(slot), expected);
        // expected.size() - 143 is the number of entries ahead of the list: 4 for slot 15, so list
        // position 134 is index 138, and 0 for the other slots.
        EXPECT_EQ(slotList(slot)->itemText(expected.size() - 143 + 134),
                  "Health Status of 3 Phase Load  - 0x0E94");
    }
    form->load__VQ450_1();
    // A second call appends another copy, giving 286 entries, and still leaves no selection.
    EXPECT_EQ(entries(20), normalList() + normalList());
    EXPECT_EQ(slotList(20)->currentIndex(), -1);
}

TEST_F(UnreachedSlotsTest, MapsPointTheDisplayCellOnAHitOnly)
{
    // These values are ones no map writes, so they show whether a lookup touched the display cell.
    st().display_row = 7;
    st().display_column = 99;
    // Misses return 0 and leave the cell alone. Address 0 also returns 0 but writes row 1, column
    // 2, so only the cell tells position 0 apart from a miss.
    EXPECT_EQ(form->get_3x_combo_address(1), 0);
    EXPECT_EQ(form->get_3x_combo_address(255), 0);
    EXPECT_EQ(form->get_3x_combo_address_VQ450(-2), 0);
    EXPECT_EQ(form->get_3x_combo_address_1(3), 0);
    EXPECT_EQ(st().display_row, 7);
    EXPECT_EQ(st().display_column, 99);

    EXPECT_EQ(form->get_3x_combo_address(0), 0);
    EXPECT_EQ(st().display_row, 1);
    EXPECT_EQ(st().display_column, 2);

    struct Case
    {
        // Each wrapper narrows the address to its own argument type. Every chosen address fits
        // that type.
        int (*call)(Form1 &, int);
        int address;
        int position;
        int row;
        int column;
    };
    const Case cases[] = {
        {[](Form1 &f, int a) { return int(f.get_3x_combo_address(uint8_t(a))); }, 230, 68, 15, 10},
        {[](Form1 &f, int a) { return int(f.get_3x_combo_address_NewHN(uint8_t(a))); }, 116, 54, 1, 10},
        {[](Form1 &f, int a) { return int(f.get_3x_combo_address_1(int16_t(a))); }, 84, 41, 43, 2},
        {[](Form1 &f, int a) { return int(f.get_3x_combo_address_2(int16_t(a))); }, 268, 133, 35, 10},
        {[](Form1 &f, int a) { return int(f.get_3x_combo_address_VQXX(int16_t(a))); }, 280, 114, 1, 10},
        {[](Form1 &f, int a) { return int(f.get_3x_combo_address_VQ450(int16_t(a))); }, 3764, 142, 53, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        // Clearing the cell before each call makes a missing write visible.
        st().display_row = 0;
        st().display_column = 0;
        EXPECT_EQ(c.call(*form, c.address), c.position);
        EXPECT_EQ(st().display_row, c.row);
        EXPECT_EQ(st().display_column, c.column);
    }
}

TEST_F(UnreachedSlotsTest, SelectionSetter)
{
    // Three entries in every slot, none selected.
    for (int slot = 1; slot <= 20; ++slot)
        fill(slot, 3);
    // combo_value is the position the setter applies, and it starts at 0.
    EXPECT_EQ(st().combo_value, 0);

    // The argument is a 0-based slot index: 0 selects in slot 1, 12 in slot 13, 19 in slot 20. The
    // return is 0 each time, and repeating a call keeps the selection.
    EXPECT_EQ(form->combo_assignement(0), 0);
    EXPECT_EQ(slotList(1)->currentIndex(), 0);
    EXPECT_EQ(slotList(1)->currentText(), "slot 1 entry 0");
    EXPECT_EQ(form->combo_assignement(0), 0);
    EXPECT_EQ(slotList(1)->currentIndex(), 0);

    EXPECT_EQ(form->combo_assignement(12), 0);
    EXPECT_EQ(form->combo_assignement(19), 0);
    for (int slot = 1; slot <= 20; ++slot)
        EXPECT_EQ(slotList(slot)->currentIndex(), slot == 1 || slot == 13 || slot == 20 ? 0 : -1)
            << slot;

    st().combo_value = 2;
    EXPECT_EQ(form->combo_assignement(12), 0);
    EXPECT_EQ(slotList(13)->currentText(), "slot 13 entry 2");

    // Nothing beyond slot 20.
    for (int x1 : {20, 255})
        EXPECT_EQ(form->combo_assignement(uint8_t(x1)), 0);
    for (int slot = 2; slot <= 20; ++slot)
        if (slot != 13 && slot != 20)
            EXPECT_EQ(slotList(slot)->currentIndex(), -1) << slot;

    // A position the list does not hold leaves it as it was.
    st().combo_value = 3;
    // Position 3 is past slot 13's three entries, so index 2 stays. On the emptied slot 5,
    // position 0 likewise selects nothing, and no message is raised for either case.
    EXPECT_EQ(form->combo_assignement(12), 0);
    EXPECT_EQ(slotList(13)->currentIndex(), 2);
    st().combo_value = 0;
    slotList(5)->clear();
    EXPECT_EQ(form->combo_assignement(4), 0);
    EXPECT_EQ(slotList(5)->count(), 0);
    EXPECT_EQ(slotList(5)->currentIndex(), -1);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(UnreachedSlotsTest, SelectionOfTheNormalListInSlot1)
{
    // After the slot 1 refill, position 0 selects the first text of the list.
    form->load_Combo_normal_3X_VQ450(1);
    form->combo_assignement(0);
    EXPECT_EQ(slotList(1)->currentText(), "Voltage L1 (Voltage L12 for 3P3W) - 0x0000");
}

} // namespace
