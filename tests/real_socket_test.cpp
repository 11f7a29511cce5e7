// The window's socket control over real sockets on loopback, against the
// test meter: which connects count as lines that came up.
#ifdef HAVE_TEST_METER

#include "e2e_fixture.h"

// A line comes up when the meter takes the connect, not when the connect
// is issued: refused connects add none, a taken one adds one, and a line
// the meter drops stays counted once.
TEST(RealSocket, OnlyATakenConnectCountsAsALineUp)
{
    PortLease lease;
    testmeter::TestMeter meter;
    int port = 0;
    ASSERT_TRUE(lease.startMeter(meter, 280, port));
    QtSocketControl socket;
    const QHostAddress loopback(QHostAddress::LocalHost);
    const auto settled = [&] { return socket.state() != SocketControl::State::Connecting; };

    meter.setOutage(true);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(socket.connectTo(loopback, quint16(port)));
        EXPECT_EQ(socket.linesUp(), 0u) << "counted as the connect was issued";
        ASSERT_TRUE(runEventsUntil(settled));
        EXPECT_EQ(socket.state(), SocketControl::State::Closed);
        EXPECT_EQ(socket.linesUp(), 0u) << "refused connect " << i;
    }

    meter.setOutage(false);
    ASSERT_TRUE(meter.waitForListening(kMustHappenWithinMs));
    ASSERT_TRUE(socket.connectTo(loopback, quint16(port)));
    EXPECT_EQ(socket.linesUp(), 0u) << "counted as the connect was issued";
    ASSERT_TRUE(runEventsUntil(settled));
    EXPECT_EQ(socket.state(), SocketControl::State::Connected);
    EXPECT_EQ(socket.linesUp(), 1u);
    ASSERT_TRUE(meter.waitForConnections(1, kMustHappenWithinMs));

    meter.disconnectClient();
    ASSERT_TRUE(runEventsUntil([&] { return socket.state() == SocketControl::State::Closed; }));
    EXPECT_EQ(socket.linesUp(), 1u) << "a lost line counted again";

    ASSERT_TRUE(socket.connectTo(loopback, quint16(port)));
    ASSERT_TRUE(runEventsUntil(settled));
    EXPECT_EQ(socket.linesUp(), 2u);
    socket.close();
    meter.stop();
}

#endif
