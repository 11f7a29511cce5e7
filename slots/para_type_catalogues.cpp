/*
 * Builds, once, the six item-text catalogues of the slot editor's parameter types, and answers
 * questions about them. The first call to para_type_catalogue makes every list and keeps them for
 * the rest of the run. One list comes from the 260/280 Normal 3x list, two from stored tables, and
 * three are made by formula. itemAddress reads the hexadecimal address back out of an item text.
 * catalogueEntryWithAddress uses it to find the position of a register address in one type's
 * catalogue.
 */
#include "slots/para_type_catalogues.h"

#include "slots/normal_3x_list_vq450.h"
#include "slots/para_type_catalogue_data.h"

namespace slot_editor {

namespace {

QString hex4(int address)
{
    return QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
}

QStringList fromTable(const char *const *first, std::size_t count)
{
    QStringList list;
    list.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        list.append(QString::fromLatin1(first[i]));
    return list;
}

// "VR Harmonic-1 - 0x0906", "IR Harmonic-1 - 0x0908", ... phase R, then Y,
// then B; orders 1 to 63; voltage before current.
QStringList harmonicsCatalogue()
{
    QStringList list;
    const char phases[3] = {'R', 'Y', 'B'};
    for (int k = 0; k < 3; ++k)
        for (int h = 1; h <= 63; ++h)
            for (int v = 0; v < 2; ++v) {
                // p counts the entries before this one: 126 per phase and two per order. Phase R,
                // order 1, current gives p = 1 and address 0x0906 + 2 = 0x0908. Phase B, order 63,
                // current gives p = 377 and address 0x0BF8, the top of the type-1 range in
                // para_type_ranges.
                const int p = 126 * k + 2 * (h - 1) + v;
                list.append(QStringLiteral("%1%2 Harmonic-%3 - 0x%4")
                                .arg(QLatin1Char(v == 0 ? 'V' : 'I'))
                                .arg(QLatin1Char(phases[k]))
                                .arg(h)
                                .arg(hex4(0x0906 + 2 * p)));
            }
    return list;
}

// Eight tariffs of six sources: the energy counts, then the overflow
// counts; from tariff 3 on the address follows two blanks.
QStringList tariffCatalogue(int base)
{
    QStringList list;
    for (int t = 1; t <= 8; ++t)
        for (int q = 0; q < 12; ++q) {
            // Energy counts take q 0 to 5 and overflow counts take q 6 to 11. Tariff 1 source 1
            // overflow is p = 6, at base + 12. Tariff 8's last entry is p = 95, at base + 190,
            // which is 0x105E for base 0x0FA0.
            const int p = 12 * (t - 1) + q;
            const int s = q % 6 + 1;
            QString text = QStringLiteral("Tariff%1 Source%2").arg(t).arg(s);
            text += q < 6 ? QStringLiteral("  Energy Count") : QStringLiteral(" Energy OVF Count");
            text += t <= 2 ? QStringLiteral(" - 0x") : QStringLiteral("  - 0x");
            text += hex4(base + 2 * p);
            list.append(text);
        }
    return list;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

const QStringList &para_type_catalogue(int type)
{
    // Built on the first call, in the order of para_type_names; the static_asserts below tie each
    // count to kCatalogueSize.
    static const std::array<QStringList, kParaTypeCount> catalogues = {
        fromTable(slot_lists::normal_3X_list_VQ450().data(), slot_lists::normal_3X_list_VQ450().size()),
        harmonicsCatalogue(),
        fromTable(data::energy_long_catalogue, std::size(data::energy_long_catalogue)),
        fromTable(data::max_min_old_catalogue, std::size(data::max_min_old_catalogue)),
        tariffCatalogue(0x0FA0),
        tariffCatalogue(0x0514),
    };
    static const QStringList none;
    if (type < 0 || type >= kParaTypeCount)
        return none;
    return catalogues[std::size_t(type)];
}

static_assert(slot_lists::kNormal3xListSize_VQ450 == kCatalogueSize[0]);
static_assert(std::size(data::energy_long_catalogue) == kCatalogueSize[2]);
static_assert(std::size(data::max_min_old_catalogue) == kCatalogueSize[3]);
static_assert(3 * 63 * 2 == kCatalogueSize[1]);
static_assert(8 * 12 == kCatalogueSize[4] && 8 * 12 == kCatalogueSize[5]);

std::optional<std::uint16_t> itemAddress(const QString &text)
{
    const QLatin1String marker("0x");
    const qsizetype from = text.indexOf(marker);
    if (from < 0)
        return std::nullopt;
    // A second "0x" ends the piece, so a text carrying two addresses yields only the first.
    qsizetype to = text.indexOf(marker, from + 2);
    if (to < 0)
        to = text.size();
    const QString piece = text.mid(from + 2, to - from - 2).trimmed();
    if (piece.isEmpty() || piece.size() > 4)
        return std::nullopt;
    std::uint16_t value = 0;
    for (QChar c : piece) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = std::uint16_t(value * 16 + digit);
    }
    return value;
}

int catalogueEntryWithAddress(int type, std::int16_t address)
{
    const QStringList &catalogue = para_type_catalogue(type);
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const auto a = itemAddress(catalogue[i]);
        // The address is compared as int16, the type the read registers are decoded into. The
        // first match wins, so a duplicate later in the list is never returned.
        if (a && std::int16_t(*a) == address)
            return int(i);
    }
    return -1;
}

std::uint16_t slotBlockStart(int typeCode)
{
    switch (typeCode) {
    case 260:
    case 280:
        return 10000;
    case 200:
    case 220:
    case 240:
        return 9500;
    default:
        return 512;
    }
}

} // namespace slot_editor
