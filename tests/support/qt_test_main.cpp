#include "tests/support/temp_dir.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Every test runs inside one QApplication, on the offscreen platform unless the caller
// chose another, and with a data folder of its own: nothing a test does (menu entries, a
// default drive C:) lands in the user's real one.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing_support::TempDir dataHome;
    setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
