/*
 * This only proves that the alarm library links into the test program; it checks no behaviour.
 */
#include <gtest/gtest.h>

TEST(AlarmLibrary, Links) { SUCCEED(); }
