// The rebuild of the point references.
//
// Every assigned I/O point and node is held twice: forward, as its point number in a byte element
// of the using parameter, and backward, in the back-reference tables (boot_anlg_pnum and
// boot_anlg_dim1-3, the digi and octl siblings) that name the using element.  The rebuild writes
// the forward references from the backward ones; it frees through the put engine (db/dbput.h)
// the address-table slots nobody uses and writes the tags as object address texts (db/dbaddr.h).
#pragma once
#include <cstdint>

// Writes every forward point reference again from the back-references, restores the alarm limits
// that travel with their points and, when tags is set, marks unused address-table slots free and
// rewrites the tags of the used ones.  Runs under the database lock.
void Db_rebuild_point_refs(int32_t tags);
