// Test main for logic tests: a core application, no widgets.
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    TestDatabase::shutdown();
    return result;
}
