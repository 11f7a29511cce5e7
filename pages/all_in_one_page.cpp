/*
 * Builds the row tables of the all-in-one page: each row holds up to three groups, each pairing a
 * protocol-address label from allInOneLabel with a name from the catalogue tables or from the
 * tariff and harmonics names. makeRow drops a group when either its label or its name is missing.
 * Rows 91 to 180 are built on each call because type code 260 keeps some names that other codes
 * blank; every other range is built once on first use and kept in a function-local static.
 */
#include "pages/all_in_one_page.h"

#include "pages/catalogue_all_in_one_tables.h"
#include "pages/page_catalogue.h"

#include <span>

namespace {

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString label(int value) { return QString::number(value); }

// The tariff name (tariffEntryName, 1-based) of a row of the tariff counter
// block, rows 125 to 220.
int tariffEntryOfRow(int row) { return row - 124; }

// A row with the labels of the page and the given names; a group whose
// name is not given (nullopt) is left out even where the page has a label.
PageRow makeRow(int r, std::optional<QString> name1, std::optional<QString> name2,
                std::optional<QString> name3)
{
    PageRow row;
    row.row = r;
    // The names are indexed by group minus one, in step with row.groups.
    const std::optional<QString> names[3] = {std::move(name1), std::move(name2), std::move(name3)};
    for (int g = 1; g <= 3; ++g) {
        const auto l = allInOneLabel(g, r);
        // An empty label still counts: group 1 rows 146, 147 and 230 and group 3 row 124 keep
        // their group with a blank label.
        if (l && names[g - 1])
            row.groups[std::size_t(g - 1)] = PageRowGroup{*l, *names[g - 1], QString()};
    }
    return row;
}

// Group-1 name of a row from a table that starts at row `first`.
QString nameAt(std::span<const std::string_view> names, int first, int r)
{
    // The row must lie within the table: row 95 of a table starting at 91 reads entry 4.
    return text(names[std::size_t(r - first)]);
}

} // namespace

std::optional<QString> allInOneLabel(int group, int row)
{
    // No group has a label outside rows 91 to kAllInOneLastRow.
    if (row < 91 || row > kAllInOneLastRow)
        return std::nullopt;
    switch (group) {
    case 1:
        // Two labels per row: row 91 gives 30001 + 180 = 30181, row 145 gives 30289.
        if (row <= 145)
            return label(30001 + 2 * (row - 1));
        if (row <= 147)
            return QString();
        // Row 148 gives 31601, row 229 gives 31763.
        if (row <= 229)
            return label(31601 + 2 * (row - 148));
        if (row == 230)
            return QString();
        // Row 231 gives 31801.
        return label(31801 + 2 * (row - 231));
    case 2:
        // Row 91 gives 32311 + 180 = 32491; row 378 gives 33065, and later rows have no group 2.
        if (row <= 378)
            return label(32311 + 2 * (row - 1));
        return std::nullopt;
    case 3:
        if (row <= 123)
            return label(33701 + 2 * (row - 91));
        if (row == 124)
            return QString();
        // Row 125 gives 34001, row 220 gives 34191.
        if (row <= 220)
            return label(34001 + 2 * (row - 125));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

PageRows all_in_one_rows_91_180(int typeCode)
{
    const bool is260 = typeCode == 260;
    PageRows rows;
    rows.reserve(90);
    for (int r = 91; r <= 180; ++r) {
        QString name3;
        // Row 124 keeps an empty name3, so its group 3 is kept with blank label and blank name.
        if (r <= 123)
            name3 = nameAt(kAllInOneGroup3Names_91_123, 91, r);
        else if (r >= 125)
            name3 = tariffEntryName(tariffEntryOfRow(r));
        PageRow row = makeRow(r, nameAt(kAllInOneGroup1Names_91_180, 91, r), harmonicsEntryName(r),
                              name3);
        auto &g1 = row.groups[0];
        auto &g3 = row.groups[2];
        // Each row touched here has both a label and a name in the group it changes, so g1 and g3
        // are set when dereferenced.
        if (!is260) {
            if (r == 122 || r == 123) {
                g3->name = QStringLiteral(" ");
                g3->value = QStringLiteral(" ");
            } else if (r == 138 || r == 139) {
                g1->name.clear();
            } else if (r == 149) {
                g3->name = QStringLiteral(" ");
            }
        }
        // Row 150's tariff name is overwritten with a blank for every code.
        if (r == 150)
            g3->name = QStringLiteral(" ");
        rows.push_back(std::move(row));
    }
    return rows;
}

const PageRows &all_in_one_rows_181_240()
{
    // Built on the first call only and shared by every later call.
    static const PageRows rows = [] {
        PageRows v;
        for (int r = 181; r <= 240; ++r) {
            std::optional<QString> name3;
            // Rows 221 to 240 get no group-3 name, and their group 3 has no label either.
            if (r <= 220)
                name3 = tariffEntryName(tariffEntryOfRow(r));
            v.push_back(makeRow(r, nameAt(kAllInOneGroup1Names_181_240, 181, r),
                                harmonicsEntryName(r), name3));
        }
        return v;
    }();
    return rows;
}

const PageRows &all_in_one_rows_241_387()
{
    static const PageRows rows = [] {
        PageRows v;
        for (int r = 241; r <= kAllInOneLastRow; ++r)
            v.push_back(makeRow(r, nameAt(kAllInOneGroup1Names_241_387, 241, r),
                                harmonicsEntryName(r), std::nullopt));
        return v;
    }();
    return rows;
}

const PageRows &all_in_one_b_rows_150_250()
{
    static const PageRows rows = [] {
        PageRows v;
        for (int r = 150; r <= 250; ++r) {
            std::optional<QString> name3;
            if (r <= 220)
                name3 = nameAt(kAllInOneBGroup3Names_150_220, 150, r);
            v.push_back(makeRow(r, nameAt(kAllInOneBGroup1Names_150_250, 150, r),
                                nameAt(kAllInOneBGroup2Names_150_250, 150, r), name3));
        }
        return v;
    }();
    return rows;
}

const PageRows &all_in_one_b_rows_251_387()
{
    static const PageRows rows = [] {
        PageRows v;
        for (int r = 251; r <= kAllInOneLastRow; ++r) {
            // An empty QString still becomes a set name, so every row up to 378 keeps group 2 with
            // a blank name; only rows 253, 270 and 372 get a harmonics name.
            QString name2;
            if (r == 253 || r == 270 || r == 372)
                name2 = harmonicsEntryName(r);
            v.push_back(makeRow(r, nameAt(kAllInOneBGroup1Names_251_387, 251, r), name2,
                                std::nullopt));
        }
        return v;
    }();
    return rows;
}
