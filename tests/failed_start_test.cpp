// A test whose meter cannot start fails with that one message: its body
// never runs on a tool that never started, and nothing crashes.
#ifdef HAVE_TEST_METER

#include "child_tests.h"
#include "e2e_fixture.h"

#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

// Runs only in the process the test below starts.
TEST_F(EndToEnd, DISABLED_BodyOfAnyTest)
{
    std::puts("a test body ran");
}

// Every test that starts a test meter (the fixtures start it each in their
// own way), and the one above, run in a process that leaves the lease no
// port: each fails with that one message, and none crashes.
TEST(FailedMeterStart, EachTestFailsWithOneMessageAndNoBodyRuns)
{
    QProcess tests;
    tests.setProcessChannelMode(QProcess::MergedChannels);
    startTestsInChild(tests,
                      QStringLiteral("*EndToEnd.*:*LateAnswers*.*:MeterOutages.*:*CutAnswers*.*"
                                     ":TestMeterTest.*:TestMeterLife.*:RealSocket.*"),
                      QString());
    const bool finished = tests.waitForFinished(kMustHappenWithinMs);
    if (!finished) {
        tests.kill();
        tests.waitForFinished();
    }
    EXPECT_TRUE(finished) << "the tests still ran after " << kMustHappenWithinMs / 1000 << " s";
    const QString output = QString::fromLocal8Bit(tests.readAll());
    EXPECT_EQ(tests.exitStatus(), QProcess::NormalExit) << "a crash";
    EXPECT_EQ(tests.exitCode(), 1);

    const auto count = [&](const QString &pattern) { return output.count(QRegularExpression(pattern)); };
    const int ran = count(QStringLiteral("\\[ RUN      \\]"));
    EXPECT_GT(ran, 20) << "too few tests ran";
    EXPECT_EQ(count(QStringLiteral("\\[  FAILED  \\] .* \\(\\d+ ms\\)\\n")), ran);
    EXPECT_EQ(count(QStringLiteral(": Failure\\n")), ran) << "more than one failure in a test";
    EXPECT_EQ(count(QStringLiteral("no port could be leased for the test meter; 0 ports tried")), ran);
    EXPECT_FALSE(output.contains(QStringLiteral("a test body ran")));
    if (HasFailure())
        std::printf("what these tests printed:\n%s\n", qPrintable(output));
}

#endif // HAVE_TEST_METER
