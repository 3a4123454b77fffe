#include <QCoreApplication>
#include <gtest/gtest.h>

// Timers, the event loop and the model's signals need the application object.
int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
