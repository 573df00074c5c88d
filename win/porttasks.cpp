#include "win/porttasks.h"

#include <cstring>

#include "db_gen/pv.h"
#include "host/host_console.h"
#include "host/host_install.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "link/dde.h"

namespace {
constexpr uint16_t CODE_DIAL = 840;
constexpr uint16_t CODE_TEXT_LINE = 842;
constexpr uint16_t CODE_PRINTER_TEST = 809;
constexpr uint8_t RESULT_CONNECTED = '@';
constexpr uint8_t RESULT_LINE_SENT = '0';
constexpr uint8_t RESULT_PRINTER_READY = 'R';
constexpr uint8_t RESULT_PRINTED = 'S';
constexpr int LAYOUT_TIME_OF_DAY = 10;
constexpr size_t TIME_TEXT = 32;

// A message for the task itself on this unit (not link traffic passing through).
bool For_this_task(const MSG_BUF* m, TASK_ID task)
{
    return m->destination == static_cast<uint16_t>((this_unit_addr & 0xFF) << 8 | task);
}

// The payload as text: up to its first zero byte, never beyond its length.
void Print_payload(const MSG_BUF* m)
{
    char text[MSG_PAYLOAD_MAX + 1];
    const size_t length = m->length < MSG_PAYLOAD_MAX ? m->length : MSG_PAYLOAD_MAX;
    size_t n = 0;
    while (n < length && m->payload[n] != 0) {
        text[n] = static_cast<char>(m->payload[n]);
        ++n;
    }
    text[n] = '\0';
    PcPrintf("%s", text);
}

void Reply(MSG_BUF* m, uint8_t result)
{
    const uint16_t source = m->source;
    m->source = m->destination;
    m->destination = source;
    m->command = result;
    Send_task_msg(m);
}

// Whether the port answers the message itself: a data message for the task on the controller.
// Everything else goes on as the link task sends it (which also gives back the other kinds).
bool Answered_here(MSG_BUF* m, TASK_ID task)
{
    if (unit_type != UNIT_TYPE_CONTROLLER || (m->kind == MSG_DATA && !For_this_task(m, task))) {
        Link_task(m);
        return false;
    }
    Note_task_run(task);
    if (m->kind != MSG_DATA) {
        Release_buffer(m, task);
        return false;
    }
    return true;
}
}  // namespace

void Modm_task(MSG_BUF* msg)
{
    if (!msg)
        return;
    if (!Answered_here(msg, MODM_ID))
        return;
    switch (msg->code) {
    case CODE_DIAL:
        Reply(msg, RESULT_CONNECTED);
        break;
    case CODE_TEXT_LINE:
        Print_payload(msg);
        Reply(msg, RESULT_LINE_SENT);
        break;
    default:
        Release_buffer(msg, MODM_ID);
        break;
    }
}

void R232_task(MSG_BUF* msg)
{
    if (!msg)
        return;
    if (!Answered_here(msg, R232_ID))
        return;
    switch (msg->code) {
    case CODE_PRINTER_TEST: {
        char time[TIME_TEXT];
        Format_date_time(time, sizeof time, nullptr, LAYOUT_TIME_OF_DAY, pv::syst_mmiunits_date(),
                         pv::syst_mmiunits_time());
        PcPrintf("\n*** Testing Printer %s ***", time);
        Reply(msg, RESULT_PRINTER_READY);
        break;
    }
    case CODE_TEXT_LINE:
        Print_payload(msg);
        Reply(msg, RESULT_PRINTED);
        break;
    default:
        Release_buffer(msg, R232_ID);
        break;
    }
}

void Port_tasks_install()
{
    Task_install(R232_ID, R232_task);
    Task_install(MODM_ID, Modm_task);
}

namespace {
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "win/porttasks:R232,MODM", Port_tasks_install};
}  // namespace
