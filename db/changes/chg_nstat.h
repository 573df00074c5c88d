// Change actions of the communication statuses of field nodes, remote-control node modules,
// points that receive a broadcast value and calculated points (0 offline, 1 online, 2 starting,
// 3 error for calculated points).  On the controller each write marks the calculated points that
// use the node or point for recalculation (only when the value changed) and raises or clears the
// communication alarm of the node or point (on every write).  An alarm is raised only when its
// level is not 0 and it is not active, cleared only when its level is not 0 and it is active, so
// a write never posts the same transition twice.  On the front end the writes only store.
#pragma once
#include "db/parmdef.h"

DB_STATUS Chg_dbsy_node_status(PARM_CB_ARGS* args);
DB_STATUS Chg_dbsy_node_status_rco(PARM_CB_ARGS* args);
DB_STATUS Chg_dbsy_point_status_rcv(PARM_CB_ARGS* args);
DB_STATUS Chg_dbsy_point_status_cal(PARM_CB_ARGS* args);
