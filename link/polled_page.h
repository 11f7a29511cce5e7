#pragma once
// The measured-value pages that the polling timer reads in steps, and the
// poll flags of the main window that choose among them.
#include <cstdint>

namespace meter_link {

enum class PolledPage : std::uint8_t {
    Page3x,          // ListView1
    Energy,          // ListView4, long-format energy counters
    MaxMinOld,       // ListView5
    Tariff,          // ListView6
    Harmonics,       // ListView3
    UserAssignable,  // the twenty slot value boxes
};

// The six page poll flags of Form1, copied into one value so that the
// order in which each handler tests them can live beside the tables.
struct PageFlags {
    bool poll_3x_page = false;
    bool poll_energy_page = false;
    bool poll_max_min_old_page = false;
    bool poll_tariff_page = false;
    bool poll_harmonics_page = false;
    bool poll_user_assignable_page = false;
};

// Type codes 260 and 280 have pages and tables of their own everywhere.
constexpr bool isVq450Family(int typeCode) { return typeCode == 260 || typeCode == 280; }

} // namespace meter_link
