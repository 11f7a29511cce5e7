#pragma once
// A test meter's port that no other test takes while the meter lives.
//
// A meter in an outage closes its listening socket, and a port nobody
// listens on is free for anyone to bind: a test starting meanwhile in
// another process would take it, and the tool riding out the outage would
// then reconnect to that other test's meter (and the other tool to this
// one) as the two meters' outages hand the port back and forth. So every
// test meter listens on a port it holds a lease on: an exclusive lock on a
// file named after the port, which the system drops with the process
// however it ends. A lease is taken before the port is bound and kept until
// the meter has stopped; ports leased elsewhere are passed over, whether
// they are bound at the moment or not.
//
// The ports lie below the ephemeral range, which the system neither gives a
// connecting socket nor a bind to port 0, so no other socket lands on a
// meter's port during an outage either, and a tool connecting then can't
// end up connected to itself.
#include "test_meter/test_meter.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // lease holds and nothing else has bound, and keeps that port's lease.
    // Returns the port, or -1 when none was left.
    int startMeter(testmeter::TestMeter &meter, int typeCode)
    {
        release();
        for (const int port : portsForMeters()) {
            if (!take(port))
                continue;
            if (meter.start(port, typeCode) == port)
                return port;
            release();   // something outside the tests listens there
        }
        return -1;
    }

    // Gives the port back; the meter on it must have stopped.
    void release()
    {
        if (fd_ >= 0)
            ::close(fd_);   // drops the lock
        fd_ = -1;
    }

private:
    // Takes the lease of one port: false when another lease holds it.
    bool take(int port)
    {
        release();
        ::mkdir(kDirectory, 0777);
        const std::string path = std::string(kDirectory) + "/" + std::to_string(port);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        fd_ = fd;
        return true;
    }

    // The ports leases are taken from: down from just below the ephemeral
    // range, else (a range starting too low) up from just above it.
    static std::vector<int> portsForMeters()
    {
        int low = 32768, high = 60999;
        QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
        if (range.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> parts = range.readAll().simplified().split(' ');
            if (parts.size() == 2) {
                low = parts[0].toInt();
                high = parts[1].toInt();
            }
        }
        std::vector<int> ports;
        for (int port = low - 1; port > 1024 && port >= low - 2000; --port)
            ports.push_back(port);
        for (int port = high + 1; port <= 65535 && ports.size() < 2000; ++port)
            ports.push_back(port);
        return ports;
    }

    static constexpr const char *kDirectory = "/tmp/meterlink-test-ports";
    int fd_ = -1;
};
