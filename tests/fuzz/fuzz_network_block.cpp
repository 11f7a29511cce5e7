// The network-block decoder and entry checks over arbitrary bytes and
// texts: the echo check reads only the bytes given, the block write is
// always 37 bytes, and box values and passwords stay within their ranges.
#include "fuzz_check.h"
#include "netmodule/network_block.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const uint16_t start = uint16_t(data[0] << 8 | data[1]);
    const uint8_t *rest = data + 2;
    const int restSize = int(size - 2);

    // An exact-size copy so that any read past the reply is caught.
    std::unique_ptr<uint8_t[]> reply(new uint8_t[restSize]);
    std::memcpy(reply.get(), rest, size_t(restSize));
    if (netmodule::isNetworkWriteEcho(reply.get(), restSize, start))
        FUZZ_CHECK(restSize >= 10 && reply[7] == 16
                   && (start <= 0xFF ? reply[9] == start : (reply[8] << 8 | reply[9]) == start));
    FUZZ_CHECK(!netmodule::isNetworkWriteEcho(nullptr, 0, start));

    // The same bytes as texts of the boxes and the host name.
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(rest), restSize);
    for (const auto *range : {&netmodule::kOctetRange, &netmodule::kLastIpOctetRange, &netmodule::kPortRange}) {
        if (const auto v = netmodule::boxValue(text, *range))
            FUZZ_CHECK(*v >= range->low && *v <= range->high);
        const auto verdict = netmodule::checkBoxText(text, *range);
        if (verdict.kind == netmodule::RangeVerdict::Shorten)
            FUZZ_CHECK(verdict.replacement.size() <= text.size() && !verdict.replacement.isEmpty());
    }
    const auto password = netmodule::checkPassword(text);
    if (password == netmodule::PasswordCheck::Ok)
        FUZZ_CHECK(!text.isEmpty());

    netmodule::NetworkParameters p;
    for (int i = 0; i < 4; ++i) {
        p.ip[i] = rest[i % restSize];
        p.mask[i] = rest[(i + 4) % restSize];
        p.gateway[i] = rest[(i + 8) % restSize];
    }
    p.port = start;
    p.hostName = text;
    FUZZ_CHECK(netmodule::hostNameBytes(text).size() == netmodule::kHostNameWriteBytes);
    const QByteArray frame = netmodule::networkWriteFrame(start, p);
    FUZZ_CHECK(frame.size() == netmodule::kWriteFrameSize);
    // The module echoes the write's first twelve bytes; that echo is taken.
    QByteArray echo = frame.left(12);
    echo[5] = 6;
    FUZZ_CHECK(netmodule::isNetworkWriteEcho(reinterpret_cast<const uint8_t *>(echo.constData()), 12, start));
    return 0;
}
