// test_meter: a stand-in power meter to run beside the tool on this machine.
//
//   test_meter [--port N] [--type 260|280] [--udp-port N]
//              [--announce IP,MAC,NAME ...] [--delay MS]
//              [--stall MS [--stall-every S]] [--outage MS --outage-every S]
//              [--stacked N] [--foreign] [--changing] [--quiet]
//
//   --port N       Modbus/TCP port on 127.0.0.1 (default 1502; 0 = a free port)
//   --type CODE    meter type code whose registers are filled (default 280)
//   --udp-port N   also answer device searches on 127.0.0.1:N (0 = a free port)
//   --announce A   an announcement sent in reply to a search, e.g.
//                  192.168.1.5,00:0A:0B:3C:4D:5E,METER01 (MAC with ':' or '-');
//                  may be repeated; implies --udp-port 0 when none is given
//   --delay MS     answer each request MS milliseconds after it arrived;
//                  requests keep being read meanwhile (default 0)
//   --stall MS     the first request begins a stall of MS milliseconds: no
//                  answers, requests read and held, then every held answer
//                  at once in one write (a burst)
//   --stall-every S  stall again S seconds after each burst (with --stall)
//   --outage MS    with --outage-every S: S seconds after start, and again S
//                  seconds after each outage ended, the port refuses every
//                  connect for MS milliseconds (current client dropped), then
//                  listens again on the same port
//   --stacked N    every answer goes out in one write behind copies of the N
//                  answers sent last on this line, with their old transaction
//                  identifiers (0..64, default 0)
//   --foreign      every answer goes out in one write behind a foreign frame:
//                  protocol identifier 1, the answer's transaction identifier,
//                  length, unit and function, every later byte 0xEE (before
//                  any --stacked copies)
//   --changing     values change at every read: each value read again shows
//                  its stored value moved by the reads before (integers + 1
//                  a read, floats + 0.1 a read, back to the stored value
//                  after 9.9); the slot mapping stays
//   --quiet        do not print each request
//
// The bound ports are printed on start. Point the tool at 127.0.0.1 and the
// printed port; input registers hold address + 0.5 as floats (integers
// address * 100000 + address in the energy and tariff blocks), holding
// registers address + 0.25 (at their first read with --changing). Runs
// until Ctrl-C or SIGTERM.

#include "test_meter/discovery_responder.h"
#include "test_meter/test_meter.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

bool parseInt(const char *text, int lo, int hi, int &out)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

std::vector<std::string> split(const std::string &s, const std::string &seps)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (seps.find(c) != std::string::npos) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

std::optional<std::vector<std::uint8_t>> parseAnnouncement(const std::string &text)
{
    const auto fields = split(text, ",");
    if (fields.size() != 3)
        return std::nullopt;
    const auto octets = split(fields[0], ".");
    const auto macBytes = split(fields[1], ":-");
    if (octets.size() != 4 || macBytes.size() != 6)
        return std::nullopt;
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 6> mac{};
    for (int i = 0; i < 4; ++i) {
        int v;
        if (!parseInt(octets[i].c_str(), 0, 255, v))
            return std::nullopt;
        ip[i] = static_cast<std::uint8_t>(v);
    }
    for (int i = 0; i < 6; ++i) {
        char *end = nullptr;
        const long v = std::strtol(macBytes[i].c_str(), &end, 16);
        if (macBytes[i].empty() || macBytes[i].size() > 2 || *end || v < 0 || v > 255)
            return std::nullopt;
        mac[i] = static_cast<std::uint8_t>(v);
    }
    return testmeter::makeAnnouncement(ip, mac, fields[2]);
}

std::string hex(const std::vector<std::uint8_t> &bytes)
{
    std::string s;
    char b[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    return s;
}

int usage(const char *argv0)
{
    std::fprintf(stderr,
                 "usage: %s [--port N] [--type 260|280] [--udp-port N] [--announce IP,MAC,NAME ...]\n"
                 "       [--delay MS] [--stall MS [--stall-every S]] [--outage MS --outage-every S]\n"
                 "       [--stacked N] [--foreign] [--changing] [--quiet]\n",
                 argv0);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int port = 1502;
    int type = 280;
    int udpPort = -1;
    bool quiet = false;
    int delayMs = 0;
    int stallMs = 0;
    int stallEveryS = 0;
    int outageMs = 0;
    int outageEveryS = 0;
    int stacked = 0;
    bool changing = false;
    bool foreign = false;
    std::vector<std::vector<std::uint8_t>> announcements;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            if (!parseInt(argv[++i], 0, 65535, port))
                return usage(argv[0]);
        } else if (arg == "--type" && hasValue) {
            if (!parseInt(argv[++i], 0, 32767, type))
                return usage(argv[0]);
        } else if (arg == "--udp-port" && hasValue) {
            if (!parseInt(argv[++i], 0, 65535, udpPort))
                return usage(argv[0]);
        } else if (arg == "--announce" && hasValue) {
            const auto a = parseAnnouncement(argv[++i]);
            if (!a) {
                std::fprintf(stderr, "bad announcement '%s' (want IP,MAC,NAME)\n", argv[i]);
                return 2;
            }
            announcements.push_back(*a);
        } else if (arg == "--delay" && hasValue) {
            if (!parseInt(argv[++i], 0, 600000, delayMs))
                return usage(argv[0]);
        } else if (arg == "--stall" && hasValue) {
            if (!parseInt(argv[++i], 1, 600000, stallMs))
                return usage(argv[0]);
        } else if (arg == "--stall-every" && hasValue) {
            if (!parseInt(argv[++i], 1, 86400, stallEveryS))
                return usage(argv[0]);
        } else if (arg == "--outage" && hasValue) {
            if (!parseInt(argv[++i], 1, 600000, outageMs))
                return usage(argv[0]);
        } else if (arg == "--outage-every" && hasValue) {
            if (!parseInt(argv[++i], 1, 86400, outageEveryS))
                return usage(argv[0]);
        } else if (arg == "--stacked" && hasValue) {
            if (!parseInt(argv[++i], 0, testmeter::kMaxStackedReplies, stacked))
                return usage(argv[0]);
        } else if (arg == "--foreign") {
            foreign = true;
        } else if (arg == "--changing") {
            changing = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            return usage(argv[0]);
        }
    }
    if (udpPort < 0 && !announcements.empty())
        udpPort = 0;
    if (stallEveryS > 0 && stallMs == 0)
        return usage(argv[0]);
    if ((outageMs > 0) != (outageEveryS > 0))
        return usage(argv[0]);

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    testmeter::TestMeter meter;
    const int bound = meter.start(port, type);
    if (bound < 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("test meter (type %d) listening on 127.0.0.1:%d\n", type, bound);
    meter.setReplyDelayMs(delayMs);
    if (delayMs > 0)
        std::printf("answers %d ms after each request\n", delayMs);
    if (stallMs > 0) {
        meter.stallThenBurst(stallMs);
        std::printf("the first request begins a stall of %d ms, then a burst\n", stallMs);
    }
    meter.setStackedLateReplies(stacked);
    if (stacked > 0)
        std::printf("each answer goes out behind the %d answer(s) sent before it\n", stacked);
    meter.setForeignFrameBefore(foreign);
    if (foreign)
        std::printf("each answer goes out behind a foreign frame (protocol identifier 1)\n");
    meter.setChangingValues(changing);
    if (changing)
        std::printf("values change at every read\n");
    if (outageMs > 0)
        std::printf("outages of %d ms, every %d s\n", outageMs, outageEveryS);

    testmeter::DiscoveryResponder responder;
    if (udpPort >= 0) {
        responder.setAnnouncements(announcements);
        const int boundUdp = responder.start(udpPort);
        if (boundUdp < 0) {
            std::fprintf(stderr, "cannot bind udp 127.0.0.1:%d\n", udpPort);
            return 1;
        }
        std::printf("discovery responder on 127.0.0.1:%d (udp), %zu announcement(s)\n", boundUdp,
                    announcements.size());
    }
    std::fflush(stdout);

    int shownConnections = 0;
    std::size_t shownBursts = 0;
    bool burstSeen = false;
    auto lastBurst = std::chrono::steady_clock::now();
    bool outageOn = false;
    auto nextOutage = std::chrono::steady_clock::now() + std::chrono::seconds(outageEveryS);
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (outageMs > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (outageOn && !meter.inOutage()) {
                outageOn = false;
                nextOutage = now + std::chrono::seconds(outageEveryS);
                if (!quiet)
                    std::printf("outage over, listening again on 127.0.0.1:%d\n", bound);
            } else if (!outageOn && now >= nextOutage) {
                meter.outageFor(outageMs);
                outageOn = true;
                if (!quiet)
                    std::printf("outage: connects refused for %d ms\n", outageMs);
            }
        }
        const auto bursts = meter.bursts();
        for (; shownBursts < bursts.size(); ++shownBursts) {
            lastBurst = std::chrono::steady_clock::now();
            burstSeen = true;
            std::printf("burst of %zu answer(s) after a stall\n", bursts[shownBursts]);
        }
        if (stallEveryS > 0 && !meter.stalling() && burstSeen
            && std::chrono::steady_clock::now() - lastBurst >= std::chrono::seconds(stallEveryS)) {
            meter.stallThenBurst(stallMs);
            lastBurst = std::chrono::steady_clock::now();
            std::printf("the next request begins a stall of %d ms\n", stallMs);
        }
        if (quiet) {
            meter.clearFrames(); // a long run must not pile up requests
            shownBursts = 0;
            responder.clearReceived();
            continue;
        }
        const int connections = meter.connectionsAccepted();
        for (; shownConnections < connections; ++shownConnections)
            std::printf("client connected (%d)\n", shownConnections + 1);
        for (const auto &f : meter.takeFrames())
            std::printf("request: %s\n", hex(f).c_str());
        if (responder.isRunning()) {
            for (const auto &d : responder.takeReceived()) {
                std::printf("datagram of %zu bytes from port %u%s\n", d.bytes.size(), d.senderPort,
                            testmeter::isDiscoveryDatagram(d.bytes.data(), d.bytes.size()) ? " (search)" : "");
            }
        }
        std::fflush(stdout);
    }
    std::printf("stopping\n");
    responder.stop();
    meter.stop();
    return 0;
}
