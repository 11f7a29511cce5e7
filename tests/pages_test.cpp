/*
 * Tests the register page tables with GoogleTest. The catalogues are checked on their own: row and
 * group counts, register labels derived from block start addresses, column-major lookup and the
 * rule-built entry names. The pure column-width layouts are checked next. The QTreeWidget builders
 * are then checked for header sizes, cell texts, rebuilding, clearing, the two-step harmonics
 * build and bad input. Most page-list tests build every page afresh through BuiltPages, so no
 * widget state carries over between tests.
 */
#include "pages/page_catalogue.h"
#include "pages/page_layout.h"

#include <QHeaderView>
#include <QSet>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Catalogues (pure)

struct CatalogueShape
{
    // Used only as the SCOPED_TRACE label, so a failing expectation names the page.
    const char *page;
    // Accessor that returns the catalogue by reference; the test calls it rather than copying a
    // catalogue.
    const PageCatalogue &(*catalogue)();
    // Rows per group; rows times groups may exceed entries (60 × 3 = 180 slots for 173 entries on
    // the 3x page), leaving the last group short.
    int rows;
    int groups;
    int entries;
    // Blocks of consecutive values: entries first..last start at wire address.
    std::vector<std::array<int, 3>> blocks;
};

// The vector is a function-local static, so the reference returned stays valid for every test that
// loops over it.
const std::vector<CatalogueShape> &catalogueShapes()
{
    static const std::vector<CatalogueShape> shapes = {
        {"3x", page_catalogue_3x_VQ440_50, 60, 3, 173, {{1, 140, 0}, {141, 173, 3700}}},
        {"min/max/old", page_catalogue_3x_MAX_MIN_OLD_VQ450, 60, 3, 180,
         {{1, 90, 1600}, {91, 180, 3300}}},
        {"long energy", page_catalogue_long_energy_VQ450, 55, 3, 160, {{1, 160, 800}}},
        {"tariff", page_catalogue_Tariff_VQ440_50, 50, 2, 99, {{1, 99, 1300}}},
        {"harmonics", page_catalogue_Harmonics_VQ440_50, 130, 3, 390, {{1, 390, 2310}}},
    };
    return shapes;
}

// For each page, checks the sizes and that every entry label follows from its block: 30001 plus
// the block's wire address plus two per entry into the block.
TEST(PageCatalogue, ShapeAndRegisterLabels)
{
    for (const auto &s : catalogueShapes()) {
        SCOPED_TRACE(s.page);
        const PageCatalogue &c = s.catalogue();
        EXPECT_EQ(c.rows, s.rows);
        EXPECT_EQ(c.groups, s.groups);
        // ASSERT rather than EXPECT, because the label loop below indexes entries by number and
        // would read past the end if the count were short.
        ASSERT_EQ(int(c.entries.size()), s.entries);
        int covered = 0;
        for (const auto &[first, last, wire] : s.blocks) {
            for (int e = first; e <= last; ++e) {
                // Entry numbers are 1-based, hence e - 1.
                const QString label = c.entries[std::size_t(e - 1)].label;
                // Worked case: the 3x block {141, 173, 3700} gives entry 141 the label 30001 +
                // 3700 = 33701, and entry 173 the label 33701 + 2 × 32 = 33765.
                EXPECT_EQ(label, QString::number(30001 + wire + 2 * (e - first))) << "entry " << e;
                EXPECT_EQ(label.size(), 5);
            }
            // The count of entries the blocks cover must equal the entry count, so no entry is
            // left without a checked label.
            covered += last - first + 1;
        }
        EXPECT_EQ(covered, s.entries);
    }
}

// at(group, row) maps to entry (group - 1) × rows + row. With 60 rows, at(2, 1) is entry 61,
// labelled 30001 + 2 × 60 = 30121, and at(3, 21) is entry 141, the first entry of the second
// block.
TEST(PageCatalogue, EntryPositionIsColumnMajor)
{
    const PageCatalogue &c = page_catalogue_3x_VQ440_50();
    EXPECT_EQ(c.at(1, 1)->label, "30001");
    EXPECT_EQ(c.at(2, 1)->label, "30121");
    EXPECT_EQ(c.at(3, 20)->label, "30279");
    EXPECT_EQ(c.at(3, 21)->label, "33701");
    EXPECT_EQ(c.at(3, 53)->label, "33765");
    // Entry 174 is past the 173 entries, so the slot is empty even though row 54 is within the 60
    // rows.
    EXPECT_EQ(c.at(3, 54), nullptr);
    EXPECT_EQ(c.at(0, 1), nullptr);
    EXPECT_EQ(c.at(4, 1), nullptr);
    EXPECT_EQ(c.at(1, 61), nullptr);
    // Tariff has 99 entries, so group 2 row 50 would be entry 100; group 3 does not exist on a
    // two-group page.
    EXPECT_EQ(page_catalogue_Tariff_VQ440_50().at(2, 50), nullptr);
    EXPECT_EQ(page_catalogue_Tariff_VQ440_50().at(3, 1), nullptr);
}

TEST(PageCatalogue, RepeatedNamesOnlyWhereTheyBelong)
{
    // The 3x page names two quantities twice; the rule-built pages none.
    struct Case { const char *page; const PageCatalogue &(*catalogue)(); QStringList repeated; };
    const std::vector<Case> cases = {
        {"3x", page_catalogue_3x_VQ440_50, {"Wh export", "VAh"}},
        {"tariff", page_catalogue_Tariff_VQ440_50, {}},
        {"harmonics", page_catalogue_Harmonics_VQ440_50, {}},
    };
    // Filler names recur many times, so they are left out before repeats are counted; only real
    // quantity names are compared.
    const QSet<QString> placeholders = {"", " ", "-", "- ", " -", " - "};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        QSet<QString> seen, repeated;
        for (const auto &e : c.catalogue().entries) {
            if (placeholders.contains(e.name))
                continue;
            if (seen.contains(e.name))
                repeated.insert(e.name);
            seen.insert(e.name);
        }
        EXPECT_EQ(repeated, QSet<QString>(c.repeated.begin(), c.repeated.end()));
    }
}

TEST(TariffNames, FollowTheRule)
{
    // The expected strings are exact, including the doubled space before "Energy Count" and the
    // trailing space that appears from Tariff3 on. The cases run 12 entries per tariff: six
    // sources of count, then six of overflow count.
    const std::vector<std::pair<int, QString>> cases = {
        {1, "Tariff1 Source1  Energy Count"},
        {6, "Tariff1 Source6  Energy Count"},
        {7, "Tariff1 Source1 Energy OVF Count"},
        {12, "Tariff1 Source6 Energy OVF Count"},
        {24, "Tariff2 Source6 Energy OVF Count"},
        {25, "Tariff3 Source1  Energy Count "},
        {50, "Tariff5 Source2  Energy Count "},
        {51, "Tariff5 Source3  Energy Count "},
        {55, "Tariff5 Source1 Energy OVF Count "},
        {96, "Tariff8 Source6 Energy OVF Count "},
        {97, ""},
        {99, ""},
        {0, ""},
        {-5, ""},
        {1000, ""},
    };
    for (const auto &[entry, name] : cases)
        EXPECT_EQ(tariffEntryName(entry), name) << "entry " << entry;
}

TEST(HarmonicsNames, FollowTheRule)
{
    // Entries alternate voltage and current for each harmonic order, so entry 2k - 1 is V
    // Harmonic-k and 2k is I Harmonic-k. Each phase takes 126 entries (63 orders), in the order R,
    // Y, B.
    const std::vector<std::pair<int, QString>> cases = {
        {1, "VR Harmonic-1"},
        {2, "IR Harmonic-1"},
        {3, "VR Harmonic-2"},
        {125, "VR Harmonic-63"},
        {126, "IR Harmonic-63"},
        {127, "VY Harmonic-1"},
        {252, "IY Harmonic-63"},
        {253, "VB Harmonic-1"},
        {314, "IB Harmonic-31"}, // group 3, row 54
        {378, "IB Harmonic-63"},
        {379, ""},
        {390, ""},
        {0, ""},
        {-1, ""},
    };
    for (const auto &[entry, name] : cases)
        EXPECT_EQ(harmonicsEntryName(entry), name) << "entry " << entry;
}

// ---------------------------------------------------------------------------
// Column layouts (pure)

TEST(PageColumnLayout, HeaderTexts)
{
    // Each group contributes Register, Parameter and Value, and a single-space spacer column
    // separates the groups.
    const QStringList three = {"Register", "Parameter", "Value", " ", "Register", "Parameter",
                               "Value", " ", "Register", "Parameter", "Value"};
    EXPECT_EQ(pageColumnTexts(kThreeGroupColumns_VQ440_50), three);
    EXPECT_EQ(pageColumnTexts(kLongEnergyColumns_VQ450), three);
    // The tariff layout also ends with a spacer, giving 2 × 4 = 8 columns.
    EXPECT_EQ(pageColumnTexts(kTariffColumns_VQ440_50),
              QStringList({"Register", "Parameter", "Value", " ", "Register", "Parameter",
                           "Value", " "}));
}

TEST(PageColumnLayout, Widths)
{
    struct Case
    {
        const char *what;
        PageColumnLayout layout;
        double width;
        std::vector<double> expected;
    };
    // EXPECT_DOUBLE_EQ pins the exact rounding. For example, 21.95121955871582 is not 900/41 to
    // double precision, so a change to the quotient's arithmetic type would fail here.
    const std::vector<Case> cases = {
        // Name columns with a fractional divisor keep a double quotient.
        {"three groups, 900", kThreeGroupColumns_VQ440_50, 900,
         {60, 120, 90, 21.95121955871582, 60, 128.57142639160156, 100, 21.95121955871582, 60,
          136.36363636363637, 100}},
        {"three groups, 660", kThreeGroupColumns_VQ440_50, 660,
         {44, 88, 66, 16.09756088256836, 44, 94.28571319580078, 73.33333587646484,
          16.09756088256836, 44, 100, 73.33333587646484}},
        {"long energy, 180", kLongEnergyColumns_VQ450, 180,
         {9, 30, 20, 2, 9.473684310913086, 30, 20, 2, 9.473684310913086, 30, 20}},
        {"tariff, 180", kTariffColumns_VQ440_50, 180,
         {10, 45, 36, 2, 10, 45, 30, 4.390244007110596}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.layout.size(), c.expected.size());
        for (std::size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_DOUBLE_EQ(pageColumnWidth(c.width, c.layout[k]), c.expected[k]) << "column " << k + 1;
    }
    // The widths need not fill the view: at 900 the eleven columns sum to about 898.84.
    double total = 0;
    for (const auto &col : kThreeGroupColumns_VQ440_50)
        total += pageColumnWidth(900, col);
    EXPECT_NEAR(total, 898.84, 0.005);
}

// ---------------------------------------------------------------------------
// Page lists

enum Page { ThreeX, MinMaxOld, Harmonics, LongEnergy, Tariff, PageCount };

// Owns one list per page and builds every page at the given width. The resize happens before
// building, and HeaderPixelWidths expects section sizes derived from that width.
struct BuiltPages
{
    std::unique_ptr<QTreeWidget> list[PageCount];

    explicit BuiltPages(int width = 900)
    {
        for (auto &l : list) {
            l = std::make_unique<QTreeWidget>();
            setupPageListView(l.get());
            l->resize(width, 400);
        }
        EXPECT_TRUE(build_3x_VQ440_50(list[ThreeX].get()));
        EXPECT_TRUE(build_3x_MAX_MIN_OLD_VQ450(list[MinMaxOld].get()));
        // The harmonics page takes two builders in this order: the first half lays out 80 rows and
        // the continuation adds the remaining 50.
        EXPECT_TRUE(build_Harmonics_VQ440_50(list[Harmonics].get()));
        EXPECT_TRUE(build_Harmonics_VQ440_50_1(list[Harmonics].get()));
        EXPECT_TRUE(build_long_energy_VQ450(list[LongEnergy].get()));
        EXPECT_TRUE(build_Tariff_VQ440_50(list[Tariff].get()));
    }
    QTreeWidget *operator[](Page p) const { return list[p].get(); }
};

const char *pageName(Page p)
{
    // The order follows the Page enum, not catalogueShapes, so harmonics is third here.
    static const char *names[] = {"3x", "min/max/old", "harmonics", "long energy", "tariff"};
    return names[p];
}

struct PageShape { Page page; int columns; int rows; };
const PageShape kShapes[] = {
    {ThreeX, 11, 60}, {MinMaxOld, 11, 60}, {Harmonics, 11, 130}, {LongEnergy, 11, 55}, {Tariff, 8, 50},
};

TEST(PageBuilders, ColumnsRowsAndHeaders)
{
    const BuiltPages pages;
    for (const auto &s : kShapes) {
        SCOPED_TRACE(pageName(s.page));
        QTreeWidget *l = pages[s.page];
        EXPECT_EQ(l->columnCount(), s.columns);
        EXPECT_EQ(l->topLevelItemCount(), s.rows);
        for (int k = 0; k < s.columns; ++k) {
            // Column k % 4 == 3 is a spacer; the others cycle through the three group headers.
            const QString expected = (k % 4 == 3) ? " " : QStringList{"Register", "Parameter", "Value"}[k % 4];
            EXPECT_EQ(l->headerItem()->text(k), expected) << "column " << k;
        }
        // Items are flat top-level rows, so no root decoration is expected.
        EXPECT_FALSE(l->rootIsDecorated());
    }
}

TEST(PageBuilders, HeaderPixelWidths)
{
    const BuiltPages pages(900);
    // The expected sizes are the pageColumnWidth values at 900 rounded to the nearest pixel: 21.95
    // becomes 22, 128.57 becomes 129, and 47.37 on the energy page becomes 47.
    const std::vector<std::pair<Page, std::vector<int>>> cases = {
        {ThreeX, {60, 120, 90, 22, 60, 129, 100, 22, 60, 136, 100}},
        {MinMaxOld, {60, 120, 90, 22, 60, 129, 100, 22, 60, 136, 100}},
        {Harmonics, {60, 120, 90, 22, 60, 129, 100, 22, 60, 136, 100}},
        {LongEnergy, {45, 150, 100, 10, 47, 150, 100, 10, 47, 150, 100}},
        {Tariff, {50, 225, 180, 10, 50, 225, 150, 22}},
    };
    for (const auto &[page, widths] : cases) {
        SCOPED_TRACE(pageName(page));
        for (std::size_t k = 0; k < widths.size(); ++k)
            EXPECT_EQ(pages[page]->header()->sectionSize(int(k)), widths[k]) << "column " << k + 1;
    }
}

struct CellCase { Page page; int row; int column; const char *text; };

// Row numbers are 1-based; columns are cells (0 the item text, k sub-item k).
const CellCase kCells[] = {
    // 3x page
    {ThreeX, 1, 0, "30001"},
    {ThreeX, 1, 1, "Voltage L1 (Voltage L12 for 3P3W)"},
    {ThreeX, 1, 4, "30121"},
    {ThreeX, 1, 5, "VARh Ind. Overflow count"},
    {ThreeX, 1, 8, "30241"},
    {ThreeX, 1, 9, "-"},
    {ThreeX, 14, 5, "Wh export  depending on update rate"},
    {ThreeX, 57, 1, "Wh export  Overflow count"},
    {ThreeX, 37, 1, "Wh import"},
    {ThreeX, 56, 1, "Wh Import"},
    {ThreeX, 38, 5, "Prepaid Balance Energy for Relay 1"},
    {ThreeX, 39, 5, "Prepaid Balance Energy for Relay 2"},
    {ThreeX, 20, 8, "30279"},
    {ThreeX, 20, 9, " "},
    {ThreeX, 21, 8, "33701"},
    {ThreeX, 21, 9, "Relay1 Output Status"},
    {ThreeX, 33, 9, "Timer 1 No. of Cycles"},
    {ThreeX, 34, 8, "33727"},
    {ThreeX, 34, 9, "Timer 2 No. of Cycles"},
    {ThreeX, 36, 9, "- "},
    {ThreeX, 38, 8, "33735"},
    {ThreeX, 38, 9, " -"},
    {ThreeX, 39, 9, "-"},
    {ThreeX, 53, 8, "33765"},
    {ThreeX, 53, 9, "Digital Input 4 Status"},
    {ThreeX, 54, 8, ""},
    {ThreeX, 60, 9, ""},
    {ThreeX, 60, 0, "30119"},
    {ThreeX, 60, 4, "30239"},
    // min/max/old page
    {MinMaxOld, 1, 0, "31601"},
    {MinMaxOld, 1, 1, "Max Voltage L1"},
    {MinMaxOld, 1, 4, "31721"},
    {MinMaxOld, 1, 5, "Min Reactive PF L2"},
    {MinMaxOld, 1, 8, "33361"},
    {MinMaxOld, 1, 9, "Old Reactive Energy Inductive L3"},
    {MinMaxOld, 5, 9, " - "},
    {MinMaxOld, 30, 4, "31779"},
    {MinMaxOld, 30, 5, ""},
    {MinMaxOld, 31, 4, "33301"},
    {MinMaxOld, 31, 5, "Old Energy Unit"},
    {MinMaxOld, 58, 9, "Old Sys current Max demand"},
    {MinMaxOld, 60, 0, "31719"},
    {MinMaxOld, 60, 1, "Min Reactive PF L1"},
    {MinMaxOld, 60, 4, "33359"},
    {MinMaxOld, 60, 5, "Old Reactive Energy Inductive L2"},
    {MinMaxOld, 60, 8, "33479"},
    {MinMaxOld, 60, 9, ""},
    // long-format energy page
    {LongEnergy, 1, 0, "30801"},
    {LongEnergy, 1, 1, "Sys Active Energy Import"},
    {LongEnergy, 1, 4, "30911"},
    {LongEnergy, 1, 5, "Total Active Energy L2"},
    {LongEnergy, 1, 8, "31021"},
    {LongEnergy, 1, 9, "Total Active Energy L3 Update On Time"},
    {LongEnergy, 14, 1, "Sys  Active Energy Export on time"},
    {LongEnergy, 21, 1, "Sys Reactive Energy Cap. Overflow Count on update Rate"},
    {LongEnergy, 47, 9, "No of Interruption"},
    {LongEnergy, 48, 8, "31115"},
    {LongEnergy, 48, 9, " - "},
    {LongEnergy, 49, 8, "31117"},
    {LongEnergy, 50, 8, "31119"},
    {LongEnergy, 50, 9, ""},
    {LongEnergy, 55, 0, "30909"},
    {LongEnergy, 55, 1, "Total Active Energy L1"},
    {LongEnergy, 55, 4, "31019"},
    {LongEnergy, 55, 5, "Total Active Energy L2 Update On Time"},
    {LongEnergy, 55, 8, ""},
    // tariff page
    {Tariff, 1, 0, "31301"},
    {Tariff, 1, 1, "Tariff1 Source1  Energy Count"},
    {Tariff, 1, 4, "31401"},
    {Tariff, 1, 5, "Tariff5 Source3  Energy Count "},
    {Tariff, 24, 1, "Tariff2 Source6 Energy OVF Count"},
    {Tariff, 25, 1, "Tariff3 Source1  Energy Count "},
    {Tariff, 46, 4, "31491"},
    {Tariff, 46, 5, "Tariff8 Source6 Energy OVF Count "},
    {Tariff, 47, 4, "31493"},
    {Tariff, 47, 5, ""},
    {Tariff, 49, 4, "31497"},
    {Tariff, 50, 0, "31399"},
    {Tariff, 50, 1, "Tariff5 Source2  Energy Count "},
    {Tariff, 50, 4, ""},
    // harmonics page
    {Harmonics, 1, 0, "32311"},
    {Harmonics, 1, 1, "VR Harmonic-1"},
    {Harmonics, 1, 4, "32571"},
    {Harmonics, 1, 5, "VY Harmonic-3"},
    {Harmonics, 1, 8, "32831"},
    {Harmonics, 1, 9, "VB Harmonic-5"},
    {Harmonics, 54, 8, "32937"},
    {Harmonics, 54, 9, "IB Harmonic-31"},
    {Harmonics, 80, 0, "32469"},
    {Harmonics, 80, 1, "IR Harmonic-40"},
    {Harmonics, 80, 4, "32729"},
    {Harmonics, 80, 5, "IY Harmonic-42"},
    {Harmonics, 80, 8, "32989"},
    {Harmonics, 80, 9, "IB Harmonic-44"},
    {Harmonics, 81, 0, "32471"},
    {Harmonics, 81, 1, "VR Harmonic-41"},
    {Harmonics, 81, 4, "32731"},
    {Harmonics, 81, 5, "VY Harmonic-43"},
    {Harmonics, 81, 8, "32991"},
    {Harmonics, 81, 9, "VB Harmonic-45"},
    {Harmonics, 118, 8, "33065"},
    {Harmonics, 118, 9, "IB Harmonic-63"},
    {Harmonics, 119, 8, "33067"},
    {Harmonics, 119, 9, ""},
    {Harmonics, 122, 4, "32813"},
    {Harmonics, 122, 5, "IY Harmonic-63"},
    {Harmonics, 123, 4, "32815"},
    {Harmonics, 123, 5, "VB Harmonic-1"},
    {Harmonics, 126, 1, "IR Harmonic-63"},
    {Harmonics, 127, 0, "32563"},
    {Harmonics, 127, 1, "VY Harmonic-1"},
    {Harmonics, 130, 0, "32569"},
    {Harmonics, 130, 1, "IY Harmonic-2"},
    {Harmonics, 130, 4, "32829"},
    {Harmonics, 130, 5, "IB Harmonic-4"},
    {Harmonics, 130, 8, "33089"},
    {Harmonics, 130, 9, ""},
};

// cellText takes a 1-based row and returns "" for cells it cannot read. The table therefore checks
// both filled texts and slots past the catalogue.
TEST(PageBuilders, CellTexts)
{
    const BuiltPages pages;
    for (const auto &c : kCells)
        EXPECT_EQ(cellText(pages[c.page], c.row, c.column), QString::fromUtf8(c.text))
            << pageName(c.page) << " row " << c.row << " column " << c.column;
}

TEST(PageBuilders, ValueAndSpacerCellsStartEmpty)
{
    const BuiltPages pages;
    for (const auto &s : kShapes) {
        SCOPED_TRACE(pageName(s.page));
        // Columns 2, 6 and 10 are value cells and 3 and 7 are spacers; column 10 is skipped on the
        // 8-column tariff page.
        for (int r = 1; r <= s.rows; ++r)
            for (int c : {2, 3, 6, 7, 10})
                if (c < s.columns)
                    EXPECT_EQ(cellText(pages[s.page], r, c), "") << "row " << r << " column " << c;
    }
}

TEST(PageBuilders, CellsPastTheCatalogueWrittenEmptyOrLeftUnwritten)
{
    const BuiltPages pages;
    // A valid DisplayRole value separates a cell written with an empty text from one never
    // written, which cellText alone cannot tell apart.
    auto written = [&](Page p, int row, int column) {
        return pages[p]->topLevelItem(row - 1)->data(column, Qt::DisplayRole).isValid();
    };
    // The 3x page writes empty texts into rows 54-60 of group 3 ...
    EXPECT_TRUE(written(ThreeX, 54, 8));
    EXPECT_TRUE(written(ThreeX, 60, 10));
    // ... the energy and tariff pages leave their short group untouched.
    EXPECT_FALSE(written(LongEnergy, 51, 8));
    EXPECT_FALSE(written(LongEnergy, 55, 10));
    EXPECT_FALSE(written(Tariff, 50, 4));
    EXPECT_FALSE(written(Tariff, 50, 6));
    // Spacers are never written.
    EXPECT_FALSE(written(ThreeX, 1, 3));
    EXPECT_FALSE(written(Harmonics, 130, 7));
    // Row 50 of group 3 is the last long-energy entry (160), so its value cell is written, with
    // empty text.
    EXPECT_TRUE(written(LongEnergy, 50, 10));
}

TEST(PageBuilders, RebuildKeepsColumnsAndRowsAndResetsCells)
{
    using Builder = std::function<bool(QTreeWidget *)>;
    // Builder holds either a builder function or a lambda chaining both harmonics halves.
    struct Case { Page page; Builder build; };
    const std::vector<Case> cases = {
        {ThreeX, build_3x_VQ440_50},
        {MinMaxOld, build_3x_MAX_MIN_OLD_VQ450},
        {Harmonics, [](QTreeWidget *l) { return build_Harmonics_VQ440_50(l) && build_Harmonics_VQ440_50_1(l); }},
        {Harmonics, build_Harmonics_VQ440_50_1},
        {LongEnergy, build_long_energy_VQ450},
        {Tariff, build_Tariff_VQ440_50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pageName(c.page));
        // Each case gets freshly built pages so the edits below start from a known state.
        const BuiltPages pages;
        QTreeWidget *l = pages[c.page];
        const int columns = l->columnCount();
        const int rows = l->topLevelItemCount();
        const QString firstName = cellText(l, 1, 1);
        // Edits the last row's value, name and spacer cells so the rebuilds below have something
        // to reset.
        ASSERT_TRUE(setCell(l, rows, 2, "123"));
        ASSERT_TRUE(setCell(l, rows, 1, "changed"));
        ASSERT_TRUE(setCell(l, rows, 3, "spacer"));

        // Building twice checks that a rebuild replaces rows rather than appending. For the
        // continuation alone, the row count must stay at 130.
        EXPECT_TRUE(c.build(l));
        EXPECT_TRUE(c.build(l));

        EXPECT_EQ(l->columnCount(), columns);
        EXPECT_EQ(l->topLevelItemCount(), rows);
        EXPECT_EQ(cellText(l, 1, 1), firstName);
        EXPECT_EQ(cellText(l, rows, 2), "");
        EXPECT_NE(cellText(l, rows, 1), "changed");
        EXPECT_EQ(cellText(l, rows, 3), "");
    }
}

TEST(PageBuilders, ClearingBuildersDropEarlierItemsAndColumns)
{
    // No setupPageListView call here: the builder must replace the 15 columns and 70 stale rows by
    // itself.
    QTreeWidget list;
    list.resize(900, 400);
    list.setColumnCount(15);
    for (int i = 0; i < 70; ++i)
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
    ASSERT_TRUE(build_Tariff_VQ440_50(&list));
    EXPECT_EQ(list.columnCount(), 8);
    EXPECT_EQ(list.topLevelItemCount(), 50);
    EXPECT_EQ(cellText(&list, 1, 0), "31301");
}

TEST(PageBuilders, ContinuationNeedsTheFirstHalf)
{
    QTreeWidget list;
    list.resize(900, 400);
    // The continuation refuses an empty list and adds no rows.
    EXPECT_FALSE(build_Harmonics_VQ440_50_1(&list));
    EXPECT_EQ(list.topLevelItemCount(), 0);
    ASSERT_TRUE(build_Harmonics_VQ440_50(&list));
    EXPECT_EQ(list.topLevelItemCount(), 80);
    EXPECT_TRUE(build_Harmonics_VQ440_50_1(&list));
    EXPECT_EQ(list.topLevelItemCount(), 130);
    // The first half again clears the second.
    ASSERT_TRUE(build_Harmonics_VQ440_50(&list));
    EXPECT_EQ(list.topLevelItemCount(), 80);
}

// Every builder rejects a null list.
TEST(PageBuilders, NullListAndBadRowRange)
{
    for (auto build : {build_3x_VQ440_50, build_3x_MAX_MIN_OLD_VQ450, build_Harmonics_VQ440_50,
                       build_Harmonics_VQ440_50_1, build_long_energy_VQ450, build_Tariff_VQ440_50})
        EXPECT_FALSE(build(nullptr));

    QTreeWidget list;
    // Only the columns are added, so layoutPage starts from an empty list with the 3x column
    // layout.
    addPageColumns(&list, kThreeGroupColumns_VQ440_50);
    const PageCatalogue &c = page_catalogue_3x_VQ440_50();
    // Row 0, an end past the 60 rows, and a reversed range each fail, and a failing call leaves no
    // rows behind.
    EXPECT_FALSE(layoutPage(&list, c, true, 0));
    EXPECT_FALSE(layoutPage(&list, c, true, 1, 61));
    EXPECT_FALSE(layoutPage(&list, c, true, 10, 5));
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_TRUE(layoutPage(&list, c, true, 1, 10));
    EXPECT_EQ(list.topLevelItemCount(), 10);
}

// setCell reports whether it wrote. Only rows 1-60 and columns 0-10 exist on the 3x page; the row
// and column counts checked afterwards show that writes out of range do not grow the list.
TEST(SetCell, SkipsCellsThatDoNotExist)
{
    const BuiltPages pages;
    QTreeWidget *l = pages[ThreeX];
    struct Case { int row; int column; bool written; };
    const Case cases[] = {
        {1, 2, true}, {60, 10, true}, {30, 0, true},
        {0, 2, false}, {-1, 2, false}, {61, 2, false},
        {1, -1, false}, {1, 11, false}, {1000, 1000, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(setCell(l, c.row, c.column, "42.5"), c.written) << c.row << "/" << c.column;
        // A refused write leaves cellText returning "" for that position.
        EXPECT_EQ(cellText(l, c.row, c.column), c.written ? "42.5" : "") << c.row << "/" << c.column;
    }
    EXPECT_EQ(l->columnCount(), 11);
    EXPECT_EQ(l->topLevelItemCount(), 60);
    // A null list is refused by setCell and read as "" by cellText.
    EXPECT_FALSE(setCell(nullptr, 1, 1, "x"));
    EXPECT_EQ(cellText(nullptr, 1, 1), "");
}

} // namespace
