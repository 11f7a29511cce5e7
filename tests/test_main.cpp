/*
 * Sets the offscreen Qt platform unless one is already chosen, builds the QApplication, installs a
 * loopback-only socket rule whose callback fails the running test, then runs every Google Test.
 */
#include "platform/socket_control.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nothing a test does may reach past this machine.
    SocketControl::setLoopbackOnly([](const QString &host) {
        ADD_FAILURE() << "a test tried to reach " << host.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
