#pragma once
// A test meter's port that no other test takes while the meter lives.
//
// A meter in an outage closes its listening socket, and a port nobody
// listens on is free for anyone to bind: a test starting meanwhile in
// another process would take it, and the tool riding out the outage would
// then reconnect to that other test's meter (and the other tool to this
// one) as the two meters' outages hand the port back and forth. So every
// test meter listens on a port it holds a lease on, taken before the port
// is bound and kept until the meter has stopped; ports leased elsewhere are
// passed over, whether they are bound at the moment or not.
//
// A lease is a Unix socket bound to the abstract name
// "meterlink-test-port-<port>". Only one socket can hold a name, whoever
// runs it, and the system drops the name with the socket however the
// process ends. An abstract name has no file behind it: no folder to share,
// no mode, no umask, nothing a run leaves behind, so every user of the
// machine takes leases alike and they exclude each other across users. A
// lock file in a shared folder would need a folder that every user may
// write to and lock files that every user may open, whichever user's run
// made them first, and a folder an older run left closed to others would
// still stand in the way. The names belong to the network namespace, the
// same as the TCP ports they guard.
//
// The ports lie below the ephemeral range, which the system neither gives a
// connecting socket nor a bind to port 0, so no other socket lands on a
// meter's port during an outage either, and a tool connecting then can't
// end up connected to itself. METERLINK_TEST_PORTS=<first>-<last> takes
// them from that range instead; set and empty, it leaves no port at all.
#include "test_meter/test_meter.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

class PortLease
{
public:
    PortLease() = default;
    PortLease(const PortLease &) = delete;
    PortLease &operator=(const PortLease &) = delete;
    ~PortLease() { release(); }

    // Starts the meter on the first port of portsForMeters() that no other
    // lease holds and nothing else has bound, keeps that port's lease and
    // sets port to it. Fails, saying why, when no port was left or the
    // meter could not start on a port that was free; port is -1 then.
    ::testing::AssertionResult startMeter(testmeter::TestMeter &meter, int typeCode, int &port)
    {
        release();
        port = -1;
        const std::vector<int> ports = portsForMeters();
        for (const int candidate : ports) {
            if (!take(candidate))
                continue;
            if (meter.start(candidate, typeCode) == candidate) {
                port = candidate;
                return ::testing::AssertionSuccess();
            }
            release();
            if (isFree(candidate))
                return ::testing::AssertionFailure() << "the meter could not start on port " << candidate;
            // something outside the tests listens there
        }
        return ::testing::AssertionFailure() << "no port could be leased for the test meter; " << ports.size()
                                             << " ports tried";
    }

    // Gives the port back; the meter on it must have stopped.
    void release()
    {
        if (fd_ >= 0)
            ::close(fd_);   // drops the name
        fd_ = -1;
    }

private:
    // Takes the lease of one port: false when another lease holds it.
    bool take(int port)
    {
        release();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const std::string name = "meterlink-test-port-" + std::to_string(port);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());   // sun_path[0] 0: abstract
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0) {
            ::close(fd);
            return false;
        }
        fd_ = fd;
        return true;
    }

    // Whether a listening socket could be bound to the port as the meter
    // binds it.
    static bool isFree(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const int one = 1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool free = ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0
                          && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return free;
    }

    // The ports leases are taken from: down from just below the ephemeral
    // range, else (a range starting too low) up from just above it.
    static std::vector<int> portsForMeters()
    {
        std::vector<int> ports;
        if (qEnvironmentVariableIsSet("METERLINK_TEST_PORTS")) {
            const QList<QByteArray> bounds = qgetenv("METERLINK_TEST_PORTS").split('-');
            const int first = bounds.value(0).toInt(), last = bounds.value(1).toInt();
            for (int port = first; bounds.size() == 2 && port > 0 && port <= last && port <= 65535; ++port)
                ports.push_back(port);
            return ports;
        }
        int low = 32768, high = 60999;
        QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
        if (range.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> parts = range.readAll().simplified().split(' ');
            if (parts.size() == 2) {
                low = parts[0].toInt();
                high = parts[1].toInt();
            }
        }
        for (int port = low - 1; port > 1024 && port >= low - 2000; --port)
            ports.push_back(port);
        for (int port = high + 1; port <= 65535 && ports.size() < 2000; ++port)
            ports.push_back(port);
        return ports;
    }

    int fd_ = -1;
};
