// Alarm sources beside the control passes: alarm messages of the field nodes (handed over by the
// alarm task's dispatcher) and the periodic checks the BOOL task runs once a pass, for alarms no
// other task evaluates (network units, RAM disk, energy meters, leak detectors, I/O points).
//
// A node alarm of a definition with a status parameter is applied only when its slot parameter is
// not 0 and its state changes: a trip while the status is not 1, a clear while it is 1, so the
// same bits again log nothing.  Trips of refrigeration nodes are suppressed while their rack's
// alarm override runs (and, for case controllers, while the case's soft override or the circuit's
// override input runs); clears always pass.  A message with a node outside 1 to 120, an unmapped
// code, or fewer bytes than its command reads is released without effect.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

// Payload byte 0 of the node alarm messages.
constexpr uint8_t ALARM_NODE_CMD_1849 = 2;
constexpr uint8_t ALARM_NODE_CMD_ROOFTOP = 15;
constexpr uint8_t ALARM_NODE_CMD_COMP_MODULE = 16;
constexpr uint8_t ALARM_NODE_CMD_DISPLAY_CASE = 20;
constexpr uint8_t ALARM_NODE_CMD_ROOFTOP_UNIT = 21;
constexpr uint8_t ALARM_NODE_CMD_CASE_2050 = 22;
constexpr uint8_t ALARM_NODE_CMD_LIGHTING = 24;
constexpr uint8_t ALARM_NODE_CMD_CARRIER = 25;
constexpr uint8_t ALARM_NODE_CMD_GENERIC = 26;
// Whether payload byte 0 of an alarm message names a node alarm command.
bool Alarm_is_node_command(uint8_t command);

// What the node alarm handlers ask of the refrigeration control: whether the alarm hold countdown
// of rack 1 to 5, or of case (suction group 1 to 5, circuit 1 to 40, case 1 to 15), runs.  The
// control installs it at start; while it is not installed no countdown runs.
struct ALARM_SOURCE_SERVICES {
    bool (*rack_hold_running)(int32_t rack);
    bool (*case_hold_running)(int32_t suction_group, int32_t circuit, int32_t case_slot);
};
extern ALARM_SOURCE_SERVICES alarm_source_services;

// A node alarm message (an alarm message whose byte 0 is a node command), from the dispatcher.
void Alarm_node_command(const MSG_BUF* msg);
// Command 2: a case controller's alarm number 100 to 118 with its state.
void Alarm_node_1849(int32_t node_addr, int32_t alarm_number, int32_t state);
// Command 26: entry code_index (0-based) of the generic node's alarm list with its state.
void Alarm_node_generic(int32_t node, int32_t code_index, int32_t state);
// Once a pass of the BOOL task, on the controller.
void Alarm_periodic_checks();
// True when the slot's (0 to 499) daily window is active now.
bool Alarm_slot_sched_active(int32_t slot);

// The sources' globals back to their start (the pass count; the services record emptied).
void Alarm_source_reset();
