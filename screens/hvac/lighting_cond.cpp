// The hand-written condition members of the lighting, override and holiday screens (the rows of
// screens/hvac/lighting.cond.txt marked hand) and the zone's fail-safe flag.
#include "screens/hvac/lighting_cond.h"

#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t ZONE_RELAYS = 1;           // lite_zone_type: a zone switched by relays
constexpr int64_t HOLIDAYS_PER_PAGE = 2;
constexpr int64_t SCHEDULES_PER_PAGE_STEP = 2;

// A stored zone setting at the current zone; the default without one.
int64_t Zone_stored(int32_t pnum, uint8_t& (*element)(int32_t))
{
    const int32_t lz = Cf_cur(DK_LZ);
    return Cf_in(lz, Cf_count(DK_LZ)) ? element(lz - 1) : Cf_stored_default(pnum);
}

bool Relay_zone() { return Cf_sel(lite_zone_type) == ZONE_RELAYS; }

// A field labelled for relays shows the control-point wording in a zone of another type.
void Relabel_for_points(MMI_ID relay_phrase, MMI_ID point_phrase)
{
    if (Cf_phrase() == relay_phrase && !Relay_zone())
        Cf_relabel(point_phrase);
}

}  // namespace

uint8_t Lite_zone_failsafe() { return Zone_stored(lite_failsafe_enable, pv::lite_failsafe_enable) != 0 ? 1 : 0; }

uint8_t Lite_zone_type()
{
    if (!Relay_zone()) {
        if (Cf_screen(SCN_03_0305))
            Cf_relabel(FPH_Num_of_control_points____);
        else if (Cf_screen(SCN_03_0102))
            Cf_relabel(FPH_Control_Points);
    }
    return 1;
}

uint8_t Number_of_relays()
{
    Relabel_for_points(FPH_Always_keep_1_relay_on___, FPH_Always_keep_1_point_on___);
    return Cf_sel(lite_num_of_relays) >= Cf_row() ? 1 : 0;
}

uint8_t Lite_no_auto_rotate()
{
    Relabel_for_points(FPH_Select_relay_to_keep_on__, FPH_Select_point_to_keep_on__);
    return Cf_sel(lite_num_of_relays) >= 1 && Zone_stored(lite_keep_a_relay_on, pv::lite_keep_a_relay_on) != 0 &&
                   Zone_stored(lite_auto_rotate, pv::lite_auto_rotate) == 0
               ? 1
               : 0;
}

uint8_t Lite_need_any_sched_type()
{
    return Lite_zone_failsafe() || Dimmer_use_NSB() ||
                   Zone_stored(lite_num_of_scheds, pv::lite_num_of_scheds) != 0
               ? 1
               : 0;
}

uint8_t Show_more_lite_scheds()
{
    const int64_t schedules = Cf_sel(lite_num_of_scheds);
    const int64_t before = SCHEDULES_PER_PAGE_STEP * (Cf_page() - page_offset);
    return (Dimmer_use_NSB() ? before <= schedules : before < schedules) ? 1 : 0;
}

uint8_t No_lite_but_dimr_NSB_sched()
{
    const int64_t schedules = Cf_sel(lite_num_of_scheds);
    const int64_t pidx = Cf_pidx();
    return Dimmer_use_NSB() && Cf_row() + pidx * Cf_fpp() == schedules + 1 ? 1 : 0;
}

uint8_t Out_failsafe_and_no_more_scheds() { return Lite_zone_failsafe() && !This_lite_sched_exists() ? 1 : 0; }

uint8_t Holidays_in_next_page()
{
    const int64_t holiday = Cf_row() + Cf_pidx() * HOLIDAYS_PER_PAGE;
    // Beyond the last holiday, or before the first (no field), the list has nothing more.
    if (!Cf_in(holiday, Cf_count(DK_HD))) {
        Cond_end_paging();
        return 0;
    }
    const int32_t configured = Cf_at(syst_hol_config, holiday);
    if (configured == 0)
        Cond_end_paging();
    return Cf_low(configured) ? 1 : 0;
}
