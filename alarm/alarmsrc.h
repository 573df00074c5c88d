// Alarm sources beside the control passes: alarm messages of the field nodes (handed over by the
// alarm task's dispatcher) and the periodic checks the BOOL task runs once a second.  The node
// handlers and the periodic checks come with the node alarm sources; until then node alarm
// messages are released without effect.  The schedule window of a slot is complete.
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

// A node alarm message (an alarm message whose byte 0 is a node command), from the dispatcher.
void Alarm_node_command(const MSG_BUF* msg);
// Command 2: a case controller's alarm number 100 to 118 with its state.
void Alarm_node_1849(int32_t node_addr, int32_t alarm_number, int32_t state);
// Command 26: entry code_index (0-based) of the generic node's alarm list with its state.
void Alarm_node_generic(int32_t node, int32_t code_index, int32_t state);
// Once a second on the controller.
void Alarm_periodic_checks();
// True when the slot's (0 to 499) daily window is active now.
bool Alarm_slot_sched_active(int32_t slot);
