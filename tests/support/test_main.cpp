#include "platform/test_run.h"
#include "support/before_application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

// Every test program starts here: a Qt application object (a GUI one for the
// ui label) and the in-process test-run mark.
int main(int argc, char **argv)
{
    vx::markTestRun();
    ::testing::InitGoogleTest(&argc, argv);
    vx::test::BeforeApplication::runAll();
    std::unique_ptr<QCoreApplication> app;
    if (qEnvironmentVariableIsSet("VX_TEST_GUI")) {
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
