// Reply framing, reply header facts, request keys and the reply cursor over
// arbitrary bytes: every size stays within the bytes given, and the cursor
// hands out only bytes that are there. The same input, read as a recipe of
// replies and the places where the line cuts them, must frame alike however
// it is cut: frames come out whole, one by one, each by its own length field
// (whatever its protocol identifier), and only a protocol-0 frame answers.
#include "fuzz_check.h"
#include "link/codecs.h"
#include "link/frames.h"

#include <QList>

#include <cstddef>
#include <cstdint>

namespace {

uint16_t wordAt(const QByteArray &b, qsizetype i)
{
    return uint16_t((uint8_t(b[i]) << 8) | uint8_t(b[i + 1]));
}

// Every byte given as gathered from the line: whatever frames out of it.
void checkArbitraryBytes(uint8_t askedBytes, QByteArray rest)
{
    while (const auto taken = wire::takeReply(rest)) {
        const QByteArray &reply = *taken;
        FUZZ_CHECK(reply.size() >= 6 && reply.size() <= wire::kMaxReplySize, "frame of %lld bytes",
                   (long long)reply.size());
        FUZZ_CHECK(6 + wordAt(reply, 4) == reply.size(), "a frame that its length doesn't frame");

        const auto info = wire::classifyReply(reply);
        FUZZ_CHECK(info.has_value() == (reply.size() >= 8));
        if (!info) {
            // Too short to carry a function: never an answer.
            if (const auto key = wire::requestKey(reply))
                FUZZ_CHECK(!wire::answers(*key, reply));
            continue;
        }
        FUZZ_CHECK(info->function == uint8_t(reply[7]));
        FUZZ_CHECK(!info->hasByte8 || info->byte8 == uint8_t(reply[8]));
        (void)wire::exceptionCodeText(info->byte8);
        const QByteArray values = wire::replyData(reply);
        FUZZ_CHECK(values.size() <= std::max<qsizetype>(0, reply.size() - 9));
        FUZZ_CHECK(values.isEmpty() || reply.mid(9, values.size()) == values);
        if (const auto start = wire::echoedStartAddress(reply))
            FUZZ_CHECK(reply.size() >= 10);

        // A reply taken for a request carries that request's identifier.
        if (const auto key = wire::requestKey(reply)) {
            FUZZ_CHECK(key->transaction == wordAt(reply, 0));
            if (wire::answers(*key, reply))
                FUZZ_CHECK(reply.size() >= 8);
        }
        wire::RequestKey read{uint16_t(askedBytes << 8 | askedBytes), wire::kUnitId, wire::kReadInputRegisters, 0,
                              uint16_t(askedBytes / 2)};
        if (wire::answers(read, reply)) {
            FUZZ_CHECK(wordAt(reply, 2) == 0, "a frame of protocol %d taken as an answer", wordAt(reply, 2));
            const uint8_t function = uint8_t(reply[7]);
            if (function == wire::kReadInputRegisters)
                FUZZ_CHECK(reply.size() == 9 + 2 * read.count && uint8_t(reply[8]) == 2 * read.count,
                           "a read taken with %lld bytes for %d registers", (long long)reply.size(), read.count);
            else
                FUZZ_CHECK(function == wire::kReadInputRegisters + 0x80 && reply.size() == 9);
        }
        wire::ReplyCursor cursor(reply, askedBytes);
        int taken_ = 0;
        while (const auto value = cursor.takeValue()) {
            const int last = cursor.position();
            FUZZ_CHECK(last <= askedBytes && last + 8 < reply.size(),
                       "value ending at data position %d of %d asked, reply of %lld", last, askedBytes,
                       (long long)reply.size());
            for (int i = 0; i < 4; ++i)
                FUZZ_CHECK((*value)[i] == uint8_t(reply[last + 8 - 3 + i]));
            FUZZ_CHECK(++taken_ <= 64);
        }
        for (int c = -2; c <= 258; ++c) {
            if (const auto b = cursor.byteAt(c))
                FUZZ_CHECK(c >= 0 && c + 8 < reply.size() && *b == uint8_t(reply[c + 8]));
        }
        for (int i = 0; i < 300; ++i)
            FUZZ_CHECK(cursor.addone() <= askedBytes);
    }
    FUZZ_CHECK(rest.size() < wire::kMaxReplySize, "%lld bytes left waiting", (long long)rest.size());
}

// ---- Replies glued and cut --------------------------------------------------

struct Recipe
{
    QList<QByteArray> frames;   // in the order they go on the line
    QList<bool> framable;       // whether each one's header frames it
    QList<qsizetype> cuts;      // sizes of the pieces the line delivers
};

// Each record: a kind byte, a size byte, then the payload. Kinds: a read
// reply, an exception, a reply to some other request (framable, but no
// answer), a frame of another protocol (framed by its length, no answer),
// a frame of 6 or 7 bytes (length 0 or 1: framed by it, no answer), a
// length past any frame's.
Recipe readRecipe(const uint8_t *data, size_t size)
{
    Recipe r;
    size_t pos = 0;
    uint32_t random = 1;
    while (pos + 2 <= size && r.frames.size() < 24) {
        const uint8_t kind = data[pos];
        const uint8_t n = uint8_t(data[pos + 1] % 120);
        pos += 2;
        const size_t have = std::min<size_t>(n, size - pos);
        const QByteArray payload(reinterpret_cast<const char *>(data + pos), qsizetype(have));
        pos += have;
        random = random * 1103515245u + kind * 31u + n + 12345u;

        QByteArray f;
        f.append(char(kind)).append(char(n));   // transaction identifier
        bool framable = true;
        switch (kind % 8) {
        case 0: case 1: case 2: case 3:   // a read reply of the payload
            f.append(2, char(0)).append(char(0)).append(char(3 + have)).append(char(1)).append(char(4));
            f.append(char(have)).append(payload);
            break;
        case 4:   // an exception
            f.append(2, char(0)).append(char(0)).append(char(3)).append(char(1)).append(char(0x84));
            f.append(char(n));
            break;
        case 5: {   // framed by its header, answering nothing: another unit and a wrong byte count
            f.append(2, char(0)).append(char(0)).append(char(3 + have)).append(char(2)).append(char(3));
            f.append(char(have + 1)).append(payload);
            break;
        }
        case 6: {   // protocol other than 0: set aside by its length like any frame
            const uint16_t protocol = uint16_t(1 + (kind >> 3));
            f.append(char(protocol >> 8)).append(char(protocol & 0xFF));
            f.append(char(0)).append(char(3 + have)).append(char(1)).append(char(4));
            f.append(char(have)).append(payload);
            break;
        }
        default:
            if ((kind >> 3) % 2 == 0) {   // the header alone, or with a unit: any protocol
                const uint8_t length = uint8_t((kind >> 4) & 1);
                f.append(char(0)).append(char((kind >> 5) & 1)).append(char(0)).append(char(length));
                if (length)
                    f.append(char(1));
            } else {   // a length field past any frame's
                static const uint16_t lengths[] = {255, 256, 1000, 65535};
                const uint16_t length = lengths[(kind >> 4) % 4];
                f.append(2, char(0)).append(char(length >> 8)).append(char(length & 0xFF)).append(char(1));
                f.append(char(4)).append(char(have)).append(payload);
                framable = false;
            }
            break;
        }
        r.frames << f;
        r.framable << framable;
        // Where the line cuts: pieces of 1 to about a reply and a half.
        r.cuts << qsizetype(1 + (random >> 8) % 400);
    }
    return r;
}

QList<QByteArray> frameAll(const QList<QByteArray> &pieces)
{
    QByteArray gathered;
    QList<QByteArray> out;
    for (const QByteArray &piece : pieces) {
        gathered += piece;
        while (const auto reply = wire::takeReply(gathered))
            out << *reply;
        FUZZ_CHECK(gathered.size() < wire::kMaxReplySize);
    }
    return out;
}

void checkGluedAndCut(const uint8_t *data, size_t size)
{
    const Recipe r = readRecipe(data, size);
    if (r.frames.isEmpty())
        return;
    QList<QByteArray> framable;
    qsizetype framableBeforeGarbage = 0;
    bool garbageSeen = false;
    QByteArray stream;
    for (qsizetype i = 0; i < r.frames.size(); ++i) {
        stream += r.frames[i];
        if (r.framable[i]) {
            framable << r.frames[i];
            if (!garbageSeen)
                ++framableBeforeGarbage;
        } else {
            garbageSeen = true;
        }
    }

    // One by one: every framable reply comes out whole, nothing else.
    const QList<QByteArray> oneByOne = frameAll(r.frames);
    FUZZ_CHECK(oneByOne == framable, "%lld of %lld framable replies came out one by one",
               (long long)oneByOne.size(), (long long)framable.size());

    // Cut anywhere.
    QList<QByteArray> pieces;
    qsizetype at = 0;
    for (qsizetype i = 0; at < stream.size(); i = (i + 1) % r.cuts.size()) {
        pieces << stream.mid(at, r.cuts[i]);
        at += r.cuts[i];
    }
    const QList<QByteArray> cut = frameAll(pieces);
    // All at once.
    const QList<QByteArray> whole = frameAll({stream});
    for (const QList<QByteArray> *out : {&cut, &whole}) {
        if (!garbageSeen) {
            FUZZ_CHECK(*out == framable, "replies cut or glued framed otherwise than one by one");
            continue;
        }
        // A length past any frame's drops what came with it; what came before
        // it is framed as ever, and only whole frames come out.
        FUZZ_CHECK(out->size() >= framableBeforeGarbage);
        for (qsizetype i = 0; i < framableBeforeGarbage; ++i)
            FUZZ_CHECK((*out)[i] == framable[i]);
        for (const QByteArray &reply : *out)
            FUZZ_CHECK(reply.size() >= 6 && reply.size() <= wire::kMaxReplySize &&
                           6 + wordAt(reply, 4) == reply.size(),
                       "a frame that its length doesn't frame was handed out");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // First byte: the byte count the request asked for; the rest: bytes as
    // gathered from the line.
    checkArbitraryBytes(data[0], QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    checkGluedAndCut(data + 1, size - 1);
    return 0;
}
