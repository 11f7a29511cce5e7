// Value codecs over arbitrary bytes: decoding never fails, texts are short
// and locale-free, and the integer and shift codecs agree with plain
// arithmetic.
#include "fuzz_check.h"
#include "link/codecs.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Reads the first four bytes as one value and checks each codec on it: the float decode of both
// overloads, its text, the single-precision text of the same big-endian bits, the integer decode
// and text, and that reversing twice restores the bytes. The two shift codecs are then compared
// with truncating division, and the four-byte slicer is probed at every offset of the remaining
// bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Four value bytes, the shift count in data[4], and at least one byte for the remaining bytes.
    if (size < 6)
        return 0;
    const wire::Bytes4 b{data[0], data[1], data[2], data[3]};
    const double d = wire::IEEE32toDouble(b);
    FUZZ_CHECK(std::isfinite(d));
    FUZZ_CHECK(d == wire::IEEE32toDouble(b[0], b[1], b[2], b[3]));
    const QString text = wire::valueText(d);
    FUZZ_CHECK(!text.isEmpty() && text.size() <= 24 && !text.contains(QLatin1Char(',')),
               "\"%s\"", qPrintable(text));

    uint32_t bits = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    float f;
    std::memcpy(&f, &bits, 4);
    const QString single = wire::singleText(f);
    FUZZ_CHECK(std::isfinite(f) ? !single.isEmpty() && single.size() <= 16 : single.isEmpty(),
               "\"%s\"", qPrintable(single));

    const int32_t l = wire::Longtostring(b);
    FUZZ_CHECK(uint32_t(l) == bits);
    FUZZ_CHECK(wire::longText(l) == QString::number(l));
    FUZZ_CHECK(wire::reversed(wire::reversed(b)) == b);

    const uint8_t shifts = data[4];
    const int16_t n16 = int16_t(uint16_t(data[1]) << 8 | data[2]);
    // Division truncates toward zero, so -1 shifted by 1 expects 0, not -1; a count of 16 or more
    // expects 0.
    const int64_t q16 = shifts < 16 ? n16 / (1 << shifts) : 0;
    const auto r16 = wire::rshft(n16, shifts);
    FUZZ_CHECK(r16.has_value() == (q16 >= 0 && q16 <= 255) && (!r16 || *r16 == q16), "%d >> %d", n16, shifts);
    const int64_t q32 = shifts < 32 ? int64_t(l) / (int64_t(1) << shifts) : 0;
    const auto r32 = wire::rshft_l(l, shifts);
    FUZZ_CHECK(r32.has_value() == (q32 >= 0 && q32 <= 255) && (!r32 || *r32 == q32), "%d >> %d", l, shifts);

    const QByteArray rest(reinterpret_cast<const char *>(data + 5), qsizetype(size - 5));
    // Offsets run from -1 to one past the end; with five remaining bytes only 0 and 1 may succeed.
    for (qsizetype first = -1; first <= rest.size(); ++first) {
        const auto four = wire::fourBytesAt(rest, first);
        FUZZ_CHECK(four.has_value() == (first >= 0 && first + 4 <= rest.size()));
    }
    return 0;
}
