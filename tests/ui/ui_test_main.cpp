// The window tests need one QApplication, set up as the programs set it up.
#include <QApplication>

#include <gtest/gtest.h>

#include "ui/application.h"

int main(int argc, char** argv) {
    // Headless unless a display is asked for explicitly.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tavik::setUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
