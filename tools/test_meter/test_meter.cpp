#include "test_meter/test_meter.h"

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace testmeter {

namespace {

constexpr int kRegisterCount = 65536;
// How long a call waits for the server thread to carry out what it asked
// (close or reopen the port, drop the client, end a stall): the thread
// does it at once, so only a machine that stands still takes this long.
constexpr auto kServerActsWithin = std::chrono::seconds(60);
constexpr int kMaxAdu = MODBUS_TCP_MAX_ADU_LENGTH; // 260

// Integer blocks of the input space: the long energy counters and the
// tariff counters (the tariff page reads up to 1501).
constexpr int kIntBlocks[][2] = {
    {800, 1119},
    {1300, 1501},
};
constexpr int kNegativeAddr = 1018;
constexpr std::int32_t kNegativeValue = -2;

// Changing values: a float moves by this step per read, and falls back to
// its stored value after this many reads.
constexpr double kChangeStep = 0.1;
constexpr std::uint32_t kChangeSteps = 100;

// The slot values hold their four bytes least significant first.
std::uint32_t bitsOfSlotWords(std::uint16_t w0, std::uint16_t w1)
{
    return static_cast<std::uint32_t>(w0 >> 8) | static_cast<std::uint32_t>(w0 & 0xFF) << 8
           | static_cast<std::uint32_t>(w1 >> 8) << 16 | static_cast<std::uint32_t>(w1 & 0xFF) << 24;
}

std::array<std::uint16_t, 2> slotWordsOfBits(std::uint32_t bits)
{
    return {static_cast<std::uint16_t>(((bits & 0xFF) << 8) | ((bits >> 8) & 0xFF)),
            static_cast<std::uint16_t>((((bits >> 16) & 0xFF) << 8) | ((bits >> 24) & 0xFF))};
}

std::uint32_t movedFloatBits(std::uint32_t bits, std::uint32_t reads)
{
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value))
        return bits;
    const double moved = static_cast<double>(value) + kChangeStep * static_cast<double>(reads % kChangeSteps);
    return std::bit_cast<std::uint32_t>(static_cast<float>(moved));
}

// The two registers of the value stored at even address a (hi, lo) as its
// read number `reads` (0 = the first) shows them with changing values on.
std::array<std::uint16_t, 2> changedPair(Space space, int a, std::uint16_t hi, std::uint16_t lo, std::uint32_t reads)
{
    if (space == Space::Holding && a >= kSlotMapStart && a < kSlotMapStart + kSlotCount)
        return {hi, lo};
    if (space == Space::Input && isIntAddress(a)) {
        const std::uint32_t bits = ((static_cast<std::uint32_t>(hi) << 16) | lo) + reads;
        return {static_cast<std::uint16_t>(bits >> 16), static_cast<std::uint16_t>(bits & 0xFFFF)};
    }
    if (space == Space::Holding && a >= kSlotValueStart && a < kSlotValueStart + 2 * kSlotCount)
        return slotWordsOfBits(movedFloatBits(bitsOfSlotWords(hi, lo), reads));
    const std::uint32_t bits = movedFloatBits((static_cast<std::uint32_t>(hi) << 16) | lo, reads);
    return {static_cast<std::uint16_t>(bits >> 16), static_cast<std::uint16_t>(bits & 0xFFFF)};
}

bool sendAll(int fd, const std::uint8_t *data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

int requestFunction(const std::vector<std::uint8_t> &frame)
{
    return frame.size() > 7 ? frame[7] : -1;
}

bool requestHasRange(const std::vector<std::uint8_t> &frame)
{
    const int fc = requestFunction(frame);
    return frame.size() >= 12 && (fc == 3 || fc == 4 || fc == 16);
}

int requestStart(const std::vector<std::uint8_t> &frame)
{
    return (frame[8] << 8) | frame[9];
}

int requestCount(const std::vector<std::uint8_t> &frame)
{
    return (frame[10] << 8) | frame[11];
}

void closeFd(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// A non-blocking socket listening on 127.0.0.1:port (0 = a free port), or
// -1. SO_REUSEADDR lets the port be bound again right after an outage, while
// the lines it closed still linger.
int listenOn(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0
        || ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A frame no client may take as an answer: the answer's header and function
// with protocol identifier 1, every later byte 0xEE (the same length).
std::vector<std::uint8_t> foreignFrameFor(const std::vector<std::uint8_t> &answer)
{
    std::vector<std::uint8_t> frame = answer;
    if (frame.size() >= 4) {
        frame[2] = 0;
        frame[3] = 1;
    }
    for (std::size_t i = 8; i < frame.size(); ++i)
        frame[i] = 0xEE;
    return frame;
}

// Milliseconds until t, rounded up, 0 when it has passed.
int msUntil(std::chrono::steady_clock::time_point t)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

} // namespace

// --- default fill -----------------------------------------------------------

bool isIntAddress(int addr)
{
    for (const auto &block : kIntBlocks)
        if (addr >= block[0] && addr <= block[1])
            return true;
    return false;
}

float expectedFloatAt(int addr)
{
    return static_cast<float>(addr) + 0.5f;
}

float expectedHoldingFloatAt(int addr)
{
    return static_cast<float>(addr) + 0.25f;
}

std::int32_t expectedIntAt(int addr)
{
    if (addr == kNegativeAddr)
        return kNegativeValue;
    return addr * 100000 + addr;
}

int transactionOf(const std::vector<std::uint8_t> &frame)
{
    return frame.size() >= 2 ? (frame[0] << 8) | frame[1] : -1;
}

std::string floatText(float value)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

std::string expectedTextAt(int addr)
{
    if (isIntAddress(addr))
        return std::to_string(expectedIntAt(addr));
    return floatText(expectedFloatAt(addr));
}

std::array<std::uint16_t, 2> wordsOfFloat(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint16_t>(bits >> 16), static_cast<std::uint16_t>(bits & 0xFFFF)};
}

std::array<std::uint16_t, 2> wordsOfInt32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint16_t>(bits >> 16), static_cast<std::uint16_t>(bits & 0xFFFF)};
}

// --- TestMeter --------------------------------------------------------------

TestMeter::TestMeter()
{
    map_ = modbus_mapping_new(0, 0, kRegisterCount, kRegisterCount);
    fillDefaults();
}

TestMeter::~TestMeter()
{
    stop();
    modbus_mapping_free(map_);
}

std::uint16_t *TestMeter::table(Space space) const
{
    return space == Space::Input ? map_->tab_input_registers : map_->tab_registers;
}

void TestMeter::fillDefaults()
{
    for (int a = 0; a + 1 < kRegisterCount; a += 2) {
        const auto in = isIntAddress(a) ? wordsOfInt32(expectedIntAt(a)) : wordsOfFloat(expectedFloatAt(a));
        map_->tab_input_registers[a] = in[0];
        map_->tab_input_registers[a + 1] = in[1];
        const auto hold = wordsOfFloat(expectedHoldingFloatAt(a));
        map_->tab_registers[a] = hold[0];
        map_->tab_registers[a + 1] = hold[1];
    }
    // The user-assignable block: slot k maps input register 2(k - 1), and
    // the slot values at 5200 carry that register's value with its four
    // bytes in reverse order, as such a meter serves them.
    for (int k = 0; k < kSlotCount; ++k) {
        map_->tab_registers[kSlotMapStart + k] = static_cast<std::uint16_t>(2 * k);
        std::uint32_t bits;
        const float value = expectedFloatAt(2 * k);
        std::memcpy(&bits, &value, sizeof bits);
        const auto words = slotWordsOfBits(bits);
        map_->tab_registers[kSlotValueStart + 2 * k] = words[0];
        map_->tab_registers[kSlotValueStart + 2 * k + 1] = words[1];
    }
    readCounts_.assign(kRegisterCount, 0); // kRegisterCount / 2 pairs of each space
}

int TestMeter::start(int port, int typeCode)
{
    std::lock_guard lock(m_);
    if (running_ || port < 0 || port > 65535)
        return -1;

    ctx_ = modbus_new_tcp("127.0.0.1", port);
    if (!ctx_)
        return -1;
    modbus_set_response_timeout(ctx_, 0, 1); // libmodbus waits this long before an error reply
    listenFd_ = listenOn(port);
    int pair[2] = {-1, -1};
    int wakePipe[2] = {-1, -1};
    bool ok = listenFd_ >= 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0
              && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) == 0;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (ok)
        ok = ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&addr), &len) == 0;
    if (!ok) {
        closeFd(listenFd_);
        closeFd(pair[0]);
        closeFd(pair[1]);
        closeFd(wakePipe[0]);
        closeFd(wakePipe[1]);
        modbus_free(ctx_);
        ctx_ = nullptr;
        return -1;
    }
    pairServer_ = pair[0];
    pairReader_ = pair[1];
    ::fcntl(pairReader_, F_SETFL, ::fcntl(pairReader_, F_GETFL) | O_NONBLOCK);
    modbus_set_socket(ctx_, pairServer_);
    wakeRead_ = wakePipe[0];
    wakeWrite_ = wakePipe[1];

    port_ = ntohs(addr.sin_port);
    typeCode_ = typeCode;
    fillDefaults();
    rx_.clear();
    stopping_ = false;
    running_ = true;
    listening_ = true;
    thread_ = std::thread([this] { run(); });
    return port_;
}

void TestMeter::stop()
{
    {
        std::lock_guard lock(m_);
        if (!running_)
            return;
    }
    stopping_ = true;
    wake();
    if (thread_.joinable())
        thread_.join();

    std::lock_guard lock(m_);
    closeFd(listenFd_);
    closeFd(pairServer_);
    closeFd(pairReader_);
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
    modbus_set_socket(ctx_, -1);
    modbus_free(ctx_);
    ctx_ = nullptr;
    running_ = false;
    port_ = 0;
    disconnectRequested_ = false;
    outage_ = false;
    outageTimed_ = false;
    listening_ = false;
    cv_.notify_all();
}

bool TestMeter::isRunning() const
{
    std::lock_guard lock(m_);
    return running_;
}

int TestMeter::port() const
{
    std::lock_guard lock(m_);
    return port_;
}

int TestMeter::typeCode() const
{
    std::lock_guard lock(m_);
    return typeCode_;
}

void TestMeter::wake()
{
    if (wakeWrite_ >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &c, 1);
    }
}

// --- registers --------------------------------------------------------------

void TestMeter::resetRegisters()
{
    std::lock_guard lock(m_);
    fillDefaults();
}

void TestMeter::setRegister(Space space, int addr, std::uint16_t value)
{
    setRegisters(space, addr, {value});
}

void TestMeter::setRegisters(Space space, int addr, const std::vector<std::uint16_t> &values)
{
    std::lock_guard lock(m_);
    std::uint16_t *t = table(space);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const long a = static_cast<long>(addr) + static_cast<long>(i);
        if (a >= 0 && a < kRegisterCount)
            t[a] = values[i];
    }
}

void TestMeter::setFloat(Space space, int addr, float value)
{
    const auto w = wordsOfFloat(value);
    setRegisters(space, addr, {w[0], w[1]});
}

void TestMeter::setInt32(Space space, int addr, std::int32_t value)
{
    const auto w = wordsOfInt32(value);
    setRegisters(space, addr, {w[0], w[1]});
}

std::uint16_t TestMeter::registerAt(Space space, int addr) const
{
    std::lock_guard lock(m_);
    return addr >= 0 && addr < kRegisterCount ? table(space)[addr] : 0;
}

std::vector<std::uint16_t> TestMeter::registersAt(Space space, int addr, int count) const
{
    std::lock_guard lock(m_);
    std::vector<std::uint16_t> out;
    for (long a = addr; a < static_cast<long>(addr) + count; ++a)
        out.push_back(a >= 0 && a < kRegisterCount ? table(space)[a] : 0);
    return out;
}

float TestMeter::floatAt(Space space, int addr) const
{
    const auto r = registersAt(space, addr, 2);
    return std::bit_cast<float>((static_cast<std::uint32_t>(r[0]) << 16) | r[1]);
}

std::int32_t TestMeter::int32At(Space space, int addr) const
{
    const auto r = registersAt(space, addr, 2);
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(r[0]) << 16) | r[1]);
}

void TestMeter::setChangingValues(bool on)
{
    std::lock_guard lock(m_);
    changing_ = on;
}

bool TestMeter::changingValues() const
{
    std::lock_guard lock(m_);
    return changing_;
}

// --- misbehaviour -----------------------------------------------------------

void TestMeter::setException(int function, int firstAddr, int count, int code)
{
    std::lock_guard lock(m_);
    exceptions_.push_back({function, firstAddr, count, code});
}

void TestMeter::setSilent(bool on)
{
    std::lock_guard lock(m_);
    silentAll_ = on;
}

void TestMeter::setSilent(int function, int firstAddr, int count)
{
    std::lock_guard lock(m_);
    silences_.push_back({function, firstAddr, count, 0});
}

void TestMeter::dropConnectionOnNextRequest()
{
    std::lock_guard lock(m_);
    dropNext_ = true;
}

void TestMeter::dropConnectionOn(int function, int firstAddr, int count)
{
    std::lock_guard lock(m_);
    drops_.push_back({function, firstAddr, count, 0});
}

void TestMeter::setReplyDelayMs(int ms)
{
    std::lock_guard lock(m_);
    delayMs_ = std::max(0, ms);
}

void TestMeter::stallThenBurst(int ms)
{
    std::lock_guard lock(m_);
    stallArmedMs_ = std::max(1, ms);
    wake();
}

bool TestMeter::stalling() const
{
    std::lock_guard lock(m_);
    return stallArmedMs_ > 0 || (stallActive_ && !stallEndAsked_);
}

std::size_t TestMeter::stallRequests() const
{
    std::lock_guard lock(m_);
    return stallActive_ && !stallEndAsked_ ? stallRequests_ : 0;
}

void TestMeter::endStall()
{
    std::unique_lock lock(m_);
    if (!running_ || !stallActive_)
        return;
    stallEndAsked_ = true;
    const std::uint64_t stall = stallsBegun_;
    wake();
    // Back once the stall is over: its burst has gone out (or its line is
    // gone), so nothing asked afterwards sees it, and a stall armed next
    // begins with the next request.
    cv_.wait_for(lock, kServerActsWithin, [&] { return !stallActive_ || stallsBegun_ != stall || stopping_; });
}

std::vector<TestMeter::Cut> TestMeter::cuts() const
{
    std::lock_guard lock(m_);
    return cuts_;
}

std::vector<std::size_t> TestMeter::bursts() const
{
    std::lock_guard lock(m_);
    return bursts_;
}

bool TestMeter::waitForBursts(std::size_t n, int timeoutMs) const
{
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return bursts_.size() >= n; });
}

void TestMeter::setSplitReply(int firstPartBytes)
{
    std::lock_guard lock(m_);
    splitBytes_ = std::max(0, firstPartBytes);
}

void TestMeter::setAnswerZeroCountReads(bool on)
{
    std::lock_guard lock(m_);
    answerZeroCount_ = on;
}

void TestMeter::setStackedLateReplies(int n)
{
    std::lock_guard lock(m_);
    stackedReplies_ = std::clamp(n, 0, kMaxStackedReplies);
}

void TestMeter::cutNextAnswer(int bytes, LineEnd end)
{
    std::lock_guard lock(m_);
    cutArmed_ = true;
    cutBytes_ = std::max(0, bytes);
    cutEnd_ = end;
}

void TestMeter::setForeignFrameBefore(bool on)
{
    std::lock_guard lock(m_);
    foreignFrame_ = on;
}

void TestMeter::clearMisbehaviour()
{
    std::lock_guard lock(m_);
    cutArmed_ = false;
    foreignFrame_ = false;
    exceptions_.clear();
    silences_.clear();
    drops_.clear();
    silentAll_ = false;
    dropNext_ = false;
    delayMs_ = 0;
    splitBytes_ = 0;
    stackedReplies_ = 0;
    stallArmedMs_ = 0;
}

// --- outage -------------------------------------------------------------------

void TestMeter::setOutage(bool on)
{
    askForOutage(on, -1);
}

void TestMeter::outageFor(int ms)
{
    askForOutage(true, std::max(0, ms));
}

void TestMeter::askForOutage(bool on, int endsAfterMs)
{
    std::unique_lock lock(m_);
    if (!running_)
        return;
    outage_ = on;
    outageTimed_ = endsAfterMs >= 0;
    outageEnd_ = Clock::now() + std::chrono::milliseconds(std::max(0, endsAfterMs));
    wake();
    // Until the server thread has closed or reopened the port, or the
    // outage is over already (a short one) or another call changed it.
    cv_.wait_for(lock, kServerActsWithin, [&] { return !running_ || outage_ != on || listening_ != on; });
}

bool TestMeter::inOutage() const
{
    std::lock_guard lock(m_);
    return outage_;
}

bool TestMeter::waitForListening(int timeoutMs) const
{
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return running_ && listening_; });
}

// --- observation ------------------------------------------------------------

std::vector<std::vector<std::uint8_t>> TestMeter::frames() const
{
    std::lock_guard lock(m_);
    return frames_;
}

std::size_t TestMeter::frameCount() const
{
    std::lock_guard lock(m_);
    return frames_.size();
}

bool TestMeter::waitForFrames(std::size_t n, int timeoutMs) const
{
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return frames_.size() >= n; });
}

void TestMeter::clearFrames()
{
    std::lock_guard lock(m_);
    frames_.clear();
    replies_.clear();
    bursts_.clear();
    cuts_.clear();
}

std::vector<std::vector<std::uint8_t>> TestMeter::takeFrames()
{
    std::lock_guard lock(m_);
    replies_.clear();
    cuts_.clear();
    return std::exchange(frames_, {});
}

std::vector<std::vector<std::uint8_t>> TestMeter::replies() const
{
    std::lock_guard lock(m_);
    return replies_;
}

int TestMeter::connectionsAccepted() const
{
    std::lock_guard lock(m_);
    return accepted_;
}

bool TestMeter::waitForConnections(int n, int timeoutMs) const
{
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return accepted_ >= n; });
}

bool TestMeter::clientConnected() const
{
    std::lock_guard lock(m_);
    return clientConnected_;
}

void TestMeter::disconnectClient()
{
    std::unique_lock lock(m_);
    if (!running_)
        return;
    disconnectRequested_ = true;
    wake();
    cv_.wait_for(lock, kServerActsWithin, [&] { return !disconnectRequested_ || !running_; });
}

// --- server thread ----------------------------------------------------------

bool TestMeter::matches(const Rule &rule, const std::vector<std::uint8_t> &frame) const
{
    if (rule.function != kAnyFunction && rule.function != requestFunction(frame))
        return false;
    if (rule.count <= 0)
        return true;
    if (!requestHasRange(frame))
        return false;
    const long start = requestStart(frame);
    const long end = start + std::max(requestCount(frame), 1);
    return start < static_cast<long>(rule.first) + rule.count && rule.first < end;
}

void TestMeter::closeClient()
{
    closeFd(clientFd_);
    rx_.clear();
    // Answers for a line that is gone are lost with it.
    pending_.clear();
    recentAnswers_.clear();
    std::lock_guard lock(m_);
    clientConnected_ = false;
    if (stallActive_) {
        stallActive_ = false;
        stallEndAsked_ = false;
    }
    cv_.notify_all();
}

void TestMeter::run()
{
    while (!stopping_) {
        pollfd fds[3] = {{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}, {clientFd_, POLLIN, 0}};
        const int polledClient = clientFd_;
        const int polledListen = listenFd_;
        const nfds_t n = clientFd_ >= 0 ? 3 : 2;
        int timeout = 500;
        for (const int next : {msUntilNextSend(), msUntilOutageChange()})
            if (next >= 0)
                timeout = std::min(timeout, next);
        if (::poll(fds, n, timeout) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (stopping_)
            break;
        applyOutage();

        bool disconnect;
        {
            std::lock_guard lock(m_);
            disconnect = disconnectRequested_;
        }
        if (disconnect) {
            closeClient();
            std::lock_guard lock(m_);
            disconnectRequested_ = false;
            cv_.notify_all();
        }

        if (n == 3 && clientFd_ == polledClient && clientFd_ >= 0 && fds[2].revents)
            readClient();
        sendDue();

        if (listenFd_ >= 0 && listenFd_ == polledListen && (fds[1].revents & POLLIN)) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                // The newest connection wins: a client that reconnects after
                // losing its line must not queue behind its own old socket.
                closeClient();
                clientFd_ = fd;
                const int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::lock_guard lock(m_);
                clientConnected_ = true;
                ++accepted_;
                cv_.notify_all();
            }
        }
    }
    closeClient();
}

void TestMeter::applyOutage()
{
    bool closePort;
    {
        std::lock_guard lock(m_);
        if (outage_ && outageTimed_ && Clock::now() >= outageEnd_) {
            outage_ = false;
            outageTimed_ = false;
        }
        closePort = outage_;
    }
    if (closePort && listenFd_ >= 0) {
        // Connects are refused from now on; connections the kernel had
        // queued but nobody accepted are reset with the socket.
        closeClient();
        closeFd(listenFd_);
        std::lock_guard lock(m_);
        listening_ = false;
        cv_.notify_all();
    } else if (!closePort && listenFd_ < 0 && Clock::now() >= relistenRetry_) {
        listenFd_ = listenOn(port_);
        if (listenFd_ < 0) {
            relistenRetry_ = Clock::now() + std::chrono::milliseconds(50);
            return;
        }
        std::lock_guard lock(m_);
        listening_ = true;
        cv_.notify_all();
    }
}

int TestMeter::msUntilOutageChange() const
{
    std::lock_guard lock(m_);
    if (outage_ && outageTimed_)
        return msUntil(outageEnd_);
    if (!outage_ && listenFd_ < 0)
        return msUntil(relistenRetry_);
    return -1;
}

void TestMeter::readClient()
{
    std::uint8_t buf[4096];
    const ssize_t n = ::recv(clientFd_, buf, sizeof buf, 0);
    if (n > 0) {
        rx_.insert(rx_.end(), buf, buf + n);
        processBuffer();
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        closeClient();
    }
}

void TestMeter::processBuffer()
{
    while (clientFd_ >= 0 && rx_.size() >= 7) {
        const int len = (rx_[4] << 8) | rx_[5];
        if (len < 2 || len > kMaxAdu - 6) {
            // Not a Modbus/TCP frame: a real server gives up on the line.
            closeClient();
            return;
        }
        const std::size_t total = 6 + static_cast<std::size_t>(len);
        if (rx_.size() < total)
            return;
        std::vector<std::uint8_t> frame(rx_.begin(), rx_.begin() + static_cast<long>(total));
        rx_.erase(rx_.begin(), rx_.begin() + static_cast<long>(total));
        handleFrame(frame);
    }
}

std::vector<std::uint8_t> TestMeter::buildReply(const std::vector<std::uint8_t> &frame, int exceptionCode)
{
    // Called with m_ held (the register map is shared with the setters).
    std::uint8_t req[kMaxAdu + 16] = {};
    std::memcpy(req, frame.data(), std::min<std::size_t>(frame.size(), kMaxAdu));
    const int reqLength = static_cast<int>(std::min<std::size_t>(frame.size(), kMaxAdu));
    const std::uint8_t fc = frame[7];

    if (exceptionCode >= 0 && exceptionCode >= MODBUS_EXCEPTION_MAX) {
        return {frame[0], frame[1], 0, 0, 0, 3, frame[6], static_cast<std::uint8_t>(fc | 0x80),
                static_cast<std::uint8_t>(exceptionCode & 0xFF)};
    }
    if (exceptionCode >= 0) {
        modbus_reply_exception(ctx_, req, static_cast<unsigned>(exceptionCode));
    } else if (fc != 3 && fc != 4 && fc != 16) {
        // A meter answers only what it implements; libmodbus alone would
        // also serve coils and single-register writes.
        modbus_reply_exception(ctx_, req, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
    } else if ((fc == 3 || fc == 4) && frame.size() >= 12 && requestCount(frame) == 0 && answerZeroCount_) {
        return {frame[0], frame[1], 0, 0, 0, 3, frame[6], fc, 0};
    } else if (fc == 16 && (frame.size() < 13 || frame.size() < 13u + frame[12])) {
        // Fewer data bytes than the request claims: never let the reply
        // code read beyond what arrived.
        modbus_reply_exception(ctx_, req, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
    } else {
        modbus_reply(ctx_, req, reqLength, map_);
    }

    std::vector<std::uint8_t> out;
    std::uint8_t buf[kMaxAdu * 2];
    for (;;) {
        const ssize_t n = ::recv(pairReader_, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0)
            break;
        out.insert(out.end(), buf, buf + n);
    }
    if (changing_)
        changeReadValues(out, frame);
    return out;
}

void TestMeter::changeReadValues(std::vector<std::uint8_t> &reply, const std::vector<std::uint8_t> &frame)
{
    // Called with m_ held. Only a normal answer to a read is changed: the
    // function echoed and a byte count for every register asked for.
    const int fc = requestFunction(frame);
    if ((fc != 3 && fc != 4) || frame.size() < 12 || reply.size() < 9 || reply[7] != fc)
        return;
    const int start = requestStart(frame);
    const int count = requestCount(frame);
    if (count <= 0 || reply[8] != 2 * count || reply.size() != 9u + 2u * static_cast<unsigned>(count)
        || start + count > kRegisterCount)
        return;
    const Space space = fc == 4 ? Space::Input : Space::Holding;
    const std::uint16_t *t = table(space);
    const std::size_t countsBase = space == Space::Input ? 0 : kRegisterCount / 2;
    for (int a = start & ~1; a < start + count; a += 2) {
        std::uint32_t &reads = readCounts_[countsBase + static_cast<std::size_t>(a / 2)];
        const auto words = changedPair(space, a, t[a], t[a + 1], reads);
        ++reads;
        for (int i = 0; i < 2; ++i) {
            const int r = a + i - start; // register index within the answer
            if (r < 0 || r >= count)
                continue;
            reply[9 + 2 * r] = static_cast<std::uint8_t>(words[i] >> 8);
            reply[10 + 2 * r] = static_cast<std::uint8_t>(words[i] & 0xFF);
        }
    }
}

void TestMeter::handleFrame(const std::vector<std::uint8_t> &frame)
{
    const auto arrived = Clock::now();
    // A stall holds only what came before its end: one whose end is due
    // (asked for, or its time up) goes out before this request is read.
    if (stallActive_ && stallDue(arrived)) {
        burstHeld();
        if (clientFd_ < 0)
            return;
    }
    Action action = Action::Reply;
    std::vector<std::uint8_t> reply;
    int delay = 0;
    int split = 0;
    {
        std::lock_guard lock(m_);
        frames_.push_back(frame);
        cv_.notify_all();
        if (stallArmedMs_ > 0) {
            stallActive_ = true;
            stallEnd_ = arrived + std::chrono::milliseconds(stallArmedMs_);
            stallArmedMs_ = 0;
            stallRequests_ = 0;
            stallEndAsked_ = false;
            ++stallsBegun_;
        }
        if (stallActive_)
            ++stallRequests_;

        int exceptionCode = -1;
        if (dropNext_) {
            dropNext_ = false;
            action = Action::Drop;
        } else if (std::any_of(drops_.begin(), drops_.end(), [&](const Rule &r) { return matches(r, frame); })) {
            action = Action::Drop;
        } else if (silentAll_ || frame[6] != kUnitId
                   || std::any_of(silences_.begin(), silences_.end(),
                                  [&](const Rule &r) { return matches(r, frame); })) {
            action = Action::Silent;
        } else {
            for (const Rule &r : exceptions_) {
                if (matches(r, frame)) {
                    exceptionCode = r.code;
                    break;
                }
            }
        }
        if (action == Action::Reply) {
            reply = buildReply(frame, exceptionCode);
            delay = delayMs_;
            split = splitBytes_;
        }
    }

    if (action == Action::Drop) {
        closeClient();
        return;
    }
    if (action == Action::Silent || reply.empty())
        return;
    pending_.push_back({std::move(reply), arrived + std::chrono::milliseconds(delay), split});
    sendDue();
}

int TestMeter::msUntilNextSend() const
{
    if (clientFd_ < 0)
        return -1;
    if (stallActive_)
        return msUntil(stallEnd_);
    if (!pending_.empty())
        return msUntil(pending_.front().due);
    return -1;
}

void TestMeter::sendDue()
{
    if (clientFd_ < 0)
        return;
    if (stallActive_) {
        if (stallDue(Clock::now()))
            burstHeld();
        return;
    }
    while (clientFd_ >= 0 && !pending_.empty() && pending_.front().due <= Clock::now()) {
        const PendingReply next = std::move(pending_.front());
        pending_.pop_front();
        if (!sendReply(next) && !stopping_)
            closeClient();
    }
}

bool TestMeter::stallDue(Clock::time_point now) const
{
    std::lock_guard lock(m_);
    return stallEndAsked_ || now >= stallEnd_;
}

void TestMeter::burstHeld()
{
    // Everything held goes out in one write.
    std::vector<std::vector<std::uint8_t>> held;
    for (PendingReply &p : pending_)
        held.push_back(std::move(p.bytes));
    pending_.clear();
    Write burst;
    {
        std::lock_guard lock(m_);
        if (!held.empty())
            burst = takeWrite(held);
        for (const auto &answer : held)
            rememberAnswer(answer);
        bursts_.push_back(held.size());
        cv_.notify_all();
    }
    if (!held.empty() && !sendWrite(burst, 0) && !stopping_) {
        closeClient();   // ends the stall with its line
        return;
    }
    std::lock_guard lock(m_);
    stallActive_ = false;
    stallEndAsked_ = false;
    cv_.notify_all();
}

void TestMeter::rememberAnswer(const std::vector<std::uint8_t> &answer)
{
    recentAnswers_.push_back(answer);
    if (recentAnswers_.size() > static_cast<std::size_t>(kMaxStackedReplies))
        recentAnswers_.pop_front();
}

bool TestMeter::sendReply(const PendingReply &reply)
{
    // With stacking on, the last answers sent go out again first, glued to
    // this one in the same write; a foreign frame goes before them all.
    Write write;
    {
        std::lock_guard lock(m_);
        std::vector<std::vector<std::uint8_t>> frames;
        if (foreignFrame_)
            frames.push_back(foreignFrameFor(reply.bytes));
        const auto late = std::min(static_cast<std::size_t>(stackedReplies_), recentAnswers_.size());
        frames.insert(frames.end(), recentAnswers_.end() - static_cast<long>(late), recentAnswers_.end());
        frames.push_back(reply.bytes);
        write = takeWrite(frames);
    }
    rememberAnswer(reply.bytes);
    return sendWrite(write, reply.split);
}

TestMeter::Write TestMeter::takeWrite(const std::vector<std::vector<std::uint8_t>> &frames)
{
    // Called with m_ held, so replies() shows the write as soon as it can
    // arrive. A cut armed is used up by this write whatever it holds.
    Write write;
    for (const auto &f : frames)
        write.bytes.insert(write.bytes.end(), f.begin(), f.end());
    if (cutArmed_) {
        cutArmed_ = false;
        write.cut = true;
        write.end = cutEnd_;
        const std::size_t whole = write.bytes.size();
        write.bytes.resize(std::min(whole, static_cast<std::size_t>(cutBytes_)));
        cuts_.push_back({transactionOf(frames.back()), write.bytes, whole, replies_.size()});
        replies_.push_back(write.bytes);
    } else {
        replies_.insert(replies_.end(), frames.begin(), frames.end());
    }
    return write;
}

bool TestMeter::sendWrite(const Write &write, int split)
{
    const auto &bytes = write.bytes;
    const std::size_t size = bytes.size();
    if (write.cut) {
        // What is left of a cut write goes out in one piece, then the line
        // ends; a failed send leaves nothing more to do than that.
        if (size > 0)
            sendAll(clientFd_, bytes.data(), size);
        endLine(write.end);
        return true;
    }
    if (split > 0 && static_cast<std::size_t>(split) < size) {
        const auto first = static_cast<std::size_t>(split);
        return sendAll(clientFd_, bytes.data(), first) && sleepInterruptible(50)
               && sendAll(clientFd_, bytes.data() + first, size - first);
    }
    return sendAll(clientFd_, bytes.data(), size);
}

void TestMeter::endLine(LineEnd end)
{
    if (clientFd_ < 0)
        return;
    if (end == LineEnd::Reset) {
        // Lingering on for no time turns close() into an abort: the client
        // gets a reset after the bytes already sent, not an end-of-file.
        const linger abort{1, 0};
        ::setsockopt(clientFd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    } else {
        // The end-of-file goes out now, behind the bytes sent. A bare close
        // would reset the line instead while a request is still unread.
        ::shutdown(clientFd_, SHUT_WR);
    }
    closeClient();
}

bool TestMeter::sleepInterruptible(int ms)
{
    // Waits without consuming the wake byte, so the main loop still sees it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        pollfd p{wakeRead_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) > 0) {
            // A wake that is not a stop (disconnect request): keep waiting
            // briefly so the loop does not spin; the main loop handles it.
            if (stopping_)
                return false;
            ::poll(nullptr, 0, 1);
        }
    }
    return false;
}

} // namespace testmeter
