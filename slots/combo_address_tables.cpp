// The address-to-position tables of the slot parameter lists, in rising
// address order: {address, position, row, column}. The first five are the
// inverses of the link's register address tables; the sixth follows the
// addresses of the 260/280 "Normal 3x parameter" list and the cell rule of
// that family's 60-row page.
#include "link/address_tables.h"
#include "slots/combo_address_maps.h"
#include "slots/normal_3x_list_vq450.h"
#include "slots/slot_parameter_lists.h"

#include <algorithm>
#include <vector>

namespace slot_lists::detail {
namespace {

using Forward = meter_link::RegisterCell (*)(int key);

std::vector<ComboAddressEntry> inverse(Forward forward, int keys)
{
    std::vector<ComboAddressEntry> entries;
    for (int key = 0; key < keys; ++key) {
        const meter_link::RegisterCell cell = forward(key);
        if (cell.found)
            entries.push_back({cell.address, static_cast<std::int16_t>(key), cell.row, cell.column});
    }
    std::sort(entries.begin(), entries.end(),
              [](const ComboAddressEntry &a, const ComboAddressEntry &b) { return a.address < b.address; });
    return entries;
}

std::vector<ComboAddressEntry> vq450()
{
    std::vector<ComboAddressEntry> entries;
    const ItemList list = normal_3X_list_VQ450();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int address = itemAddress(list[i]);
        const int n = address <= 276 ? address / 2 : 140 + (address - 3700) / 2;
        entries.push_back({static_cast<std::int16_t>(address), static_cast<std::int16_t>(i),
                           static_cast<std::uint8_t>(n % 60 + 1), static_cast<std::uint8_t>(2 + 4 * (n / 60))});
    }
    return entries;
}

} // namespace

std::span<const ComboAddressEntry> entries_HN()
{
    static const auto e = inverse([](int k) { return meter_link::get_3x_register_address(std::uint8_t(k)); }, 69);
    return e;
}

std::span<const ComboAddressEntry> entries_NewHN()
{
    static const auto e =
        inverse([](int k) { return meter_link::get_3x_register_address_NewHN(std::uint8_t(k)); }, 80);
    return e;
}

std::span<const ComboAddressEntry> entries_1()
{
    static const auto e = inverse([](int k) { return meter_link::get_3x_register_address_1(std::int16_t(k)); }, 110);
    return e;
}

std::span<const ComboAddressEntry> entries_2()
{
    static const auto e = inverse([](int k) { return meter_link::get_3x_register_address_2(std::int16_t(k)); }, 134);
    return e;
}

std::span<const ComboAddressEntry> entries_VQXX()
{
    static const auto e =
        inverse([](int k) { return meter_link::get_3x_register_address_VQXX(std::int16_t(k)); }, 137);
    return e;
}

std::span<const ComboAddressEntry> entries_VQ450()
{
    static const auto e = vq450();
    return e;
}

} // namespace slot_lists::detail
