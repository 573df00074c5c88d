// Fixture of the alarm, history and audit screen suites: the screens' fixture with a capture of
// the messages the members send to a task (the alarm task, the database interface, a field node's
// network task), so that a test sees the bytes that would leave.
#pragma once
#include <cstdint>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "tests/screens/screens_test.h"
#include "tests/support/tasks.h"

class AlarmScreensTest : public ScreensTest {
protected:
    static inline std::vector<MSG_BUF> sent;
    static void Capture(MSG_BUF* m)
    {
        sent.push_back(*m);
        Release_buffer(m, static_cast<TASK_ID>(m->destination & 0xFF));
    }
    // Messages to task `task` reach the capture in place of the task.
    static void Capture_task(TASK_ID task)
    {
        sent.clear();
        Install_task(task, Capture);
    }
    static std::vector<MSG_BUF> Sent()
    {
        Run_all_pending_tasks();
        std::vector<MSG_BUF> out;
        out.swap(sent);
        return out;
    }
    static std::vector<uint8_t> Payload(const MSG_BUF& m)
    {
        return std::vector<uint8_t>(m.payload, m.payload + m.length);
    }
};
