// The Qt suite's entry: one application on the offscreen platform for every test (on the X
// server's platform when QZ_TEST_X_SERVER is set, for the tests that need a window manager).
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QZ_TEST_X_SERVER"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
