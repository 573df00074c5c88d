// The node step sequences that the MMI task drives from the replies to its node requests: one
// step of an initialisation download, of the generic-node initialisation and parameter upload, of
// the CT node initialisation and of a case controller's quick set-up.
//
// These entries keep the calls and their arguments; the downloads, uploads and the quick set-up
// that fill them are built with the node screens.  Until then a step has no further request to
// send: a step called while the MMI runs a sequence (node_req.busy 2) ends it (busy 0), and the
// quick set-up's closing step 180 ends the set-up.  Every call is noted, in order, so that the
// caller's side can be followed.
#pragma once
#include <cstdint>

// Commands of the steps.
constexpr int32_t NODE_STEP_CONTINUE = 254;
constexpr int32_t NODE_STEP_FIRST = 253;
constexpr int32_t NODE_STEP_NEXT = 252;
// The quick set-up step that ends it.
constexpr int32_t GN_QUICK_SETUP_END = 180;

// One step of a node initialisation download of a node kind: a command (254 continue, 253 first
// node, 252 next node) or, for kinds that name their object, the instance.
void Node_init_step(int32_t kind, int32_t command);
// One step of the generic-node initialisation or parameter upload (254 continue, 252 next node).
void Gn_init_step(int32_t command);
void Gn_upload_step(int32_t command);
// One step of the CT node initialisation; first is 1 for the first step after a read.
void Ct_init_step(int32_t first);
// One step of a case controller's quick set-up; 180 ends it.
void Gn_case_quick_setup(int32_t step);

// The steps called, oldest first.
enum NODE_STEP_FN : uint8_t {
    NSF_NODE_INIT, NSF_GN_INIT, NSF_GN_UPLOAD, NSF_CT_INIT, NSF_GN_QUICK_SETUP,
};
struct NODE_STEP_CALL {
    uint8_t fn;     // NODE_STEP_FN
    int32_t arg1;   // the first argument (0 when none)
    int32_t arg2;   // the second argument (0 when none)
};
constexpr int32_t NODE_STEP_LOG_SIZE = 64;
// Calls since the reset (not only those kept), and the i-th kept call; null outside.
int32_t Node_step_count();
const NODE_STEP_CALL* Node_step_at(int32_t i);

void Nodesteps_reset();
