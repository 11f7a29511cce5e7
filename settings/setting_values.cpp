/*
 * Checks and converts the value box's text for a setting write. Both parsers accept only digits
 * with at most one ".". parseFloatSetting yields a double that fits a single, and parseLongSetting
 * yields a whole count that saturates at the int64 maximum.
 */
#include "settings/setting_values.h"

#include "settings/setting_frames.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace settings {

namespace {

// The text split at its one ".", when it is a plain decimal number.
struct DecimalText
{
    QString whole;
    QString fraction;
};

bool allDigits(const QString &s)
{
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

std::optional<DecimalText> splitDecimal(const QString &text)
{
    const qsizetype dot = text.indexOf(u'.');
    DecimalText parts{text.left(dot < 0 ? text.size() : dot),
                      dot < 0 ? QString() : text.mid(dot + 1)};
    if (!allDigits(parts.whole) || !allDigits(parts.fraction))
        return std::nullopt; // a second "." lands here too
    // A lone "." or empty text splits into two empty parts and is refused.
    if (parts.whole.isEmpty() && parts.fraction.isEmpty())
        return std::nullopt;
    return parts;
}

bool allZeros(const QString &s)
{
    for (QChar c : s) {
        if (c != u'0')
            return false;
    }
    return true;
}

} // namespace

std::optional<double> parseFloatSetting(const QString &text)
{
    const auto parts = splitDecimal(text);
    if (!parts)
        return std::nullopt;
    // splitDecimal has left only ASCII digits and one ".", so the UTF-8 bytes match the
    // characters.
    const std::string latin = text.toStdString();
    double value = 0;
    const auto [end, ec] = std::from_chars(latin.data(), latin.data() + latin.size(), value,
                                           std::chars_format::fixed);
    if (end != latin.data() + latin.size())
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double is zero to a single; too large is refused.
        if (!allZeros(parts->whole))
            return std::nullopt;
        value = 0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    // A value past the single range, such as 1e39, rounds to infinity and is refused.
    if (!std::isfinite(roundToSingle(value)))
        return std::nullopt;
    return value;
}

std::optional<int64_t> parseLongSetting(const QString &text)
{
    const auto parts = splitDecimal(text);
    // A zero fraction, as in "42.00", still counts as whole, while "42.5" is refused.
    if (!parts || !allZeros(parts->fraction))
        return std::nullopt;
    int64_t value = 0;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    for (QChar c : parts->whole) {
        const int digit = c.unicode() - u'0';
        // Checked before multiplying, so that a result above the maximum returns the maximum
        // instead of overflowing.
        if (value > (kMax - digit) / 10)
            return kMax;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace settings
