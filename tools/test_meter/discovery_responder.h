#pragma once
// Discovery responder: stands in for the Ethernet modules that answer the
// tool's device search. Bound to 127.0.0.1 only, it records every datagram
// it receives and answers a datagram that is exactly the 170-byte search
// datagram (kDiscoveryDatagram) by sending each configured announcement, in
// order, as one datagram to the sender's address and port. Other datagrams
// are recorded and not answered. Own thread; thread-safe; clean stop.
//
// Announcement layout built by makeAnnouncement (kAnnouncementSize bytes,
// every byte not listed is 0):
//   0..1   "Z" "L"   (the search protocol's mark; the tool does not read it)
//   3..6   IP address, first octet first
//   34..39 MAC address, first byte first
//   41..48 host name, single-byte characters, cut at 8, padded with 0 bytes
// The tool reads only the fields at 3..6, 34..39 and 41..48; the length of
// 64 bytes and the bytes it ignores are this responder's own choice.

#include "test_meter/discovery_datagram.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testmeter {

inline constexpr std::size_t kAnnouncementSize = 64;

std::vector<std::uint8_t> makeAnnouncement(const std::array<std::uint8_t, 4> &ip,
                                           const std::array<std::uint8_t, 6> &mac,
                                           const std::string &hostName);
bool isDiscoveryDatagram(const std::uint8_t *data, std::size_t size);

class DiscoveryResponder {
public:
    struct Datagram {
        std::vector<std::uint8_t> bytes;
        std::uint16_t senderPort = 0;
    };

    DiscoveryResponder();
    ~DiscoveryResponder(); // stops
    DiscoveryResponder(const DiscoveryResponder &) = delete;
    DiscoveryResponder &operator=(const DiscoveryResponder &) = delete;

    // Binds 127.0.0.1:port (0 = a free port). Returns the bound port, or -1.
    int start(int port = 0);
    void stop(); // joins the thread; safe to repeat
    bool isRunning() const;
    int port() const; // 0 when not running

    // The replies to a search datagram: any bytes (an announcement from
    // makeAnnouncement, or junk such as a 30-byte datagram).
    void setAnnouncements(std::vector<std::vector<std::uint8_t>> replies);
    void addAnnouncement(std::vector<std::uint8_t> reply);
    void clearAnnouncements();
    void setReplyDelayMs(int ms); // wait before answering a search

    // Sends bytes now to the sender of the last datagram received.
    // False when nothing was received yet or the send failed.
    bool sendToLastSender(const std::vector<std::uint8_t> &bytes);

    std::vector<Datagram> received() const;
    std::size_t receivedCount() const;
    bool waitForDatagrams(std::size_t n, int timeoutMs) const;
    void clearReceived();
    std::vector<Datagram> takeReceived(); // received() and clear it, atomically
    int searchesAnswered() const; // search datagrams answered so far

private:
    void run();

    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    bool running_ = false;
    int fd_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    int port_ = 0;
    int delayMs_ = 0;
    std::vector<std::vector<std::uint8_t>> announcements_;
    std::vector<Datagram> received_;
    std::uint16_t lastSenderPort_ = 0;
    bool haveSender_ = false;
    int answered_ = 0;
};

} // namespace testmeter
