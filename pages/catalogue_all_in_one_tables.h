#pragma once
// The literal tables behind the all-in-one 3x page (all_in_one_page.h).
// Internal to pages/.
#include "pages/catalogue_tables.h"

#include <string_view>

// First version.
extern const std::string_view kAllInOneGroup1Names_91_180[90];
extern const std::string_view kAllInOneGroup3Names_91_123[33];
extern const std::string_view kAllInOneGroup1Names_181_240[60];
extern const std::string_view kAllInOneGroup1Names_241_387[147];

// Second version.
extern const std::string_view kAllInOneBGroup1Names_150_250[101];
extern const std::string_view kAllInOneBGroup2Names_150_250[101];
extern const std::string_view kAllInOneBGroup3Names_150_220[71];
extern const std::string_view kAllInOneBGroup1Names_251_387[137];
