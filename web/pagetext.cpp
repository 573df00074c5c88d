#include "web/pagetext.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t RACKS = 5;
constexpr int32_t RACK_SLOTS = 5;
constexpr int32_t NAME_SIZE = 32;
constexpr int32_t COMM_OK = 0;
constexpr int32_t COMM_FAILED = 1;
constexpr int32_t COMM_NO_NODE = 2;

bool Rack_and_slot(int32_t sg, int32_t* rack, int32_t* slot)
{
    for (int32_t r = 1; r <= RACKS; ++r)
        for (int32_t j = 1; j <= RACK_SLOTS; ++j)
            if (sg > 0 && pv::refr_sctn_grp_index(r - 1, j - 1) == sg) {
                *rack = r;
                *slot = j;
                return true;
            }
    return false;
}
}  // namespace

char* Suction_group_name_text(char* out, size_t size, int32_t sg)
{
    int32_t rack = 0, slot = 0;
    if (Rack_and_slot(sg, &rack, &slot))
        std::snprintf(out, size, "%c%c", 'A' + rack - 1, 'A' + slot - 1);
    else if (size)
        out[0] = '\0';
    return out;
}

char* Circuit_name_text(char* out, size_t size, int32_t, int32_t sg, int32_t ct, int32_t ca, int32_t)
{
    char name[NAME_SIZE] = "";
    if (sg >= 1 && sg <= dim_kind[DK_SG].count && ct >= 1 && ct <= dim_kind[DK_CT].count)
        Db_gets(name, rfct_edited_name, sg, ct);
    if (name[0] && name[0] != ' ') {
        Str_copy_dbcs(out, name, static_cast<int32_t>(size - 1));
        return out;
    }
    char group[NAME_SIZE];
    Suction_group_name_text(group, sizeof group, sg);
    if (ca > 0)
        std::snprintf(out, size, "%s%d%c", group, static_cast<int>(ct), 'A' + ca - 1);
    else
        std::snprintf(out, size, "%s%d", group, static_cast<int>(ct));
    return out;
}

char* Hvac_unit_name_text(char* out, size_t size, int32_t ah)
{
    char name[NAME_SIZE] = "";
    if (ah >= 1 && ah <= dim_kind[DK_AH].count)
        Db_gets(name, hvac_unit_name, ah);
    if (name[0] && name[0] != ' ')
        Str_copy_dbcs(out, name, static_cast<int32_t>(size - 1));
    else
        std::snprintf(out, size, "HVAC %d", static_cast<int>(ah));
    return out;
}

char* Gn_drive_name_text(char* out, size_t size, int32_t sg, int32_t drive)
{
    std::snprintf(out, size, "P%d-%02d", static_cast<int>(sg), static_cast<int>(drive));
    return out;
}

int32_t Ref_node_comm_status(int32_t kind, int32_t position)
{
    BDPT_REC rec{};
    if (kind < 0 || kind > BDPT_KIND_LAST || position <= 0)
        return COMM_NO_NODE;
    Bdpt_lookup(&rec, kind, position);
    if (rec.kind != kind || rec.node == 0)
        return COMM_NO_NODE;
    // dbsy_node_status is kept per node kind (1-based) and network address: 0 while the node
    // does not answer.
    return Db_getval(dbsy_node_status, kind + 1, rec.node) != 0 ? COMM_OK : COMM_FAILED;
}
