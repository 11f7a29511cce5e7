/*
 * Builds the function-16 write of an Ethernet module's network-parameter block and checks the
 * texts of the numeric boxes and of the password. networkWriteData packs the twelve octets, one
 * zero register, the port and eight host-name bytes, networkWriteFrame wraps them in the request,
 * and isNetworkWriteEcho matches a reply against the block's start. The three text checks share
 * digitsOnly and significant, so leading zeros never count toward a text's length or value.
 */
#include "netmodule/network_block.h"

#include "link/frames.h"

#include <limits>

namespace netmodule {

namespace {

// An empty text passes here; every caller tests for empty before calling.
bool digitsOnly(const QString &text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The digits without their leading zeros ("" for a text of zeros).
QString significant(const QString &digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

} // namespace

std::optional<uint16_t> networkBlockAddress(int typeCode)
{
    switch (typeCode) {
    case 40: return 80;
    case 80: return 106;
    case 100: case 120: return 134;
    case 140: case 180: return 170;
    case 200: case 220: case 240: return 6356;
    case 260: case 280: return 6714;
    default: return std::nullopt;
    }
}

QByteArray hostNameBytes(const QString &hostName)
{
    const qsizetype cut = hostName.indexOf(QStringLiteral("\\0"));
    const QString name = cut < 0 ? hostName : hostName.left(cut);
    // The array starts as eight zero bytes, so "ab" yields 'a', 'b' and six zeros.
    QByteArray bytes(kHostNameWriteBytes, '\0');
    for (qsizetype i = 0; i < name.size() && i < kHostNameWriteBytes; ++i)
        bytes[i] = char(name[i].unicode() & 0xFF);
    return bytes;
}

QByteArray networkWriteData(const NetworkParameters &p)
{
    QByteArray d;
    // Twelve registers of two bytes each: 24 data bytes.
    d.reserve(2 * kBlockWriteCount);
    for (const auto *group : {&p.ip, &p.mask, &p.gateway})
        for (uint8_t octet : *group)
            d.append(char(octet));
    d.append(char(0)).append(char(0));   // the register without a parameter
    // The port goes high byte first: 502 becomes 0x01, 0xF6.
    d.append(char(p.port >> 8)).append(char(p.port & 0xFF));
    d.append(hostNameBytes(p.hostName));
    return d;
}

QByteArray networkWriteFrame(uint16_t start, const NetworkParameters &p)
{
    return wire::writeMultipleRequest(start, networkWriteData(p));
}

bool isNetworkWriteEcho(const uint8_t *reply, int size, uint16_t start)
{
    // Byte 7 is the function code; at least ten bytes are needed so that bytes 8 and 9 can be
    // read.
    if (!reply || size < 10 || reply[7] != wire::kWriteMultipleRegisters)
        return false;
    // A block below register 256 is told by the low byte alone.
    if (start <= 0xFF)
        return reply[9] == start;
    // Start 6356 (0x18D4) needs byte 8 to be 0x18 and byte 9 to be 0xD4.
    return ((reply[8] << 8) | reply[9]) == start;
}

RangeVerdict checkBoxText(const QString &text, const BoxRange &range)
{
    if (text.isEmpty())
        return {};
    if (!digitsOnly(text))
        return {RangeVerdict::NotANumber, {}};
    const QString digits = significant(text);
    // Ten digits always fit a qint64, so toLongLong can't overflow before the 32-bit test.
    if (digits.size() > 10)
        return {RangeVerdict::TooLarge, {}};
    const qint64 value = digits.isEmpty() ? 0 : digits.toLongLong();
    if (value > std::numeric_limits<int32_t>::max())
        return {RangeVerdict::TooLarge, {}};
    if (value >= range.low && value <= range.high)
        return {};
    // With the octet range, "300" becomes "30"; a text that is still too large is cut again on the
    // next change.
    return {RangeVerdict::Shorten, QString::number(value / 10)};
}

std::optional<int> boxValue(const QString &text, const BoxRange &range)
{
    if (text.isEmpty() || !digitsOnly(text))
        return std::nullopt;
    const QString digits = significant(text);
    // Nine digits stay below 2147483647, so toInt can't overflow.
    if (digits.size() > 9)
        return std::nullopt;
    const int value = digits.isEmpty() ? 0 : digits.toInt();
    if (value < range.low || value > range.high)
        return std::nullopt;
    return value;
}

PasswordCheck checkPassword(const QString &text)
{
    if (text.isEmpty())
        return PasswordCheck::Empty;
    if (!digitsOnly(text))
        return PasswordCheck::NotANumber;
    const QString digits = significant(text);
    // At most four significant digits keeps the value within 9999.
    if (digits.size() > 4)
        return PasswordCheck::TooLarge;
    return PasswordCheck::Ok;
}

QString unknownPasswordSettingText(const QString &value)
{
    const QString setting = value.isEmpty() ? QStringLiteral("Unknown password setting")
                                            : QStringLiteral("Unknown password setting ") + value;
    return setting + QStringLiteral(": network parameters not written");
}

} // namespace netmodule
