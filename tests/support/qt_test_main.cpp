// Runs GoogleTest inside a QApplication, so tests can build and drive widgets.
// Also used by the status and download page tests.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    // Widgets are driven offscreen unless the caller asks for a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
