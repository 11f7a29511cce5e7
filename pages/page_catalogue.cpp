/*
 * Turns the literal tables and a few name formulas into the column layouts and PageCatalogue
 * objects of the register pages. Each catalogue is built once, on first call, as a function-local
 * static. Labels come either from the tables or from pageRegisterLabel applied to a wire address
 * computed from the entry's position. PageCatalogue::at maps a group and row onto the flat entry
 * list column by column, and pageCellNamed and pageUnnamedRows use it through
 * page_catalogue_3x_for to tell which value cells of a type code's 3x page carry a real name.
 */
#include "pages/page_catalogue.h"

#include "pages/catalogue_tables.h"

#include <cmath>

// ---------------------------------------------------------------------------
// Column layouts

const std::array<PageColumn, 11> kThreeGroupColumns_VQ440_50 = {{
    {"Register", 15, false},
    {"Parameter", 7.5, true},
    {"Value", 10, false},
    {" ", 41, false},
    {"Register", 15, false},
    {"Parameter", 7, false},
    {"Value", 9, false},
    {" ", 41, false},
    {"Register", 15, false},
    {"Parameter", 6.6, true},
    {"Value", 9, false},
}};

// Eleven columns for three groups: a Register/Parameter/Value triple per group with a spacer
// between, so the value columns are 2, 6 and 10, the same indexes pageCellNamed accepts. Each
// number is the divisor of the list width that pageColumnWidth applies.
const std::array<PageColumn, 11> kLongEnergyColumns_VQ450 = {{
    {"Register", 20, false},
    {"Parameter", 6, false},
    {"Value", 9, false},
    {" ", 90, false},
    {"Register", 19, false},
    {"Parameter", 6, false},
    {"Value", 9, false},
    {" ", 90, false},
    {"Register", 19, false},
    {"Parameter", 6, false},
    {"Value", 9, false},
}};

const std::array<PageColumn, 8> kTariffColumns_VQ440_50 = {{
    {"Register", 18, false},
    {"Parameter", 4, false},
    {"Value", 5, false},
    {" ", 90, false},
    {"Register", 18, false},
    {"Parameter", 4, false},
    {"Value", 6, false},
    {" ", 41, false},
}};

const std::array<PageColumn, 11> kThreeGroupColumns_40_240 = {{
    {"Register", 15, true},
    {"Parameter", 7.5, true},
    {"Value", 10, true},
    {" ", 41, true},
    {"Register", 15, true},
    {"Parameter", 7, true},
    {"Value", 9, true},
    {" ", 41, true},
    {"Register", 15, true},
    {"Parameter", 6.6, true},
    {"Value", 9, true},
}};

// Column 4 uses RoundedQuarter: with a 1000-wide list it gets round(1000/15) = 67, then 67/4 with
// the remainder dropped, 16. The other columns keep their fractional shares.
const std::array<PageColumn, 8> kLongEnergyColumns_VQ4XX = {{
    {"Register", 14, true},
    {"Parameter", 7.5, true},
    {"Value", 10, true},
    {" ", 51, true},
    {"Register", 15, true, PageWidthRule::RoundedQuarter},
    {"Parameter", 7, true},
    {"Value", 9, true},
    {" ", 41, true},
}};

namespace {

// Nearest whole number, a half going to the even neighbour.
double roundHalfEven(double x)
{
    // Example: 2.5 gives 2*round(1.25) = 2 and 3.5 gives 2*round(1.75) = 4, where std::round alone
    // gives 3 and 4. Values not exactly halfway keep std::round's result.
    const double r = std::round(x); // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

} // namespace

double pageColumnWidth(double listWidth, const PageColumn &column)
{
    // The width is narrowed to float on every path, so doubleWidth only decides whether the
    // division itself runs in double or in float.
    const float w = static_cast<float>(listWidth);
    if (column.rule == PageWidthRule::RoundedQuarter) {
        const double whole = roundHalfEven(static_cast<double>(w) / column.divisor);
        if (!std::isfinite(whole))
            return whole;
        return std::trunc(whole / 4.0); // integer division, remainder dropped
    }
    if (column.doubleWidth)
        return static_cast<double>(w) / column.divisor;
    return static_cast<double>(w / static_cast<float>(column.divisor));
}

QStringList pageColumnTexts(PageColumnLayout layout)
{
    QStringList texts;
    for (const auto &c : layout)
        texts << QString::fromUtf8(c.text.data(), qsizetype(c.text.size()));
    return texts;
}

// ---------------------------------------------------------------------------
// Catalogues

namespace {

QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

const PageEntry *PageCatalogue::at(int group, int row) const
{
    if (group < 1 || group > groups || row < 1 || row > rows)
        return nullptr;
    // Column by column: with 60 rows, group 2 row 5 is index 60 + 4 = 64. A table shorter than
    // groups*rows leaves its last cells null, as the 173-entry 260/280 3x table does for group 3
    // rows 54 to 60.
    const std::size_t index = std::size_t((group - 1) * rows + (row - 1));
    return index < entries.size() ? &entries[index] : nullptr;
}

QString pageRegisterLabel(int wireAddress)
{
    // Adds a fixed offset to the wire address: 800 gives 30801.
    return QString::number(30001 + wireAddress);
}

QString tariffEntryName(int entry)
{
    // Outside 1 to 96 the name is empty; the tariff catalogue asks for 99 entries, so entries 97
    // to 99 get empty names.
    if (entry < 1 || entry > 96)
        return {};
    // Each tariff has twelve entries: counts for sources 1 to 6, then overflow counts for sources
    // 1 to 6. Example: entry 20 gives tariff 2, k = 7, overflow, source 2, so "Tariff2 Source2
    // Energy OVF Count". The non-overflow text starts with two spaces, and tariffs 3 to 8 get a
    // trailing space.
    const int tariff = (entry - 1) / 12 + 1;
    const int k = (entry - 1) % 12;
    const bool overflow = k >= 6;
    const int source = overflow ? k - 5 : k + 1;
    QString name = QStringLiteral("Tariff%1 Source%2").arg(tariff).arg(source);
    name += overflow ? QStringLiteral(" Energy OVF Count") : QStringLiteral("  Energy Count");
    if (tariff >= 3)
        name += QLatin1Char(' ');
    return name;
}

QString harmonicsEntryName(int entry)
{
    if (entry < 1 || entry > 378)
        return {};
    static const char phases[] = {'R', 'Y', 'B'};
    // Each phase R, Y, B has 126 entries, alternating voltage and current, so it covers harmonics
    // 1 to 63. Example: entry 130 gives phase 1 (Y), j = 3, odd so I, harmonic 2, which makes "IY
    // Harmonic-2".
    const int phase = (entry - 1) / 126;
    const int j = (entry - 1) % 126;
    const QChar kind = (j % 2 == 0) ? QLatin1Char('V') : QLatin1Char('I');
    return QString(kind) + QLatin1Char(phases[phase]) + QStringLiteral(" Harmonic-")
           + QString::number(j / 2 + 1);
}

const PageCatalogue &page_catalogue_3x_VQ440_50()
{
    static const PageCatalogue catalogue = [] {
        PageCatalogue c{60, 3, true, {}};
        for (const auto &e : k3xEntries_VQ440_50)
            c.entries.push_back({toQString(e.label), toQString(e.name)});
        return c;
    }();
    return catalogue;
}

const PageCatalogue &page_catalogue_3x_MAX_MIN_OLD_VQ450()
{
    static const PageCatalogue catalogue = [] {
        PageCatalogue c{60, 3, true, {}};
        int e = 1;
        for (auto name : kMaxMinOldNames_VQ450) {
            const int wire = e <= 90 ? 1600 + 2 * (e - 1) : 3300 + 2 * (e - 91);
            c.entries.push_back({pageRegisterLabel(wire), toQString(name)});
            ++e;
        }
        return c;
    }();
    return catalogue;
}

const PageCatalogue &page_catalogue_long_energy_VQ450()
{
    static const PageCatalogue catalogue = [] {
        PageCatalogue c{55, 3, false, {}};
        int e = 1;
        for (auto name : kLongEnergyNames_VQ450) {
            c.entries.push_back({pageRegisterLabel(800 + 2 * (e - 1)), toQString(name)});
            ++e;
        }
        return c;
    }();
    return catalogue;
}

const PageCatalogue &page_catalogue_Tariff_VQ440_50()
{
    static const PageCatalogue catalogue = [] {
        PageCatalogue c{50, 2, false, {}};
        // 99 entries on a 50-row, 2-group page, at wire addresses 1300 to 1496. Cell group 2 row
        // 50 lies past the end and is null.
        for (int e = 1; e <= 99; ++e)
            c.entries.push_back({pageRegisterLabel(1300 + 2 * (e - 1)), tariffEntryName(e)});
        return c;
    }();
    return catalogue;
}

const PageCatalogue &page_catalogue_Harmonics_VQ440_50()
{
    static const PageCatalogue catalogue = [] {
        PageCatalogue c{130, 3, true, {}};
        // 390 entries fill 130 rows by 3 groups exactly; entries 379 to 390 (wire 3066 to 3088)
        // get empty names from harmonicsEntryName.
        for (int e = 1; e <= 390; ++e)
            c.entries.push_back({pageRegisterLabel(2310 + 2 * (e - 1)), harmonicsEntryName(e)});
        return c;
    }();
    return catalogue;
}

// ---------------------------------------------------------------------------
// Pages of type codes 40 to 240

namespace {

template <std::size_t N>
PageCatalogue catalogueOf(int rows, int groups, const CatalogueEntry (&entries)[N])
{
    PageCatalogue c{rows, groups, false, {}};
    c.entries.reserve(N);
    for (const auto &e : entries)
        c.entries.push_back({toQString(e.label), toQString(e.name)});
    return c;
}

} // namespace

const PageCatalogue &page_catalogue_3x_40_80()
{
    static const PageCatalogue catalogue = catalogueOf(27, 3, k3xEntries_40_80);
    return catalogue;
}

const PageCatalogue &page_catalogue_3x_New_HN()
{
    static const PageCatalogue catalogue = catalogueOf(27, 3, k3xEntries_140_180);
    return catalogue;
}

const PageCatalogue &page_catalogue_3x_1()
{
    static const PageCatalogue catalogue = catalogueOf(50, 3, k3xEntries_100);
    return catalogue;
}

const PageCatalogue &page_catalogue_3x_2()
{
    static const PageCatalogue catalogue = catalogueOf(50, 3, k3xEntries_120);
    return catalogue;
}

const PageCatalogue &page_catalogue_3x_VQ4XX()
{
    static const PageCatalogue catalogue = catalogueOf(70, 3, k3xEntries_VQ4XX);
    return catalogue;
}

const PageCatalogue &page_catalogue_long_energy()
{
    static const PageCatalogue catalogue = catalogueOf(20, 2, kLongEnergyEntries_VQ4XX);
    return catalogue;
}

QString indHarEntryName(int entry)
{
    if (entry < 1 || entry > 186)
        return {};
    static const char phases[] = {'R', 'Y', 'B'};
    const int phase = (entry - 1) / 62;
    // 62 entries per phase give harmonics 1 to 31, alternating V and I; entry 63 starts phase Y
    // with "VY Harmonic-1".
    const int j = (entry - 1) % 62; // row - 1
    const QChar kind = (j % 2 == 0) ? QLatin1Char('V') : QLatin1Char('I');
    return QString(kind) + QLatin1Char(phases[phase]) + QStringLiteral(" Harmonic-")
           + QString::number(j / 2 + 1);
}

const PageCatalogue &page_catalogue_Ind_Har()
{
    static const PageCatalogue catalogue = [] {
        PageCatalogue c{62, 3, false, {}};
        for (int e = 1; e <= 186; ++e) {
            const int phase = (e - 1) / 62;
            const int j = (e - 1) % 62;
            // Phase blocks start 128 wire addresses apart: entry 63 (phase 1, j = 0) is at 400 +
            // 128 = 528, label 30529.
            c.entries.push_back({pageRegisterLabel(400 + 128 * phase + 2 * j), indHarEntryName(e)});
        }
        return c;
    }();
    return catalogue;
}

const PageCatalogue *page_catalogue_3x_for(int typeCode)
{
    // Only the 3x pages are listed; any other type code returns null, which both callers below
    // treat as nothing named.
    switch (typeCode) {
    case 40:
    case 80:
        return &page_catalogue_3x_40_80();
    case 100:
        return &page_catalogue_3x_1();
    case 120:
        return &page_catalogue_3x_2();
    case 140:
    case 180:
        return &page_catalogue_3x_New_HN();
    case 200:
    case 220:
    case 240:
        return &page_catalogue_3x_VQ4XX();
    case 260:
    case 280:
        return &page_catalogue_3x_VQ440_50();
    default:
        return nullptr;
    }
}

bool isPlaceholderName(const QString &name)
{
    // Trimming makes " - ", "-" and blank names count alike.
    const QString t = name.trimmed();
    return t.isEmpty() || t == QLatin1String("-");
}

bool pageCellNamed(int typeCode, int row, int valueColumn)
{
    const PageCatalogue *c = page_catalogue_3x_for(typeCode);
    if (!c || (valueColumn != 2 && valueColumn != 6 && valueColumn != 10))
        return false;
    // Value columns 2, 6 and 10 map to groups 1, 2 and 3 through valueColumn/4 + 1. A row outside
    // the catalogue, or past the end of its entries, gives null and so counts as not named.
    const PageEntry *e = c->at(valueColumn / 4 + 1, row);
    return e && !isPlaceholderName(e->name);
}

std::vector<int> pageUnnamedRows(int typeCode, int valueColumn)
{
    std::vector<int> rows;
    const PageCatalogue *c = page_catalogue_3x_for(typeCode);
    if (!c || (valueColumn != 2 && valueColumn != 6 && valueColumn != 10))
        return rows;
    // Cells with no entry at all are left out, so they are neither named nor listed here. For type
    // code 260 and value column 10, rows 54 to 60 appear in neither result.
    for (int r = 1; r <= c->rows; ++r) {
        const PageEntry *e = c->at(valueColumn / 4 + 1, r);
        if (e && isPlaceholderName(e->name))
            rows.push_back(r);
    }
    return rows;
}
