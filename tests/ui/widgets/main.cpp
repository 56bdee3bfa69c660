// The widget tests run on Qt's offscreen platform: no display needed.
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QDir().mkpath(RULEBOARD_SCREENSHOTS);
    return RUN_ALL_TESTS();
}
