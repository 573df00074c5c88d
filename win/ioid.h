// The simulated I/O network task IOID.  The desktop has no I/O network: on its own kernel timer
// the task keeps every configured board, module, node and broadcast point marked as heard from
// just now and online, runs the point recalculation and the communication watchdog on their
// configured intervals, and answers the requests the firmware sends to field nodes: the node
// parameter requests of the 59X, RT, EM and RX kinds from one image file per node, and the
// downloads and generic-node commands that expect an acknowledgement with an empty reply.  A
// complete rescan, passed on by the system monitor, finds every configured node again.
//
// Node image file: "OCTL-<kind code>.<address>" in the current directory, one slot of 24 bytes
// per node parameter index holding its value in the host's byte order (a text zero-terminated
// inside its slot), as the node keeps it: the task takes a request's values off the node network
// in the link's order and puts a read's values back onto it in that order.  350 slots (8,400 bytes) for RT, whose numbers
// reach 349, and 255 slots (6,120 bytes) for the other kinds.  A missing file, or one of another
// size, reads as zeros; a write replaces the whole file, so a cut write never leaves a short image.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/pointkind.h"
#include "kernel/msgbuf.h"

// The jobs on the task's timer, each with its interval parameter (tenths of a second, 0 = off)
// and its countdown element of syst_io_countdown.
enum IOID_JOB : uint8_t {
    IOID_JOB_INPUTS = 0, IOID_JOB_NODES, IOID_JOB_RECALC, IOID_JOB_OUTPUTS, IOID_JOB_BROADCASTS,
    IOID_JOB_WATCHDOG, IOID_JOB_ALARM_ECHELON, IOID_JOB_COUNT
};
constexpr int32_t IOID_TICK = 7;   // ticks (0.7 s) between runs

// The task entry: INITIALIZE (the first creates the timer, the later ones reset the statuses and
// tables and start the timer), the timer tick, and node requests.  Owns the message.
void Ioid_task(MSG_BUF* msg);
// The kernel timer's callback: a timer message to IOID, or the timer again in 1 tick without a
// buffer.
void Ioid_timer_callback(int32_t timer_id);
void Ioid_create_timer();
void Ioid_start_timer(int32_t ticks);
// Every node and point status cleared (through the global command) and the communication alarms
// forced clear.
void Ioid_clear_node_statuses();
// Every module, node and received point marked as heard now, online where its time-out is 0, and
// every calculated point marked for recalculation.
void Ioid_reset_io_tables();
// One run of a refresh job.
void Ioid_refresh_inputs();
void Ioid_refresh_nodes();
void Ioid_refresh_outputs();
void Ioid_refresh_broadcasts();
// The timer's work: each job whose interval is not 0 counts down by one tick and runs at 0.
void Ioid_run_jobs();

// Node image files.
constexpr int32_t IOID_SLOT_BYTES = 24;
constexpr int32_t IOID_SLOT_VALUE_MAX = 21;
constexpr int32_t IOID_SLOTS = 255;
constexpr int32_t IOID_RT_SLOTS = 350;
constexpr int32_t IOID_IMAGE_MAX = IOID_RT_SLOTS * IOID_SLOT_BYTES;
// Slots of a kind's image (0 for a kind the network does not answer from files).
int32_t Ioid_image_slots(BDPT_KIND kind);
// The first characters of every image file name.
constexpr const char* IOID_IMAGE_PREFIX = "OCTL-";
// The image file's name of node `address` of `kind` into out (size bytes).
void Ioid_image_name(char* out, size_t size, BDPT_KIND kind, int32_t address);
// Reads the image (Ioid_image_slots x 24 bytes) into out; zeros for a missing file or one of
// another size.  The image's bytes.
int32_t Ioid_read_image(BDPT_KIND kind, int32_t address, uint8_t* out);

// The return codes of node replies.
constexpr uint8_t IOID_RC_OK = 32;
constexpr uint8_t IOID_RC_READ_FAILED = 33;
constexpr uint8_t IOID_RC_WRITE_FAILED = 34;
// A read reply's payload stops before an item once this much is used.
constexpr int32_t IOID_READ_REPLY_MAX = 500;

// Installs the task entry (the module's row of the install table).
extern "C" void Ioid_install();
void Ioid_reset();
