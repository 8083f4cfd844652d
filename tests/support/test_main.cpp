#include <QApplication>
#include <QLoggingCategory>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Quiet by default; a test that inspects the log turns debug output on itself.
    QLoggingCategory::setFilterRules(QStringLiteral("arcade.*.debug=false"));
    return RUN_ALL_TESTS();
}
