// The evaluation order of calculated points and misc outputs.
#include "db/dbcalcorder.h"

int32_t Cal_ref_resolve(int32_t, int32_t, const uint8_t*, int32_t) { return -1; }
void Db_rebuild_point_links() {}
