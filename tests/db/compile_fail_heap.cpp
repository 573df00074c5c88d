// Compiled by two tests: a heap row is written through pv::set (or pv::raw, by a writer that
// posts the row afterwards), which compiles; with QZ_DIRECT_HEAP_WRITE the plain accessor is
// written, which must be refused, since its stored copy would not follow.
#include "db_gen/pv.h"

void Write_rows()
{
    pv::refr_num_of_racks() = 2;            // a static row: its storage is the stored row
    pv::set::rfct_target_temp(1, 2, 300);   // a heap row, with its stored copy
    pv::raw::rfct_target_temp(1, 3) = 310;  // a heap row's working storage, posted by the writer
#ifdef QZ_DIRECT_HEAP_WRITE
    pv::rfct_target_temp(1, 4) = 320;
#endif
#ifdef QZ_DIRECT_HEAP_POINTER
    pv::ptr::alog_dial_flags()[0] = 2;
#endif
}
