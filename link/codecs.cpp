/*
 * Converts four wire bytes, first most significant, into numbers, turns numbers into display text,
 * and walks the data bytes of one reply. Float decoding and both text functions share
 * generalDigits, which formats with to_chars in general form at a fixed digit count, so a decoded
 * single comes back as a double rounded to seven digits. Both shift helpers widen their input into
 * one 64-bit division with a byte range check. ReplyCursor keeps a copy of the reply, the
 * requested byte count and a position. takeValue first asks wholeValuesLeft whether four more
 * positions exist, then steps through addone and reads each byte with byteAt.
 */
#include "link/codecs.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <system_error>

namespace wire {

namespace {

// printf-style "%.<digits>G" in the C locale into buf, with "-0" mended
// to "0"; returns the length, 0 when the value is not finite. to_chars
// never consults the locale, so the decimal point is always ".".
template <typename T>
int generalDigits(T value, int digits, char (&buf)[64])
{
    if (!std::isfinite(value))
        return 0;
    // Zero is caught before to_chars, which would write "-0" for minus zero.
    if (value == 0) {
        buf[0] = '0';
        return 1;
    }
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    if (res.ec != std::errc{})
        return 0;
    // to_chars writes a lowercase exponent such as "1e+07"; this gives "1E+07".
    std::replace(buf, res.ptr, 'e', 'E');
    return int(res.ptr - buf);
}

template <typename T>
QString generalText(T value, int digits)
{
    char buf[64];
    const int n = generalDigits(value, digits, buf);
    return n ? QString::fromLatin1(buf, n) : QString();
}

} // namespace

double IEEE32toDouble(uint8_t x1, uint8_t x2, uint8_t x3, uint8_t x4)
{
    // For example, bytes 3F 80 00 00 give 0x3F800000, the single 1.0f, the text "1" and the double
    // 1.0.
    const uint32_t bits = (uint32_t(x1) << 24) | (uint32_t(x2) << 16) | (uint32_t(x3) << 8) | uint32_t(x4);
    const float single = std::bit_cast<float>(bits);
    if (!std::isfinite(single))
        return kNotANumber;
    // The single's seven significant digits, read back as a double.
    char text[64];
    const int n = generalDigits(single, 7, text);
    double value = 0;
    const auto res = std::from_chars(text, text + n, value);
    // Any text that does not parse to its last character decodes as 0.
    if (res.ec != std::errc{} || res.ptr != text + n)
        return 0;
    // Maps a minus zero to plain 0.0.
    return value == 0 ? 0.0 : value;
}

double IEEE32toDouble(const Bytes4 &b)
{
    return IEEE32toDouble(b[0], b[1], b[2], b[3]);
}

int32_t Longtostring(uint8_t x1, uint8_t x2, uint8_t x3, uint8_t x4)
{
    const uint32_t bits = (uint32_t(x1) << 24) | (uint32_t(x2) << 16) | (uint32_t(x3) << 8) | uint32_t(x4);
    return static_cast<int32_t>(bits);
}

int32_t Longtostring(const Bytes4 &b)
{
    return Longtostring(b[0], b[1], b[2], b[3]);
}

namespace {

std::optional<uint8_t> shiftToByte(int64_t num, uint8_t shifts)
{
    // |num| < 2^31, so any shift of 62 or more truncates to 0.
    const int64_t quotient = shifts >= 62 ? 0 : num / (int64_t(1) << shifts);
    // A negative num gives a negative quotient and so no byte. For example, 600 shifted by 1 gives
    // 300, which is no byte, while a shift of 2 gives 150.
    if (quotient < 0 || quotient > 255)
        return std::nullopt;
    return static_cast<uint8_t>(quotient);
}

} // namespace

std::optional<uint8_t> rshft(int16_t num, uint8_t shifts)
{
    return shiftToByte(num, shifts);
}

std::optional<uint8_t> rshft_l(int32_t num, uint8_t shifts)
{
    return shiftToByte(num, shifts);
}

QString singleText(float value)
{
    return generalText(value, 7);
}

QString valueText(double value)
{
    return generalText(value, 15);
}

QString longText(int32_t value)
{
    return QString::number(value);
}

ReplyCursor::ReplyCursor(const QByteArray &reply, uint8_t byteCount)
{
    reset(reply, byteCount);
}

void ReplyCursor::reset(const QByteArray &reply, uint8_t byteCount)
{
    reply_ = reply;
    byteCount_ = byteCount;
    cursor_ = 0;
}

uint8_t ReplyCursor::addone()
{
    // Stepping from the byte count itself wraps to 0, not past it.
    cursor_ = cursor_ < byteCount_ ? uint8_t(cursor_ + 1) : uint8_t(0);
    return cursor_;
}

std::optional<uint8_t> ReplyCursor::byteAt(int c) const
{
    const qsizetype index = qsizetype(c) + 8;
    // Data position 1 is reply index 9; negative positions and indexes past the end give no byte.
    if (c < 0 || index >= reply_.size())
        return std::nullopt;
    return static_cast<uint8_t>(reply_[index]);
}

int ReplyCursor::lastDataPosition() const
{
    // Everything after the eight header bytes and the byte-count byte counts as arrived data. A
    // 17-byte reply holds 8 positions.
    const qsizetype arrived = reply_.size() > 8 ? reply_.size() - 8 - 1 : 0;
    return int(std::min<qsizetype>(arrived, byteCount_));
}

int ReplyCursor::wholeValuesLeft() const
{
    const int left = lastDataPosition() - cursor_;
    // With the cursor at 0 and 8 positions left, two whole values remain; a tail of 1 to 3 bytes
    // counts as none.
    return left > 0 ? left / 4 : 0;
}

std::optional<Bytes4> ReplyCursor::takeValue()
{
    if (wholeValuesLeft() < 1)
        return std::nullopt;
    Bytes4 b{};
    for (auto &byte : b)
        byte = *byteAt(addone());
    return b;
}

std::optional<Bytes4> fourBytesAt(const QByteArray &data, qsizetype first)
{
    // With fewer than four bytes the upper bound is negative, so every first index fails.
    if (first < 0 || first > data.size() - 4)
        return std::nullopt;
    return Bytes4{uint8_t(data[first]), uint8_t(data[first + 1]), uint8_t(data[first + 2]),
                  uint8_t(data[first + 3])};
}

} // namespace wire
