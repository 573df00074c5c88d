// The energy-meter item conditions that the notation does not write: the device slot's model
// key and the reading at the meter's node.
#include <cstdint>
#include <cstring>

#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "nodes/devslot.h"
#include "screens/common/condforms.h"
#include "screens/common/itemforms.h"
#include "screens_gen/item_members.h"

namespace {
// Model keys of meters whose transformers are set on the meter's pages: only the first
// characters are compared, so later versions of the models count too.
constexpr const char* CT_VT_KEYS[] = {"EM24-AV5", "EM24-AV6"};
constexpr size_t CT_VT_KEY_LENGTH = 8;

bool Meter_selected(const FIELD_CTX* f) { return Cf_in(It_dim(f, DK_EM), Cf_count(DK_EM)); }
}  // namespace

// A generic meter whose device slot, the vector's device-file entry (1 to 10; anything else
// selects no slot), holds a model with transformers set on its pages.
uint8_t Item_this_emon_is_generic_meter_ct_vt(FIELD_CTX* f)
{
    const int32_t slot = It_dim(f, DK_DFILE);
    if (!Meter_selected(f) || !Cf_in(slot, DEVICE_SLOT_COUNT) || Db_getval_of<emon_is_an_emon>(DB_IDX_VECTOR, It_vector(f)) != EMON_IS_AN_EMON_GENERIC)
        return 0;
    const char* key = device_slot[slot - 1].model_key;
    for (const char* k : CT_VT_KEYS)
        if (std::strncmp(key, k, CT_VT_KEY_LENGTH) == 0)
            return 1;
    return 0;
}

// The row's own parameter read at the node that the meter's node parameter (named by i1) holds:
// above 0.  A meter without a node, or with one beyond the node count, is false with no read.
uint8_t Item_meter_row_parm_positive(FIELD_CTX* f)
{
    const int32_t node_parm = It_index1(f);
    if (!Meter_selected(f) || f->pnum == 0 || Db_parm_index(f->pnum) < 0 ||
        (node_parm != emon_addr && node_parm != emgn_addr))
        return 0;
    const int32_t node = It_sel(f, node_parm);
    if (!Cf_in(node, Cf_count(DK_OCTL)))
        return 0;
    return Cf_at_point(f->pnum, node) > 0 ? 1 : 0;
}
