// Resync of the row-indexed values and the self-description.
//
// Some parameters hold one element per definition row (their only dimension counts parameter
// rows: quik_prc, quik_prl and the self-description lists parm_dim1 ... parm_esize).  When a
// database written by another build stays in use or is loaded, these elements sit in that
// build's row order.  The resync moves them into this build's row order, taking the stored
// parm_number list as the old order, gives rows new to this database their default, and then
// rewrites the self-description lists so that they describe this build.
#pragma once
#include <cstdint>

// Moves the elements of every row-indexed parameter from the stored row order to the build's and
// rewrites parm_count, parm_number, parm_dim1 to parm_dim3, parm_is and parm_esize.  Parameters
// whose memory letter (Db_memory_letter) is among `letters` are left alone, and with skip_parm
// set those whose names begin "parm_" too.  A value that has to move or take its default first sets the stored
// signature to clearing; the caller sets it back to valid when the resync is done, so a reset in
// between makes the next start clear the database.  An identical layout changes nothing.
void Db_resync_self_description(const char* letters, int32_t skip_parm);
