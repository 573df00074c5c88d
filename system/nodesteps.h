// The node step sequences that the MMI task drives from the replies to its node requests.
//
// Generic nodes: the initialisation download sends the controller's copy of a node's writable
// parameters (octl_generic_value) to the node, ten to a message, with the main switch turned
// off first and restored last on devices that have one; the upload reads them back; the quick
// set-up of the two case-controller models writes the quick-set-up value, reads it back and then
// offers an initialisation.  Each step sends one message and waits for its reply through the
// pending node request; the MMI calls the step again when the reply (or its failure) comes.  A
// sequence works on one node, or on every node of octl_init_list / octl_upload_list in turn.
//
// The downloads of the other node kinds are Node_init_step's (system/nodeinit.cpp) and the CT
// units' Ct_init_step's (system/ct_init.cpp).
#pragma once
#include <cstdint>

#include "db/dbpoint.h"
#include "db_gen/plant_sizes.h"

// Commands of the steps.
constexpr int32_t NODE_STEP_SELECTED = 251;   // the node already in gn_node_rec, alone
constexpr int32_t NODE_STEP_NEXT = 252;       // the next listed node
constexpr int32_t NODE_STEP_FIRST = 253;      // the first listed node
constexpr int32_t NODE_STEP_CONTINUE = 254;   // the current node: a reply came
// The quick set-up step that ends it as failed.
constexpr int32_t GN_QUICK_SETUP_END = 180;
// The list entries 1 to GN_LIST_ENTRIES; "none left" past them.
constexpr int32_t GN_LIST_ENTRIES = DIM_SIZE_OCTL;
constexpr int32_t GN_LIST_NONE = GN_LIST_ENTRIES + 1;

// Sequencer state.
extern BDPT_REC gn_node_rec;               // the node worked on: position (point) and address (node)
extern int32_t gn_init_pos, gn_upload_pos; // list entries worked on
extern int32_t gn_init_part, gn_init_parts, gn_upload_part, gn_upload_parts;
constexpr int32_t GN_SEQ_LIST_MAX = 300;
extern uint16_t gn_init_list[GN_SEQ_LIST_MAX], gn_upload_list[GN_SEQ_LIST_MAX];   // 1-based parameter indexes
extern uint16_t gn_init_list_len, gn_upload_list_len, gn_init_list_pos, gn_upload_list_pos;
extern int32_t gn_main_switch_value;
// The quick-set-up value before the set-up wrote it (restored when the set-up fails).
extern int32_t saved_quick_setup_value;

// One step of the generic-node initialisation or upload.
void Gn_init_step(int32_t command);
void Gn_upload_step(int32_t command);
// Starts the download or upload of one node (position 1-120): refused while a request waits
// ("Operation Failed" shown, NODE_CMD_BUSY); otherwise the node is loaded and one step with 251
// runs.  NODE_CMD_* of nodes/nodecmds.h.
int32_t Gn_init_start(int32_t position);
int32_t Gn_upload_start(int32_t position);
// The node's online status (1 online); an offline node (or one without an address) gets its
// init (init_flag set) or upload time stamped now and its status 0.
int32_t Gn_node_online(int32_t position, uint8_t init_flag);
// The first entry from `start` to 120 that names an online node (offline ones are stamped failed
// on the way), with gn_node_rec loaded for it; GN_LIST_NONE when none is left.
int32_t Gn_next_init_node(int32_t start);
int32_t Gn_next_upload_node(int32_t start);

// A step (0-180) of the quick set-up of the node at the MMI's selection; 180 or an offline node
// ends it as failed.
void Gn_case_quick_setup(int32_t step);
// A step for the node (position 1-120, address, slot 1-10) with parameters A (the quick-set-up
// check) and B.
void Gn_quick_setup_step(int32_t position, int32_t address, int32_t slot, int32_t step, int32_t a, int32_t b);
// The key callback of the download question: '1' starts the initialisation, '2' declines.
int32_t Gn_quick_setup_confirm(int32_t key);

// The initialisation download of the node kinds other than generic nodes (system/nodeinit.cpp):
// a command (254 continue, 253 first unit, 252 next unit) or, for kinds that name their object,
// the object.  A kind without a download notes its call and ends a sequence the MMI runs.
void Node_init_step(BDPT_KIND kind, int32_t command);
void Node_step_record(BDPT_KIND kind, int32_t command);
// One step of a CT unit's download (mode 0, or 5 with the audit entry) or upload (mode 1).
void Ct_init_step(int32_t mode);
// The list screen pages down when the sequence's list entry lies beyond its page.
void Node_list_follow(int32_t entry);
enum NODE_STEP_FN : uint8_t { NSF_NODE_INIT, NSF_CT_INIT };
struct NODE_STEP_CALL {
    uint8_t fn;     // NODE_STEP_FN
    int32_t arg1;
    int32_t arg2;
};
constexpr int32_t NODE_STEP_LOG_SIZE = 64;
int32_t Node_step_count();
const NODE_STEP_CALL* Node_step_at(int32_t i);

void Nodesteps_reset();
