#include "test_meter/discovery_responder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace testmeter {

namespace {

// Byte offsets of the announcement fields; with kNameLength the name occupies bytes 41..48, and
// the assert keeps it inside the buffer.
constexpr std::size_t kIpAt = 3;
constexpr std::size_t kMacAt = 34;
constexpr std::size_t kNameAt = 41;
constexpr std::size_t kNameLength = 8;
static_assert(kNameAt + kNameLength <= kAnnouncementSize);

// Closes only a valid descriptor and then marks it -1, so a second call on the same field does
// nothing.
void closeFd(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Used both to bind and as every reply destination, so replies never leave the host.
sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

} // namespace

std::vector<std::uint8_t> makeAnnouncement(const std::array<std::uint8_t, 4> &ip,
                                           const std::array<std::uint8_t, 6> &mac,
                                           const std::string &hostName)
{
    // Zero-filled, so unset bytes stay 0: the name "ab" writes bytes 41-42 and leaves 43..48 zero,
    // while a 12-character name is cut to its first 8.
    std::vector<std::uint8_t> out(kAnnouncementSize, 0);
    out[0] = 'Z';
    out[1] = 'L';
    std::copy(ip.begin(), ip.end(), out.begin() + kIpAt);
    std::copy(mac.begin(), mac.end(), out.begin() + kMacAt);
    const std::size_t n = std::min(hostName.size(), kNameLength);
    std::memcpy(out.data() + kNameAt, hostName.data(), n);
    return out;
}

bool isDiscoveryDatagram(const std::uint8_t *data, std::size_t size)
{
    // Null data, or a 169- or 171-byte datagram, fails before any byte is compared.
    return data && size == kDiscoveryDatagram.size()
           && std::equal(kDiscoveryDatagram.begin(), kDiscoveryDatagram.end(), data);
}

DiscoveryResponder::DiscoveryResponder() = default;

DiscoveryResponder::~DiscoveryResponder()
{
    stop();
}

int DiscoveryResponder::start(int port)
{
    std::lock_guard lock(m_);
    // Ports outside 0..65535 are refused, so the cast to uint16_t below cannot wrap.
    if (running_ || port < 0 || port > 65535)
        return -1;
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int wakePipe[2] = {-1, -1};
    sockaddr_in addr = loopback(static_cast<std::uint16_t>(port));
    socklen_t len = sizeof addr;
    // Each step runs only if the previous one succeeded; getsockname reads back the real port when
    // 0 asked the kernel to choose one.
    bool ok = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
              && ::getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) == 0
              && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) == 0;
    if (!ok) {
        closeFd(fd_);
        closeFd(wakePipe[0]);
        closeFd(wakePipe[1]);
        return -1;
    }
    wakeRead_ = wakePipe[0];
    wakeWrite_ = wakePipe[1];
    port_ = ntohs(addr.sin_port);
    // received_ and answered_ are not reset, so they carry over across a stop and restart.
    haveSender_ = false;
    stopping_ = false;
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return port_;
}

void DiscoveryResponder::stop()
{
    {
        std::lock_guard lock(m_);
        if (!running_)
            return;
    }
    // Set before the wake byte, so run sees it once woken; if the write fails, the 500 ms poll
    // timeout still lets run notice it.
    stopping_ = true;
    const char c = 1;
    [[maybe_unused]] ssize_t w = ::write(wakeWrite_, &c, 1);
    if (thread_.joinable())
        thread_.join();
    // Descriptors close only after the join, so run never polls or receives on a closed
    // descriptor.
    std::lock_guard lock(m_);
    closeFd(fd_);
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
    running_ = false;
    port_ = 0;
    cv_.notify_all();
}

bool DiscoveryResponder::isRunning() const
{
    std::lock_guard lock(m_);
    return running_;
}

int DiscoveryResponder::port() const
{
    std::lock_guard lock(m_);
    return port_;
}

void DiscoveryResponder::setAnnouncements(std::vector<std::vector<std::uint8_t>> replies)
{
    std::lock_guard lock(m_);
    announcements_ = std::move(replies);
}

void DiscoveryResponder::addAnnouncement(std::vector<std::uint8_t> reply)
{
    std::lock_guard lock(m_);
    announcements_.push_back(std::move(reply));
}

void DiscoveryResponder::clearAnnouncements()
{
    std::lock_guard lock(m_);
    announcements_.clear();
}

void DiscoveryResponder::setReplyDelayMs(int ms)
{
    std::lock_guard lock(m_);
    // A negative delay becomes 0, meaning answer at once.
    delayMs_ = std::max(0, ms);
}

bool DiscoveryResponder::sendToLastSender(const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard lock(m_);
    if (!running_ || !haveSender_)
        return false;
    const sockaddr_in to = loopback(lastSenderPort_);
    return ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&to),
                    sizeof to)
           == static_cast<ssize_t>(bytes.size());
}

std::vector<DiscoveryResponder::Datagram> DiscoveryResponder::received() const
{
    std::lock_guard lock(m_);
    return received_;
}

std::size_t DiscoveryResponder::receivedCount() const
{
    std::lock_guard lock(m_);
    return received_.size();
}

bool DiscoveryResponder::waitForDatagrams(std::size_t n, int timeoutMs) const
{
    std::unique_lock lock(m_);
    // True at once if n datagrams are already recorded, and false if the timeout passes first.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return received_.size() >= n; });
}

void DiscoveryResponder::clearReceived()
{
    std::lock_guard lock(m_);
    received_.clear();
}

std::vector<DiscoveryResponder::Datagram> DiscoveryResponder::takeReceived()
{
    std::lock_guard lock(m_);
    // One lock for read and clear, so a datagram recorded by run in between cannot be lost.
    return std::exchange(received_, {});
}

int DiscoveryResponder::searchesAnswered() const
{
    std::lock_guard lock(m_);
    return answered_;
}

void DiscoveryResponder::run()
{
    // 65536 bytes holds any UDP payload, so recvfrom never truncates.
    std::vector<std::uint8_t> buf(65536);
    while (!stopping_) {
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {fd_, POLLIN, 0}};
        if (::poll(fds, 2, 500) < 0 && errno != EINTR)
            break;
        if (stopping_)
            break;
        // A timeout or a wake without stopping_ goes back to polling.
        if (!(fds[1].revents & POLLIN))
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
        // The socket is nonblocking; a failed receive such as EAGAIN is simply retried.
        if (n < 0)
            continue;
        // Only loopback senders exist on a socket bound to 127.0.0.1; the
        // check keeps this responder from ever answering anywhere else.
        const bool fromLoopback = from.sin_family == AF_INET && (ntohl(from.sin_addr.s_addr) >> 24) == 127;
        const std::uint16_t senderPort = ntohs(from.sin_port);
        const bool search = isDiscoveryDatagram(buf.data(), static_cast<std::size_t>(n));

        std::vector<std::vector<std::uint8_t>> replies;
        int delay = 0;
        {
            std::lock_guard lock(m_);
            // Every datagram is recorded, whatever its content or source.
            received_.push_back({std::vector<std::uint8_t>(buf.begin(), buf.begin() + n), senderPort});
            if (fromLoopback) {
                lastSenderPort_ = senderPort;
                haveSender_ = true;
            }
            if (search && fromLoopback) {
                // A copy is taken under the lock so sending happens without m_, and announcements
                // changed during the delay apply only to the next search.
                replies = announcements_;
                delay = delayMs_;
            }
            cv_.notify_all();
        }
        if (!search || !fromLoopback)
            continue;
        if (delay > 0) {
            pollfd p{wakeRead_, POLLIN, 0};
            // Waiting on the wake pipe lets stop cut a long delay short; a search interrupted this
            // way is neither answered nor counted.
            if (::poll(&p, 1, delay) > 0 && stopping_)
                break;
        }
        const sockaddr_in to = loopback(senderPort);
        for (const auto &r : replies)
            ::sendto(fd_, r.data(), r.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        std::lock_guard lock(m_);
        ++answered_; // counted once the replies are out
        cv_.notify_all();
    }
}

} // namespace testmeter
