/*
 * Declares the literal label and name tables that page_catalogue.cpp copies into PageCatalogue
 * objects, plus the constexpr counters the table files use in static_asserts.
 */
#pragma once
// The literal tables behind the page catalogues. Internal to pages/: other
// code uses the PageCatalogue accessors of page_catalogue.h.
#include <cstddef>
#include <string_view>

struct CatalogueEntry
{
    std::string_view label;
    std::string_view name;
};

// Counts names equal to name exactly, without trimming, so " - " and "-" are counted apart;
// because it is constexpr, the table files can check their placeholder counts at compile time.
template <std::size_t N>
constexpr int countNames(const CatalogueEntry (&entries)[N], std::string_view name)
{
    int n = 0;
    for (const auto &e : entries)
        n += e.name == name ? 1 : 0;
    return n;
}

template <std::size_t N>
constexpr int countNames(const std::string_view (&names)[N], std::string_view name)
{
    int n = 0;
    for (auto s : names)
        n += s == name ? 1 : 0;
    return n;
}

extern const CatalogueEntry k3xEntries_VQ440_50[173];
extern const std::string_view kMaxMinOldNames_VQ450[180];
extern const std::string_view kLongEnergyNames_VQ450[160];

// Type codes 40 to 240.
extern const CatalogueEntry k3xEntries_40_80[69];
extern const CatalogueEntry k3xEntries_140_180[80];
extern const CatalogueEntry k3xEntries_100[135];
extern const CatalogueEntry k3xEntries_120[135];
extern const CatalogueEntry k3xEntries_VQ4XX[184];
extern const CatalogueEntry kLongEnergyEntries_VQ4XX[34];
