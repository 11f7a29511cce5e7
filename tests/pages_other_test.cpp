// The measured-value pages of type codes 40 to 240: catalogues, column
// layouts, the list builders, their agreement with the poll, placement and
// register address tables of the meter link, and the Form1 builders.
#include "form1_fixture.h"
#include "link/address_tables.h"
#include "link/placement_tables.h"
#include "link/poll_tables.h"
#include "pages/page_catalogue.h"
#include "pages/page_layout.h"

#include <QHeaderView>
#include <QMap>
#include <QSet>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using meter_link::PolledPage;

// ---------------------------------------------------------------------------
// Catalogues (pure)

enum Page { P40_80, P140_180, P100, P120, P200, PHarm, PEnergy, PageCount };

// Describes one page under test: which catalogue and builder it uses, the shape the built list
// must have, and how catalogue entries map to register addresses. The info() table below fills one
// of these per value of Page.
struct PageInfo
{
    const char *name;
    // Returns the page's catalogue by reference. The tests compare this address with
    // page_catalogue_3x_for() to check that a type code resolves to this very catalogue.
    const PageCatalogue &(*catalogue)();
    // Lays the page out into the given list and reports success. The NullList test expects false
    // when the list is null.
    bool (*build)(QTreeWidget *);
    // Row count of both the catalogue and the built list, and the row limit that
    // meter_link::pageRowLimit must report for this page.
    int rows;
    int groups;
    int entries;
    // Either 11 (three groups of register, parameter and value, separated by two spacer columns)
    // or 8 (the two-group energy layout). The tests pick the column layout from this number.
    int columns;
    // Blocks of consecutive values: entries first..last start at wire address.
    std::vector<std::array<int, 3>> blocks;
    int typeCode;     // one type code that has the page
    // The meter link's name for this page. It is passed to pollTable, pageRowLimit and
    // replyPlacement when checking that the poll fills this page's cells.
    PolledPage polled;
};

// The two-argument build_long_energy also empties a second list, as
// EnergyBuildEmptiesTheMinMaxOldList shows. This wrapper gives the energy page the one-argument
// shape of PageInfo::build.
bool buildEnergyAlone(QTreeWidget *l) { return build_long_energy(l); }

// The table is indexed by Page, so its rows must stay in the enum's order. With blocks {47, 50,
// 100}, for example, entry 47 carries label 30101 and entry 50 carries 30107.
const PageInfo &info(Page p)
{
    // A function-local static, built once on the first call and shared by every test in this file.
    static const PageInfo pages[PageCount] = {
        {"3x 40/80", page_catalogue_3x_40_80, build_3x, 27, 3, 69, 11,
         {{1, 46, 0}, {47, 50, 100}, {51, 52, 132}, {53, 54, 140}, {55, 65, 200}, {66, 69, 224}},
         40, PolledPage::Page3x},
        {"3x 140/180", page_catalogue_3x_New_HN, build_3x_New_HN, 27, 3, 80, 11,
         {{1, 46, 0}, {47, 54, 100}, {55, 56, 116}, {57, 58, 132}, {59, 65, 140}, {66, 76, 200},
          {77, 80, 224}},
         140, PolledPage::Page3x},
        {"3x 100", page_catalogue_3x_1, build_3x_1, 50, 3, 135, 11, {{1, 135, 0}}, 100,
         PolledPage::Page3x},
        {"3x 120", page_catalogue_3x_2, build_3x_2, 50, 3, 135, 11, {{1, 135, 0}}, 120,
         PolledPage::Page3x},
        {"3x 200/220/240", page_catalogue_3x_VQ4XX, build_3x_VQ4XX, 70, 3, 184, 11, {{1, 184, 0}},
         200, PolledPage::Page3x},
        {"harmonics 200/220/240", page_catalogue_Ind_Har, build_Ind_Har, 62, 3, 186, 11,
         {{1, 62, 400}, {63, 124, 528}, {125, 186, 656}}, 200, PolledPage::Harmonics},
        {"energy 200/220/240", page_catalogue_long_energy, buildEnergyAlone, 20, 2, 34, 8,
         {{1, 34, 800}}, 200, PolledPage::Energy},
    };
    return pages[p];
}

// Checks each catalogue's row and group counts and its entry count. It also checks that every
// entry's label equals 30001 plus the block's wire address plus two per entry into the block.
TEST(OtherPageCatalogue, ShapeAndRegisterLabels)
{
    for (int p = 0; p < PageCount; ++p) {
        const PageInfo &s = info(Page(p));
        SCOPED_TRACE(s.name);
        const PageCatalogue &c = s.catalogue();
        EXPECT_EQ(c.rows, s.rows);
        EXPECT_EQ(c.groups, s.groups);
        EXPECT_FALSE(c.blankPastEnd);
        ASSERT_EQ(int(c.entries.size()), s.entries);
        int covered = 0;
        // The blocks of each page are listed back to back from entry 1. So when the covered count
        // equals the entry count, every entry has been checked exactly once.
        for (const auto &[first, last, wire] : s.blocks) {
            for (int e = first; e <= last; ++e)
                EXPECT_EQ(c.entries[std::size_t(e - 1)].label, QString::number(30001 + wire + 2 * (e - first)))
                    << "entry " << e;
            covered += last - first + 1;
        }
        EXPECT_EQ(covered, s.entries);
    }
}

// Rows of a group whose name is "-", and the number of named cells per group.
struct DashCase
{
    // Each page's rows whose name is "-", kept separately for each of the three groups, together
    // with the count of real names in each group.
    Page page;
    std::vector<int> dashRows[3];
    // For every page, the named counts plus the dash rows add up to the catalogue's entries. For
    // 40/80 that is 27 + 27 + 15 = 69 with no dashes.
    int named[3];
};

// Returns the inclusive run first..last. range(45, 50) gives six rows, and a first past last gives
// an empty vector.
std::vector<int> range(int first, int last)
{
    std::vector<int> v;
    for (int r = first; r <= last; ++r)
        v.push_back(r);
    return v;
}

// Concatenates the parts in order, so a mix of single rows and ranges reads as one ascending list.
std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> v;
    for (const auto &p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Shared by two tests. UnnamedRowsAndNamedCellsOfThe3xPages looks up the 3x pages' entries here by
// page.
const std::vector<DashCase> &dashCases()
{
    static const std::vector<DashCase> cases = {
        {P40_80, {{}, {}, {}}, {27, 27, 15}},
        {P140_180, {{}, {}, {}}, {27, 27, 26}},
        {P100,
         {{42},
          join({{15, 16, 20, 28, 34}, range(45, 50)}),
          join({{12}, range(17, 23), {27}, range(29, 31), {33}})},
         {49, 39, 22}},
        {P120, {{}, {}, {12}}, {50, 50, 34}},
        {P200,
         {{42, 65, 66},
          join({{8, 14}, range(25, 30), {42}, range(47, 55), {57}, range(59, 61), {63}}),
          join({range(2, 6), range(15, 26), {28}, range(30, 32)})},
         {67, 47, 23}},
        {PHarm, {{}, {}, {}}, {62, 62, 62}},
        {PEnergy, {{6, 12, 18}, {4}, {}}, {17, 13, 0}},
    };
    return cases;
}

// Walks each group row by row through cat.at(). Null means that group has no entry at that row,
// which happens past a shorter group's end. Every entry found must have a non-empty name.
TEST(OtherPageCatalogue, DashCellsAndNamedCounts)
{
    for (const auto &c : dashCases()) {
        const PageInfo &s = info(c.page);
        SCOPED_TRACE(s.name);
        const PageCatalogue &cat = s.catalogue();
        for (int g = 1; g <= 3; ++g) {
            std::vector<int> dashes;
            int named = 0;
            for (int r = 1; r <= cat.rows; ++r) {
                const PageEntry *e = cat.at(g, r);
                if (!e)
                    continue;
                EXPECT_FALSE(e->name.isEmpty()) << "group " << g << " row " << r;
                // The only placeholder these pages may use is "-". Any other name that
                // isPlaceholderName() flags fails the check in the loop below.
                if (e->name == "-")
                    dashes.push_back(r);
                else
                    ++named;
                // No other placeholder form on these pages.
                EXPECT_TRUE(e->name == "-" || !isPlaceholderName(e->name)) << g << "/" << r;
            }
            EXPECT_EQ(dashes, c.dashRows[g - 1]) << "group " << g;
            EXPECT_EQ(named, c.named[g - 1]) << "group " << g;
        }
    }
}

// Checks the lookups that work from a type code against the catalogue directly.
// page_catalogue_3x_for must give the family's catalogue, pageUnnamedRows must give its dash rows,
// and pageCellNamed must agree with at() on every cell.
TEST(OtherPageCatalogue, UnnamedRowsAndNamedCellsOfThe3xPages)
{
    struct Family { std::vector<int> codes; Page page; };
    const std::vector<Family> families = {
        {{40, 80}, P40_80}, {{140, 180}, P140_180}, {{100}, P100}, {{120}, P120}, {{200, 220, 240}, P200},
    };
    for (const auto &f : families) {
        // Picks this family's dash rows out of the shared table. The assert stops the test if a
        // family has no entry there.
        const DashCase *dc = nullptr;
        for (const auto &c : dashCases())
            if (c.page == f.page)
                dc = &c;
        ASSERT_NE(dc, nullptr);
        const PageCatalogue &cat = info(f.page).catalogue();
        for (int code : f.codes) {
            SCOPED_TRACE(code);
            EXPECT_EQ(page_catalogue_3x_for(code), &cat);
            for (int g = 1; g <= 3; ++g) {
                // Value columns are 2, 6 and 10, one per group. These are the only columns that
                // pageCellNamed and pageUnnamedRows answer for.
                const int column = pageValueCell(g);
                EXPECT_EQ(pageUnnamedRows(code, column), dc->dashRows[g - 1]) << "column " << column;
                // Runs from row 0 to one past the last row, so the rows just outside the catalogue
                // are also checked to be unnamed.
                for (int r = 0; r <= cat.rows + 1; ++r) {
                    const PageEntry *e = cat.at(g, r);
                    EXPECT_EQ(pageCellNamed(code, r, column), e && e->name != "-") << g << "/" << r;
                }
            }
        }
    }
    // Edge rows: past a group's end, other columns, codes without pages.
    EXPECT_TRUE(pageCellNamed(40, 15, 10));
    EXPECT_FALSE(pageCellNamed(40, 16, 10));
    EXPECT_TRUE(pageCellNamed(140, 26, 10));
    EXPECT_FALSE(pageCellNamed(140, 27, 10));
    EXPECT_TRUE(pageCellNamed(100, 35, 10));
    EXPECT_FALSE(pageCellNamed(100, 36, 10));
    // Row 42 of group 1 on page 100 exists but is a dash, so it counts as unnamed.
    EXPECT_FALSE(pageCellNamed(100, 42, 2));
    EXPECT_TRUE(pageCellNamed(200, 44, 10));
    EXPECT_FALSE(pageCellNamed(200, 45, 10));
    EXPECT_FALSE(pageCellNamed(120, 12, 10));
    // Columns 1, 4 and 14 are not value columns, so even an existing row counts as unnamed there.
    EXPECT_FALSE(pageCellNamed(100, 1, 1));
    EXPECT_FALSE(pageCellNamed(100, 1, 4));
    EXPECT_FALSE(pageCellNamed(100, 1, 14));
    EXPECT_FALSE(pageCellNamed(100, 0, 2));
    EXPECT_FALSE(pageCellNamed(100, -3, 2));
    // Codes with no 3x catalogue give null. pageCellNamed then gives false, and pageUnnamedRows
    // gives an empty list.
    for (int code : {0, 1, 60, 160, 300, -40})
        EXPECT_EQ(page_catalogue_3x_for(code), nullptr) << code;
    EXPECT_FALSE(pageCellNamed(0, 1, 2));
    EXPECT_TRUE(pageUnnamedRows(0, 2).empty());
    EXPECT_TRUE(pageUnnamedRows(100, 3).empty());
    // 260/280 keep their own page; blanks count as placeholders there.
    EXPECT_EQ(page_catalogue_3x_for(280), &page_catalogue_3x_VQ440_50());
    EXPECT_FALSE(pageCellNamed(260, 20, 10)); // " "
    EXPECT_TRUE(pageCellNamed(260, 21, 10));
}

// Checks the first and last entries' names and that each of them occurs exactly once in its
// catalogue.
TEST(OtherPageCatalogue, FirstAndLastNamesStandOnce)
{
    struct Case { Page page; const char *first; const char *last; };
    const Case cases[] = {
        {P40_80, "Volts1", "No. Of Interrupts"},
        {P140_180, "Volts1", "No. Of Interrupts"},
        {P100, "Volts1", "Relay Output 2 Status"},
        {P120, "Volts1", "Relay Output 2 Status"},
        {P200, "Volts1", "Timer 2 No. of Cycles"},
        {PHarm, "VR Harmonic-1", "IB Harmonic-31"},
        {PEnergy, "Active Energy Import", "Old Appaent Energy"},
    };
    for (const auto &c : cases) {
        const PageCatalogue &cat = info(c.page).catalogue();
        SCOPED_TRACE(info(c.page).name);
        EXPECT_EQ(cat.entries.front().name, c.first);
        EXPECT_EQ(cat.entries.back().name, c.last);
        int firsts = 0, lasts = 0;
        for (const auto &e : cat.entries) {
            firsts += e.name == c.first;
            lasts += e.name == c.last;
        }
        EXPECT_EQ(firsts, 1);
        EXPECT_EQ(lasts, 1);
    }
    // "No. Of Interrupts" marks the end of the 40/80 and 140/180 pages only.
    for (Page p : {P100, P120, P200})
        for (const auto &e : info(p).catalogue().entries)
            EXPECT_NE(e.name, "No. Of Interrupts") << info(p).name;
}

// Labels are gathered in entry order for an exact, case-sensitive name, so "Wh export" and "Wh
// Export" are separate cases. An empty list means the name does not appear on that page.
TEST(OtherPageCatalogue, RepeatedNamesAreDistinctCells)
{
    struct Case { Page page; const char *name; QStringList labels; };
    const Case cases[] = {
        {P100, "Wh Import", {"30073", "30111"}},
        {P100, "Capacitive VARh", {"30077", "30119"}},
        {P100, "Wh export", {"30115"}},
        {P100, "Old Wh Import", {"30247"}},
        {P100, "Old Wh import", {"30171"}},
        {P120, "Wh Gen", {"30075", "30115", "30233"}},
        {P120, "VAh Gen", {"30083", "30131", "30235"}},
        {P120, "Old Wh Gen", {"30175", "30249"}},
        {P200, "Wh Import", {"30073", "30111"}},
        {P200, "Capacitive VARh", {"30077", "30119"}},
        {P200, "Inductive VARh", {"30079", "30123"}},
        {P200, "VAh", {"30081", "30127"}},
        {P200, "Wh export", {"30115"}},
        {P200, "Wh Export", {"30075"}},
        {P200, "Relay Output 2 Status", {"30269"}},
        {P200, "No. of Interruptions", {"30231"}},
        {P200, "No. Of Interrupts", {}},
    };
    for (const auto &c : cases) {
        QStringList labels;
        for (const auto &e : info(c.page).catalogue().entries)
            if (e.name == c.name)
                labels << e.label;
        EXPECT_EQ(labels, c.labels) << info(c.page).name << " " << c.name;
    }
}

// Each phase has 62 entries: odd entries are voltages and even ones are currents, both at harmonic
// (position + 1) / 2. Entry 19 gives VR Harmonic-10, entry 63 starts VY and entry 125 starts VB.
// Entries outside 1..186 give an empty name.
TEST(OtherPageCatalogue, HarmonicsNamesFollowTheRule)
{
    const std::vector<std::pair<int, QString>> cases = {
        {1, "VR Harmonic-1"},   {2, "IR Harmonic-1"},   {3, "VR Harmonic-2"},
        {19, "VR Harmonic-10"}, {61, "VR Harmonic-31"}, {62, "IR Harmonic-31"},
        {63, "VY Harmonic-1"},  {124, "IY Harmonic-31"}, {125, "VB Harmonic-1"},
        {186, "IB Harmonic-31"}, {187, ""}, {0, ""}, {-1, ""},
    };
    for (const auto &[entry, name] : cases)
        EXPECT_EQ(indHarEntryName(entry), name) << "entry " << entry;
}

// ---------------------------------------------------------------------------
// Column layouts (pure)

TEST(OtherPageColumns, TextsAndWidths)
{
    // The energy layout's header texts are the first eight of the three-group texts, ending on a
    // spacer.
    const QStringList three = {"Register", "Parameter", "Value", " ", "Register", "Parameter",
                               "Value", " ", "Register", "Parameter", "Value"};
    EXPECT_EQ(pageColumnTexts(kThreeGroupColumns_40_240), three);
    EXPECT_EQ(pageColumnTexts(kLongEnergyColumns_VQ4XX), three.mid(0, 8));

    // Widths are fractions of the list width. At 900, column 1 is 900/15 = 60 and column 3 is
    // 900/10 = 90, while the spacers are width/41.
    struct Case { const char *what; PageColumnLayout layout; double width; std::vector<double> expected; };
    const std::vector<Case> cases = {
        {"three groups, 900", kThreeGroupColumns_40_240, 900,
         {60, 120, 90, 900 / 41.0, 60, 900 / 7.0, 100, 900 / 41.0, 60, 900 / 6.6, 100}},
        {"three groups, 990", kThreeGroupColumns_40_240, 990,
         {66, 132, 99, 990 / 41.0, 66, 990 / 7.0, 110, 990 / 41.0, 66, 150, 110}},
        {"energy, 1200", kLongEnergyColumns_VQ4XX, 1200,
         {1200 / 14.0, 160, 120, 1200 / 51.0, 20, 1200 / 7.0, 1200 / 9.0, 1200 / 41.0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.layout.size(), c.expected.size());
        double total = 0;
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_DOUBLE_EQ(pageColumnWidth(c.width, c.layout[k]), c.expected[k]) << "column " << k + 1;
            total += pageColumnWidth(c.width, c.layout[k]);
        }
        // The eleven three-group fractions add up to about 0.9987 of the width. The energy
        // layout's eight add up to about 0.62, for example 1200/14 + 160 + 120 + ... ≈ 743.
        if (c.layout.size() == 11)
            EXPECT_NEAR(total / c.width, 0.9987, 0.0001);
        else
            EXPECT_NEAR(total / c.width, 0.62, 0.005);
    }
    // Spot values at 990 width: the spacer is 990/41 ≈ 24.15 and column 6 is 990/7 ≈ 141.43.
    EXPECT_NEAR(pageColumnWidth(990, kThreeGroupColumns_40_240[3]), 24.1, 0.05);
    EXPECT_NEAR(pageColumnWidth(990, kThreeGroupColumns_40_240[5]), 141.4, 0.05);
}

// The cases expect width/15 rounded half to even, then divided by 4 with truncation. For example,
// 1252.5 / 15 = 83.5 rounds to 84, and 84 / 4 = 21.
TEST(OtherPageColumns, EnergyRegisterColumnIsAQuarterOfTheRoundedFifteenth)
{
    // Column 5 of the energy layout is the one whose width follows the
    // quarter-of-the-rounded-fifteenth rule.
    const PageColumn &c5 = kLongEnergyColumns_VQ4XX[4];
    const std::vector<std::pair<double, double>> cases = {
        {1200, 20}, {1230, 20}, {1237.5, 20}, {1252.5, 21}, {1259, 21},
        {1267.5, 21}, // 84.5 goes to 84
        {1282.5, 21}, // 85.5 goes to 86, 86 \ 4 = 21
        {1290, 21},   // 86
        {1320, 22},   // 88
        {59, 1},      // 3.93 -> 4
        {52.5, 1},    // 3.5 goes to 4
        {0, 0},
    };
    for (const auto &[width, expected] : cases)
        EXPECT_EQ(pageColumnWidth(width, c5), expected) << "width " << width;
    // A width of 37.5 gives 2.5, which rounds down to 2, and 2 / 4 = 0. A width of -1230 gives
    // -82, which becomes -20 because division truncates toward zero.
    EXPECT_EQ(pageColumnWidth(37.5, c5), 0); // 2.5 goes to 2
    EXPECT_EQ(pageColumnWidth(-1230, c5), -20);
}

// ---------------------------------------------------------------------------
// Page lists

std::unique_ptr<QTreeWidget> newList(int width)
{
    // A list prepared the way the application prepares its page lists. Its width matters because
    // the builders size the columns from it.
    auto l = std::make_unique<QTreeWidget>();
    setupPageListView(l.get());
    l->resize(width, 400);
    return l;
}

std::unique_ptr<QTreeWidget> builtPage(Page p, int width = 900)
{
    auto l = newList(width);
    // Reports the page's name when its builder fails, but still returns the list so later checks
    // in the test can run.
    EXPECT_TRUE(info(p).build(l.get())) << info(p).name;
    return l;
}

// Rows are 1-based and must exist. A cell counts as written once any value has been set, even an
// empty string, so blank value cells can be told apart from cells that were never set.
bool written(const QTreeWidget *l, int row, int column)
{
    return l->topLevelItem(row - 1)->data(column, Qt::DisplayRole).isValid();
}

// Builds each page at two widths. It expects the header texts from the layout and each section to
// be as wide as pageColumnPixels gives for that width.
TEST(OtherPageBuilders, ColumnsRowsHeadersAndPixelWidths)
{
    for (int p = 0; p < PageCount; ++p) {
        const PageInfo &s = info(Page(p));
        SCOPED_TRACE(s.name);
        for (int width : {900, 1228}) {
            const auto l = builtPage(Page(p), width);
            ASSERT_EQ(l->columnCount(), s.columns);
            EXPECT_EQ(l->topLevelItemCount(), s.rows);
            const PageColumnLayout layout =
                s.columns == 11 ? PageColumnLayout(kThreeGroupColumns_40_240) : PageColumnLayout(kLongEnergyColumns_VQ4XX);
            for (int k = 0; k < s.columns; ++k) {
                EXPECT_EQ(l->headerItem()->text(k), pageColumnTexts(layout)[k]) << "column " << k;
                EXPECT_EQ(l->header()->sectionSize(k), pageColumnPixels(width, layout[std::size_t(k)]))
                    << "column " << k;
            }
        }
    }
    // Pixel widths are rounded to the nearest pixel. At 990, the spacer's 24.15 becomes 24 and
    // column 6's 141.43 becomes 141.
    const auto harm = builtPage(PHarm, 990);
    const int expected[] = {66, 132, 99, 24, 66, 141, 110, 24, 66, 150, 110};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(harm->header()->sectionSize(k), expected[k]) << "column " << k;
    const auto energy = builtPage(PEnergy, 1200);
    // At 1200, the first column's 85.71 becomes 86 and the 1200/51 = 23.53 spacer becomes 24. This
    // shows rounding rather than truncation.
    const int expectedEnergy[] = {86, 160, 120, 24, 20, 171, 133, 29};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(energy->header()->sectionSize(k), expectedEnergy[k]) << "column " << k;
}

struct CellCase { Page page; int row; int column; const char *text; };

// Rows 1-based; columns are cells (0 the item text, k sub-item k).
const CellCase kCells[] = {
    // 40/80
    {P40_80, 1, 0, "30001"}, {P40_80, 1, 1, "Volts1"}, {P40_80, 1, 4, "30055"}, {P40_80, 1, 5, "VA Ave"},
    {P40_80, 1, 8, "30201"}, {P40_80, 1, 9, "VL 1-2 (Cal.)"},
    {P40_80, 19, 1, "Phase Angle1"}, {P40_80, 16, 5, "W Dem.(Imp.)"}, {P40_80, 4, 5, "VAr Sum"},
    {P40_80, 12, 5, "ReActive Energy Import"},
    {P40_80, 20, 4, "30101"}, {P40_80, 20, 5, "VA Demand"}, {P40_80, 24, 4, "30133"},
    {P40_80, 15, 8, "30231"}, {P40_80, 15, 9, "No. Of Interrupts"}, {P40_80, 12, 8, "30225"},
    {P40_80, 16, 8, ""}, {P40_80, 27, 0, "30053"}, {P40_80, 27, 1, "Watts Sum"},
    {P40_80, 27, 4, "30143"}, {P40_80, 27, 5, "Current Ave Min"}, {P40_80, 27, 9, ""},
    // 140/180
    {P140_180, 1, 8, "30117"}, {P140_180, 1, 9, "Apparent Energy Overflow count"},
    {P140_180, 3, 8, "30133"}, {P140_180, 3, 9, "Volts Ave Hi - Value"},
    {P140_180, 6, 9, "Current Ave Lo - Values"}, {P140_180, 12, 8, "30201"}, {P140_180, 12, 9, "VL1-2"},
    {P140_180, 24, 9, "Run_hour"}, {P140_180, 25, 9, "On_hour"},
    {P140_180, 26, 8, "30231"}, {P140_180, 26, 9, "No. Of Interrupts"}, {P140_180, 27, 8, ""},
    {P140_180, 27, 4, "30115"}, {P140_180, 27, 5, "Export ReActive Energy Overflow count"},
    {P140_180, 20, 4, "30101"},
    // 100
    {P100, 1, 1, "Volts1"}, {P100, 19, 1, "Phase Angle 1"}, {P100, 42, 0, "30083"}, {P100, 42, 1, "-"},
    {P100, 43, 1, "W Demand (Import)"}, {P100, 47, 1, "Old W Max Demand (Import) "},
    {P100, 49, 1, "Old VA Max Demand "}, {P100, 50, 0, "30099"}, {P100, 50, 1, "Old A Max Demand"},
    {P100, 1, 4, "30101"}, {P100, 1, 5, "VA Demand"}, {P100, 21, 5, "System Max Currrent"},
    {P100, 22, 5, "System Min Current"}, {P100, 50, 4, "30199"}, {P100, 50, 5, "-"},
    {P100, 1, 8, "30201"}, {P100, 1, 9, "V L1-2 (Cal.)"}, {P100, 16, 9, "No. of Interruptions"},
    {P100, 35, 8, "30269"}, {P100, 35, 9, "Relay Output 2 Status"}, {P100, 36, 8, ""},
    // 120
    {P120, 1, 1, "Volts1"}, {P120, 50, 0, "30099"}, {P120, 50, 1, "Old A Utility Max Demand(Gen)"},
    {P120, 47, 1, "Old W Max Demand (Utility) "}, {P120, 1, 5, "VA Demand(Utility / Gen)"},
    {P120, 36, 5, "Old Wh Utillity"}, {P120, 50, 4, "30199"}, {P120, 50, 5, "Old AMax Demand (Gen)"},
    {P120, 12, 8, "30223"}, {P120, 12, 9, "-"}, {P120, 22, 9, "Total Run Hour "},
    {P120, 27, 9, "Old Run Hour Gen "}, {P120, 35, 8, "30269"}, {P120, 35, 9, "Relay Output 2 Status"},
    {P120, 36, 9, ""},
    // 200/220/240
    {P200, 1, 0, "30001"}, {P200, 1, 1, "Volts1"}, {P200, 1, 4, "30141"}, {P200, 1, 5, "System Max Currrent"},
    {P200, 1, 8, "30281"}, {P200, 1, 9, "Old A Max Demand"},
    {P200, 44, 8, "30367"}, {P200, 44, 9, "Timer 2 No. of Cycles"},
    {P200, 45, 0, "30089"}, {P200, 45, 1, "W Demand (Export)"}, {P200, 45, 4, "30229"}, {P200, 45, 5, "On Hour"},
    {P200, 45, 8, ""}, {P200, 45, 9, ""},
    {P200, 70, 0, "30139"}, {P200, 70, 1, "Impulse Rate"}, {P200, 70, 4, "30279"}, {P200, 70, 5, "Old VA Max Demand"},
    {P200, 25, 0, "30049"}, {P200, 25, 1, "Current Sum"}, {P200, 25, 5, "-"}, {P200, 25, 9, "-"},
    {P200, 42, 1, "-"}, {P200, 42, 5, "-"}, {P200, 42, 9, "Timer 2 Off Delay"},
    {P200, 47, 1, "VAr Demand (Capacitive) "}, {P200, 69, 1, "RPM "}, {P200, 29, 9, "Tempreture"},
    // harmonics
    {PHarm, 1, 0, "30401"}, {PHarm, 1, 1, "VR Harmonic-1"}, {PHarm, 1, 4, "30529"}, {PHarm, 1, 5, "VY Harmonic-1"},
    {PHarm, 1, 8, "30657"}, {PHarm, 1, 9, "VB Harmonic-1"},
    {PHarm, 2, 0, "30403"}, {PHarm, 2, 1, "IR Harmonic-1"}, {PHarm, 2, 9, "IB Harmonic-1"},
    {PHarm, 3, 4, "30533"}, {PHarm, 3, 5, "VY Harmonic-2"},
    {PHarm, 19, 0, "30437"}, {PHarm, 19, 1, "VR Harmonic-10"}, {PHarm, 19, 5, "VY Harmonic-10"},
    {PHarm, 19, 9, "VB Harmonic-10"}, {PHarm, 20, 8, "30695"}, {PHarm, 20, 9, "IB Harmonic-10"},
    {PHarm, 61, 4, "30649"}, {PHarm, 61, 5, "VY Harmonic-31"},
    {PHarm, 62, 0, "30523"}, {PHarm, 62, 1, "IR Harmonic-31"}, {PHarm, 62, 4, "30651"},
    {PHarm, 62, 5, "IY Harmonic-31"}, {PHarm, 62, 8, "30779"}, {PHarm, 62, 9, "IB Harmonic-31"},
    // energy
    {PEnergy, 1, 0, "30801"}, {PEnergy, 1, 1, "Active Energy Import"}, {PEnergy, 1, 4, "30841"},
    {PEnergy, 1, 5, "React Energy Cap OF Count on Update Rate"},
    {PEnergy, 4, 4, "30847"}, {PEnergy, 4, 5, "-"},
    {PEnergy, 6, 0, "30811"}, {PEnergy, 6, 1, "-"}, {PEnergy, 12, 0, "30823"}, {PEnergy, 12, 1, "-"},
    {PEnergy, 18, 0, "30835"}, {PEnergy, 18, 1, "-"},
    {PEnergy, 14, 0, "30827"}, {PEnergy, 14, 1, "Active Energy Exp on Update Rate"},
    {PEnergy, 14, 4, "30867"}, {PEnergy, 14, 5, "Old Appaent Energy"},
    {PEnergy, 20, 0, "30839"}, {PEnergy, 20, 1, "Act Energy Exp OF Count on Update Rate"},
    {PEnergy, 20, 4, ""}, {PEnergy, 20, 5, ""},
};

TEST(OtherPageBuilders, CellTexts)
{
    // Every page is built once at the default width of 900, and then each sampled cell is looked
    // up in its page's list.
    std::unique_ptr<QTreeWidget> lists[PageCount];
    for (int p = 0; p < PageCount; ++p)
        lists[p] = builtPage(Page(p));
    for (const auto &c : kCells)
        EXPECT_EQ(cellText(lists[c.page].get(), c.row, c.column), QString::fromUtf8(c.text))
            << info(c.page).name << " row " << c.row << " column " << c.column;
}

// Checks the built list cell by cell against its catalogue. Label, name and value cells must be
// written exactly where the catalogue has an entry, and value cells must start out empty.
TEST(OtherPageBuilders, EveryCellFromTheCatalogueAndNothingElse)
{
    for (int p = 0; p < PageCount; ++p) {
        const PageInfo &s = info(Page(p));
        SCOPED_TRACE(s.name);
        const auto l = builtPage(Page(p));
        const PageCatalogue &cat = s.catalogue();
        for (int r = 1; r <= s.rows; ++r) {
            // Item texts run on in steps of two from the first label.
            EXPECT_EQ(cellText(l.get(), r, 0), QString::number(cat.entries[0].label.toInt() + 2 * (r - 1)))
                << "item text, row " << r;
            // Spacers are never written.
            for (int c : {3, 7})
                if (c < s.columns)
                    EXPECT_FALSE(written(l.get(), r, c)) << "row " << r << " column " << c;
            // A group that is shorter than the page leaves its three cells unwritten on its
            // missing rows. Row 16 of group 3 on 40/80 is one such row.
            for (int g = 1; g <= s.groups; ++g) {
                const PageEntry *e = cat.at(g, r);
                for (int c : {pageLabelCell(g), pageNameCell(g), pageValueCell(g)})
                    EXPECT_EQ(written(l.get(), r, c), e != nullptr) << "row " << r << " column " << c;
                if (!e)
                    continue;
                EXPECT_EQ(cellText(l.get(), r, pageLabelCell(g)), e->label);
                EXPECT_EQ(cellText(l.get(), r, pageNameCell(g)), e->name);
                EXPECT_EQ(cellText(l.get(), r, pageValueCell(g)), "");
            }
        }
    }
}

// Puts a value in a cell, renames the last row and adds an extra item, then builds twice. The list
// must come back with the catalogue's exact shape and texts, and the value must be cleared.
TEST(OtherPageBuilders, RebuildIsIdempotentAndResetsValues)
{
    for (int p = 0; p < PageCount; ++p) {
        const PageInfo &s = info(Page(p));
        SCOPED_TRACE(s.name);
        auto l = builtPage(Page(p));
        ASSERT_TRUE(setCell(l.get(), 1, 2, "230.5"));
        ASSERT_TRUE(setCell(l.get(), s.rows, 1, "changed"));
        l->addTopLevelItem(new QTreeWidgetItem(QStringList{"extra"}));

        EXPECT_TRUE(s.build(l.get()));
        EXPECT_TRUE(s.build(l.get()));

        EXPECT_EQ(l->columnCount(), s.columns);
        EXPECT_EQ(l->topLevelItemCount(), s.rows);
        EXPECT_EQ(cellText(l.get(), 1, 2), "");
        // This check relies on group 1 having an entry on the last row of every page in the table.
        EXPECT_EQ(cellText(l.get(), s.rows, 1), s.catalogue().at(1, s.rows)->name);
    }
}

// A list first built as the 70-row page 200 and then rebuilt as 40/80 must keep no rows, columns
// or cells from the first build.
TEST(OtherPageBuilders, ReplacesAnEarlierLayout)
{
    // A list laid out for another family ends up exactly as a fresh build.
    auto l = builtPage(P200);
    ASSERT_TRUE(build_3x(l.get()));
    EXPECT_EQ(l->columnCount(), 11);
    EXPECT_EQ(l->topLevelItemCount(), 27);
    // Row 16 of column 8 would hold a label on page 200, but group 3 of 40/80 ends at row 15, so
    // the cell must stay unset.
    EXPECT_FALSE(written(l.get(), 16, 8));
    EXPECT_EQ(cellText(l.get(), 1, 9), "VL 1-2 (Cal.)");

    auto energy = builtPage(PHarm);
    ASSERT_TRUE(build_long_energy(energy.get()));
    EXPECT_EQ(energy->columnCount(), 8);
    EXPECT_EQ(energy->topLevelItemCount(), 20);
}

// The two-argument build_long_energy removes every item of its second list but keeps that list's
// columns, and it builds the energy page as usual.
TEST(OtherPageBuilders, EnergyBuildEmptiesTheMinMaxOldList)
{
    auto energy = newList(1200);
    auto maxMinOld = newList(600);
    ASSERT_TRUE(build_3x_MAX_MIN_OLD_VQ450(maxMinOld.get()));
    ASSERT_EQ(maxMinOld->topLevelItemCount(), 60);
    const int columns = maxMinOld->columnCount();
    ASSERT_TRUE(build_long_energy(energy.get(), maxMinOld.get()));
    EXPECT_EQ(maxMinOld->topLevelItemCount(), 0);
    EXPECT_EQ(maxMinOld->columnCount(), columns); // only the items go
    EXPECT_EQ(energy->topLevelItemCount(), 20);
}

// Every builder returns false for a null list. With a null energy list, the second list is left
// untouched and keeps its one item.
TEST(OtherPageBuilders, NullList)
{
    for (int p = 0; p < PageCount; ++p)
        EXPECT_FALSE(info(Page(p)).build(nullptr)) << info(Page(p)).name;
    auto maxMinOld = newList(600);
    maxMinOld->addTopLevelItem(new QTreeWidgetItem(QStringList{"kept"}));
    EXPECT_FALSE(build_long_energy(nullptr, maxMinOld.get()));
    EXPECT_EQ(maxMinOld->topLevelItemCount(), 1);
}

// ---------------------------------------------------------------------------
// Agreement with the meter link's tables

// One poll cycle as the reply handler places it (the reply placement decides
// where a step's values start): every value of every request step lands
// beside the label of its own register, and every labelled cell of the page
// gets exactly one value.
TEST(OtherPageAgreement, PollStepsFillEveryCellBesideItsLabel)
{
    // For each page, the type codes whose poll fills it. Harmonics and energy are polled for the
    // same three codes as page 200.
    struct Case { Page page; std::vector<int> codes; };
    const Case cases[] = {
        {P40_80, {40, 80}}, {P140_180, {140, 180}}, {P100, {100}}, {P120, {120}},
        {P200, {200, 220, 240}}, {PHarm, {200, 220, 240}}, {PEnergy, {200, 220, 240}},
    };
    for (const auto &c : cases) {
        const PageInfo &s = info(c.page);
        const auto l = builtPage(c.page);
        for (int code : c.codes) {
            SCOPED_TRACE(std::string(s.name) + " / " + std::to_string(code));
            const auto table = meter_link::pollTable(s.polled, code);
            ASSERT_FALSE(table.empty());
            const int limit = meter_link::pageRowLimit(s.polled, code);
            EXPECT_EQ(limit, s.rows);
            // Counts how many values land in each (row, value column). Each cell must be hit
            // exactly once, and the number of cells hit must equal the entry count.
            QMap<QPair<int, int>, int> hits;
            for (std::size_t i = 0; i < table.size(); ++i) {
                const meter_link::PollStep &step = table[i];
                // Placement steps are numbered from 1. A step that ends the cycle must reset
                // instead of placing values.
                const meter_link::Placement at = meter_link::replyPlacement(s.polled, code, int(i + 1));
                if (step.endOfCycle) {
                    EXPECT_EQ(at.action, meter_link::PlacementAction::ResetStep) << "step " << i + 1;
                    continue;
                }
                ASSERT_EQ(at.action, meter_link::PlacementAction::Place) << "step " << i + 1;
                std::uint8_t row = at.row;
                for (int v = 0; v < step.valueCount(); ++v) {
                    // Values are two registers apart on the wire. The label two columns to the
                    // left of the value cell must read 30001 plus that wire address.
                    const int wire = step.start + 2 * v;
                    EXPECT_EQ(cellText(l.get(), row, at.column - 2), QString::number(30001 + wire))
                        << "step " << i + 1 << " value " << v << " row " << int(row);
                    EXPECT_TRUE(written(l.get(), row, at.column)) << "row " << int(row);
                    ++hits[{row, at.column}];
                    // pageRowLimit gives the limit that advanceRow uses to move the row on after
                    // each value.
                    row = meter_link::advanceRow(row, limit);
                }
            }
            EXPECT_EQ(int(hits.size()), s.entries);
            for (auto it = hits.cbegin(); it != hits.cend(); ++it)
                EXPECT_EQ(it.value(), 1) << "row " << it.key().first << " column " << it.key().second;
        }
    }
}

// The register address tables walk the named cells of the 3x page in column
// order, dashes passed over, each key giving the cell's own register.
TEST(OtherPageAgreement, RegisterAddressTablesNameTheNamedCellsInOrder)
{
    // keys is the number of named cells, summed over the groups from the dash table. For example,
    // page 100 has 49 + 39 + 22 = 110.
    struct Case { Page page; std::vector<int> codes; int keys; };
    const Case cases[] = {
        {P40_80, {40, 80}, 69}, {P140_180, {140, 180}, 80}, {P100, {100}, 110},
        {P120, {120}, 134}, {P200, {200, 220, 240}, 137},
    };
    for (const auto &c : cases) {
        const PageInfo &s = info(c.page);
        const auto l = builtPage(c.page);
        const PageCatalogue &cat = s.catalogue();
        // Named cells in column order.
        std::vector<std::pair<int, int>> named; // row, value column
        // Collects the cells in column order: all of group 1 top to bottom, then group 2, then
        // group 3. The first code stands for its whole family, since the family shares one
        // catalogue.
        for (int g = 1; g <= 3; ++g)
            for (int r = 1; r <= cat.rows; ++r)
                if (pageCellNamed(c.codes.front(), r, pageValueCell(g)))
                    named.push_back({r, pageValueCell(g)});
        ASSERT_EQ(int(named.size()), c.keys) << s.name;
        for (int code : c.codes) {
            SCOPED_TRACE(std::string(s.name) + " / " + std::to_string(code));
            const meter_link::AddressTable *t = meter_link::addressTableFor(code);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->keyCount, c.keys);
            EXPECT_EQ(t->rowsPerColumn, s.rows);
            // Key k must give the k-th named cell. Its address must match the label shown beside
            // that cell.
            for (int k = 0; k < t->keyCount; ++k) {
                const meter_link::RegisterCell cell = t->lookup(k);
                ASSERT_TRUE(cell.found) << "key " << k;
                EXPECT_EQ(cell.row, named[std::size_t(k)].first) << "key " << k;
                EXPECT_EQ(cell.column, named[std::size_t(k)].second) << "key " << k;
                EXPECT_EQ(cellText(l.get(), cell.row, cell.column - 2), QString::number(30001 + cell.address))
                    << "key " << k;
            }
            // keyCount itself is one past the last key, so looking it up must find nothing.
            EXPECT_FALSE(t->lookup(t->keyCount).found);
        }
    }
}

// ---------------------------------------------------------------------------
// Form1 builders

class OtherPagesForm1 : public Form1Fixture
{
};

// Calls each Form1 loader twice, with a value written between the runs. Each load must turn
// poll_enabled off and lay out its list afresh at the list's own width.
TEST_F(OtherPagesForm1, EachBuilderLaysOutItsListAndClosesThePollGate)
{
    using Method = bool (Form1::*)();
    // Both the loader and the list it fills are pointers to members, so one loop can cover all
    // seven Form1 builders.
    struct Case { const char *name; Method load; Page page; QTreeWidget *Form1::*list; };
    const Case cases[] = {
        {"load_3x", &Form1::load_3x, P40_80, &Form1::ListView1},
        {"load_3x_New_HN", &Form1::load_3x_New_HN, P140_180, &Form1::ListView1},
        {"load_3x_1", &Form1::load_3x_1, P100, &Form1::ListView1},
        {"load_3x_2", &Form1::load_3x_2, P120, &Form1::ListView1},
        {"load_3x_VQ4XX", &Form1::load_3x_VQ4XX, P200, &Form1::ListView1},
        {"load_Ind_Har", &Form1::load_Ind_Har, PHarm, &Form1::ListView3},
        {"load_long_energy", &Form1::load_long_energy, PEnergy, &Form1::ListView4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidget *l = form.get()->*c.list;
        const PageInfo &s = info(c.page);
        for (int run = 0; run < 2; ++run) {
            // Turned on before each load so the test can see that the load itself turns it off.
            st().poll_enabled = true;
            (form.get()->*c.load)();
            EXPECT_FALSE(st().poll_enabled);
            EXPECT_EQ(l->columnCount(), s.columns);
            EXPECT_EQ(l->topLevelItemCount(), s.rows);
            EXPECT_EQ(cellText(l, 1, 1), s.catalogue().entries.front().name);
            EXPECT_EQ(cellText(l, 1, 2), "");
            const PageColumnLayout layout = s.columns == 11 ? PageColumnLayout(kThreeGroupColumns_40_240)
                                                            : PageColumnLayout(kLongEnergyColumns_VQ4XX);
            for (int k = 0; k < s.columns; ++k)
                EXPECT_EQ(l->header()->sectionSize(k), pageColumnPixels(l->width(), layout[std::size_t(k)]));
            // The second run must clear this value, as the check on cell (1, 2) expects.
            setCell(l, 1, 2, "1.5");
        }
    }
}

// Fills ListView5 with stale items and sets the poll step, display position and pages_pending.
// After the three VQ4XX loads, ListView5 must be empty and none of those values may change.
TEST_F(OtherPagesForm1, TheVq4xxBuildsLeaveTheOtherStateAlone)
{
    form->ListView5->setColumnCount(3);
    for (int i = 0; i < 5; ++i)
        form->ListView5->addTopLevelItem(new QTreeWidgetItem(QStringList{"stale"}));
    st().poll_step = 4;
    st().display_row = 7;
    st().display_column = 6;
    const bool pending = st().pages_pending;

    form->load_3x_VQ4XX();
    form->load_Ind_Har();
    form->load_long_energy();

    // The three loads remove ListView5's items, as the two-argument energy build does for its
    // second list.
    EXPECT_EQ(form->ListView5->topLevelItemCount(), 0);
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 70);
    EXPECT_EQ(form->ListView3->topLevelItemCount(), 62);
    EXPECT_EQ(form->ListView4->topLevelItemCount(), 20);
    EXPECT_EQ(st().poll_step, 4);
    EXPECT_EQ(st().display_row, 7);
    EXPECT_EQ(st().display_column, 6);
    EXPECT_EQ(st().pages_pending, pending);
}

} // namespace
