// The four watched points of a refrigeration circuit (case temperature; clean, defrost and
// digital inputs) as the evaporator grid and the monitoring rows check them: assigned, on a node,
// responding, and, for a channel of a generic node's control module, configured as a monitoring
// channel of that node.
#pragma once
#include <cstdint>

#include "db/dbpoint.h"

enum CIRC_POINT_ROLE : uint8_t { CP_TEMP = 0, CP_CLEAN = 1, CP_DEFROST = 2, CP_DIGITAL = 3, CP_COUNT = 4 };

struct CIRC_POINT {
    BDPT_REC rec;
    bool assigned;         // a point number is held
    bool offline;          // assigned, on a node, and the node does not respond
    bool not_configured;   // a control-module channel that its node does not monitor
};

// Reads and checks point `role` of circuit (sg, ct), evaporator ca (the case temperature only).
// Returns true when the point is offline (the row's alarm state becomes 1).
bool Circ_point_check(CIRC_POINT* p, int32_t role, int32_t sg, int32_t ct, int32_t ca);
// The status of a point record: 0 not responding, 1 and 2 responding.  `node_kind` is the point
// kind whose node-status row serves records of the board kinds.
int32_t Circ_point_status(const BDPT_REC& rec, BDPT_KIND node_kind);
// The monitoring channel (1-16) of a control-module point and its generic node slot; false for
// other records.
bool Circ_point_channel(const BDPT_REC& rec, bool analog, int32_t* channel, int32_t* gn_slot);
