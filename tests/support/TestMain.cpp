#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORLET_OFFLINE", "1");
    // Tests that run the built programs find them here.
    if (qEnvironmentVariableIsEmpty("QUORLET_BUILD_DIR"))
        qputenv("QUORLET_BUILD_DIR", QUORLET_BINARY_DIR);
    // ...and the modules and fonts built there.
    if (qEnvironmentVariableIsEmpty("QUORLET_BUILD_TREE"))
        qputenv("QUORLET_BUILD_TREE", QUORLET_BINARY_DIR);
    TestEnvironment::isolateUserFolders();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
