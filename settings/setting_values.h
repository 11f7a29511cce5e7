#pragma once
// Reading the value the operator typed for a setting write. The value box
// lets through digits and "." only, so a value is accepted only when it is
// written that way: decimal digits with at most one ".", at least one digit,
// no sign, no blanks, no exponent. Anything else (a second ".", pasted
// letters or signs) is refused, and the panel answers with
// kNumericOnlyText; nothing is sent.
#include <QString>

#include <cstdint>
#include <optional>

namespace settings {

inline constexpr const char kNumericOnlyText[] = "enter value in numeric only (0 to 9)";

// A floating-point setting: the decimal value as a double, accepted only when
// it rounds to a finite single (the value that goes to the meter).
std::optional<double> parseFloatSetting(const QString &text);

// A long-valued setting (a counter): a whole number, so any digits after the
// "." must be zeros ("12.0" is 12, "12.5" is refused). The result is never
// negative; values beyond the 64-bit range come back as the largest 64-bit
// value, so that a limit check refuses them like any value above a 32-bit
// limit.
std::optional<int64_t> parseLongSetting(const QString &text);

} // namespace settings
