#pragma once
// The constant settings lists behind settings_catalogue.h, one per list. Each
// list is built at compile time from blocks that hold one entry a line.
#include "settings/settings_catalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace settings::lists {

template <std::size_t... N>
constexpr auto concat(const std::array<SettingEntry, N> &...parts)
{
    std::array<SettingEntry, (N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + at), at += N), ...);
    return out;
}

// Type codes 40, 80, 140 and 180 (HN family).
std::span<const SettingEntry> list40();
std::span<const SettingEntry> list80();
std::span<const SettingEntry> list140();
std::span<const SettingEntry> list180();
// Type codes 100 and 120 (DK family).
std::span<const SettingEntry> list100();
// Type codes 200, 220 and 240.
std::span<const SettingEntry> list200();
std::span<const SettingEntry> list220();
std::span<const SettingEntry> list240();
// Type codes 260 and 280.
std::span<const SettingEntry> list260();
std::span<const SettingEntry> list280();

} // namespace settings::lists
