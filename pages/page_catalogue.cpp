#include "pages/page_catalogue.h"

#include "pages/catalogue_tables.h"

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

double pageColumnWidth(double listWidth, const PageColumn &column)
{
    const float w = static_cast<float>(listWidth);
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
    const std::size_t index = std::size_t((group - 1) * rows + (row - 1));
    return index < entries.size() ? &entries[index] : nullptr;
}

QString pageRegisterLabel(int wireAddress)
{
    return QString::number(30001 + wireAddress);
}

QString tariffEntryName(int entry)
{
    if (entry < 1 || entry > 96)
        return {};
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
        for (int e = 1; e <= 390; ++e)
            c.entries.push_back({pageRegisterLabel(2310 + 2 * (e - 1)), harmonicsEntryName(e)});
        return c;
    }();
    return catalogue;
}
