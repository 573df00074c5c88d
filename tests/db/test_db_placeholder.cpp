/*
 * Checks only that the test program builds, links and runs.
 */
#include <gtest/gtest.h>

TEST(DbLibrary, Links) { SUCCEED(); }
