// Register address tables of the 3x pages.
#include "link/address_tables.h"
#include "link/poll_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

using namespace meter_link;

namespace {

// One expected lookup: the function whose table is asked, the key, and the cell that must come
// back. A row of 0 means the key must not be found; the address must then be 0 as well, and row
// and column are not compared.
struct Expect {
    const char *function;
    int key;
    int address, row, column;  // address 0 and row 0: not found
};

// Reaches each table through addressTableFor with one type code of its family. The cases therefore
// test the table behind each function name, and the named functions themselves are checked at the
// end of KnownCells. An unknown name records a failure and returns an empty RegisterCell.
RegisterCell lookup(const std::string &function, int key)
{
    const std::pair<const char *, int> codes[] = {
        {"get_3x_register_address", 40},      {"get_3x_register_address_NewHN", 140},
        {"get_3x_register_address_1", 100},   {"get_3x_register_address_2", 120},
        {"get_3x_register_address_VQXX", 200}, {"get_3x_register_address_VQ450", 280},
    };
    for (const auto &[name, code] : codes)
        if (function == name)
            return addressTableFor(code)->lookup(key);
    ADD_FAILURE() << "no table " << function;
    return {};
}

} // namespace

TEST(AddressTables, KnownCells)
{
    // The cases sit at family edges. With 27 rows per column group in the 40/80 table, key 26
    // fills row 27 of column 2, and key 27 starts column 6 at row 1. The VQ450 table jumps from
    // address 278 at key 139 to 3700 at key 140. Each family's key count (69, 80, 110, 134, 137,
    // 180) and -1 fall outside the table.
    const Expect cases[] = {
        {"get_3x_register_address", 26, 52, 27, 2},
        {"get_3x_register_address", 27, 54, 1, 6},
        {"get_3x_register_address", 35, 70, 9, 6},
        {"get_3x_register_address", 45, 90, 19, 6},
        {"get_3x_register_address", 46, 100, 20, 6},
        {"get_3x_register_address", 68, 230, 15, 10},
        {"get_3x_register_address", 69, 0, 0, 0},
        {"get_3x_register_address_NewHN", 54, 116, 1, 10},
        {"get_3x_register_address_NewHN", 79, 230, 26, 10},
        {"get_3x_register_address_NewHN", 80, 0, 0, 0},
        {"get_3x_register_address_1", 41, 84, 43, 2},
        {"get_3x_register_address_1", 106, 254, 28, 10},
        {"get_3x_register_address_1", 109, 268, 35, 10},
        {"get_3x_register_address_1", -1, 0, 0, 0},
        {"get_3x_register_address_1", 110, 0, 0, 0},
        {"get_3x_register_address_2", 111, 224, 13, 10},
        {"get_3x_register_address_2", 134, 0, 0, 0},
        {"get_3x_register_address_VQXX", 89, 200, 31, 6},
        {"get_3x_register_address_VQXX", 104, 250, 56, 6},
        {"get_3x_register_address_VQXX", 114, 280, 1, 10},
        {"get_3x_register_address_VQXX", 136, 366, 44, 10},
        {"get_3x_register_address_VQXX", 137, 0, 0, 0},
        {"get_3x_register_address_VQ450", 60, 120, 1, 6},
        {"get_3x_register_address_VQ450", 88, 176, 29, 6},
        {"get_3x_register_address_VQ450", 89, 178, 30, 6},
        {"get_3x_register_address_VQ450", 139, 278, 20, 10},
        {"get_3x_register_address_VQ450", 140, 3700, 21, 10},
        {"get_3x_register_address_VQ450", 172, 3764, 53, 10},
        {"get_3x_register_address_VQ450", 179, 3778, 60, 10},
        {"get_3x_register_address_VQ450", 180, 0, 0, 0},
        {"get_3x_register_address_VQ450", -1, 0, 0, 0},
    };
    for (const Expect &e : cases) {
        const RegisterCell c = lookup(e.function, e.key);
        SCOPED_TRACE(std::string(e.function) + "(" + std::to_string(e.key) + ")");
        // found must agree with the expected row, and the address is compared in both cases, so a
        // miss has to report address 0.
        EXPECT_EQ(c.found, e.row != 0);
        EXPECT_EQ(c.address, e.address);
        if (e.row != 0) {
            EXPECT_EQ(c.row, e.row);
            EXPECT_EQ(c.column, e.column);
        }
    }
    // The named functions themselves.
    EXPECT_EQ(get_3x_register_address(35).address, 70);
    // The named free functions must agree with the table lookups; 255 and -32768 lie outside every
    // key range.
    EXPECT_EQ(get_3x_register_address_VQ450(140).address, 3700);
    EXPECT_FALSE(get_3x_register_address_VQ450(180).found);
    EXPECT_FALSE(get_3x_register_address(255).found);
    EXPECT_FALSE(get_3x_register_address_2(-32768).found);
}

// Eleven type codes share six tables, and each table's name must equal the function it stands for.
// Codes between families (60, 160) and codes outside them (0, 300) have no table.
TEST(AddressTables, FamiliesByTypeCode)
{
    const std::pair<int, const char *> cases[] = {
        {40, "get_3x_register_address"},        {80, "get_3x_register_address"},
        {140, "get_3x_register_address_NewHN"}, {180, "get_3x_register_address_NewHN"},
        {100, "get_3x_register_address_1"},     {120, "get_3x_register_address_2"},
        {200, "get_3x_register_address_VQXX"},  {220, "get_3x_register_address_VQXX"},
        {240, "get_3x_register_address_VQXX"},  {260, "get_3x_register_address_VQ450"},
        {280, "get_3x_register_address_VQ450"},
    };
    for (const auto &[code, name] : cases) {
        const AddressTable *t = addressTableFor(code);
        // ASSERT rather than EXPECT, because t is dereferenced on the next line.
        ASSERT_NE(t, nullptr) << code;
        EXPECT_STREQ(t->name, name);
    }
    for (int code : {0, 60, 160, 300})
        EXPECT_EQ(addressTableFor(code), nullptr) << code;
}

// Every key of a table names a distinct cell of its page; addresses are even
// and rise with the key; keys outside the table are not found.
TEST(AddressTables, TablesAreWellFormed)
{
    // One code per table, with how many keys the table answers and how many rows a column group
    // holds before the next column starts.
    const std::tuple<int, int, int> families[] = {// code, keys, rows per column group
                                                  {40, 69, 27},   {140, 80, 27},  {100, 110, 50},
                                                  {120, 134, 50}, {200, 137, 70}, {260, 180, 60}};
    for (const auto &[code, keys, rows] : families) {
        const AddressTable *t = addressTableFor(code);
        ASSERT_NE(t, nullptr);
        SCOPED_TRACE(t->name);
        EXPECT_EQ(t->keyCount, keys);
        EXPECT_EQ(t->rowsPerColumn, rows);
        std::set<std::pair<int, int>> cells;
        // Starts below 0 so that key 0, at address 0, passes the strictly-greater check.
        int previous = -2;
        for (int key = 0; key < keys; ++key) {
            const RegisterCell c = t->lookup(key);
            ASSERT_TRUE(c.found) << key;
            EXPECT_EQ(c.address % 2, 0) << key;
            EXPECT_GT(c.address, previous) << key;
            previous = c.address;
            EXPECT_TRUE(c.column == 2 || c.column == 6 || c.column == 10) << key;
            EXPECT_GE(c.row, 1) << key;
            EXPECT_LE(c.row, rows) << key;
            // No two keys may land on the same column and row; insert reports false for a pair
            // already seen.
            EXPECT_TRUE(cells.insert({c.column, c.row}).second) << "cell reused by key " << key;
        }
        EXPECT_EQ(t->lookup(0).address, 0);
        EXPECT_EQ(t->lookup(0).row, 1);
        EXPECT_EQ(t->lookup(0).column, 2);
        // keys itself is the first key past the end; 255, 256 and 100000 check that no large key
        // lands back inside the table.
        for (int key : {-1, keys, 255, 256, 100000}) {
            const RegisterCell c = t->lookup(key);
            EXPECT_FALSE(c.found) << key;
            EXPECT_EQ(c.address, 0) << key;
        }
    }
    // 260/280: the labels 30001-30279, then from 33701.
    for (int key = 0; key < 180; ++key) {
        // Adding the address to 30001 gives the register's label. Key 0 at address 0 is 30001, key
        // 139 at 278 is 30279, key 140 at 3700 is 33701, and key 179 at 3778 is 33779, so no label
        // falls between the two ranges.
        const int label = 30001 + get_3x_register_address_VQ450(static_cast<std::int16_t>(key)).address;
        EXPECT_TRUE((label >= 30001 && label <= 30279) || (label >= 33701 && label <= 33779)) << key;
    }
}

// The 3x poll tables deliver each register into the cell that the family's
// address table gives for it, and every key's register is polled.
TEST(AddressTables, AgreeWithThe3xPollTables)
{
    // Every code, not one per table, because pollTable takes the type code itself.
    for (int code : {40, 80, 100, 120, 140, 180, 200, 220, 240, 260, 280}) {
        const AddressTable *t = addressTableFor(code);
        ASSERT_NE(t, nullptr);
        SCOPED_TRACE(std::string(t->name) + " " + std::to_string(code));
        // Maps each key's address to its cell. The addresses are distinct, because
        // TablesAreWellFormed shows them rising.
        std::map<int, RegisterCell> byAddress;
        for (int key = 0; key < t->keyCount; ++key) {
            const RegisterCell c = t->lookup(key);
            byAddress[c.address] = c;
        }
        std::set<int> polled;
        int values = 0;
        for (const PollStep &s : pollTable(PolledPage::Page3x, code)) {
            if (s.endOfCycle)
                continue;
            // Value v of a step is the register at s.start + 2v and belongs in row s.firstRow + v
            // of s.column; in the 40/80 table, address 54 must arrive in column 6, row 1. values
            // counts every register read, listed or not.
            for (int v = 0; v < s.valueCount(); ++v, ++values) {
                const int address = s.start + 2 * v;
                const auto it = byAddress.find(address);
                if (it == byAddress.end())
                    continue;  // a register the family's list does not name
                polled.insert(address);
                EXPECT_EQ(it->second.row, s.firstRow + v) << address;
                EXPECT_EQ(it->second.column, s.column) << address;
            }
        }
        // 260/280: keys 173 to 179 are page cells without a register.
        const int unpolledKeys = code >= 260 ? 7 : 0;
        // polled is a set of addresses, so this proves each key's register is read at least once,
        // however often it repeats.
        EXPECT_EQ(static_cast<int>(polled.size()), t->keyCount - unpolledKeys);
        // For the 27- and 60-row tables, the number of registers read must also equal the keys
        // polled, so those pages read nothing beyond their listed registers; the 50- and 70-row
        // pages may read extra ones.
        if (t->rowsPerColumn != 50 && t->rowsPerColumn != 70)  // pages keyed by cell
            EXPECT_EQ(values, t->keyCount - unpolledKeys);
    }
}
