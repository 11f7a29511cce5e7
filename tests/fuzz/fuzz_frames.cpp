// Reply framing, reply header facts, request keys and the reply cursor over
// arbitrary bytes: every size stays within the bytes given, and the cursor
// hands out only bytes that are there.
#include "fuzz_check.h"
#include "link/codecs.h"
#include "link/frames.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // First byte: the byte count the request asked for; the rest: bytes as
    // gathered from the line.
    const uint8_t askedBytes = data[0];
    const QByteArray gathered(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QByteArray rest = gathered;
    while (const auto whole = wire::completeReplySize(rest)) {
        FUZZ_CHECK(*whole >= 1 && *whole <= wire::kMaxReplySize && *whole <= rest.size(),
                   "reply size %lld of %lld gathered", (long long)*whole, (long long)rest.size());
        const QByteArray reply = rest.left(*whole);
        rest.remove(0, *whole);

        const auto info = wire::classifyReply(reply);
        FUZZ_CHECK(info.has_value() == (reply.size() >= 8));
        if (info) {
            FUZZ_CHECK(info->function == uint8_t(reply[7]));
            FUZZ_CHECK(!info->hasByte8 || info->byte8 == uint8_t(reply[8]));
            (void)wire::exceptionCodeText(info->byte8);
        }
        const QByteArray values = wire::replyData(reply);
        FUZZ_CHECK(values.size() <= std::max<qsizetype>(0, reply.size() - 9));
        FUZZ_CHECK(values.isEmpty() || reply.mid(9, values.size()) == values);
        if (const auto start = wire::echoedStartAddress(reply))
            FUZZ_CHECK(reply.size() >= 10);

        // A reply taken for a request carries that request's identifier.
        if (const auto key = wire::requestKey(reply)) {
            FUZZ_CHECK(key->transaction == uint16_t(uint8_t(reply[0]) << 8 | uint8_t(reply[1])));
            if (wire::answers(*key, reply))
                FUZZ_CHECK(reply.size() >= 8);
        }
        wire::RequestKey read{uint16_t(uint8_t(data[0]) << 8 | askedBytes), wire::kUnitId,
                              wire::kReadInputRegisters, 0, uint16_t(askedBytes / 2)};
        if (wire::answers(read, reply)) {
            const uint8_t function = uint8_t(reply[7]);
            if (function == wire::kReadInputRegisters)
                FUZZ_CHECK(reply.size() >= 9 + 2 * read.count && uint8_t(reply[8]) == 2 * read.count,
                           "a read taken with %lld bytes for %d registers", (long long)reply.size(), read.count);
            else
                FUZZ_CHECK(function == wire::kReadInputRegisters + 0x80 && reply.size() >= 9);
        }
        wire::ReplyCursor cursor(reply, askedBytes);
        int taken = 0;
        while (const auto value = cursor.takeValue()) {
            const int last = cursor.position();
            FUZZ_CHECK(last <= askedBytes && last + 8 < reply.size() + 0,
                       "value ending at data position %d of %d asked, reply of %lld", last, askedBytes,
                       (long long)reply.size());
            for (int i = 0; i < 4; ++i)
                FUZZ_CHECK((*value)[i] == uint8_t(reply[last + 8 - 3 + i]));
            FUZZ_CHECK(++taken <= 64);
        }
        for (int c = -2; c <= 258; ++c) {
            if (const auto b = cursor.byteAt(c))
                FUZZ_CHECK(c >= 0 && c + 8 < reply.size() && *b == uint8_t(reply[c + 8]));
        }
        for (int i = 0; i < 300; ++i)
            FUZZ_CHECK(cursor.addone() <= askedBytes);
    }
    FUZZ_CHECK(rest.size() < wire::kMaxReplySize, "%lld bytes left waiting", (long long)rest.size());
    return 0;
}
