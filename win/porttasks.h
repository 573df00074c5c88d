// Host bodies of the controller's serial port task R232 (the alarm printer) and modem task MODM
// (alarm dial-out).  There is no printer or modem on the desktop: the controller's tasks answer
// the alarm outputs' requests at once, the way a working port would, and print the texts on the
// console.  The front end, and any message that is not addressed to the task on this unit (the
// router hands link traffic for front ends on ports L and M to these tasks), is forwarded to the
// linked program as the link task does.
//
// Requests answered (the reply is the request itself, sent back with source and destination
// exchanged and the result letter in its return code):
//   MODM 840 open a dial-out      -> '@' connected
//   MODM 842 a text line          -> the text on the console, '0' sent
//   R232 809 open the printer     -> "*** Testing Printer <time> ***" on the console, 'R' ready
//   R232 842 a text line          -> the text on the console, 'S' printed
// Other codes (841 hang up, 808, ...) and messages of other kinds are given back unanswered.  A
// text is printed as it stands ("%" is no directive), up to its first zero byte and never beyond
// the message's length.
#pragma once
#include "kernel/msgbuf.h"

void Modm_task(MSG_BUF* msg);
void R232_task(MSG_BUF* msg);
// Installs both tasks' bodies once the start-up database is in place: the module's row of the
// install table (C linkage: win/CMakeLists.txt keeps the row linked by its name).
extern "C" void Port_tasks_install();
