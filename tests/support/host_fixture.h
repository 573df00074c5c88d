// The fixture of the host layer's own tests, and the host half of every suite's fixture
// (tests/support/fixture.h): every module linked into the suite back at its start state (the
// reset table of host/host_reset.h), then the services installed as the program installs them
// (the services rows of the install table, host/host_install.h; the tasks' rows are the kernel's
// start, and a test installs the tasks it runs), a fixed time zone, a virtual clock and captured
// console output.  It links the host layer only.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Captured screen output of PcPrintf, with carriage returns removed.
extern std::string captured_console;

class QzHostTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Advance the virtual clock by ms, running due timers and posted messages like the main loop.
    static void Advance(uint32_t ms);
    // Take the console output captured so far and clear it.
    static std::string Console();
};

// Reset everything the host fixture controls (callable from suites that use their own fixture).
void Qz_reset_host();
