#pragma once
// Modbus/TCP frames of the meter link and the search datagram: the 12-byte
// read request (functions 3 and 4), the function-16 write, and the framing and
// reading of replies. All 16-bit fields travel high byte first; every request
// carries protocol 0 and unit 1. The builders leave the transaction
// identifier 0; the link stamps each request with its own as it sends it.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace wire {

inline constexpr uint8_t kUnitId = 1;
inline constexpr uint8_t kReadHoldingRegisters = 3;
inline constexpr uint8_t kReadInputRegisters = 4;
inline constexpr uint8_t kWriteMultipleRegisters = 16;

inline constexpr qsizetype kReadRequestSize = 12;
inline constexpr qsizetype kDiscoveryDatagramSize = 170;
inline constexpr qsizetype kMaxReplySize = 260;  // 7-byte header + 253-byte PDU
inline constexpr qsizetype kMaxWriteDataSize = 246;  // 123 registers
inline constexpr uint8_t kFixedReadCount = 40;

// 00 00 00 00 00 06 01 <function> <start hi> <start lo> 00 <count>.
QByteArray readRequest(uint8_t function, uint16_t start, uint8_t count);

// The function-3 read the tool sends without a watchdog (first read after
// CONNECT, slot block reads), whose start and count depend on the type code:
// 260/280 read `count` registers at `start`; 200/220/240 read 0 registers at
// 0; every other code (0 included) reads 20 registers at 0.
QByteArray holdingReadRequest(int typeCode, uint16_t start, uint8_t count);

// The read the polling timer sends when no page is polled: 40 input
// registers at 1024 for type codes 200, 220, 240, 260 and 280, at 512 for
// every other code.
uint16_t fixedReadStart(int typeCode);
QByteArray fixedReadRequest(int typeCode);

// The 170-byte search datagram, beginning "ZL".
QByteArray discoveryDatagram();

// Function 16: header with length 7 + n, unit 1, function 16, start, register
// count n / 2, byte count n, then the n data bytes. Empty when n is odd, 0
// or above kMaxWriteDataSize.
QByteArray writeMultipleRequest(uint16_t start, const QByteArray &data);

// Reply framing over the bytes gathered from the line. A frame's size is 6
// plus its header's length field, whatever its protocol identifier, for a
// length up to 254, so that the frame fits kMaxReplySize: a frame of 6 or 7
// bytes (length 0 or 1) is set aside like any other. Only a whole protocol-0
// frame can answer a request (answers()). Bytes past a frame wait for their
// own.
inline constexpr uint16_t kMaxFrameRest = kMaxReplySize - 6;
struct Framing
{
    enum class Kind {
        Incomplete,   // more bytes are needed
        Frame,        // the first `size` bytes are one whole frame
        Garbage,      // the bytes begin with a length past any frame's
    };
    Kind kind = Kind::Incomplete;
    qsizetype size = 0;

    bool operator==(const Framing &) const = default;
};
Framing frameReply(const QByteArray &gathered);

// Takes the first whole frame off the gathered bytes. Bytes that begin with
// a length past any frame's end everything gathered: they, and whatever came
// with them, are dropped. No value while more bytes are needed.
std::optional<QByteArray> takeReply(QByteArray &gathered);

struct ReplyInfo
{
    uint8_t function = 0;  // byte 7, with 128 added in an exception reply
    uint8_t byte8 = 0;     // byte count, exception code, or echoed address high
    bool hasByte8 = false;

    // Nothing is decoded from a reply whose function code is 128 or more...
    bool isException() const { return function >= 0x80; }
    // ...and it is reported as an exception only above 128.
    bool isReportable() const { return function > 0x80; }
    std::optional<uint8_t> exceptionCode() const
    {
        return isException() && hasByte8 ? std::optional<uint8_t>(byte8) : std::nullopt;
    }
};

// Header facts of a reply; no value when it is shorter than 8 bytes.
std::optional<ReplyInfo> classifyReply(const QByteArray &reply);

// The text of an exception code that has no name: "Exception : " and the
// code in two upper-case hexadecimal digits ("Exception : 0B").
QString exceptionCodeText(uint8_t code);

// Data bytes of a read reply (from byte 9); empty when there are none.
QByteArray replyData(const QByteArray &reply);

// Start address echoed by a function-16 reply (bytes 8 and 9).
std::optional<uint16_t> echoedStartAddress(const QByteArray &reply);

// ---- Matching replies to requests ---------------------------------------

// What a reply must carry to answer a request, taken from the request as it
// went out.
struct RequestKey
{
    uint16_t transaction = 0;
    uint8_t unit = 0;
    uint8_t function = 0;
    uint16_t start = 0;
    uint16_t count = 0;  // registers asked for (functions 3, 4 and 16)

    bool operator==(const RequestKey &) const = default;
};

// Writes the transaction identifier into bytes 0 and 1 of a request.
void setTransaction(QByteArray &frame, uint16_t transaction);

// The key of a Modbus/TCP request; no value for anything shorter than a
// request header and function code.
std::optional<RequestKey> requestKey(const QByteArray &frame);

// True when the reply answers the request: a whole frame (protocol 0, a
// length field that counts exactly the bytes after it) with the same
// transaction identifier and unit, and either the request's function with,
// for a read, a byte count of twice the registers asked for and exactly that
// many data bytes, for a write the four bytes of its echo, or an exception
// (the function with 128 added) with its one-byte code.
bool answers(const RequestKey &request, const QByteArray &reply);

} // namespace wire
