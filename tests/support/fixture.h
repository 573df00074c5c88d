// The fixture every test suite starts from: every module linked into the suite back at its start
// state (the reset table of host/host_reset.h) and the services installed as the program installs
// them (the install table of host/host_install.h), a virtual clock, captured console output
// (tests/support/host_fixture.h), and the kernel's pending tasks run after each dispatch as the
// main loop runs them.  A test that wants a seam empty or a stand-in of its own sets that after
// the fixture; a test installs the bodies of the tasks it runs (Install_task of
// tests/support/tasks.h, or the tasks' rows of the table as the program's start runs them).
#pragma once
#include "tests/support/host_fixture.h"

class QzTest : public QzHostTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Reset everything the fixture controls (callable from suites that use their own fixture).
void Qz_reset_world();
