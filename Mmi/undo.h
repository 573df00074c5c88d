// The undo history of a set-up screen that edits a group of related values: a ring of numbered
// snapshot positions, a pending step and two callbacks of the screen that installed it (save the
// current values at position `current`, restore them from it).  Position 0 is the state the
// screen started from; positions 1 to size - 1 form the ring, and once it has wrapped the oldest
// position is the one after the newest.  The screen's Undo, Undo all and Redo set the step and
// its init function carries it out with Ring_browse_step.
#pragma once
#include <cstdint>

using UNDO_CB = void (*)();

struct UNDO_RING {
    int32_t step;       // pending: 0 record a snapshot, -n undo n steps, +n redo n steps
    int32_t current;    // the position shown (0 the starting state)
    int32_t oldest;     // the oldest position held; 0 while the ring has not wrapped
    int32_t newest;     // the newest position recorded
    int32_t size;       // the ring length
    UNDO_CB save;       // stores the current values at position current
    UNDO_CB restore;    // restores the values of position current
};
extern UNDO_RING undo_ring;

// Carries out the pending step (and clears it) and calls the save or restore callback; an undo
// at position 0 or a redo at the newest position does nothing.  Reaching 0 or the newest
// position sends the focus back to the screen's start field.  Nothing while either callback is
// missing.
void Ring_browse_step();

void Undo_reset();
