/*
 * Checks how reply bytes become numbers and text. Four big-endian bytes decode either as a
 * single-precision float, which IEEE32toDouble widens through seven-digit text, or as a
 * two's-complement long. Non-finite floats decode to 9999999999 and minus zero to 0, and the text
 * helpers ignore the current locale. ReplyCursor walks the data bytes of a reply and hands out
 * only whole four-byte values that both arrived and fit the byte count. The shift helpers and
 * fourBytesAt give nullopt rather than a value that does not fit.
 */
#include "link/codecs.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

using namespace wire;

namespace {

struct FloatCase
{
    Bytes4 bytes;
    double value;
    const char *text;
};

// Expected values are the double nearest the single's seven-digit text, so the bytes for 0.1 must
// give exactly the double 0.1. Every NaN and infinity pattern must give 9999999999.
const FloatCase kFloatCases[] = {
    {{0x43, 0x66, 0x80, 0x00}, 230.5, "230.5"},
    {{0x3D, 0xCC, 0xCC, 0xCD}, 0.1, "0.1"},
    {{0x42, 0xF6, 0xE9, 0xDF}, 123.4568, "123.4568"},
    {{0xC2, 0xF6, 0xE9, 0xDF}, -123.4568, "-123.4568"},
    {{0x7F, 0xC0, 0x00, 0x00}, 9999999999.0, "9999999999"},  // quiet NaN
    {{0x7F, 0x80, 0x00, 0x01}, 9999999999.0, "9999999999"},  // signalling NaN
    {{0xFF, 0xC0, 0x00, 0x00}, 9999999999.0, "9999999999"},  // negative NaN
    {{0x7F, 0x80, 0x00, 0x00}, 9999999999.0, "9999999999"},  // +infinity
    {{0xFF, 0x80, 0x00, 0x00}, 9999999999.0, "9999999999"},  // -infinity
    {{0x00, 0x00, 0x00, 0x00}, 0.0, "0"},
    {{0x80, 0x00, 0x00, 0x00}, 0.0, "0"},  // minus zero
    {{0x41, 0x20, 0x00, 0x00}, 10.0, "10"},
    {{0x4B, 0x18, 0x96, 0x80}, 1e7, "10000000"},          // 1E+07 as a single's text
    {{0x4B, 0x18, 0x96, 0x7F}, 9999999.0, "9999999"},
    {{0x4C, 0xBE, 0xBC, 0x20}, 1e8, "100000000"},         // 99999999 rounds to 1E+08
    {{0x37, 0x27, 0xC5, 0xAC}, 1e-5, "1E-05"},
    {{0x38, 0xD1, 0xB7, 0x17}, 1e-4, "0.0001"},
    {{0x7F, 0x7F, 0xFF, 0xFF}, 3.402823e38, "3.402823E+38"},  // largest single
    {{0x00, 0x00, 0x00, 0x01}, 1.401298e-45, "1.401298E-45"}, // smallest subnormal
};

} // namespace

TEST(Codecs, IEEE32toDoubleRoundsThroughSevenDigitText)
{
    for (const auto &c : kFloatCases) {
        SCOPED_TRACE(c.text);
        const double v = IEEE32toDouble(c.bytes);
        EXPECT_EQ(v, c.value);  // exact: the text detour yields the nearest double
        // Minus zero must come out as plus zero, not as a zero with its sign bit set.
        EXPECT_FALSE(std::signbit(v) && v == 0);
        EXPECT_EQ(valueText(v), QString::fromLatin1(c.text));
        EXPECT_EQ(IEEE32toDouble(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]), v);
    }
}

// Up to seven significant digits, with an exponent of sign and two digits once the plain form
// would need more: 12345678 rounds to 1.234568E+07. NaN and infinity give empty text.
TEST(Codecs, SingleTextIsShortestSevenDigitForm)
{
    EXPECT_EQ(singleText(0.1f), "0.1");
    EXPECT_EQ(singleText(1e7f), "1E+07");
    EXPECT_EQ(singleText(1234567.0f), "1234567");
    EXPECT_EQ(singleText(12345678.0f), "1.234568E+07");
    EXPECT_EQ(singleText(0.00001f), "1E-05");
    EXPECT_EQ(singleText(-0.0f), "0");
    EXPECT_EQ(singleText(std::numeric_limits<float>::quiet_NaN()), "");
    EXPECT_EQ(singleText(std::numeric_limits<float>::infinity()), "");
}

// With fifteen digits, 0.1 + 0.2 prints as 0.3. 999999999999999 fits in fifteen digits and prints
// plainly, while 1e15 switches to exponent form.
TEST(Codecs, ValueTextUsesFifteenDigitsAndNoMinusZero)
{
    EXPECT_EQ(valueText(9999999999.0), "9999999999");
    EXPECT_EQ(valueText(-0.0), "0");
    EXPECT_EQ(valueText(1e15), "1E+15");
    EXPECT_EQ(valueText(999999999999999.0), "999999999999999");
    EXPECT_EQ(valueText(0.1 + 0.2), "0.3");
    EXPECT_EQ(valueText(-2.5), "-2.5");
}

// Sets a comma-decimal Qt default and, where one is installed, a comma-decimal C locale, then
// expects point-decimal results. EXPECT does not return early, so the restore below always runs.
TEST(Codecs, TextFormIgnoresLocale)
{
    const QLocale savedQt;
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    bool cLocaleChanged = false;
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            cLocaleChanged = true;
            break;
        }

    EXPECT_EQ(IEEE32toDouble(0x43, 0x66, 0x80, 0x00), 230.5);
    EXPECT_EQ(IEEE32toDouble(0x42, 0xF6, 0xE9, 0xDF), 123.4568);
    EXPECT_EQ(valueText(230.5), "230.5");
    EXPECT_EQ(singleText(0.1f), "0.1");
    EXPECT_EQ(longText(-1234567), "-1234567");

    std::setlocale(LC_ALL, savedC.c_str());
    QLocale::setDefault(savedQt);
    if (!cLocaleChanged)
        GTEST_LOG_(INFO) << "no comma-decimal C locale installed; checked the Qt default locale only";
}

TEST(Codecs, LongtostringIsTwosComplementBigEndian)
{
    const struct
    {
        Bytes4 bytes;
        int32_t value;
        const char *text;
    } cases[] = {
        {{0x00, 0x00, 0x01, 0x2C}, 300, "300"},
        {{0xFF, 0xFF, 0xFF, 0xFE}, -2, "-2"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1, "-1"},
        {{0x80, 0x00, 0x00, 0x00}, std::numeric_limits<int32_t>::min(), "-2147483648"},
        {{0x7F, 0xFF, 0xFF, 0xFF}, std::numeric_limits<int32_t>::max(), "2147483647"},
        {{0x00, 0x01, 0x86, 0x9F}, 99999, "99999"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Longtostring(c.bytes), c.value) << c.text;
        EXPECT_EQ(Longtostring(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]), c.value);
        EXPECT_EQ(longText(c.value), QString::fromLatin1(c.text));
    }
}

// rshft divides toward zero and refuses a quotient outside 0 to 255. -1 >> 8 gives 0, -256 >> 8
// gives -1 and is refused, and a shift of 200 gives 0.
TEST(Codecs, ShiftsTruncateTowardZeroAndRefuseOverflow)
{
    EXPECT_EQ(rshft(300, 8), std::optional<uint8_t>(1));
    EXPECT_EQ(rshft(255, 8), std::optional<uint8_t>(0));
    EXPECT_EQ(rshft(-1, 8), std::optional<uint8_t>(0));
    EXPECT_EQ(rshft(-256, 8), std::nullopt);
    EXPECT_EQ(rshft(32767, 8), std::optional<uint8_t>(127));
    EXPECT_EQ(rshft(10000, 8), std::optional<uint8_t>(39));
    EXPECT_EQ(rshft(256, 0), std::nullopt);
    EXPECT_EQ(rshft(255, 0), std::optional<uint8_t>(255));
    EXPECT_EQ(rshft(-32768, 200), std::optional<uint8_t>(0));

    EXPECT_EQ(rshft_l(int32_t(0x7F000000), 24), std::optional<uint8_t>(0x7F));
    EXPECT_EQ(rshft_l(0x00860000, 16), std::optional<uint8_t>(0x86));
    EXPECT_EQ(rshft_l(0x00009F00, 8), std::optional<uint8_t>(0x9F));
    // 0x00010000 >> 8 is 0x100, one past a byte, and the minimum shifted by 24 is -128; both are
    // refused.
    EXPECT_EQ(rshft_l(0x00010000, 8), std::nullopt);  // unmasked value does not fit
    EXPECT_EQ(rshft_l(std::numeric_limits<int32_t>::min(), 24), std::nullopt);
    EXPECT_EQ(rshft_l(std::numeric_limits<int32_t>::min(), 255), std::optional<uint8_t>(0));
}

// addone steps the position and returns it, wrapping to 0 once the position has reached the byte
// count. With a count of 4 the calls return 1, 2, 3, 4, then 0, and with a count of 0 they always
// return 0.
TEST(ReplyCursor, AddoneWrapsAtByteCount)
{
    ReplyCursor four(QByteArray(20, 0), 4);
    std::vector<int> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(four.addone());
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 0}));

    ReplyCursor none(QByteArray(20, 0), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(none.addone(), 0);

    ReplyCursor full(QByteArray(300, 0), 255);
    for (int i = 0; i < 255; ++i)
        full.addone();
    EXPECT_EQ(full.position(), 255);
    EXPECT_EQ(full.addone(), 0);
}

// The byte count is the ninth byte, so byteAt(0) reads it, the data starts at byteAt(1), and index
// 9 lies beyond this 17-byte reply.
TEST(ReplyCursor, TakesValuesOnlyFromBytesThatArrived)
{
    // Reply to a 4-register read: header, byte count 8, two floats.
    QByteArray reply = QByteArray::fromHex("000000000007010408" "43668000" "3DCCCCCD");
    ReplyCursor cursor(reply, 8);
    ASSERT_EQ(cursor.wholeValuesLeft(), 2);
    EXPECT_EQ(cursor.byteAt(0), std::optional<uint8_t>(8));
    EXPECT_EQ(cursor.byteAt(1), std::optional<uint8_t>(0x43));
    EXPECT_EQ(cursor.byteAt(9), std::nullopt);
    EXPECT_EQ(cursor.byteAt(-1), std::nullopt);

    auto v1 = cursor.takeValue();
    ASSERT_TRUE(v1);
    EXPECT_EQ(IEEE32toDouble(*v1), 230.5);
    EXPECT_EQ(cursor.position(), 4);
    auto v2 = cursor.takeValue();
    ASSERT_TRUE(v2);
    EXPECT_EQ(IEEE32toDouble(*v2), 0.1);
    EXPECT_EQ(cursor.takeValue(), std::nullopt);
    EXPECT_EQ(cursor.position(), 8);

    // The request asked for more than arrived: only the whole values that
    // came are handed out, a trailing partial value is not.
    QByteArray shortReply = reply.left(9 + 6);
    // 15 bytes leave 6 data bytes after the 9-byte header, which is one whole value even though
    // the count claims 80.
    ReplyCursor truncated(shortReply, 80);
    EXPECT_EQ(truncated.wholeValuesLeft(), 1);
    EXPECT_TRUE(truncated.takeValue());
    EXPECT_EQ(truncated.takeValue(), std::nullopt);
    EXPECT_EQ(truncated.position(), 4);

    // More arrived than asked for: the byte count bounds it.
    ReplyCursor bounded(reply, 4);
    EXPECT_EQ(bounded.wholeValuesLeft(), 1);

    // Even 12 bytes carry only 3 data bytes, too few for one value.
    for (const QByteArray &tiny : {QByteArray(), QByteArray(8, 0), QByteArray(9, 0), QByteArray(12, 0)}) {
        ReplyCursor c(tiny, 40);
        EXPECT_EQ(c.wholeValuesLeft(), 0);
        EXPECT_EQ(c.takeValue(), std::nullopt);
    }

    cursor.reset(reply.left(13), 4);
    EXPECT_EQ(cursor.position(), 0);
    EXPECT_EQ(cursor.wholeValuesLeft(), 1);
}

// Offset 1 is the last start that fits 5 bytes. reversed turns the least-significant-first slot
// bytes 2C 01 00 00 into 00 00 01 2C, which reads as 300.
TEST(Codecs, FourBytesAtStaysInside)
{
    const QByteArray data = QByteArray::fromHex("0102030405");
    EXPECT_EQ(fourBytesAt(data, 0), (std::optional<Bytes4>(Bytes4{1, 2, 3, 4})));
    EXPECT_EQ(fourBytesAt(data, 1), (std::optional<Bytes4>(Bytes4{2, 3, 4, 5})));
    EXPECT_EQ(fourBytesAt(data, 2), std::nullopt);
    EXPECT_EQ(fourBytesAt(data, -1), std::nullopt);
    EXPECT_EQ(fourBytesAt(QByteArray(), 0), std::nullopt);
    // Slot values arrive least significant byte first.
    EXPECT_EQ(Longtostring(reversed(Bytes4{0x2C, 0x01, 0x00, 0x00})), 300);
}
