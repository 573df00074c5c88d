/*
 * Turns the pending step of undo_ring into a move of the ring's position, then has the installed
 * callback save or restore there. Ring_browse_step takes and clears the step and picks record,
 * undo or redo by its sign. All three set `current` before the callback runs, because the callback
 * works on that position. Recording also gives up whatever could have been redone.
 */
#include "Mmi/undo.h"

#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "host/host_reset.h"

UNDO_RING undo_ring;

namespace {

// A step that ends on position 0 or on the newest position puts the focus on the start field.
void Focus_to_start() { pending_location = cur_screen_def.start; }

void Record(UNDO_RING& u)
{
    u.current = u.newest = u.current + 1;
    if (u.current == 1) {
        u.oldest = 0;
    } else if (u.current >= u.size) {
        u.current = u.newest = 1;
        if (u.oldest == 0)
            u.oldest = 2;
    }
    // A wrapped ring gives up its oldest snapshot: with size 5 and oldest 2, recording on 2 moves
    // oldest to 3.
    if (u.newest == u.oldest)
        u.oldest = u.oldest + 1 >= u.size ? 1 : u.oldest + 1;
    u.save();
}

void Undo(UNDO_RING& u, int32_t n)
{
    if (u.current == 0)
        return;
    if (u.current == u.oldest) {
        u.current = 0;
    } else {
        // Below `oldest` lies the wrapped part: with size 5, oldest 3 and current 2, two steps
        // back give 0, then 4.
        const bool wrapped_part = u.current < u.oldest;
        u.current -= n;
        if (!wrapped_part && u.current < u.oldest) {
            u.current = 0;
        } else if (wrapped_part && u.current < 1) {
            u.current += u.size - 1;
            if (u.current < u.oldest)
                u.current = 0;
        }
    }
    if (u.current == 0)
        Focus_to_start();
    u.restore();
}

void Redo(UNDO_RING& u, int32_t n)
{
    if (u.current == u.newest)
        return;
    // In a wrapped ring the starting state counts as the place just before `oldest`, so one step
    // forward lands on `oldest`.
    int32_t pos = u.current == 0 && u.oldest != 0 ? u.oldest - 1 : u.current;
    const bool from_top = pos >= u.newest;
    pos += n;
    if (!from_top && pos > u.newest) {
        pos = u.newest;
    } else if (from_top && pos >= u.size) {
        pos -= u.size - 1;
        if (pos > u.newest)
            pos = u.newest;
    }
    u.current = pos;
    if (u.current == u.newest)
        Focus_to_start();
    u.restore();
}

}  // namespace

void Ring_browse_step()
{
    UNDO_RING& u = undo_ring;
    if (!u.save || !u.restore || u.size < 2)
        return;
    const int32_t step = u.step;
    u.step = 0;
    // A step of the ring's length or more reaches an end, as any longer one does.
    const int32_t n = step == INT32_MIN || (step < 0 ? -step : step) > u.size ? u.size : (step < 0 ? -step : step);
    if (step == 0)
        Record(u);
    else if (step < 0)
        Undo(u, n);
    else
        Redo(u, n);
}

void Undo_reset() { undo_ring = UNDO_RING{}; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/undo", Undo_reset};
}
