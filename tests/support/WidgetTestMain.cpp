#include <QApplication>
#include <gtest/gtest.h>

// For GoogleTest executables that make windows: the widget application object. Linked as a
// source of the executable, it takes the place of TestMain's main, which the linker then leaves
// in the support library.
// The windows are made offscreen, also when the test list is read at build time.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
