/*
 * The single test passes unconditionally; only building and linking can fail.
 */
#include <gtest/gtest.h>

TEST(ControlLibrary, Links) { SUCCEED(); }
