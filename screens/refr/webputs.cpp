#include "screens/refr/webputs.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "web/itemcb.h"

#include <cctype>

namespace {
constexpr int32_t RACKS = 5;
constexpr int32_t RACK_SLOTS = 5;
constexpr int32_t GROUPS_MAX = 5;
constexpr int32_t FANS_PAIRED = 1;
constexpr int32_t FANS_NONE = 2;
constexpr int32_t TARGET_RATE_OF_CHANGE = 1;
constexpr int32_t MODE_RATE_OF_CHANGE = 1;
constexpr int32_t MODE_NEUTRAL_ZONE = 3;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The suction group that rack `rack` lists at position `slot`, 0 for none.
int32_t Group_at(int32_t rack, int32_t slot)
{
    if (!In(rack, 1, RACKS) || !In(slot, 1, RACK_SLOTS))
        return 0;
    const int32_t sg = pv::refr_sctn_grp_index(rack - 1, slot - 1);
    return In(sg, 1, dim_kind[DK_SG].count) ? sg : 0;
}

bool Rack_has_digit_id()
{
    for (int32_t r = 1; r <= RACKS; ++r) {
        char id[4] = "";
        if (!Db_getval(refr_rack_exists, r))
            continue;
        Db_gets(id, refr_racks_id, r);
        if (std::isdigit(static_cast<unsigned char>(id[0])))
            return true;
    }
    return false;
}
}  // namespace

int32_t Put_rack_count(FIELD_CTX* f)
{
    const int32_t count = f->ival;
    if (!In(count, 0, RACKS))
        return Web_put_refused();
    const int32_t now = Db_getval(refr_num_of_racks);
    if (count > now) {
        const bool digits = Rack_has_digit_id();
        for (int32_t r = 1; r <= count; ++r) {
            if (Db_getval(refr_rack_exists, r))
                continue;
            // No group is left for another rack: the count stops here.
            if (Db_getval(refr_num_of_sctn_groups) >= GROUPS_MAX)
                return Web_put_refused();
            const char id[2] = {static_cast<char>((digits ? '0' : 'A') + r - 1), '\0'};
            Gl_puts(id, refr_racks_id, r);
            Gl_putval(1, refr_num_of_sctn_grps_per_rack, r);
        }
    } else {
        for (int32_t r = RACKS; r > count; --r)
            if (Db_getval(refr_rack_exists, r))
                Gl_putval(0, refr_num_of_sctn_grps_per_rack, r);
    }
    return Web_put_outcome(0);
}

int32_t Put_circuit_count(FIELD_CTX* f)
{
    const int32_t sg = Group_at(f->index2, f->width);
    if (sg == 0)
        return Web_put_refused();
    return Web_put_outcome(Gl_putval(f->ival, rfct_num_of_circuits, sg));
}

int32_t Put_unloader_pct(FIELD_CTX* f)
{
    return Web_put_outcome(Gl_putval(f->ival, rfcp_unld_pct, Field_selection_dim(f, DK_SG), static_cast<int32_t>(f->index1),
                             static_cast<int32_t>(f->index2)));
}

int32_t Put_sctn_grp_row(FIELD_CTX* f)
{
    const int32_t rack = f->index2;
    const int32_t sg = Group_at(rack, f->width);
    if (sg == 0 || !f->selection)
        return Web_put_refused();
    (*f->selection)[DK_RK] = rack;
    (*f->selection)[DK_SG] = sg;
    const uint16_t keep = f->index2;
    f->index2 = f->width;
    const int32_t status = Put_field_value(f);
    f->index2 = keep;
    return status;
}

int32_t Put_fan_monitoring_row(FIELD_CTX* f)
{
    const int32_t rack = Field_selection_dim(f, DK_RK);
    if (f->ival == FANS_PAIRED && In(rack, 1, RACKS) && Db_getval(rfcd_air_paired_fans, rack) == 0)
        f->ival = FANS_NONE;
    const uint16_t keep = f->index2;
    f->index2 = 0;
    const int32_t status = Put_field_value(f);
    f->index2 = keep;
    return status;
}

int32_t Put_cond_target_mode(FIELD_CTX* f)
{
    const int32_t mode = f->ival == TARGET_RATE_OF_CHANGE ? MODE_RATE_OF_CHANGE : MODE_NEUTRAL_ZONE;
    return Web_put_outcome(Gl_putval(mode, rfcd_target_mode, Field_selection_dim(f, DK_RK)));
}

int32_t Put_leak_monitor(FIELD_CTX* f)
{
    const int32_t sg = Field_selection_dim(f, DK_SG), ct = Field_selection_dim(f, DK_CT);
    if (!In(sg, 1, dim_kind[DK_SG].count) || !In(ct, 1, dim_kind[DK_CT].count))
        return Web_put_refused();
    if (f->ival == Db_getval(rfct_leak_monitor, sg, ct))
        return Web_put_outcome(0);
    const int32_t status = Put_field_value(f);
    if (status != 0)
        return status;
    (*f->selection)[DK_LEAK] = f->ival;
    return Web_put_outcome(Gl_putval(0, rfct_leak_zone_monitor, sg, ct));
}

int32_t Put_leak_zone(FIELD_CTX* f)
{
    const int32_t sg = Field_selection_dim(f, DK_SG), ct = Field_selection_dim(f, DK_CT);
    if (!In(sg, 1, dim_kind[DK_SG].count) || !In(ct, 1, dim_kind[DK_CT].count))
        return Web_put_refused();
    const int32_t leak = Db_getval(rfct_leak_monitor, sg, ct);
    const bool enabled = In(leak, 1, dim_kind[DK_LEAK].count) && In(f->ival, 1, dim_kind[DK_ZONE].count) &&
                         Db_getval(glob_leak_monitor_zone, leak, f->ival) != 0;
    if (f->ival != 0 && !enabled)
        return Web_put_refused();
    return Put_field_value(f);
}

int32_t Put_leak_cutin_cutout(FIELD_CTX* f) { return Put_field_value(f); }
