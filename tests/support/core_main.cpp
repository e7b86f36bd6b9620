// Test entry for the widget-free tests: an offscreen QGuiApplication (palette, pictures, fonts)
// around GoogleTest, with no windows and no Qt Widgets.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kovima"));
    return RUN_ALL_TESTS();
}
