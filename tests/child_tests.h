#pragma once
// These tests' own program run again as a child process, on the tests a
// filter names (disabled ones included), with the port lease's range set
// for it (an empty range leaves no port) or, without one, left unset.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <optional>

inline void startTestsInChild(QProcess &child, const QString &filter, const std::optional<QString> &ports)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (ports)
        environment.insert(QStringLiteral("METERLINK_TEST_PORTS"), *ports);
    else
        environment.remove(QStringLiteral("METERLINK_TEST_PORTS"));
    environment.remove(QStringLiteral("GTEST_OUTPUT"));   // the parent's report is not the child's
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filter});
}
