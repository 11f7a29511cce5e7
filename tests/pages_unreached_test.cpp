// The all-in-one 3x page of type codes 260/280 (both versions) as row data,
// and the page builders that nothing runs, called directly on a window.
#include "form1_fixture.h"
#include "pages/all_in_one_page.h"
#include "pages/page_catalogue.h"
#include "pages/page_layout.h"
#include "pages/page_rows.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace {

// ---------------------------------------------------------------------------
// Pure: row data

// Every row of one version, 91 (first) or 150 (second) to 387, by row.
std::map<int, PageRow> firstVersion(int typeCode)
{
    // Keying by row number sorts the rows in ascending order and lets a later part replace an
    // earlier entry for the same row. The fixed parts go in first and the type-dependent rows 91
    // to 180 last, so on a shared row the type-dependent cells win. With all three parts the map
    // holds rows 91 to 387, which is 297 rows.
    std::map<int, PageRow> rows;
    for (const PageRows *part : {&all_in_one_rows_181_240(), &all_in_one_rows_241_387()})
        for (const PageRow &r : *part)
            rows[r.row] = r;
    // Only this part takes the type code; rows 181 to 387 are the same for every code.
    for (const PageRow &r : all_in_one_rows_91_180(typeCode))
        rows[r.row] = r;
    return rows;
}

// The second version takes no type code and joins rows 150 to 250 and 251 to 387 into one map of
// 238 rows.
std::map<int, PageRow> secondVersion()
{
    std::map<int, PageRow> rows;
    for (const PageRows *part : {&all_in_one_b_rows_150_250(), &all_in_one_b_rows_251_387()})
        for (const PageRow &r : *part)
            rows[r.row] = r;
    return rows;
}

// The tests number groups 1 to 3, but they are stored from index 0, so g = 3 reads groups[2].
// rows.at throws when the row is absent, and gtest reports that as a failure. The returned
// reference points into the map, so the map must outlive it.
const std::optional<PageRowGroup> &group(const std::map<int, PageRow> &rows, int row, int g)
{
    return rows.at(row).groups[std::size_t(g - 1)];
}

// Each part must hold exactly one entry per row from its first row to its last, in order. For
// example, "181-240" must be 60 entries whose rows are 181, 182, ..., 240.
TEST(AllInOnePage, PiecesAreRunsOfConsecutiveRows)
{
    struct Case
    {
        const char *name;
        PageRows rows;
        int first;
        int last;
    };
    const Case cases[] = {
        {"91-180", all_in_one_rows_91_180(260), 91, 180},
        {"181-240", all_in_one_rows_181_240(), 181, 240},
        {"241-387", all_in_one_rows_241_387(), 241, 387},
        {"B 150-250", all_in_one_b_rows_150_250(), 150, 250},
        {"B 251-387", all_in_one_b_rows_251_387(), 251, 387},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Checked first so that a part of the wrong length ends the test before the loop compares
        // rows against the wrong range.
        ASSERT_EQ(int(c.rows.size()), c.last - c.first + 1);
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(c.rows[i].row, c.first + int(i));
    }
}

// allInOneLabel gives nullopt outside a group's rows and for group numbers other than 1 to 3.
// Group 1 runs from 91 to 387, group 2 to 378 and group 3 to 220. A blank row inside a group gives
// an empty string instead.
TEST(AllInOnePage, RegisterLabels)
{
    struct Case
    {
        int group;
        int row;
        std::optional<QString> label;
    };
    // Within a run, labels step by 2 per row. Group 1 row 145 is 30181 + 2 × (145 − 91) = 30289,
    // and row 387 is 31801 + 2 × (387 − 231) = 32113. The "" entries are blank rows inside a group
    // and must stay distinct from nullopt.
    const Case cases[] = {
        {1, 90, std::nullopt},  {1, 91, "30181"},  {1, 145, "30289"}, {1, 146, ""},
        {1, 147, ""},           {1, 148, "31601"}, {1, 180, "31665"}, {1, 181, "31667"},
        {1, 229, "31763"},      {1, 230, ""},      {1, 231, "31801"}, {1, 240, "31819"},
        {1, 241, "31821"},      {1, 250, "31839"}, {1, 251, "31841"}, {1, 300, "31939"},
        {1, 387, "32113"},      {1, 388, std::nullopt},
        {2, 91, "32491"},       {2, 126, "32561"}, {2, 180, "32669"}, {2, 181, "32671"},
        {2, 221, "32751"},      {2, 240, "32789"}, {2, 241, "32791"}, {2, 246, "32801"},
        {2, 300, "32909"},      {2, 378, "33065"}, {2, 379, std::nullopt},
        {3, 91, "33701"},       {3, 123, "33765"}, {3, 124, ""},      {3, 125, "34001"},
        {3, 149, "34049"},      {3, 150, "34051"}, {3, 180, "34111"}, {3, 181, "34113"},
        {3, 220, "34191"},      {3, 221, std::nullopt},
        {0, 100, std::nullopt}, {4, 100, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << " row " << c.row);
        // Both sides are std::optional<QString>, so an empty label and no label compare unequal.
        EXPECT_EQ(allInOneLabel(c.group, c.row), c.label);
    }
}

// Which groups each row has, and the same labels in both versions.
TEST(AllInOnePage, GroupsOfEachRowAndLabelsShared)
{
    // 297 rows is 91 to 387 and 238 rows is 150 to 387, so neither version may skip or repeat a
    // row.
    const auto v1 = firstVersion(260);
    const auto v2 = secondVersion();
    ASSERT_EQ(v1.size(), 297u);
    ASSERT_EQ(v2.size(), 238u);
    for (const auto *rows : {&v1, &v2}) {
        for (const auto &[r, row] : *rows) {
            SCOPED_TRACE(testing::Message() << "row " << r);
            EXPECT_TRUE(row.groups[0].has_value());
            // Group 2 is present exactly up to row 378 and group 3 up to row 220, which is where
            // allInOneLabel stops returning labels.
            EXPECT_EQ(row.groups[1].has_value(), r <= 378);
            EXPECT_EQ(row.groups[2].has_value(), r <= 220);
            for (int g = 1; g <= 3; ++g) {
                const auto &cell = row.groups[std::size_t(g - 1)];
                if (!cell)
                    continue;
                // value_or("?") makes a present cell fail when the label function has no label for
                // it, instead of letting it match an empty string.
                EXPECT_EQ(cell->label, allInOneLabel(g, r).value_or("?"));
                // Value cells are empty but in the type-dependent rows 122, 123.
                if (!(g == 3 && (r == 122 || r == 123)))
                    EXPECT_EQ(cell->value, "");
                // A blank row of a group is blank throughout.
                if (cell->label.isEmpty())
                    EXPECT_EQ(cell->name, "");
            }
        }
    }
}

// Expected texts are UTF-8 C strings and are converted with QString::fromUtf8 before comparison.
struct CellCase
{
    int row;
    int group;
    const char *label;
    const char *name;
};

// An ASSERT on a missing group returns only from this helper. The remaining cases in the list are
// skipped, but the calling test goes on.
void expectCells(const std::map<int, PageRow> &rows, std::initializer_list<CellCase> cases)
{
    for (const CellCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " group " << c.group);
        const auto &cell = group(rows, c.row, c.group);
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(cell->label, QString::fromUtf8(c.label));
        EXPECT_EQ(cell->name, QString::fromUtf8(c.name));
    }
}

// Names are compared exactly, so the doubled and trailing spaces in these expected texts must
// match the data character for character.
TEST(AllInOnePage, FirstVersionCells)
{
    expectCells(firstVersion(260), {
        {91, 1, "30181", "LF Factor SgnQ(1-(P/S)) L2"},
        {91, 2, "32491", "VR Harmonic-46"},
        {91, 3, "33701", "Relay1 Output Status"},
        {92, 2, "32493", "IR Harmonic-46"},
        {100, 1, "30199", "-"},
        {107, 3, "33733", "Health Status of 3 Phase Load "},
        {122, 1, "30243", "Phase indicate(0:Normal,1:Reverse,2:absent,3:error)"},
        {124, 3, "", ""},
        {125, 2, "32559", "VR Harmonic-63"},
        {126, 2, "32561", "IR Harmonic-63"},
        {127, 2, "32563", "VY Harmonic-1"},
        {125, 3, "34001", "Tariff1 Source1  Energy Count"},
        {136, 3, "34023", "Tariff1 Source6 Energy OVF Count"},
        {145, 1, "30289", "-"},
        {146, 1, "", ""},
        {146, 2, "32601", "IY Harmonic-10"},
        {146, 3, "34043", "Tariff2 Source4 Energy OVF Count"},
        {148, 1, "31601", "Max Voltage L1"},
        {151, 3, "34053", "Tariff3 Source3  Energy Count "},
        {180, 1, "31665", "Max VAr1"},
        {180, 2, "32669", "IY Harmonic-27"},
        {180, 3, "34111", "Tariff5 Source2 Energy OVF Count "},
        {181, 1, "31667", "Max VAr2"},
        {181, 2, "32671", "VY Harmonic-28"},
        {181, 3, "34113", "Tariff5 Source3 Energy OVF Count "},
        {185, 3, "34121", "Tariff6 Source1  Energy Count "},
        {186, 1, "31677", "Max SysVAr"},
        {187, 1, "31679", "Min Sys VAr"},
        {220, 3, "34191", "Tariff8 Source6 Energy OVF Count "},
        {229, 1, "31763", "Min Sys Freq"},
        {230, 1, "", ""},
        {230, 2, "32769", "IY Harmonic-52"},
        {236, 1, "31811", "-"},
        {240, 1, "31819", "Sys Reactive Energy Inductive Overflow Count"},
        {240, 2, "32789", "IY Harmonic-57"},
        {241, 1, "31821", "Sys Apparent Energy Overflow Count"},
        {241, 2, "32791", "VY Harmonic-58"},
        {242, 1, "31823", "-"},
        {244, 1, "31827", "Sys  Active Energy Export on time"},
        {245, 2, "32799", "VY Harmonic-60"},
        {246, 2, "32801", "IY Harmonic-60"},
        {247, 2, "32803", "VY Harmonic-61"},
        {252, 2, "32813", "IY Harmonic-63"},
        {253, 2, "32815", "VB Harmonic-1"},
        {296, 2, "32901", "IB Harmonic-22"},
        {297, 2, "32903", "VB Harmonic-23"},
        {377, 2, "33063", "VB Harmonic-63"},
        {378, 2, "33065", "IB Harmonic-63"},
        {385, 1, "32109", "-"},
        {386, 1, "32111", "-"},
        {387, 1, "32113", "No of Interruption"},
    });
}

// Rows 122, 123, 138, 139 and 149 follow the type code (260 or any other);
// row 150's group-3 name is a blank for every code.
TEST(AllInOnePage, RowsThatDependOnTheTypeCode)
{
    // Each case holds one expected name and value for type code 260 and one for every other code;
    // the label does not vary.
    struct Case
    {
        int row;
        int group;
        const char *label;
        const char *name260;
        const char *value260;
        const char *nameOther;
        const char *valueOther;
    };
    // Away from 260, rows 122 and 123 turn both name and value into a single space, rows 138 and
    // 139 lose their names, and row 149's name becomes one space. Row 150 is the same for all
    // codes.
    const Case cases[] = {
        {122, 3, "33763", "Digital Input 3 Status", "", " ", " "},
        {123, 3, "33765", "Digital Input 4 Status", "", " ", " "},
        {138, 1, "30275", "RTC Complete date (DDMMYY)", "", "", ""},
        {139, 1, "30277", "RTC Complete time (HH.MM 24 hour format)", "", "", ""},
        {149, 3, "34049", "Tariff3 Source1  Energy Count ", "", " ", ""},
        {150, 3, "34051", " ", "", " ", ""},
    };
    // 280 takes the "other" column here, since only code 260 selects the 260 texts.
    for (int code : {260, 280, 0, 200}) {
        const auto rows = firstVersion(code);
        const auto reference = firstVersion(260);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "code " << code << " row " << c.row);
            const auto &cell = group(rows, c.row, c.group);
            ASSERT_TRUE(cell.has_value());
            EXPECT_EQ(cell->label, c.label);
            EXPECT_EQ(cell->name, code == 260 ? c.name260 : c.nameOther);
            EXPECT_EQ(cell->value, code == 260 ? c.value260 : c.valueOther);
        }
        // Nothing else differs from the page of type code 260.
        int differing = 0;
        // A cell counts once whether its name, its value or both differ; labels are not compared.
        // For any code but 260 that gives rows 122, 123, 138, 139 and 149, five in all. Row 150
        // matches the reference and does not count.
        for (const auto &[r, row] : rows)
            for (int g = 0; g < 3; ++g)
                if (row.groups[g].has_value()
                    && (row.groups[g]->name != reference.at(r).groups[g]->name
                        || row.groups[g]->value != reference.at(r).groups[g]->value))
                    ++differing;
        EXPECT_EQ(differing, code == 260 ? 0 : 5);
    }
}

// Group 2 of the first version is the harmonics run, group 3 from row 125
// the tariff counters: both by their rules, for every row.
TEST(AllInOnePage, FirstVersionHarmonicAndTariffRuns)
{
    const auto rows = firstVersion(260);
    static const char *const phases[] = {"R", "Y", "B"};
    for (int r = 91; r <= 378; ++r) {
        const int o = 2 * (r - 1);
        const QString expected = QString(o % 4 == 0 ? "V" : "I") + phases[o / 252] + " Harmonic-"
                                 + QString::number((o % 252) / 4 + 1);
        EXPECT_EQ(group(rows, r, 2)->name, expected) << "row " << r;
    }
    // Rows 149 and 150 are left out of the rule: 149 depends on the type code and 150 holds a
    // blank name.
    for (int r = 125; r <= 220; ++r) {
        if (r == 149 || r == 150)
            continue;
        // Each tariff spans 24 offset units (12 rows): six "Energy Count" rows for sources 1 to 6,
        // then six "Energy OVF Count" rows. Row 136: o = 22 gives tariff 1, kind 1, source 6, so
        // "Tariff1 Source6 Energy OVF Count".
        const int o = 2 * (r - 125);
        const int t = o / 24 + 1, kind = (o % 24) / 12, s = (o % 12) / 2 + 1;
        QString expected = QString("Tariff%1 Source%2").arg(t).arg(s)
                           + (kind == 0 ? "  Energy Count" : " Energy OVF Count");
        // From tariff 3 on, names carry one trailing space, e.g. row 151 gives "Tariff3 Source3
        // Energy Count ".
        if (t >= 3)
            expected += ' ';
        EXPECT_EQ(group(rows, r, 3)->name, expected) << "row " << r;
    }
}

// The name runs of rows 267 to 374 repeat one another.
TEST(AllInOnePage, FirstVersionEnergyNameRuns)
{
    const auto rows = firstVersion(260);
    auto name = [&](int r) { return group(rows, r, 1)->name; };
    // Rows 294 to 308 are rows 267 to 281 with "Overflow " in front.
    for (int r = 294; r <= 308; ++r)
        EXPECT_EQ(name(r), "Overflow " + name(r - 27)) << "row " << r;
    for (int r = 312; r <= 320; ++r) {
        // The text goes in before the last three characters of the name 27 rows earlier; "ABCDEF"
        // would become "ABC Overflow CountDEF".
        QString base = name(r - 27);
        base.insert(base.size() - 3, " Overflow Count");
        EXPECT_EQ(name(r), base) << "row " << r;
    }
    // Rows 321 to 374 repeat rows 267 to 320 with " Update On Time" added at the end, but a "-"
    // row stays "-".
    for (int r = 321; r <= 374; ++r)
        EXPECT_EQ(name(r), name(r - 54) == "-" ? QString("-") : name(r - 54) + " Update On Time")
            << "row " << r;
    // The 17 counted rows are the "-" placeholders among rows 241 to 387.
    int dashes = 0;
    for (int r = 241; r <= 387; ++r)
        dashes += name(r) == "-";
    EXPECT_EQ(dashes, 17);
    // Names are single-spaced, without blanks at either end, but in row 244.
    for (const auto &[r, row] : rows) {
        const QString n = row.groups[0]->name;
        EXPECT_EQ(n, n.trimmed()) << "row " << r;
        // Row 244, "Sys  Active Energy Export on time", is the one name with a doubled space.
        EXPECT_EQ(n.contains("  "), r == 244) << "row " << r;
    }
}

TEST(AllInOnePage, SecondVersionNames)
{
    const auto v1 = firstVersion(260);
    const auto v2 = secondVersion();
    // Group 1: the first version's names but in five rows.
    for (const auto &[r, row] : v2) {
        // The five emptied rows are compared with QString(), which Qt's comparison treats as equal
        // to an empty string.
        const bool emptied = r == 235 || r == 377 || r == 378 || r == 381 || r == 382;
        EXPECT_EQ(row.groups[0]->name, emptied ? QString() : v1.at(r).groups[0]->name) << "row " << r;
    }
    // Group 2: harmonic names up to row 188 and in rows 236, 237, 249, 253,
    // 270 and 372; a blank in the listed rows; empty elsewhere.
    const std::set<int> harmonic = {236, 237, 249, 253, 270, 372};
    // A group-2 row past 188 that is neither harmonic nor in this set must hold an empty name;
    // rows in this set hold a single space.
    const std::set<int> blank = {195, 196, 197, 198, 199, 200, 201, 203, 204, 206, 207,
                                 208, 209, 211, 212, 213, 214, 215, 216, 218, 245};
    for (int r = 150; r <= 378; ++r) {
        const QString n = group(v2, r, 2)->name;
        if (r <= 188 || harmonic.count(r))
            EXPECT_EQ(n, group(v1, r, 2)->name) << "row " << r;
        else
            EXPECT_EQ(n, blank.count(r) ? " " : "") << "row " << r;
    }
    // Group 3.
    const std::map<int, QString> special = {
        {150, ""}, {151, ""}, {152, ""}, {159, ""}, {171, ""}, {174, ""}, {184, ""},
        {154, "t "}, {163, "T "}, {198, "  "}, {201, "  "}, {206, "  "}, {195, "   "}};
    // Group 3 of the second version holds a single space by default. The special map lists the
    // rows that are empty or hold another text, e.g. row 195 with three spaces and row 154 with "t
    // ".
    for (int r = 150; r <= 220; ++r) {
        const auto it = special.find(r);
        EXPECT_EQ(group(v2, r, 3)->name, it == special.end() ? QString(" ") : it->second)
            << "row " << r;
    }
    // A group-2 cell past row 188 keeps its label but loses its name, e.g. row 221 with "32751"
    // and "".
    expectCells(v2, {
        {150, 1, "31605", "Max Voltage L3"},
        {150, 2, "32609", "IY Harmonic-12"},
        {150, 3, "34051", ""},
        {188, 2, "32685", "IY Harmonic-31"},
        {221, 1, "31747", "Max LF SgnQ L2"},
        {221, 2, "32751", ""},
        {230, 1, "", ""},
        {230, 2, "32769", ""},
        {235, 1, "31809", ""},
        {236, 1, "31811", "-"},
        {236, 2, "32781", "IY Harmonic-55"},
        {237, 2, "32783", "VY Harmonic-56"},
        {249, 2, "32807", "VY Harmonic-62"},
        {250, 1, "31839", "Sys Active Energy Export Overflow Count on update Rate"},
        {250, 2, "32809", ""},
        {251, 1, "31841", "Sys Reactive Energy Capacitive Overflow Count on update Rate"},
        {251, 2, "32811", ""},
        {253, 2, "32815", "VB Harmonic-1"},
        {270, 2, "32849", "IB Harmonic-9"},
        {372, 2, "33053", "IB Harmonic-60"},
        {377, 1, "32093", ""},
        {382, 1, "32103", ""},
        {387, 1, "32113", "No of Interruption"},
    });
}

// ---------------------------------------------------------------------------
// Window: the builders on ListView1

class UnreachedPagesTest : public Form1Fixture
{
protected:
    // Every builder in these tests writes into the fixture form's ListView1.
    QTreeWidget *list() { return form->ListView1; }

    // The list as a host would prepare it: the eleven columns of the page
    // and `rows` rows of its own.
    void prepare(int rows, int columns = 11)
    {
        // Cleared first so that rows and columns from an earlier case do not carry into the next
        // one.
        list()->clear();
        addPageColumns(list(), kThreeGroupColumns_VQ440_50);
        // The page's columns are added first and setColumnCount then trims them, so prepare(240,
        // 7) keeps only columns 0 to 6.
        list()->setColumnCount(columns);
        // Each cell gets "r<row>c<column>", e.g. "r3c2", so a test can tell the rows a builder
        // left alone from the rows it wrote.
        for (int r = 1; r <= rows; ++r) {
            auto *item = new QTreeWidgetItem;
            for (int c = 0; c < columns; ++c)
                item->setText(c, QStringLiteral("r%1c%2").arg(r).arg(c));
            list()->addTopLevelItem(item);
        }
    }

    void expectPrepared(int rows)
    {
        // cellText takes rows from 1. The ASSERT returns from this helper at the first changed
        // cell.
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < list()->columnCount(); ++c)
                ASSERT_EQ(cellText(list(), r, c), QStringLiteral("r%1c%2").arg(r).arg(c));
    }

    // Every cell of the rows as the data gives it; unwritten cells empty.
    void expectRows(const PageRows &rows)
    {
        // Columns come in groups of four. Column c belongs to group c / 4 and shows its label,
        // name and value at c % 4 = 0, 1 and 2; c % 4 = 3 is expected empty. So column 9 is group
        // 3's name and column 5 is group 2's. A row without a group expects all of that group's
        // columns empty, and only the list's existing columns are checked.
        for (const PageRow &row : rows) {
            for (int c = 0; c < list()->columnCount(); ++c) {
                QString expected;
                const int g = c / 4;
                if (c % 4 != 3 && row.groups[g]) {
                    const PageRowGroup &cell = *row.groups[g];
                    expected = c % 4 == 0 ? cell.label : c % 4 == 1 ? cell.name : cell.value;
                }
                ASSERT_EQ(cellText(list(), row.row, c), expected)
                    << "row " << row.row << " column " << c;
            }
        }
    }

    // Every cell of the list, headers first.
    QStringList snapshot()
    {
        // Header text and width come first for each column, then every cell row by row. Two
        // snapshots therefore differ on any change in headers, widths, row count or text.
        QStringList s;
        for (int c = 0; c < list()->columnCount(); ++c)
            s << list()->headerItem()->text(c) << QString::number(list()->header()->sectionSize(c));
        for (int r = 1; r <= list()->topLevelItemCount(); ++r)
            for (int c = 0; c < list()->columnCount(); ++c)
                s << cellText(list(), r, c);
        return s;
    }
};

TEST_F(UnreachedPagesTest, SecondBuilderOfThe200PageBuildsWhatTheFirstBuilds)
{
    // Type code 200 with load_3x_VQ4XX builds the reference page of 11 columns and 70 rows.
    st().meter_connected = 200;
    ASSERT_TRUE(form->load_3x_VQ4XX());
    const QStringList reference = snapshot();
    ASSERT_EQ(list()->columnCount(), 11);
    ASSERT_EQ(list()->topLevelItemCount(), 70);

    for (int code : {260, 280, 0}) {
        SCOPED_TRACE(code);
        // Each run starts from 90 prepared rows. Matching the reference means the builder drops
        // them and leaves exactly the 70-row page, whatever the type code.
        prepare(90);
        st().meter_connected = int16_t(code);
        st().poll_enabled = true;
        EXPECT_TRUE(form->load_3x_VQ440_50_1());
        EXPECT_EQ(snapshot(), reference);
        // The builder clears poll_enabled and leaves meter_connected at the code it was given.
        EXPECT_FALSE(st().poll_enabled);
        EXPECT_EQ(st().meter_connected, code);
    }
    // Run again on its own page: the columns are set, not added once more.
    EXPECT_TRUE(form->load_3x_VQ440_50_1());
    EXPECT_EQ(snapshot(), reference);
    // None of these runs may report a message.
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(UnreachedPagesTest, FirstVersionAppendedInThreeRuns)
{
    for (int code : {260, 280}) {
        SCOPED_TRACE(code);
        st().meter_connected = int16_t(code);
        prepare(90);
        // Each builder appends its own rows: 91 to 180, then 181 to 240, then 241 to 387. The
        // count after each step is therefore the last row written.
        EXPECT_TRUE(form->load_3x_VQ440_50_2());
        EXPECT_EQ(list()->topLevelItemCount(), 180);
        EXPECT_TRUE(form->load_3x_VQ440_50_3());
        EXPECT_EQ(list()->topLevelItemCount(), 240);
        EXPECT_TRUE(form->load_3x_VQ440_50_4());
        ASSERT_EQ(list()->topLevelItemCount(), 387);
        expectPrepared(90);
        // Rows 91 to 180 follow the code in meter_connected, so the expected part is built with
        // the same code.
        expectRows(all_in_one_rows_91_180(code));
        expectRows(all_in_one_rows_181_240());
        expectRows(all_in_one_rows_241_387());
        // Column 9 is group 3's name and column 10 its value. For 280 both are a single space, as
        // the row data gives.
        EXPECT_EQ(cellText(list(), 122, 9), code == 260 ? "Digital Input 3 Status" : " ");
        EXPECT_EQ(cellText(list(), 122, 10), code == 260 ? "" : " ");
        EXPECT_EQ(cellText(list(), 387, 0), "32113");
        EXPECT_EQ(cellText(list(), 387, 1), "No of Interruption");
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(UnreachedPagesTest, SecondVersionAppendedInTwoRuns)
{
    // The second version starts at row 150, so 149 rows must already be there.
    prepare(149);
    EXPECT_TRUE(form->load_3x_VQ440_1());
    EXPECT_EQ(list()->topLevelItemCount(), 250);
    EXPECT_TRUE(form->load_3x_VQ440_2());
    ASSERT_EQ(list()->topLevelItemCount(), 387);
    expectPrepared(149);
    expectRows(all_in_one_b_rows_150_250());
    expectRows(all_in_one_b_rows_251_387());
    // Row 195 is in the second version's blank set for group 2 (" ") and in its special map for
    // group 3 ("   "). Row 194 is in neither, so its group-2 name is empty.
    EXPECT_EQ(cellText(list(), 195, 5), " ");
    EXPECT_EQ(cellText(list(), 195, 9), "   ");
    EXPECT_EQ(cellText(list(), 194, 5), "");
}

// A builder whose rows before its first one are missing reports it and adds
// nothing.
TEST_F(UnreachedPagesTest, TooFewRowsAreReportedAndLeftAlone)
{
    // Each case holds a pointer to a Form1 builder and the number of rows it needs before its
    // first row.
    struct Case
    {
        bool (Form1::*builder)();
        int rowsBefore;
    };
    const Case cases[] = {
        {&Form1::load_3x_VQ440_50_2, 90},
        {&Form1::load_3x_VQ440_50_3, 180},
        {&Form1::load_3x_VQ440_50_4, 240},
        {&Form1::load_3x_VQ440_1, 149},
        {&Form1::load_3x_VQ440_2, 250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rowsBefore);
        // Zero rows, a short list and one row fewer than needed must all be refused.
        for (int rows : {0, 60, c.rowsBefore - 1}) {
            prepare(rows);
            // Cleared before each call so the size check counts only this call's report.
            messages.messages.clear();
            // The builder is called through the member pointer on the fixture's form.
            EXPECT_FALSE((form.get()->*c.builder)());
            EXPECT_EQ(list()->topLevelItemCount(), rows);
            expectPrepared(rows);
            ASSERT_EQ(messages.messages.size(), 1);
            EXPECT_EQ(messages.messages[0].title, "Read Only (3x) Register");
            // The message text must state how many rows the list actually had.
            EXPECT_TRUE(messages.messages[0].text.contains(QString::number(rows)));
        }
    }
}

// Run again, or on a longer list, a builder rewrites its rows in place
// instead of pushing a second copy in front of the first.
TEST_F(UnreachedPagesTest, RunAgainRewritesInPlace)
{
    st().meter_connected = 260;
    prepare(90);
    ASSERT_TRUE(form->load_3x_VQ440_50_2());
    ASSERT_TRUE(form->load_3x_VQ440_50_3());
    const QStringList first = snapshot();
    // A second run of both builders on the 240-row list must leave the count and every cell
    // unchanged. The builders overwrite rows 91 to 240 rather than append.
    EXPECT_TRUE(form->load_3x_VQ440_50_2());
    EXPECT_TRUE(form->load_3x_VQ440_50_3());
    EXPECT_EQ(snapshot(), first);

    // Over rows that held other texts: every cell of the rows is reset.
    prepare(200);
    // On 200 prepared rows the builder rewrites every cell of rows 91 to 180 and leaves the count
    // at 200. Row 181 keeps its prepared text.
    ASSERT_TRUE(form->load_3x_VQ440_50_2());
    EXPECT_EQ(list()->topLevelItemCount(), 200);
    expectRows(all_in_one_rows_91_180(260));
    EXPECT_EQ(cellText(list(), 181, 0), "r181c0");
}

// Cells beyond the list's columns are skipped; the rows are still laid out.
TEST_F(UnreachedPagesTest, NarrowListGetsTheCellsThatFit)
{
    // Only columns 0 to 6 exist. Cells for columns 7 to 10 are dropped, yet all rows up to 387 are
    // still added, and expectRows checks only the existing columns.
    prepare(240, 7);
    EXPECT_TRUE(form->load_3x_VQ440_50_4());
    ASSERT_EQ(list()->topLevelItemCount(), 387);
    EXPECT_EQ(cellText(list(), 241, 0), "31821");
    // Column 5 is group 2's name.
    EXPECT_EQ(cellText(list(), 241, 5), "VY Harmonic-58");
    expectRows(all_in_one_rows_241_387());

    // With five columns, column 4 holds group 2's label. The builder does not widen the list, so
    // the column count stays 5.
    prepare(180, 5);
    EXPECT_TRUE(form->load_3x_VQ440_50_3());
    ASSERT_EQ(list()->topLevelItemCount(), 240);
    EXPECT_EQ(cellText(list(), 181, 4), "32671");
    EXPECT_EQ(list()->columnCount(), 5);
}

} // namespace
