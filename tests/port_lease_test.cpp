// The port lease: a port leased by one lease, in this process or another,
// is never another lease's, whether its meter listens at the moment or not.
#ifdef HAVE_TEST_METER

#include "child_tests.h"
#include "port_lease.h"
#include "test_meter/test_meter.h"
#include "waits.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <optional>

namespace {

// While it lives, the leases of this process take only the given port.
class OnlyPort
{
public:
    explicit OnlyPort(int port) : before_(qEnvironmentVariableIsSet(kName) ? std::optional(qgetenv(kName)) : std::nullopt)
    {
        qputenv(kName, QByteArray::number(port) + '-' + QByteArray::number(port));
    }
    ~OnlyPort()
    {
        if (before_)
            qputenv(kName, *before_);
        else
            qunsetenv(kName);
    }

private:
    static constexpr const char *kName = "METERLINK_TEST_PORTS";
    std::optional<QByteArray> before_;
};

} // namespace

TEST(PortLease, TwoLeasesOfOneProcessNeverShareAPort)
{
    PortLease first, second;
    testmeter::TestMeter a, b;
    int port = 0, other = 0;
    ASSERT_TRUE(first.startMeter(a, 280, port));
    a.stop();   // as in an outage: nothing listens, the lease stays
    {
        OnlyPort only(port);
        const testing::AssertionResult started = second.startMeter(b, 280, other);
        EXPECT_FALSE(started) << "port " << port << " leased twice";
        EXPECT_NE(std::string(started.message()).find("no port could be leased"), std::string::npos)
            << started.message();
    }
    ASSERT_TRUE(second.startMeter(b, 280, other));
    EXPECT_NE(other, port);
}

TEST(PortLease, AMeterThatCannotStartFailsOnItsPort)
{
    PortLease first, second;
    testmeter::TestMeter meter;
    int port = 0, again = 0;
    ASSERT_TRUE(first.startMeter(meter, 280, port));
    const testing::AssertionResult started = second.startMeter(meter, 280, again);   // it runs already
    EXPECT_FALSE(started);
    EXPECT_EQ(again, -1);
    EXPECT_NE(std::string(started.message()).find("the meter could not start on port "), std::string::npos)
        << started.message();
}

// Another process of these tests (or tools/stress/second_user.sh) runs this:
// it leases a port, stops its meter and keeps the lease until its input ends.
TEST(PortLease, DISABLED_HoldsALeaseUntilItsInputEnds)
{
    PortLease lease;
    testmeter::TestMeter meter;
    int port = 0;
    ASSERT_TRUE(lease.startMeter(meter, 280, port));
    meter.stop();
    std::printf("leased port %d\n", port);
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
}

TEST(PortLease, APortLeasedInAnotherProcessIsPassedOver)
{
    QProcess holder;
    startTestsInChild(holder, QStringLiteral("PortLease.DISABLED_HoldsALeaseUntilItsInputEnds"), std::nullopt);
    ASSERT_TRUE(holder.waitForStarted(kMustHappenWithinMs));
    const QRegularExpression leased(QStringLiteral("leased port (\\d+)\\n"));
    QString output;
    QRegularExpressionMatch match;
    while (!(match = leased.match(output)).hasMatch() && holder.waitForReadyRead(kMustHappenWithinMs))
        output += QString::fromLocal8Bit(holder.readAllStandardOutput());
    ASSERT_TRUE(match.hasMatch()) << output.toStdString();
    const int port = match.captured(1).toInt();
    {
        OnlyPort only(port);
        PortLease lease;
        testmeter::TestMeter meter;
        int got = 0;
        EXPECT_FALSE(lease.startMeter(meter, 280, got)) << "port " << port << " leased in two processes";
    }
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(kMustHappenWithinMs));
    EXPECT_EQ(holder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(holder.exitCode(), 0) << holder.readAll().toStdString();
}

#endif // HAVE_TEST_METER
