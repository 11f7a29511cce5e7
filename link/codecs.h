#pragma once
// Value codecs of the meter link: four wire bytes (first most significant) to
// a number, the text a page cell shows for it, the byte shifts the frame
// builders use, and a bounded cursor over the data bytes of one reply.
//
// Everything here is pure; nothing touches a control or the socket.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace wire {

using Bytes4 = std::array<uint8_t, 4>;

// Value a float decodes to when its bytes hold no number (NaN, infinities).
inline constexpr double kNotANumber = 9999999999.0;

// The IEEE-754 single with bit pattern x1 x2 x3 x4 (x1 holds the sign),
// passed through its seven-digit text form and read back as a double, so the
// single of 0.1 gives exactly 0.1 and 123.45678f gives 123.4568. NaN and the
// infinities give kNotANumber; minus zero gives 0. The text form never
// depends on the locale.
double IEEE32toDouble(uint8_t x1, uint8_t x2, uint8_t x3, uint8_t x4);
double IEEE32toDouble(const Bytes4 &b);

// Two's-complement 32-bit integer x1 x2 x3 x4, x1 most significant.
int32_t Longtostring(uint8_t x1, uint8_t x2, uint8_t x3, uint8_t x4);
int32_t Longtostring(const Bytes4 &b);

// num divided by 2^shifts, truncated toward zero, as one byte. A quotient
// outside 0..255 is an overflow: no value.
std::optional<uint8_t> rshft(int16_t num, uint8_t shifts);
std::optional<uint8_t> rshft_l(int32_t num, uint8_t shifts);

// Text of a single's value as the standard single-to-text conversion gives it:
// at most seven significant digits, trailing zeros dropped, exponent form
// ("1E+07", "1E-05") where the magnitude needs it, "." as decimal point,
// "0" for minus zero. Empty for NaN and infinities.
QString singleText(float value);

// Text a page cell or value box shows for a decoded float: the double's
// general form with at most fifteen significant digits ("230.5", "0.1",
// "9999999999", "1E+15"), "." as decimal point, "0" for minus zero.
QString valueText(double value);

// Text shown for a decoded integer: decimal digits, "-" when negative.
QString longText(int32_t value);

// Cursor over the data bytes of one reply. Data position c (1-based) is byte
// c + 8 of the reply; position 0 is the byte-count byte. The byte count is
// what the request asked for (twice the register count); only bytes that
// actually arrived are ever handed out.
class ReplyCursor
{
public:
    ReplyCursor() = default;
    ReplyCursor(const QByteArray &reply, uint8_t byteCount);

    // Starts over on a new reply: cursor back to 0.
    void reset(const QByteArray &reply, uint8_t byteCount);

    uint8_t position() const { return cursor_; }
    uint8_t byteCount() const { return byteCount_; }

    // The cursor step: one further while below the byte count, else back to
    // 0. Returns the new position.
    uint8_t addone();

    // The reply byte at data position c, when it arrived.
    std::optional<uint8_t> byteAt(int c) const;

    // Whole four-byte values left after the cursor, counting only positions
    // within the byte count that also arrived.
    int wholeValuesLeft() const;

    // The next value's four bytes in wire order (the cursor advances by
    // four); no value and no move when no whole value is left.
    std::optional<Bytes4> takeValue();

private:
    int lastDataPosition() const;

    QByteArray reply_;
    uint8_t byteCount_ = 0;
    uint8_t cursor_ = 0;
};

// The four bytes of `data` starting at index `first`, when all four are there.
std::optional<Bytes4> fourBytesAt(const QByteArray &data, qsizetype first);

// Bytes4 reversed (for values that arrive least significant byte first).
constexpr Bytes4 reversed(const Bytes4 &b) { return {b[3], b[2], b[1], b[0]}; }

} // namespace wire
