// The I/O point inventory.
#include "db/dbinventory.h"

int32_t Cal_op_point_kind(int32_t) { return 255; }
void Db_rebuild_node_points() {}
DBSY_POINT_REC Db_point_info(int32_t, int32_t) { return DBSY_POINT_REC{}; }
