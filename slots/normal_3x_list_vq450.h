#pragma once
// The "Normal 3x parameter" list of type codes 260/280 (normal_3X_list_VQ450):
// 143 item texts from "Voltage L1 (Voltage L12 for 3P3W) - 0x0000" to
// "Digital Input 4 Status - 0x0EB4", addresses even and strictly rising.
// It is kept here alone and serves every use of it: the slot editor's first
// parameter type (slot_editor::para_type_catalogue(0)), the list builders
// Form1::load_Combo_normal_3X_VQ450 and Form1::load__VQ450_1 and the map
// get_3x_combo_address_VQ450.
#include "slots/slot_parameter_lists.h"

#include <cstddef>

namespace slot_lists {

inline constexpr std::size_t kNormal3xListSize_VQ450 = 143;

ItemList normal_3X_list_VQ450();

} // namespace slot_lists
