// test_meter: a stand-in power meter to run beside the tool on this machine.
//
//   test_meter [--port N] [--type 260|280] [--udp-port N]
//              [--announce IP,MAC,NAME ...] [--quiet]
//
//   --port N       Modbus/TCP port on 127.0.0.1 (default 1502; 0 = a free port)
//   --type CODE    meter type code whose registers are filled (default 280)
//   --udp-port N   also answer device searches on 127.0.0.1:N (0 = a free port)
//   --announce A   an announcement sent in reply to a search, e.g.
//                  192.168.1.5,00:0A:0B:3C:4D:5E,METER01 (MAC with ':' or '-');
//                  may be repeated; implies --udp-port 0 when none is given
//   --quiet        do not print each request
//
// The bound ports are printed on start. Point the tool at 127.0.0.1 and the
// printed port; input registers hold address + 0.5 as floats (integers
// address * 100000 + address in the energy and tariff blocks), holding
// registers address + 0.25. Runs until Ctrl-C or SIGTERM.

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
                 "usage: %s [--port N] [--type 260|280] [--udp-port N] [--announce IP,MAC,NAME ...] [--quiet]\n",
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
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            return usage(argv[0]);
        }
    }
    if (udpPort < 0 && !announcements.empty())
        udpPort = 0;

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
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (quiet) {
            meter.clearFrames(); // a long run must not pile up requests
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
