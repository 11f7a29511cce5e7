// The test meter itself, driven over loopback with raw sockets and with
// libmodbus as a client.
#ifdef HAVE_TEST_METER

#include "port_lease.h"
#include "test_meter/discovery_responder.h"
#include "test_meter/test_meter.h"
#include "waits.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <thread>

using namespace testmeter;
using Bytes = std::vector<std::uint8_t>;

namespace {

// --- raw TCP client ---------------------------------------------------------

struct RawClient {
    // Socket descriptor; it is -1 after a failed connect, and the destructor closes it only when
    // it is not negative.
    int fd = -1;
    int error = 0; // errno of a connect that failed
    explicit RawClient(int port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        // On failure errno is saved before close can overwrite it, and fd becomes -1, so a test
        // can check c.fd or read error, e.g. ECONNREFUSED while the meter is in an outage.
        if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            error = errno;
            ::close(fd);
            fd = -1;
        }
        // TCP_NODELAY turns off Nagle's algorithm, so small writes such as sendBytewise's single
        // bytes go out at once instead of being gathered into one segment.
        const int one = 1;
        if (fd >= 0)
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // One byte per send call, as the tool sends its requests.
    void sendBytewise(const Bytes &b) const
    {
        // The 1 ms pause after each byte makes separate segments likely, so the meter has to put a
        // request together from pieces.
        for (std::uint8_t c : b) {
            // MSG_NOSIGNAL makes a send on a line the meter has closed return an error instead of
            // raising SIGPIPE, and the ASSERT then reports that error.
            ASSERT_EQ(::send(fd, &c, 1, MSG_NOSIGNAL), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The whole frame goes out in one call; the assertion requires every byte to be accepted at
    // once.
    void send(const Bytes &b) const { ASSERT_EQ(::send(fd, b.data(), b.size(), MSG_NOSIGNAL), (ssize_t)b.size()); }
    // One whole Modbus/TCP reply, or empty after timeoutMs. eof is set when
    // the meter closed the line.
    Bytes reply(int timeoutMs, bool *eof = nullptr) const
    {
        // The deadline is computed once, so all the polls of this call together stay within
        // timeoutMs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (eof)
            *eof = false;
        for (;;) {
            // A complete frame already in pending is returned first. Bytes 4 and 5 hold the MBAP
            // length, which counts everything after them, so total = 6 + length; length 11 gives a
            // 17-byte reply.
            if (pending.size() >= 6) {
                const std::size_t total = 6u + ((pending[4] << 8) | pending[5]);
                if (pending.size() >= total) {
                    Bytes one(pending.begin(), pending.begin() + static_cast<long>(total));
                    // Bytes after this frame stay in pending for the next call, so two replies
                    // that arrive in one recv are returned one per call.
                    pending.erase(pending.begin(), pending.begin() + static_cast<long>(total));
                    return one;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            pollfd p{fd, POLLIN, 0};
            // A timeout, or a poll failure, returns empty and leaves pending unchanged, so a later
            // call can still finish a partial reply.
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
                return {};
            std::uint8_t buf[300];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // recv returns 0 at end of file and a negative value on an error such as a reset; in
            // both cases eof is set and nothing is returned.
            if (n <= 0) {
                if (eof)
                    *eof = true;
                return {};
            }
            pending.insert(pending.end(), buf, buf + n);
        }
    }
    // Mutable so that the const reply() can keep leftover bytes between calls.
    mutable Bytes pending; // bytes of a reply not yet taken
};

// Builds a read request with transaction and protocol identifiers 0 and unit 1. Length 6 counts
// the unit, the function and four bytes of start and count, each high byte first: start 3700
// (0x0E74) becomes 0x0E, 0x74.
Bytes readRequest(int function, int start, int count)
{
    return {0, 0, 0, 0, 0, 6, 1, static_cast<std::uint8_t>(function), static_cast<std::uint8_t>(start >> 8),
            static_cast<std::uint8_t>(start & 0xFF), static_cast<std::uint8_t>(count >> 8),
            static_cast<std::uint8_t>(count & 0xFF)};
}

// An exception reply has the request's function with its high bit set (4 becomes 0x84) and one
// code byte; length 3 counts the unit, the function and the code.
Bytes exceptionReply(int function, int code)
{
    return {0, 0, 0, 0, 0, 3, 1, static_cast<std::uint8_t>(function | 0x80), static_cast<std::uint8_t>(code)};
}

// --- libmodbus client -------------------------------------------------------

struct MbClient {
    // The libmodbus context; the destructor closes it and then frees it.
    modbus_t *ctx;
    // The client waits timeoutMs for each answer: an answer that must come
    // has the tests' ceiling.
    explicit MbClient(int port, int timeoutMs = kMustHappenWithinMs)
    {
        ctx = modbus_new_tcp("127.0.0.1", port);
        modbus_set_slave(ctx, 1);
        // The timeout is given to libmodbus as seconds plus microseconds, so 2500 ms becomes 2 s
        // and 500000 µs.
        modbus_set_response_timeout(ctx, static_cast<std::uint32_t>(timeoutMs / 1000),
                                    static_cast<std::uint32_t>(timeoutMs % 1000) * 1000);
        // A failed connect leaves connected false, and tests assert on it before reading; the
        // destructor still closes and frees the context.
        connected = modbus_connect(ctx) == 0;
    }
    ~MbClient()
    {
        modbus_close(ctx);
        modbus_free(ctx);
    }
    bool connected = false;
};

// Two registers, high word first, reinterpreted as a float: {0x4366, 0x8000} gives 230.5, as the
// fill test checks.
float floatOf(const std::uint16_t *r)
{
    return std::bit_cast<float>((std::uint32_t(r[0]) << 16) | r[1]);
}

// The same word order read as a signed 32-bit value: {0xFFFF, 0xFFFE} gives -2.
std::int32_t intOf(const std::uint16_t *r)
{
    return static_cast<std::int32_t>((std::uint32_t(r[0]) << 16) | r[1]);
}

// Each test gets its own meter started on a leased port with type code 280, and the body reaches
// it through port.
class TestMeterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the meter does not start, the ASSERT here ends the test before its body runs;
        // startMeter writes the port it used into port.
        ASSERT_TRUE(lease.startMeter(meter, 280, port));
    }
    PortLease lease;   // the port stays this test's own through outages
    // Members are destroyed in reverse order, so the meter, declared after lease, is destroyed
    // first, while its port is still leased.
    TestMeter meter;
    int port = 0;
};

} // namespace

// --- default fill -----------------------------------------------------------

TEST(TestMeterFill, ShownTextEncodesTheAddress)
{
    // Each case pairs a register address with the text the default fill shows there. Comparing
    // against fixed strings means that changing the fill rule at any of these addresses fails
    // here.
    struct Case {
        int addr;
        const char *text;
    } cases[] = {
        {0, "0.5"},           {78, "78.5"},        {3700, "3700.5"},     {3764, "3764.5"},
        {798, "798.5"},       {800, "80000800"},   {1018, "-2"},         {1118, "111801118"},
        {1120, "1120.5"},     {1298, "1298.5"},    {1300, "130001300"},  {1500, "150001500"},
        {1502, "1502.5"},     {2310, "2310.5"},    {65534, "65534.5"},
    };
    // The address is streamed after a failed check, so the message names the case.
    for (const auto &c : cases)
        EXPECT_EQ(expectedTextAt(c.addr), c.text) << c.addr;
    EXPECT_EQ(floatText(230.5f), "230.5");
    EXPECT_EQ(floatText(0.1f), "0.1");
    // floatText must match the expected strings exactly, including for a float built from raw
    // bits.
    EXPECT_EQ(floatText(std::bit_cast<float>(0x42F6E9DFu)), "123.4568");
    // Two's complement -2 is 0xFFFFFFFE, split high word first into 0xFFFF and then 0xFFFE.
    EXPECT_EQ(wordsOfInt32(-2), (std::array<std::uint16_t, 2>{0xFFFF, 0xFFFE}));
    EXPECT_EQ(wordsOfFloat(230.5f), (std::array<std::uint16_t, 2>{0x4366, 0x8000}));
}

// --- function 4 / 3 ---------------------------------------------------------

TEST_F(TestMeterTest, BytewiseReadGetsBigEndianValues)
{
    RawClient c(port);
    // A failed connect would leave fd at -1, and every send below would fail for that reason
    // alone.
    ASSERT_GE(c.fd, 0);
    // Four registers at 3700 hold two floats; the reply's length 11 is unit, function, byte count
    // and 8 data bytes.
    c.sendBytewise(readRequest(4, 3700, 4));
    // 3700.5 = 45 67 48 00, 3702.5 = 45 67 68 00
    EXPECT_EQ(c.reply(kMustHappenWithinMs), (Bytes{0, 0, 0, 0, 0, 11, 1, 4, 8, 0x45, 0x67, 0x48, 0x00, 0x45, 0x67, 0x68, 0x00}));
    // 1018 is one of the integer addresses, so its two registers carry -2.
    c.sendBytewise(readRequest(4, 1018, 2));
    EXPECT_EQ(c.reply(kMustHappenWithinMs), (Bytes{0, 0, 0, 0, 0, 7, 1, 4, 4, 0xFF, 0xFF, 0xFF, 0xFE}));
    // Function 3 reads the holding space, whose default fill differs from the input space at the
    // same addresses.
    c.send(readRequest(3, 6004, 2)); // holding: 6004.25 = 45 BB A2 00
    EXPECT_EQ(c.reply(kMustHappenWithinMs), (Bytes{0, 0, 0, 0, 0, 7, 1, 3, 4, 0x45, 0xBB, 0xA2, 0x00}));
}

TEST_F(TestMeterTest, PagesReadWhatTheHelpersPredict)
{
    MbClient mb(port);
    ASSERT_TRUE(mb.connected);
    // Each start reads a 40-register page, which holds 20 two-register values; each value is
    // checked as an integer or a float according to isIntAddress.
    const int starts[] = {0, 240, 3740, 800, 990, 1300, 1480, 1600, 2310};
    for (int start : starts) {
        std::uint16_t regs[40];
        ASSERT_EQ(modbus_read_input_registers(mb.ctx, start, 40, regs), 40) << start;
        for (int k = 0; k < 20; ++k) {
            // The address of value k: start 990 with k = 5 gives 1000.
            const int a = start + 2 * k;
            if (isIntAddress(a))
                EXPECT_EQ(intOf(regs + 2 * k), expectedIntAt(a)) << a;
            else
                EXPECT_EQ(floatOf(regs + 2 * k), expectedFloatAt(a)) << a;
        }
    }
    // Values set on the meter are what a client reads next, and int32At returns the stored value
    // directly.
    meter.setFloat(Space::Input, 70, 49.98f);
    meter.setInt32(Space::Input, 1300, -123456);
    std::uint16_t regs[2];
    ASSERT_EQ(modbus_read_input_registers(mb.ctx, 70, 2, regs), 2);
    EXPECT_EQ(floatOf(regs), 49.98f);
    ASSERT_EQ(modbus_read_input_registers(mb.ctx, 1300, 2, regs), 2);
    EXPECT_EQ(intOf(regs), -123456);
    EXPECT_EQ(meter.int32At(Space::Input, 1300), -123456);
    // resetRegisters puts the default fill back, so address 70 shows 70.5 again after 49.98 was
    // set.
    meter.resetRegisters();
    EXPECT_EQ(meter.floatAt(Space::Input, 70), 70.5f);
}

TEST_F(TestMeterTest, ChangingValuesDifferAtEveryReadAndConstantOnesDoNot)
{
    MbClient mb(port);
    ASSERT_TRUE(mb.connected);
    // Function 4 reads input registers and any other function here reads holding ones; a short
    // read is reported, but the vector is still returned so the comparisons go on.
    const auto read = [&](int function, int start, int count) {
        std::vector<std::uint16_t> regs(static_cast<std::size_t>(count));
        const int n = function == 4 ? modbus_read_input_registers(mb.ctx, start, count, regs.data())
                                    : modbus_read_registers(mb.ctx, start, count, regs.data());
        EXPECT_EQ(n, count) << function << " " << start;
        return regs;
    };
    struct Range {
        int function, start, count;
    } ranges[] = {
        {4, 0, 40},     // floats of the 3x page
        {4, 1000, 40},  // energy counters, 1018 negative
        {3, 6004, 4},   // holding floats
        {3, 5200, 4},   // slot values, bytes reversed
    };
    // With changing values off, two reads of the same range must match register for register.
    for (const Range &r : ranges)
        EXPECT_EQ(read(r.function, r.start, r.count), read(r.function, r.start, r.count)) << r.start;

    // From here each read of a range is expected to differ from the one before, for every value in
    // the range.
    meter.setChangingValues(true);
    for (const Range &r : ranges) {
        const auto first = read(r.function, r.start, r.count);
        const auto second = read(r.function, r.start, r.count);
        const auto third = read(r.function, r.start, r.count);
        // Compares both registers of value k, so a change in either word counts as a difference.
        const auto samePair = [](const std::vector<std::uint16_t> &x, const std::vector<std::uint16_t> &y, int k) {
            return x[2 * k] == y[2 * k] && x[2 * k + 1] == y[2 * k + 1];
        };
        // Each value spans two registers, so a 40-register range has 20 values.
        for (int k = 0; k < r.count / 2; ++k) {
            const int a = r.start + 2 * k;
            EXPECT_FALSE(samePair(first, second, k)) << a;
            EXPECT_FALSE(samePair(second, third, k)) << a;
            if (r.function == 4 && isIntAddress(a)) {
                // The first read gives the plain fill value; the third read gives integers 2 above
                // it and floats 0.2 above it.
                EXPECT_EQ(intOf(&first[2 * k]), expectedIntAt(a)) << a;
                EXPECT_EQ(intOf(&third[2 * k]), expectedIntAt(a) + 2) << a;
            } else if (r.function == 4) {
                EXPECT_EQ(floatOf(&first[2 * k]), expectedFloatAt(a)) << a;
                // Floats are compared through floatText, so only the digits shown have to match,
                // not every bit of the sum.
                EXPECT_EQ(floatText(floatOf(&third[2 * k])), floatText(expectedFloatAt(a) + 0.2f)) << a;
            } else if (r.start == 6004) {
                EXPECT_EQ(floatText(floatOf(&third[2 * k])), floatText(expectedHoldingFloatAt(a) + 0.2f)) << a;
            }
        }
    }
    // The slot values keep their byte order: slot 1 maps input 0 (0.5).
    const auto slot = read(3, 5200, 2);
    // Reverses the word order and the bytes within each word, so the reversed slot bytes come back
    // into floatOf's order: {0xAABB, 0xCCDD} becomes {0xDDCC, 0xBBAA}.
    const std::uint16_t swapped[2] = {static_cast<std::uint16_t>((slot[1] >> 8) | (slot[1] << 8)),
                                      static_cast<std::uint16_t>((slot[0] >> 8) | (slot[0] << 8))};
    // The loop read the 5200 range three times in changing mode, so this is the fourth read. 0.8
    // is 0.3 above input 0's 0.5, in step with the 0.2 of the third read.
    EXPECT_EQ(floatText(floatOf(swapped)), "0.8"); // its fourth read
    // The slot mapping names parameters and never moves.
    EXPECT_EQ(read(3, 10000, 20), read(3, 10000, 20));
    // The stored registers stay as they were.
    EXPECT_EQ(meter.floatAt(Space::Input, 0), 0.5f);

    // Turning changing values off brings back identical reads.
    meter.setChangingValues(false);
    EXPECT_EQ(read(4, 0, 40), read(4, 0, 40));
}

TEST_F(TestMeterTest, ZeroCountReadGetsTheStandardExceptionUnlessTurnedOn)
{
    RawClient c(port);
    c.sendBytewise(readRequest(3, 0, 0)); // the tool's first read after CONNECT
    // Code 3 is Modbus's illegal data value; by default the meter refuses a read of zero registers
    // with it.
    EXPECT_EQ(c.reply(kMustHappenWithinMs), exceptionReply(3, 3));
    // Once turned on, the zero-count read is answered with byte count 0 and no data, which makes
    // the length 3.
    meter.setAnswerZeroCountReads(true);
    c.send(readRequest(3, 0, 0));
    EXPECT_EQ(c.reply(kMustHappenWithinMs), (Bytes{0, 0, 0, 0, 0, 3, 1, 3, 0}));
}

// --- function 16 ------------------------------------------------------------

TEST_F(TestMeterTest, WriteMultipleStoresAndEchoes)
{
    RawClient c(port);
    // A function 16 write of 4 registers at 0x1450 (5200) with byte count 8: length 15 is unit,
    // function, start, count, byte count and the 8 data bytes.
    const Bytes write = {0, 0, 0, 0, 0, 15, 1, 16, 0x14, 0x50, 0, 4, 8, 0x41, 0x20, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE};
    c.sendBytewise(write);
    // The answer echoes the start and the count, so its length is 6.
    EXPECT_EQ(c.reply(kMustHappenWithinMs), (Bytes{0, 0, 0, 0, 0, 6, 1, 16, 0x14, 0x50, 0, 4}));
    EXPECT_EQ(meter.registersAt(Space::Holding, 5200, 4), (std::vector<std::uint16_t>{0x4120, 0, 0xFFFF, 0xFFFE}));
    // The first two stored words make the float 10.0, and a function 3 read at 5202 returns the
    // last two.
    EXPECT_EQ(meter.floatAt(Space::Holding, 5200), 10.0f);
    c.send(readRequest(3, 5202, 2));
    EXPECT_EQ(c.reply(kMustHappenWithinMs), (Bytes{0, 0, 0, 0, 0, 7, 1, 3, 4, 0xFF, 0xFF, 0xFF, 0xFE}));
    // Byte count larger than the data that came: refused, nothing stored.
    c.send({0, 0, 0, 0, 0, 9, 1, 16, 0, 10, 0, 2, 4, 0x12, 0x34});
    // The MBAP length 9 matches the bytes sent, so the frame is complete and only its byte count
    // of 4 against 2 data bytes is wrong; it gets code 3.
    EXPECT_EQ(c.reply(kMustHappenWithinMs), exceptionReply(16, 3));
    // Holding register 10 still holds its default value, the first word of 10.25.
    EXPECT_EQ(meter.registerAt(Space::Holding, 10), wordsOfFloat(10.25f)[0]);
}

// --- misbehaviour -----------------------------------------------------------

TEST_F(TestMeterTest, InjectedExceptionsMatchOverlappingRanges)
{
    meter.setException(4, 100, 10, 2);          // input 100..109
    // kAnyFunction applies the range 5000..5001 to every function, with code 6.
    meter.setException(kAnyFunction, 5000, 2, 6);
    RawClient c(port);
    // A request gets the exception when any of its registers falls in a range: 80 with count 22
    // reaches 101 and overlaps 100..109, while 80 with count 20 stops at 99.
    struct Case {
        int function, start, count;
        Bytes expected;
    } cases[] = {
        {4, 80, 20, {}},  // ends at 99: normal
        {4, 80, 22, exceptionReply(4, 2)},
        {4, 108, 2, exceptionReply(4, 2)},
        {4, 110, 2, {}},
        {3, 100, 2, {}}, // other function
        {3, 4999, 2, exceptionReply(3, 6)},
        {4, 5001, 1, exceptionReply(4, 6)},
        {6, 0, 1, exceptionReply(6, 1)}, // only 3, 4 and 16 are served
        {1, 0, 8, exceptionReply(1, 1)},
    };
    for (const auto &k : cases) {
        c.send(readRequest(k.function, k.start, k.count));
        const Bytes r = c.reply(kMustHappenWithinMs);
        // A normal answer is checked only for its function and its byte count, 2 per register.
        if (k.expected.empty()) {
            ASSERT_GE(r.size(), 9u);
            EXPECT_EQ(r[7], k.function) << k.start;
            EXPECT_EQ(r[8], 2 * k.count) << k.start;
        } else {
            EXPECT_EQ(r, k.expected) << k.function << "/" << k.start;
        }
    }
    // Clearing removes the injected ranges; 13 bytes is a normal answer to a 2-register read (9 +
    // 4).
    meter.clearMisbehaviour();
    c.send(readRequest(4, 100, 2));
    EXPECT_EQ(c.reply(kMustHappenWithinMs).size(), 13u);
}

TEST_F(TestMeterTest, SilenceLeavesRequestsUnanswered)
{
    RawClient c(port);
    // Silences function 4 reads that touch 3700..3739.
    meter.setSilent(4, 3700, 40);
    // 3740 with count 26 lies wholly outside the range; 26 registers give 52 data bytes after the
    // 9-byte head.
    c.send(readRequest(4, 3740, 26)); // outside
    EXPECT_EQ(c.reply(kMustHappenWithinMs).size(), 9u + 52u);
    c.send(readRequest(4, 3730, 20)); // overlaps
    // An answer that never comes can only be shown by waiting, so these checks wait just 200 ms
    // instead of the full ceiling.
    EXPECT_TRUE(c.reply(200).empty());
    Bytes foreignUnit = readRequest(4, 0, 2);
    // Unit 2 instead of 1: the meter leaves the request unanswered.
    foreignUnit[6] = 2;
    c.send(foreignUnit);
    EXPECT_TRUE(c.reply(200).empty());
    // The overload without a range silences every request.
    meter.setSilent(true);
    c.send(readRequest(4, 0, 2));
    EXPECT_TRUE(c.reply(200).empty());
    meter.clearMisbehaviour();
    c.send(readRequest(4, 0, 2)); // same line still serves
    EXPECT_EQ(c.reply(kMustHappenWithinMs), (Bytes{0, 0, 0, 0, 0, 7, 1, 4, 4, 0x3F, 0x00, 0x00, 0x00}));
    // Five requests were sent on this line (outside, overlapping, foreign unit, fully silent,
    // cleared), and each one is counted whether it was answered or not.
    EXPECT_EQ(meter.frameCount(), 5u);

    // A short 200 ms timeout, so libmodbus gives up quickly on the silent meter.
    MbClient mb(port, 200); // a client library times out
    ASSERT_TRUE(mb.connected);
    meter.setSilent(true);
    std::uint16_t regs[2];
    EXPECT_EQ(modbus_read_input_registers(mb.ctx, 0, 2, regs), -1);
    // libmodbus returns -1 and sets errno to ETIMEDOUT when no answer comes within its response
    // timeout.
    EXPECT_EQ(errno, ETIMEDOUT);
}

TEST_F(TestMeterTest, DropClosesTheLineAndReconnectsAreServed)
{
    {
        RawClient c(port);
        // Waiting until the meter has accepted the line makes sure the drop is armed for this
        // connection's requests.
        ASSERT_TRUE(meter.waitForConnections(1, kMustHappenWithinMs));
        meter.dropConnectionOnNextRequest();
        c.send(readRequest(4, 0, 40));
        bool eof = false;
        EXPECT_TRUE(c.reply(kMustHappenWithinMs, &eof).empty());
        // The meter closed the line instead of answering, so reply() saw end of file.
        EXPECT_TRUE(eof);
    }
    RawClient c2(port);
    // The connection count adds up over the whole test: the closed first line plus this one make
    // 2.
    ASSERT_TRUE(meter.waitForConnections(2, kMustHappenWithinMs));
    // Armed for function 4 reads that cover 800; the read at 0 below must still be answered.
    meter.dropConnectionOn(4, 800, 2);
    c2.send(readRequest(4, 0, 2)); // one-shot drop was used up
    EXPECT_EQ(c2.reply(kMustHappenWithinMs).size(), 13u);
    c2.send(readRequest(4, 800, 40));
    bool eof = false;
    EXPECT_TRUE(c2.reply(kMustHappenWithinMs, &eof).empty());
    EXPECT_TRUE(eof);
    EXPECT_EQ(meter.connectionsAccepted(), 2);
    // Three frames: the dropped read at 0, the answered one, and the dropped read at 800.
    EXPECT_EQ(meter.frameCount(), 3u); // dropped requests are recorded too
}

TEST_F(TestMeterTest, NewConnectionReplacesTheOldOne)
{
    RawClient a(port);
    // The first line has to be accepted before b connects, so the order in which the two are
    // accepted is fixed.
    ASSERT_TRUE(meter.waitForConnections(1, kMustHappenWithinMs));
    RawClient b(port);
    ASSERT_TRUE(meter.waitForConnections(2, kMustHappenWithinMs));
    bool eof = false;
    // Accepting b closed a's line from the meter's side.
    EXPECT_TRUE(a.reply(kMustHappenWithinMs, &eof).empty());
    EXPECT_TRUE(eof);
    b.send(readRequest(4, 0, 2));
    EXPECT_EQ(b.reply(kMustHappenWithinMs).size(), 13u);
    EXPECT_TRUE(meter.clientConnected());
    // disconnectClient closes the current line, so b sees end of file too.
    meter.disconnectClient();
    EXPECT_FALSE(meter.clientConnected());
    EXPECT_TRUE(b.reply(kMustHappenWithinMs, &eof).empty());
    EXPECT_TRUE(eof);
}

TEST_F(TestMeterTest, GarbageHeaderClosesTheLine)
{
    RawClient c(port);
    // The header's length is 0x4000 (16384), far beyond a Modbus frame; the meter closes the line
    // without waiting for that many bytes and records no frame.
    c.send({0, 0, 0, 0, 0x40, 0, 1, 4});
    bool eof = false;
    EXPECT_TRUE(c.reply(kMustHappenWithinMs, &eof).empty());
    EXPECT_TRUE(eof);
    EXPECT_EQ(meter.frameCount(), 0u);
}

// The answer comes no sooner than the delay after the request was sent
// (the clock is read before the send, so however slowly this side runs,
// an early answer would show), in two pieces taken as one reply.
TEST_F(TestMeterTest, DelayedAndSplitReplies)
{
    RawClient c(port);
    // The answer is held for 300 ms and then sent in two writes split at byte 5; reply() joins
    // them by the length field.
    meter.setReplyDelayMs(300);
    meter.setSplitReply(5);
    const auto t0 = std::chrono::steady_clock::now();
    c.send(readRequest(4, 3700, 2));
    const Bytes r = c.reply(kMustHappenWithinMs);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(300));
    EXPECT_EQ(r, (Bytes{0, 0, 0, 0, 0, 7, 1, 4, 4, 0x45, 0x67, 0x48, 0x00}));
}

// --- late answers -------------------------------------------------------------

namespace {

// Takes the frame by value and writes the transaction high byte first: 0x1234 becomes 0x12, 0x34.
Bytes withTransaction(Bytes frame, int transaction)
{
    frame[0] = static_cast<std::uint8_t>(transaction >> 8);
    frame[1] = static_cast<std::uint8_t>(transaction & 0xFF);
    return frame;
}

// The answer to a read of two input registers at addr (the default fill).
Bytes floatReply(int transaction, int addr)
{
    // Builds the expected answer from the fill helper's float, each word sent high byte first.
    const auto w = wordsOfFloat(expectedFloatAt(addr));
    return withTransaction({0, 0, 0, 0, 0, 7, 1, 4, 4, static_cast<std::uint8_t>(w[0] >> 8),
                            static_cast<std::uint8_t>(w[0] & 0xFF), static_cast<std::uint8_t>(w[1] >> 8),
                            static_cast<std::uint8_t>(w[1] & 0xFF)},
                           transaction);
}

// Whatever arrives within timeoutMs of the first byte's wait, in one recv.
Bytes oneRead(const RawClient &c, int timeoutMs)
{
    // Returns only what a single recv gives, so comparing it with several frames checks that they
    // arrived together.
    pollfd p{c.fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return {};
    std::uint8_t buf[1024];
    const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
    return n > 0 ? Bytes(buf, buf + n) : Bytes{};
}

} // namespace

TEST_F(TestMeterTest, AStallHoldsEveryAnswerAndEndsInOneBurst)
{
    RawClient c(port);
    // A stall longer than the test, ended by the test once it has seen the
    // requests held: what is held does not depend on how fast either side runs.
    meter.stallThenBurst(600000);
    EXPECT_TRUE(meter.stalling());
    c.send(withTransaction(readRequest(4, 0, 2), 1));
    // Waiting until the first request is recorded makes sure the stall has begun before the next
    // two are sent.
    ASSERT_TRUE(meter.waitForFrames(1, kMustHappenWithinMs));
    // Requests keep being read and recorded while nothing is answered.
    c.send(withTransaction(readRequest(4, 40, 2), 2));
    c.send(withTransaction(readRequest(4, 3700, 2), 3));
    ASSERT_TRUE(meter.waitForFrames(3, kMustHappenWithinMs));
    // Nothing arrives within 150 ms while the three requests are held.
    EXPECT_TRUE(oneRead(c, 150).empty());
    EXPECT_TRUE(meter.stalling());
    // stallRequests counts the requests the current stall holds.
    EXPECT_EQ(meter.stallRequests(), 3u);
    meter.endStall();

    // Then all three answers at once, in request order, with their own
    // transaction identifiers.
    Bytes expected = floatReply(1, 0);
    // The expected burst is the three answers concatenated in request order.
    for (const Bytes &r : {floatReply(2, 40), floatReply(3, 3700)})
        expected.insert(expected.end(), r.begin(), r.end());
    EXPECT_EQ(oneRead(c, kMustHappenWithinMs), expected);
    // bursts() records the size of each burst the meter has sent, and this is the only one so far.
    EXPECT_EQ(meter.bursts(), std::vector<std::size_t>{3});
    EXPECT_FALSE(meter.stalling());

    // After the burst each request is answered at once again.
    c.send(withTransaction(readRequest(4, 80, 2), 4));
    // After the burst a request is answered by itself, and no new burst is recorded.
    EXPECT_EQ(c.reply(kMustHappenWithinMs), floatReply(4, 80));
    EXPECT_EQ(meter.bursts().size(), 1u);
}

TEST_F(TestMeterTest, AStallBeginsWithTheNextRequestAndHoldsExceptionsToo)
{
    RawClient c(port);
    // Makes the first request below fail with code 2, so the burst carries an exception followed
    // by a normal answer.
    meter.setException(4, 3700, 2, 2);
    meter.stallThenBurst(300);
    // Armed, the stall waits for a request however long that takes: a
    // pause past its length starts nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    // Two requests in one write: the meter reads them together, so the
    // second is held by the stall the first begins, however slowly either
    // side runs.
    Bytes both = withTransaction(readRequest(4, 3700, 2), 7);
    const Bytes eighth = withTransaction(readRequest(4, 0, 2), 8);
    both.insert(both.end(), eighth.begin(), eighth.end());
    // The clock is read before the send, so a burst that came too early would show in the check
    // below however slowly this side runs.
    const auto t0 = std::chrono::steady_clock::now();
    c.send(both);
    Bytes expected = withTransaction(exceptionReply(4, 2), 7);
    const Bytes second = floatReply(8, 0);
    expected.insert(expected.end(), second.begin(), second.end());
    Bytes got;
    // The two answers may arrive in several recv calls; reading stops once enough bytes have come,
    // or when a wait times out.
    while (got.size() < expected.size()) {
        const Bytes more = oneRead(c, kMustHappenWithinMs);
        if (more.empty())
            break;
        got.insert(got.end(), more.begin(), more.end());
    }
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(300));
    EXPECT_EQ(got, expected);
    // The exception counts as a held answer, so the burst has size 2.
    EXPECT_EQ(meter.bursts(), std::vector<std::size_t>{2});
}

TEST_F(TestMeterTest, AStallEndsInItsBurstWhenTheTestSays)
{
    RawClient c(port);
    meter.endStall();   // none under way: nothing to end, nothing kept for later
    meter.stallThenBurst(600000);
    // A newly armed stall holds nothing until a request comes.
    EXPECT_EQ(meter.stallRequests(), 0u);
    c.send(withTransaction(readRequest(4, 0, 2), 1));
    c.send(withTransaction(readRequest(4, 40, 2), 2));
    ASSERT_TRUE(meter.waitForFrames(2, kMustHappenWithinMs));
    EXPECT_EQ(meter.stallRequests(), 2u);
    // Nothing arrives within 100 ms while both requests are held.
    EXPECT_TRUE(oneRead(c, 100).empty());

    meter.endStall();
    Bytes expected = floatReply(1, 0);
    const Bytes second = floatReply(2, 40);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(oneRead(c, kMustHappenWithinMs), expected);
    EXPECT_EQ(meter.bursts(), std::vector<std::size_t>{2});
    EXPECT_FALSE(meter.stalling());
    // Once the burst is out, the stall's count is back to 0.
    EXPECT_EQ(meter.stallRequests(), 0u);
}

// What the test asks after ending a stall is about the stall it armed last:
// the ended one is over when endStall() returns (its burst out, its count
// gone), so a stall armed at once counts from its own first request, which
// it holds, and never finds the old one still under way.
TEST_F(TestMeterTest, AnEndedStallIsOverWhenTheCallReturns)
{
    // Many rounds: a meter that ended its stalls behind the caller's back
    // would be caught out in some of them.
    constexpr std::size_t kRounds = 200;
    RawClient c(port);
    for (std::size_t round = 1; round <= kRounds; ++round) {
        // The round number doubles as the transaction, so each round's answer can be told apart
        // from an old one.
        const auto transaction = static_cast<std::uint16_t>(round);
        meter.stallThenBurst(600000);
        ASSERT_EQ(meter.stallRequests(), 0u) << "round " << round;
        c.send(withTransaction(readRequest(4, 0, 2), transaction));
        // Frames add up across rounds, so round n waits for n recorded frames.
        ASSERT_TRUE(meter.waitForFrames(round, kMustHappenWithinMs));
        ASSERT_EQ(meter.stallRequests(), 1u) << "round " << round;
        meter.endStall();
        // Each ended stall adds exactly one burst, so the list grows by one per round.
        ASSERT_EQ(meter.bursts().size(), round);
        ASSERT_EQ(meter.stallRequests(), 0u) << "round " << round;
        ASSERT_FALSE(meter.stalling()) << "round " << round;
        ASSERT_EQ(oneRead(c, kMustHappenWithinMs), floatReply(transaction, 0)) << "round " << round;
    }
    // 200 bursts, each of one answer.
    EXPECT_EQ(meter.bursts(), std::vector<std::size_t>(kRounds, 1));
}

TEST_F(TestMeterTest, ANewLineEndsAStallAndItsHeldAnswersAreLost)
{
    {
        RawClient a(port);
        // The stall is ended by the new line, not by its time.
        meter.stallThenBurst(600000);   // ended by the new line, not by its time
        a.send(withTransaction(readRequest(4, 0, 2), 1));
        ASSERT_TRUE(meter.waitForFrames(1, kMustHappenWithinMs));
    }
    RawClient b(port);
    // The new line is accepted as the second connection; the held answer went with the old line.
    ASSERT_TRUE(meter.waitForConnections(2, kMustHappenWithinMs));
    b.send(withTransaction(readRequest(4, 40, 2), 2));
    EXPECT_EQ(b.reply(kMustHappenWithinMs), floatReply(2, 40));
    EXPECT_FALSE(meter.stalling());
    // A stall ended by a new line sends no burst, so none is recorded.
    EXPECT_TRUE(meter.bursts().empty());
}

TEST_F(TestMeterTest, ClearingMisbehaviourDisarmsAStallNotYetBegun)
{
    RawClient c(port);
    // A 5000 ms stall armed and then cleared before any request, so the read below is answered at
    // once.
    meter.stallThenBurst(5000);
    meter.clearMisbehaviour();
    EXPECT_FALSE(meter.stalling());
    c.send(withTransaction(readRequest(4, 0, 2), 3));
    EXPECT_EQ(c.reply(kMustHappenWithinMs), floatReply(3, 0));
}

TEST_F(TestMeterTest, ADelayedAnswerDoesNotHoldUpTheNextRequest)
{
    {
        // An answer held longer than the test: the next request is read
        // and recorded while it waits, however slowly either side runs.
        RawClient c(port);
        // An answer held for 600000 ms, longer than the test runs.
        meter.setReplyDelayMs(600000);
        c.send(withTransaction(readRequest(4, 0, 2), 1));
        ASSERT_TRUE(meter.waitForFrames(1, kMustHappenWithinMs));
        c.send(withTransaction(readRequest(4, 40, 2), 2));
        ASSERT_TRUE(meter.waitForFrames(2, kMustHappenWithinMs));
        // replies() is still empty because neither answer has been sent.
        EXPECT_TRUE(meter.replies().empty());
        EXPECT_TRUE(oneRead(c, 100).empty());
    }
    // On a new line (the held answers go with the old one) the answers come
    // one by one, in request order, each after the delay.
    RawClient c(port);
    ASSERT_TRUE(meter.waitForConnections(2, kMustHappenWithinMs));
    // The held delay ends with the old line, so this line sets its own 400 ms delay.
    meter.setReplyDelayMs(400);
    const auto t0 = std::chrono::steady_clock::now();
    c.send(withTransaction(readRequest(4, 0, 2), 3));
    c.send(withTransaction(readRequest(4, 40, 2), 4));
    EXPECT_EQ(c.reply(kMustHappenWithinMs), floatReply(3, 0));
    // The first answer comes no sooner than 400 ms after the send.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(400));
    EXPECT_EQ(c.reply(kMustHappenWithinMs), floatReply(4, 40));
    // Only this line's two answers were sent, so replies() holds just those two.
    EXPECT_EQ(meter.replies().size(), 2u);
    // Delayed answers come one at a time, not as a burst.
    EXPECT_TRUE(meter.bursts().empty());
}

TEST_F(TestMeterTest, ManyRequestsUnderALongDelayAreAllRecordedAndAllAnswered)
{
    RawClient c(port);
    meter.setReplyDelayMs(250);
    // Ten requests with transactions 100 to 109, reading values at 0, 2, and so on up to 18.
    for (int i = 0; i < 10; ++i)
        c.send(withTransaction(readRequest(4, 2 * i, 2), 100 + i));
    // All ten are recorded while the first answer is still being delayed.
    ASSERT_TRUE(meter.waitForFrames(10, kMustHappenWithinMs));
    for (int i = 0; i < 10; ++i) {
        const Bytes r = c.reply(kMustHappenWithinMs);
        // Answers come back in request order, one per reply() call.
        EXPECT_EQ(transactionOf(r), 100 + i);
        EXPECT_EQ(r, floatReply(100 + i, 2 * i));
    }
}

TEST_F(TestMeterTest, StackedModeSendsTheLastAnswersAgainBeforeEachAnswer)
{
    RawClient c(port);
    // Each write now repeats up to two of the answers sent before it, followed by the new one.
    meter.setStackedLateReplies(2);
    // Request t reads the two registers at 40 * t with transaction t; each
    // write carries the answers sent before it (at most two), then its own.
    const auto answer = [](int t) { return floatReply(t, 40 * t); };
    // With two stacked answers, write 3 carries 1, 2 and 3, while write 4 drops 1 and carries 2, 3
    // and 4.
    const std::vector<std::vector<int>> writes = {{1}, {1, 2}, {1, 2, 3}, {2, 3, 4}};
    std::vector<Bytes> onTheWire;
    for (int t = 1; t <= 4; ++t) {
        c.send(withTransaction(readRequest(4, 40 * t, 2), t));
        Bytes expected;
        for (int k : writes[t - 1]) {
            // onTheWire gets every frame that goes out, repeats included, since the meter's
            // replies() records each resent answer again.
            onTheWire.push_back(answer(k));
            expected.insert(expected.end(), onTheWire.back().begin(), onTheWire.back().end());
        }
        EXPECT_EQ(oneRead(c, kMustHappenWithinMs), expected) << t;
    }
    EXPECT_EQ(meter.replies(), onTheWire);

    // With 0 stacked answers, each write carries only its own answer.
    meter.setStackedLateReplies(0);
    c.send(withTransaction(readRequest(4, 0, 2), 5));
    EXPECT_EQ(oneRead(c, kMustHappenWithinMs), floatReply(5, 0));
}

// --- cut answers and foreign frames -------------------------------------------

namespace {

// Everything the meter sends until the line ends or timeoutMs passes, and
// how it ended: the last recv's result (0 = end-of-file, -1 = error, with
// its errno in error; 1 = still open).
struct LineOutcome {
    // Everything read before the line ended or the time ran out.
    Bytes bytes;
    // The last recv's result: 0 at end of file, -1 on an error, and 1 when the time ran out with
    // the line still open.
    ssize_t last = 1;
    // The errno of that failed recv, and 0 otherwise.
    int error = 0;
};

// Keeps reading until the line ends or the single deadline passes, so a cut answer's partial bytes
// are collected together with how the line ended.
LineOutcome readToEnd(const RawClient &c, int timeoutMs)
{
    LineOutcome out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        pollfd p{c.fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return out;
        std::uint8_t buf[1024];
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n <= 0) {
            out.last = n;
            // errno is taken at once, before any later call can change it.
            out.error = n < 0 ? errno : 0;
            return out;
        }
        out.bytes.insert(out.bytes.end(), buf, buf + n);
    }
}

} // namespace

TEST_F(TestMeterTest, ACutAnswerSendsItsFirstBytesThenEndsTheLine)
{
    // Forty registers at 3700 under transaction 0x0102, which the cut record must report.
    const Bytes request = withTransaction(readRequest(4, 3700, 40), 0x0102);
    Bytes whole;
    {
        RawClient c(port);
        c.send(request);
        // The whole answer comes from an unarmed line and is the reference for every cut.
        whole = c.reply(kMustHappenWithinMs);
    }
    const int size = static_cast<int>(whole.size());
    // 9 header and count bytes plus 80 data bytes for 40 registers.
    ASSERT_EQ(size, 9 + 80);

    // The setup line was the meter's first accepted connection.
    int connections = 1;
    for (const LineEnd end : {LineEnd::Reset, LineEnd::Close}) {
        // Cut points from inside the header (1), at its end (7), right after the function (8),
        // mid-data, one short, exactly whole, and past the end (size + 5).
        for (const int bytes : {1, 7, 8, 40, size - 1, size, size + 5}) {
            const bool reset = end == LineEnd::Reset;
            SCOPED_TRACE(testing::Message() << (reset ? "reset" : "close") << " after " << bytes);
            // The bytes expected before the line ends: a cut past the end, such as size + 5 = 94,
            // still sends only the 89 there are.
            const Bytes sent(whole.begin(), whole.begin() + std::min(bytes, size));
            {
                RawClient c(port);
                // Waiting for the connection before arming the cut makes sure the one-shot cut
                // applies to this line's answer.
                ASSERT_TRUE(meter.waitForConnections(++connections, kMustHappenWithinMs));
                meter.cutNextAnswer(bytes, end);
                c.send(request);
                const LineOutcome got = readToEnd(c, kMustHappenWithinMs);
                EXPECT_EQ(got.bytes, sent);
                if (reset) {
                    // A reset shows on the client as recv -1 with ECONNRESET; an ordinary close
                    // shows as recv 0.
                    EXPECT_EQ(got.last, -1);
                    EXPECT_EQ(got.error, ECONNRESET);
                } else {
                    EXPECT_EQ(got.last, 0);
                }
                // replies() records the cut answer as the bytes that actually went out.
                EXPECT_EQ(meter.replies().back(), sent);
                // The meter says which answer it cut and what of it left.
                const std::vector<TestMeter::Cut> cuts = meter.cuts();
                ASSERT_FALSE(cuts.empty());
                EXPECT_EQ(cuts.back().transaction, 0x0102);
                EXPECT_EQ(cuts.back().sent, sent);
                EXPECT_EQ(cuts.back().wholeSize, whole.size());
                // replyIndex points at the cut answer's place in replies().
                EXPECT_EQ(cuts.back().replyIndex, meter.replies().size() - 1);
            }
            // One shot: the next line is served whole.
            RawClient next(port);
            ASSERT_TRUE(meter.waitForConnections(++connections, kMustHappenWithinMs));
            next.send(request);
            EXPECT_EQ(next.reply(kMustHappenWithinMs), whole);
        }
    }
}

TEST_F(TestMeterTest, AForeignFrameGoesOutInFrontOfEachAnswer)
{
    RawClient c(port);
    meter.setForeignFrameBefore(true);
    meter.setException(4, 100, 2, 2);
    // The foreign frame carries the answer's transaction, length, unit and
    // function, protocol identifier 1 and nothing but 0xEE after them.
    const Bytes answer = floatReply(0x1234, 3700);
    const Bytes foreign = {0x12, 0x34, 0, 1, 0, 7, 1, 4, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    const Bytes refused = withTransaction(exceptionReply(4, 2), 0x1235);
    // The foreign frame before an exception carries function 0x84 and a single 0xEE.
    const Bytes foreignRefused = {0x12, 0x35, 0, 1, 0, 3, 1, 0x84, 0xEE};
    // With stacking the earlier answer goes between the foreign frame and
    // the awaited one.
    const Bytes third = floatReply(0x1236, 0);
    const Bytes foreignThird = {0x12, 0x36, 0, 1, 0, 7, 1, 4, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    struct Case {
        Bytes request;
        int stacked;
        std::vector<Bytes> frames; // in wire order
    } cases[] = {
        {withTransaction(readRequest(4, 3700, 2), 0x1234), 0, {foreign, answer}},
        {withTransaction(readRequest(4, 100, 2), 0x1235), 0, {foreignRefused, refused}},
        {withTransaction(readRequest(4, 0, 2), 0x1236), 1, {foreignThird, refused, third}},
    };
    std::vector<Bytes> onTheWire;
    for (const Case &k : cases) {
        // Stacking is set per case; in the third case the earlier refused answer is resent between
        // the foreign frame and the new answer.
        meter.setStackedLateReplies(k.stacked);
        c.send(k.request);
        Bytes expected;
        for (const Bytes &f : k.frames)
            expected.insert(expected.end(), f.begin(), f.end());
        EXPECT_EQ(oneRead(c, kMustHappenWithinMs), expected) << transactionOf(k.request);
        onTheWire.insert(onTheWire.end(), k.frames.begin(), k.frames.end());
    }
    // Foreign frames are recorded in replies() like every other frame that went out.
    EXPECT_EQ(meter.replies(), onTheWire);

    // Clearing also turns off the foreign frame, so only the answer arrives.
    meter.clearMisbehaviour();
    c.send(withTransaction(readRequest(4, 3700, 2), 0x1237));
    EXPECT_EQ(oneRead(c, kMustHappenWithinMs), floatReply(0x1237, 3700));
}

// --- outage -------------------------------------------------------------------

TEST_F(TestMeterTest, AnOutageDropsTheLineAndRefusesConnectsUntilTheSamePortListensAgain)
{
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        RawClient c(port);
        ASSERT_GE(c.fd, 0) << round;
        // The round number doubles as the transaction, so each answer belongs to its own round.
        c.send(withTransaction(readRequest(4, 0, 2), round));
        ASSERT_EQ(c.reply(kMustHappenWithinMs), floatReply(round, 0)) << round;

        meter.setOutage(true);
        ASSERT_TRUE(meter.inOutage());
        bool eof = false;
        // Starting the outage closed the open line.
        EXPECT_TRUE(c.reply(kMustHappenWithinMs, &eof).empty());
        ASSERT_TRUE(eof) << round;
        // A temporary client's connect is refused during the outage.
        ASSERT_EQ(RawClient(port).error, ECONNREFUSED) << round;

        meter.setOutage(false);
        ASSERT_FALSE(meter.inOutage());
        // Waiting until the port is listening again keeps the next round's connect from racing the
        // restart.
        ASSERT_TRUE(meter.waitForListening(kMustHappenWithinMs)) << round;
    }
    EXPECT_EQ(meter.port(), port);
    // Refused connects are never accepted, so exactly one connection is counted per round, and
    // likewise one frame and one reply.
    EXPECT_EQ(meter.connectionsAccepted(), kRounds);
    EXPECT_EQ(meter.frameCount(), static_cast<std::size_t>(kRounds));
    EXPECT_EQ(meter.replies().size(), static_cast<std::size_t>(kRounds));
}

TEST_F(TestMeterTest, AnOutageForAWhileEndsByItself)
{
    const auto t0 = std::chrono::steady_clock::now();
    // An outage that ends on its own after 1000 ms.
    meter.outageFor(1000);
    EXPECT_TRUE(meter.inOutage());
    // A connect made before the second was up came while the port was
    // closed; one that a busy machine made later proves nothing.
    const int refused = RawClient(port).error;
    if (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(1000))
        EXPECT_EQ(refused, ECONNREFUSED);
    // No call ends the outage here; the meter listens again by itself.
    ASSERT_TRUE(meter.waitForListening(kMustHappenWithinMs));
    EXPECT_FALSE(meter.inOutage());
    RawClient c(port);
    ASSERT_GE(c.fd, 0);
    c.send(withTransaction(readRequest(4, 3700, 2), 9));
    EXPECT_EQ(c.reply(kMustHappenWithinMs), floatReply(9, 3700));
}

// --- recording --------------------------------------------------------------

TEST_F(TestMeterTest, FramesAreRecordedAsReceived)
{
    RawClient c(port);
    const Bytes first = readRequest(4, 3700, 40);
    Bytes second = readRequest(3, 10000, 18);
    // A non-zero transaction shows that frames are recorded byte for byte, as sent.
    second[0] = 0x12; // transaction id is echoed and recorded as sent
    second[1] = 0x34;
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    // Two requests in one segment; the meter has to split them into two frames.
    c.send(both); // two requests in one segment
    ASSERT_TRUE(meter.waitForFrames(2, kMustHappenWithinMs));
    EXPECT_EQ(meter.frames(), (std::vector<Bytes>{first, second}));
    // The first reply is read and discarded so that the second comes next.
    c.reply(kMustHappenWithinMs);
    const Bytes r2 = c.reply(kMustHappenWithinMs);
    ASSERT_GE(r2.size(), 2u);
    EXPECT_EQ(r2[0], 0x12);
    EXPECT_EQ(r2[1], 0x34);
    EXPECT_EQ(meter.replies().size(), 2u);
    // takeFrames returns the recorded frames and empties the record, so the count falls to 0.
    EXPECT_EQ(meter.takeFrames().size(), 2u);
    EXPECT_EQ(meter.frameCount(), 0u);
    // 50 ms is enough to show that no frame is left over.
    EXPECT_FALSE(meter.waitForFrames(1, 50));
}

TEST(TestMeterLife, StopsWithAClientAttachedAndRestarts)
{
    PortLease lease;   // the port stays this test's own between stop and start
    TestMeter meter;
    int port = 0;
    ASSERT_TRUE(lease.startMeter(meter, 280, port));
    // start() on a running meter refuses with -1.
    EXPECT_EQ(meter.start(), -1); // already running
    RawClient c(port);
    ASSERT_TRUE(meter.waitForConnections(1, kMustHappenWithinMs));
    meter.setReplyDelayMs(600000);   // an answer held longer than any test
    c.send(readRequest(4, 0, 2));
    ASSERT_TRUE(meter.waitForFrames(1, kMustHappenWithinMs));
    // Stopping does not wait for the held answer.
    const auto t0 = std::chrono::steady_clock::now();
    meter.stop();
    // stop() returns well within the ceiling even though an answer is still being held.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(kMustHappenWithinMs));
    EXPECT_FALSE(meter.isRunning());
    // Restarting on the same port with type code 260 returns that port, and typeCode() reports the
    // new code.
    EXPECT_EQ(meter.start(port, 260), port);
    EXPECT_EQ(meter.typeCode(), 260);
    // Clears the 600000 ms delay set before the stop, so the read below is answered at once.
    meter.clearMisbehaviour();
    RawClient c2(port);
    c2.send(readRequest(4, 0, 2));
    EXPECT_EQ(c2.reply(kMustHappenWithinMs).size(), 13u);
}

// --- discovery responder ----------------------------------------------------

namespace {

struct UdpClient {
    // Created with the client and closed in the destructor.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ~UdpClient() { ::close(fd); }
    void sendTo(int port, const Bytes &b) const
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        ::sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
    }
    // Waits up to timeoutMs for one datagram and returns it, or empty.
    Bytes receive(int timeoutMs) const
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return {};
        std::uint8_t buf[2048];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        return n > 0 ? Bytes(buf, buf + n) : Bytes{};
    }
};

Bytes searchDatagram()
{
    // A copy of kDiscoveryDatagram, so a test can change bytes without touching the constant.
    return Bytes(kDiscoveryDatagram.begin(), kDiscoveryDatagram.end());
}

} // namespace

TEST(DiscoveryResponder, AnnouncementLayout)
{
    // The first argument's four bytes sit at offsets 3 to 6, the six bytes at 34 to 39, and the
    // name from 41, padded with zeros to 8 bytes.
    const Bytes a = makeAnnouncement({0xC0, 0xA8, 0x01, 0x05}, {0x00, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E}, "METER");
    ASSERT_EQ(a.size(), kAnnouncementSize);
    EXPECT_EQ(Bytes(a.begin() + 3, a.begin() + 7), (Bytes{0xC0, 0xA8, 0x01, 0x05}));
    EXPECT_EQ(Bytes(a.begin() + 34, a.begin() + 40), (Bytes{0x00, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(Bytes(a.begin() + 41, a.begin() + 49), (Bytes{'M', 'E', 'T', 'E', 'R', 0, 0, 0}));
    // A name longer than 8 characters is cut to 8 and followed by a zero at offset 49.
    const Bytes longName = makeAnnouncement({}, {}, "ABCDEFGHIJ");
    EXPECT_EQ(Bytes(longName.begin() + 41, longName.begin() + 50), (Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0}));
    EXPECT_EQ(kDiscoveryDatagram[132], 108);
    EXPECT_EQ(kDiscoveryDatagram[169], 16);
}

TEST(DiscoveryResponder, AnswersOnlyTheSearchDatagram)
{
    DiscoveryResponder r;
    // Port 0 lets start pick a free port and return it; a non-positive result means it failed.
    const int port = r.start(0);
    ASSERT_GT(port, 0);
    const Bytes first = makeAnnouncement({10, 0, 0, 100}, {1, 2, 3, 4, 5, 6}, "ONE");
    const Bytes junk(30, 0xA5);
    // A search is answered with every set announcement in turn, whatever its content.
    r.setAnnouncements({first, junk});

    UdpClient c;
    c.sendTo(port, searchDatagram());
    EXPECT_EQ(c.receive(kMustHappenWithinMs), first);
    EXPECT_EQ(c.receive(kMustHappenWithinMs), junk);

    Bytes changed = searchDatagram();
    // One byte changed, one byte removed, one byte added: each differs from the search datagram,
    // so none of them is answered.
    changed[100] = 1;
    Bytes shorter = searchDatagram();
    shorter.pop_back();
    Bytes longer = searchDatagram();
    longer.push_back(0);
    for (const Bytes &other : {changed, shorter, longer, junk})
        c.sendTo(port, other);
    // Five datagrams in all: the search plus the four that are not answered.
    ASSERT_TRUE(r.waitForDatagrams(5, kMustHappenWithinMs));
    // Nothing comes back within 200 ms for the four others.
    EXPECT_TRUE(c.receive(200).empty());
    EXPECT_EQ(r.searchesAnswered(), 1);
    const auto got = r.received();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].bytes, searchDatagram());
    // received() keeps the datagrams in arrival order: search, changed, shorter, longer, junk.
    EXPECT_EQ(got[2].bytes, shorter);

    // sendToLastSender sends to the address the last datagram came from, which is this client.
    EXPECT_TRUE(r.sendToLastSender({1, 2, 3}));
    EXPECT_EQ(c.receive(kMustHappenWithinMs), (Bytes{1, 2, 3}));
    r.stop();
    EXPECT_FALSE(r.isRunning());
    // After stop() there is nothing to send from, so it returns false.
    EXPECT_FALSE(r.sendToLastSender({1}));
}

#endif // HAVE_TEST_METER
