#pragma once
// The "Normal 3x parameter" list of type codes 260/280 (normal_3X_list_VQ450):
// 143 item texts from "Voltage L1 (Voltage L12 for 3P3W) - 0x0000" to
// "Digital Input 4 Status - 0x0EB4", addresses even and strictly rising.
// The slot editor offers the same texts as its first parameter type; this
// copy serves the list builders Form1::load_Combo_normal_3X_VQ450 and
// Form1::load__VQ450_1 and the map get_3x_combo_address_VQ450.
#include "slots/slot_parameter_lists.h"

namespace slot_lists {

ItemList normal_3X_list_VQ450();

} // namespace slot_lists
