// Test entry: an offscreen QApplication around GoogleTest.
#include "app/gui/startup.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    kovima::prepareApplication();
    return RUN_ALL_TESTS();
}
