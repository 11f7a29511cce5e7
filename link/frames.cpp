/*
 * Builds the Modbus/TCP request frames and splits, checks and reads the replies gathered from the
 * line. Each request is a header followed by high-byte-first words, with transaction 0. The sender
 * then stamps its own transaction with setTransaction and keeps the requestKey of the frame. On
 * receipt, takeReply uses frameReply's length field to cut one frame off the gathered bytes.
 * answers() then matches that frame to the key, and classifyReply, replyData and
 * echoedStartAddress read its fields.
 */
#include "link/frames.h"

#include "link/discovery_datagram.h"

#include <algorithm>

namespace wire {

namespace {

// lengthOfRest counts the unit byte, the function byte and everything after them. For a read it is
// 6 (unit, function, start word, count word), which gives 12 bytes in all.
QByteArray header(uint16_t lengthOfRest, uint8_t function)
{
    QByteArray f;
    f.reserve(int(6 + lengthOfRest));
    f.append(char(0)).append(char(0));  // transaction
    f.append(char(0)).append(char(0));  // protocol
    f.append(char(lengthOfRest >> 8)).append(char(lengthOfRest & 0xFF));
    f.append(char(kUnitId));
    f.append(char(function));
    return f;
}

void appendWord(QByteArray &f, uint16_t word)
{
    f.append(char(word >> 8)).append(char(word & 0xFF));
}

// The caller must make sure that i + 1 is in range. The uint8_t casts keep bytes of 0x80 and above
// from sign-extending into the word.
uint16_t wordAt(const QByteArray &b, qsizetype i)
{
    return uint16_t((uint8_t(b[i]) << 8) | uint8_t(b[i + 1]));
}

} // namespace

QByteArray readRequest(uint8_t function, uint16_t start, uint8_t count)
{
    QByteArray f = header(6, function);
    appendWord(f, start);
    // The register count goes out with a zero high byte, so a read asks for at most 255 registers.
    f.append(char(0)).append(char(count));
    return f;
}

QByteArray holdingReadRequest(int typeCode, uint16_t start, uint8_t count)
{
    switch (typeCode) {
    case 260:
    case 280:
        return readRequest(kReadHoldingRegisters, start, count);
    case 200:
    case 220:
    case 240:
        // These codes ignore the start and count they are given.
        return readRequest(kReadHoldingRegisters, 0, 0);
    default:
        return readRequest(kReadHoldingRegisters, 0, 20);
    }
}

uint16_t fixedReadStart(int typeCode)
{
    switch (typeCode) {
    case 200:
    case 220:
    case 240:
    case 260:
    case 280:
        return 0x0400;
    default:
        return 0x0200;
    }
}

QByteArray fixedReadRequest(int typeCode)
{
    return readRequest(kReadInputRegisters, fixedReadStart(typeCode), kFixedReadCount);
}

QByteArray discoveryDatagram()
{
    return QByteArray(reinterpret_cast<const char *>(kDiscoveryDatagram),
                      qsizetype(std::size(kDiscoveryDatagram)));
}

QByteArray writeMultipleRequest(uint16_t start, const QByteArray &data)
{
    const qsizetype n = data.size();
    // The length field is 7 + n because unit, function, start, count and byte count take 7 bytes.
    // For n = 4 the length is 11 and the frame is 17 bytes.
    if (n == 0 || n % 2 != 0 || n > kMaxWriteDataSize)
        return {};
    QByteArray f = header(uint16_t(7 + n), kWriteMultipleRegisters);
    appendWord(f, start);
    appendWord(f, uint16_t(n / 2));
    f.append(char(n));
    f.append(data);
    return f;
}

Framing frameReply(const QByteArray &gathered)
{
    if (gathered.size() < 6)
        return {};
    // The length field alone frames, whatever the protocol identifier and
    // however short: a frame of another protocol, or one too short to carry
    // a function, is set aside whole, and what follows it is framed on its
    // own. Only a length past any frame's gives up.
    const uint16_t rest = wordAt(gathered, 4);
    // A length above 254 would make a frame larger than kMaxReplySize (260 bytes).
    if (rest > kMaxFrameRest)
        return {Framing::Kind::Garbage, 0};
    const qsizetype whole = 6 + qsizetype(rest);
    if (gathered.size() < whole)
        return {};
    return {Framing::Kind::Frame, whole};
}

std::optional<QByteArray> takeReply(QByteArray &gathered)
{
    const Framing framing = frameReply(gathered);
    switch (framing.kind) {
    case Framing::Kind::Incomplete:
        return std::nullopt;
    case Framing::Kind::Garbage:
        // After a bad length there is no way to find where the next frame starts, so every
        // gathered byte is dropped.
        gathered.clear();
        return std::nullopt;
    case Framing::Kind::Frame:
        break;
    }
    // For example, 20 gathered bytes whose length field is 6 give a 12-byte reply and leave 8
    // bytes for the next call.
    QByteArray reply = gathered.left(framing.size);
    gathered.remove(0, framing.size);
    return reply;
}

std::optional<ReplyInfo> classifyReply(const QByteArray &reply)
{
    if (reply.size() < 8)
        return std::nullopt;
    ReplyInfo info;
    info.function = uint8_t(reply[7]);
    // A reply of exactly 8 bytes leaves hasByte8 false, so exceptionCode() gives no value.
    if (reply.size() > 8) {
        info.byte8 = uint8_t(reply[8]);
        info.hasByte8 = true;
    }
    return info;
}

QString exceptionCodeText(uint8_t code)
{
    return QStringLiteral("Exception : ") + QString::number(code, 16).rightJustified(2, u'0').toUpper();
}

QByteArray replyData(const QByteArray &reply)
{
    return reply.size() > 9 ? reply.mid(9) : QByteArray();
}

std::optional<uint16_t> echoedStartAddress(const QByteArray &reply)
{
    if (reply.size() < 10)
        return std::nullopt;
    return wordAt(reply, 8);
}

void setTransaction(QByteArray &frame, uint16_t transaction)
{
    // A frame shorter than 2 bytes is left as it is.
    if (frame.size() < 2)
        return;
    frame[0] = char(transaction >> 8);
    frame[1] = char(transaction & 0xFF);
}

std::optional<RequestKey> requestKey(const QByteArray &frame)
{
    if (frame.size() < 8)
        return std::nullopt;
    RequestKey key;
    key.transaction = wordAt(frame, 0);
    key.unit = uint8_t(frame[6]);
    key.function = uint8_t(frame[7]);
    // A frame of 8 to 11 bytes keeps start and count at 0.
    if (frame.size() >= 12) {
        key.start = wordAt(frame, 8);
        key.count = wordAt(frame, 10);
    }
    return key;
}

bool answers(const RequestKey &request, const QByteArray &reply)
{
    if (reply.size() < 9 || reply.size() > kMaxReplySize || wordAt(reply, 0) != request.transaction ||
        wordAt(reply, 2) != 0 || 6 + qsizetype(wordAt(reply, 4)) != reply.size() ||
        uint8_t(reply[6]) != request.unit)
        return false;
    const auto function = uint8_t(reply[7]);
    // An exception echoes the function with 0x80 set. For example, a rejected function 4 comes
    // back as 0x84, and the whole reply must be 9 bytes.
    if (function == (request.function | 0x80))
        return reply.size() == 9;   // an exception and its code
    if (function != request.function)
        return false;
    if (function == kWriteMultipleRegisters)
        return reply.size() == 12;   // start and count echoed
    if (function != kReadHoldingRegisters && function != kReadInputRegisters)
        return true;
    const qsizetype byteCount = uint8_t(reply[8]);
    // For example, a request for 10 registers needs byte count 20 and a reply of 29 bytes.
    return byteCount == 2 * qsizetype(request.count) && reply.size() == 9 + byteCount;
}

} // namespace wire
