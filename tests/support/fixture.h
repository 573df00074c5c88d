// The fixture every test suite starts from: every module linked into the suite back at its start
// state (the reset table of host/host_reset.h), a virtual clock and captured console output.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Captured screen output of PcPrintf, with carriage returns removed.
extern std::string captured_console;

class QzTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Advance the virtual clock by ms, running due timers and pending tasks like the main loop.
    static void Advance(uint32_t ms);
    // Take the console output captured so far and clear it.
    static std::string Console();
};

// Reset everything the fixture controls (callable from suites that use their own fixture).
void Qz_reset_world();
