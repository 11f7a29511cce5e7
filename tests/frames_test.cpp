#include "link/codecs.h"
#include "link/frames.h"

#include <QList>

#include <gtest/gtest.h>

using namespace wire;

namespace {

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

} // namespace

TEST(Frames, RequestLayouts)
{
    const struct
    {
        QByteArray frame;
        const char *expected;
    } cases[] = {
        {readRequest(kReadInputRegisters, 3700, 40), "000000000006010 40E740028"},
        {readRequest(kReadHoldingRegisters, 6038, 2), "000000000006010317960002"},
        {readRequest(kReadHoldingRegisters, 0, 0), "000000000006010300000000"},
        {readRequest(kReadInputRegisters, 32767, 255), "0000000000060104 7FFF00FF"},
        {holdingReadRequest(280, 0, 0), "000000000006010300000000"},
        {holdingReadRequest(260, 5200, 36), "000000000006010314500024"},
        {holdingReadRequest(280, 10000, 18), "000000000006010327100012"},
        {holdingReadRequest(100, 5200, 36), "000000000006010300000014"},
        {holdingReadRequest(0, 1, 2), "000000000006010300000014"},
        {holdingReadRequest(220, 5200, 36), "000000000006010300000000"},
        {holdingReadRequest(200, 1, 1), "000000000006010300000000"},
        {holdingReadRequest(240, 1, 1), "000000000006010300000000"},
        {fixedReadRequest(280), "000000000006010404000028"},
        {fixedReadRequest(260), "000000000006010404000028"},
        {fixedReadRequest(200), "000000000006010404000028"},
        {fixedReadRequest(100), "000000000006010402000028"},
        {fixedReadRequest(0), "000000000006010402000028"},
        {fixedReadRequest(281), "000000000006010402000028"},
        {writeMultipleRequest(6020, hex("40000000")), "00000000000B0110178400020440000000"},
        {writeMultipleRequest(150, hex("3FC00000")), "00000000000B01100096000204 3FC00000"},
        {writeMultipleRequest(800, hex("0001869F")), "00000000000B011003200002040001869F"},
        {writeMultipleRequest(10000, QByteArray(12, 1)),
         "0000000000130110271000060C010101010101010101010101"},
    };
    for (const auto &c : cases) {
        const QByteArray want = QByteArray::fromHex(QByteArray(c.expected).replace(' ', ""));
        EXPECT_EQ(c.frame.toHex(' '), want.toHex(' ')) << c.expected;
    }
    EXPECT_EQ(readRequest(4, 0, 0).size(), kReadRequestSize);
    for (int code : {200, 220, 240, 260, 280})
        EXPECT_EQ(fixedReadStart(code), 1024) << code;
    for (int code : {0, 40, 80, 100, 120, 140, 180, 300})
        EXPECT_EQ(fixedReadStart(code), 512) << code;
}

TEST(Frames, WriteMultipleRefusesUnframeableData)
{
    EXPECT_TRUE(writeMultipleRequest(0, QByteArray()).isEmpty());
    EXPECT_TRUE(writeMultipleRequest(0, QByteArray(3, 0)).isEmpty());
    EXPECT_TRUE(writeMultipleRequest(0, QByteArray(kMaxWriteDataSize + 2, 0)).isEmpty());
    const QByteArray biggest = writeMultipleRequest(0, QByteArray(kMaxWriteDataSize, 0));
    EXPECT_EQ(biggest.size(), 13 + kMaxWriteDataSize);
    EXPECT_EQ(uint8_t(biggest[12]), kMaxWriteDataSize);
    EXPECT_EQ(uint8_t(biggest[11]), kMaxWriteDataSize / 2);
}

TEST(Frames, DiscoveryDatagramIsSentAsListed)
{
    const QByteArray d = discoveryDatagram();
    ASSERT_EQ(d.size(), kDiscoveryDatagramSize);
    EXPECT_TRUE(d.startsWith("ZL"));
    const struct
    {
        int index;
        uint8_t value;
    } spots[] = {{3, 99},   {4, 192},  {9, 177},  {13, 219}, {24, 1},   {48, 200}, {56, 224},
                 {69, 168}, {72, 1},   {73, 0},   {88, 1},   {131, 0},  {132, 108}, {136, 108},
                 {163, 0},  {164, 221}, {165, 49}, {166, 16}, {167, 5},  {168, 191}, {169, 16}};
    for (const auto &s : spots)
        EXPECT_EQ(uint8_t(d[s.index]), s.value) << "index " << s.index;
    int sum = 0;
    for (char c : d)
        sum += uint8_t(c);
    EXPECT_EQ(sum, 6857);  // all 170 listed values added up
}

TEST(Frames, ReplyFraming)
{
    using Kind = Framing::Kind;
    const QByteArray floats = hex("000000000007010404" "43668000");  // rest = 7 → 13 bytes
    const struct
    {
        QByteArray gathered;
        Framing framing;
    } cases[] = {
        {QByteArray(), {}},
        {floats.left(5), {}},
        {floats.left(6), {}},
        {floats.left(12), {}},
        {floats, {Kind::Frame, 13}},
        {floats + hex("0000"), {Kind::Frame, 13}},                 // start of a next reply stays out
        {hex("000000000003018402"), {Kind::Frame, 9}},              // exception reply
        {hex("00000000000601100FA00007"), {Kind::Frame, 12}},      // write echo
        {hex("0000000000020104"), {Kind::Frame, 8}},                // length 2: unit and function
        {hex("00000000000101"), {Kind::Frame, 7}},                  // length 1: set aside by it
        {hex("0000000000000104"), {Kind::Frame, 6}},                // length 0: the header alone
        {hex("0000000100010104"), {Kind::Frame, 7}},                // and so in any protocol
        {hex("000000010006010400000028"), {Kind::Frame, 12}},      // protocol not 0: set aside whole
        {hex("000080000006010400000028") + hex("00"), {Kind::Frame, 12}},
        {hex("000000010006"), {}},                                  // framed by its length too
        {hex("0000000000FF0104") + QByteArray(300, 0), {Kind::Garbage, 0}},  // length 255: too long
        {hex("0000FFFF"), {}},                                      // no verdict before the length
        {hex("000000000000"), {Kind::Frame, 6}},
        {hex("00000000FF00"), {Kind::Garbage, 0}},
        {hex("0000000000FE0104") + QByteArray(100, 0), {}},         // 254: wait for 260
        {hex("0000000000FE0104") + QByteArray(252, 0), {Kind::Frame, kMaxReplySize}},
        {hex("0000000000FE0104") + QByteArray(400, 0), {Kind::Frame, kMaxReplySize}},
        {QByteArray(400, char(0xFF)), {Kind::Garbage, 0}},
    };
    int i = 0;
    for (const auto &c : cases) {
        const Framing f = frameReply(c.gathered);
        EXPECT_EQ(int(f.kind), int(c.framing.kind)) << "case " << i;
        EXPECT_EQ(f.size, c.framing.size) << "case " << i;
        if (f.kind == Kind::Frame)
            EXPECT_LE(f.size, c.gathered.size());
        ++i;
    }
}

// Replies that arrive glued together, or cut anywhere, come out one by one,
// each by its own header, also behind a frame of another protocol, however
// short; a length past any frame's drops what came with it.
TEST(Frames, RepliesGluedOrCutComeOutWhole)
{
    // Three answers to 40-register reads, 89 bytes each: two late ones
    // and the one awaited.
    QList<QByteArray> replies;
    for (int k = 0; k < 3; ++k) {
        QByteArray r = hex("00000000005301") + QByteArray(1, 4) + QByteArray(1, char(80));
        r[1] = char(k + 1);
        for (int b = 0; b < 80; ++b)
            r.append(char(k * 80 + b));
        ASSERT_EQ(r.size(), 89);
        replies << r;
    }
    const QByteArray stream = replies[0] + replies[1] + replies[2];
    for (qsizetype cut1 = 0; cut1 <= stream.size(); ++cut1) {
        for (qsizetype cut2 : {cut1, cut1 + 1, cut1 + 89, stream.size()}) {
            cut2 = std::min(cut2, stream.size());
            QByteArray gathered;
            QList<QByteArray> out;
            for (const QByteArray &piece : {stream.left(cut1), stream.mid(cut1, cut2 - cut1), stream.mid(cut2)}) {
                gathered += piece;
                while (const auto r = takeReply(gathered))
                    out << *r;
            }
            ASSERT_EQ(out, replies) << "cut at " << cut1 << " and " << cut2;
            EXPECT_TRUE(gathered.isEmpty());
        }
    }

    // A frame of protocol 1 comes out whole, by its length, and the reply
    // behind it after it, however the two are cut: an 89-byte frame, and
    // frames of 6 and 7 bytes (length 0 and 1, too short for a function).
    QByteArray foreign = replies[0];
    foreign[3] = 1;
    for (const QByteArray &before : {foreign, hex("000700010000"), hex("000700010001") + QByteArray(1, 1)}) {
        const QByteArray glued = before + replies[1];
        for (qsizetype cut = 0; cut <= glued.size(); ++cut) {
            QByteArray gathered;
            QList<QByteArray> out;
            for (const QByteArray &piece : {glued.left(cut), glued.mid(cut)}) {
                gathered += piece;
                while (const auto r = takeReply(gathered))
                    out << *r;
            }
            EXPECT_EQ(out, (QList<QByteArray>{before, replies[1]})) << before.size() << " bytes, cut at " << cut;
        }
    }

    // Only a length past any frame's drops itself and what arrived with
    // it; the next arrival frames afresh.
    QByteArray gathered = hex("0000000000FF") + replies[1];
    EXPECT_EQ(takeReply(gathered), std::nullopt);
    EXPECT_TRUE(gathered.isEmpty());
    gathered += replies[2];
    EXPECT_EQ(takeReply(gathered), replies[2]);
}

// What a reply must be to answer a request, whoever framed it.
TEST(Frames, AnAnswerIsAWholeFrameOfItsRequest)
{
    const RequestKey read{0x1234, 1, kReadInputRegisters, 0, 2};
    const RequestKey write{0x1234, 1, kWriteMultipleRegisters, 4000, 7};
    const struct
    {
        const RequestKey &request;
        const char *reply;
        bool answers;
    } cases[] = {
        {read, "123400000007010404" "43668000", true},
        {read, "123400000003018402", true},
        {read, "123400010007010404" "43668000", false},     // protocol 1
        {read, "123400000008010404" "43668000", false},     // length counts a byte that isn't there
        {read, "12340000000801040443668000" "00", false},   // a byte past the values
        {read, "123400000006010404" "436680", false},       // a byte short
        {read, "123400000007010408" "43668000", false},     // byte count of four registers
        {read, "123400000004018402" "00", false},           // a byte past the exception code
        {read, "123500000007010404" "43668000", false},     // another transaction
        {read, "123400000007020404" "43668000", false},     // another unit
        {write, "12340000000601100FA00007", true},
        {write, "12340000000701100FA0000700", false},
        {write, "123400000003019002", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(answers(c.request, hex(c.reply)), c.answers) << c.reply;
}

TEST(Frames, ReplyClassification)
{
    EXPECT_EQ(classifyReply(QByteArray(7, 0)), std::nullopt);

    auto normal = classifyReply(hex("000000000007010408" "43668000"));
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->function, 4);
    EXPECT_FALSE(normal->isException());
    EXPECT_EQ(normal->byte8, 8);
    EXPECT_EQ(normal->exceptionCode(), std::nullopt);

    auto exc = classifyReply(hex("000000000003018402"));
    ASSERT_TRUE(exc);
    EXPECT_TRUE(exc->isException());
    EXPECT_TRUE(exc->isReportable());
    EXPECT_EQ(exc->exceptionCode(), std::optional<uint8_t>(2));

    auto bare128 = classifyReply(hex("00000000000301800B"));
    ASSERT_TRUE(bare128);
    EXPECT_TRUE(bare128->isException());
    EXPECT_FALSE(bare128->isReportable());

    auto noCode = classifyReply(hex("0000000000020183"));
    ASSERT_TRUE(noCode);
    EXPECT_TRUE(noCode->isException());
    EXPECT_EQ(noCode->exceptionCode(), std::nullopt);

    EXPECT_EQ(replyData(hex("000000000007010408" "43668000")), hex("43668000"));
    EXPECT_TRUE(replyData(hex("000000000003010400")).isEmpty());
    EXPECT_TRUE(replyData(QByteArray()).isEmpty());

    EXPECT_EQ(echoedStartAddress(hex("00000000000601100FA00007")), std::optional<uint16_t>(4000));
    EXPECT_EQ(echoedStartAddress(hex("000000000006011017")), std::nullopt);
}
