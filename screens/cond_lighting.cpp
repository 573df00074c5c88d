#include "screens/cond_lighting.h"

#include "Mmi/fieldval.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"

namespace {
// The zone's stored value; a zone outside the table answers the parameter's default.
int32_t Zone(int32_t pnum) { return Db_getval(pnum, cur_dim[DK_LZ]); }
}  // namespace

uint8_t Dimmer_use_NSB() { return Zone(lite_dimmer_use_nsb) != 0; }
uint8_t Photocell_used() { return Db_getval(lite_photo_type, DB_IDX_VECTOR, cur_dim) != 0; }
uint8_t Lite_zone_has_ctrl_pt() { return Zone(lite_num_of_relays) != 0; }
uint8_t Photocell_used_or_ctrl_pt() { return Photocell_used() || Lite_zone_has_ctrl_pt(); }
uint8_t Lite_need_any_sched_type()
{
    return Zone(lite_failsafe_enable) != 0 || Dimmer_use_NSB() || Zone(lite_num_of_scheds) != 0;
}
