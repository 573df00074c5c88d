// The general-purpose schedules run by the BOOL task: each schedule's time result (its slots on
// today's day and holiday masks), its digital result (an input with pre- and post-delays, the
// stamps of its changes), the final result by the schedule's control, and the node commands that
// carry the results to the field nodes linked to the schedule (case lights, night set-back,
// shut-down, defrost start), spread over four calls.
#pragma once
#include <cstdint>

#include "db_gen/plant_sizes.h"

constexpr int32_t GSP_SCHEDULES = DIM_SIZE_GSP;
constexpr int32_t GSP_SLOTS = 12;
constexpr int32_t GSP_NODES = DIM_SIZE_OCTL;
constexpr int32_t GSP_NODES_PER_CALL = 40;    // nodes of one schedule served in one call
constexpr int32_t GSP_PHASES = 4;

// Schedule usages (`gsp_usage`) and controls (`gsp_sched_ctrl`).
enum GSP_USAGE : uint8_t {
    GSP_MISC = 0, GSP_CASE_LIGHTING = 1, GSP_NIGHT_SETBACK = 2, GSP_SHUTDOWN = 3, GSP_DEFROST = 4,
    GSP_COORD_DEFROST = 5,
};
enum GSP_CTRL : uint8_t { GSP_BY_TIME = 0, GSP_BY_DIGITAL = 1, GSP_TIME_AND_DIGITAL = 2, GSP_TIME_OR_DIGITAL = 3 };
// Results (`gsp_active`): off, on, not available.
constexpr int32_t GSP_OFF = 0, GSP_ON = 1, GSP_NOT_AVAILABLE = 2;
// Elements of `gsp_active`.
constexpr int32_t GSP_FINAL = 1, GSP_DIGITAL = 2, GSP_TIME = 3;

// Sends per change of a result: case lights, night set-back, shut-down, defrost pulses.
constexpr int32_t GSP_CASE_LIGHT_SENDS = 2, GSP_NSB_SENDS = 3, GSP_SHUTDOWN_SENDS = 2, GSP_DEFROST_PULSES = 3;

// The digital input of one schedule as the task keeps it between passes (memory only).
enum GSP_DIGI_STATE : uint8_t { GSP_D_OFF = 0, GSP_D_WAIT_ON = 1, GSP_D_ON = 2, GSP_D_WAIT_OFF = 3 };
struct GSP_DIGI {
    uint8_t input;
    uint8_t output;
    uint8_t evaluated;   // the first evaluation took the input as it stands
    uint8_t state;       // GSP_D_*
    uint8_t count;       // passes counted in a wait
};
extern GSP_DIGI gsp_digi[GSP_SCHEDULES];
// The node-command phase (1-4; 0 before the first call).
extern uint8_t gsp_node_phase;

// The time result of schedule g (1-100): 1 when a slot is active now, else 0.
int32_t Gsp_time_result(int32_t g);
// One step of the digital result of schedule g (1-100): the output.
int32_t Gsp_digital_result(int32_t g);
// Evaluates every schedule in use into gsp_active.
void Gsp_schedule_pass();
// One call of the node commands: the next phase's share of every schedule's linked nodes.
void Gsp_node_command_pass();

void Gsp_sched_reset();

// The invariant of one schedule's digital record: its flags 0 or 1 and its state one of the four;
// never evaluated, it is all 0; its output on exactly in ON and WAIT_OFF; a count only in a
// wait, where it is at least 1.  Asserted (host/host_assert.h) after each step of the record.
bool Gsp_digi_sane(const GSP_DIGI& r);
// Every record sound and the node-command phase 0 to 4.  Asserted after each schedule pass and
// each call of the node commands.
bool Gsp_sane();
