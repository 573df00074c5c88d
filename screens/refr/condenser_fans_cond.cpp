// The hand-written condition members of the condenser, ramdisk, exhaust-fan and language rows:
// the rows of screens/refr/condenser_fans.cond.txt marked hand.
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/lang.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {
constexpr int32_t FAN_STYLE_MULTI = 1;   // rfcd_fan_style
constexpr int32_t INTERLOCK_FANS_MORE_THAN = 2;
}  // namespace

uint8_t Enable_first_stage_fan_interlock()
{
    if (!Condenser_not_none())
        return 0;
    const int32_t rotate = Cf_sel(rfcd_auto_rotate);
    return Db_getval_of<rfcd_cond_style>(DB_IDX_VECTOR, cur_dim) == RFCD_COND_STYLE_AIR_COOLED && Cf_sel(rfcd_fan_style) == FAN_STYLE_MULTI &&
                   Cf_sel(rfcd_num_of_fans) > INTERLOCK_FANS_MORE_THAN && Cf_sel(rfcd_air_paired_fans) == 0 &&
                   Cf_sel(rfcd_inv_cntl_type) == 0 && rotate == 0
               ? 1
               : 0;
}

namespace {
// The screens whose presence on the stack the exhaust-fan and meter members ask for.
constexpr MMI_ID SCREEN_METER_CONFIG = SCN_12_0502;
constexpr MMI_ID SCREEN_EXHAUST_FAN_MENU = SCN_01_1309, SCREEN_EXHAUST_FAN_SERVICE = SCN_01_1308;
// The ramdisk is getting full below ten percent free.
constexpr int32_t RAMDISK_TOTAL_WORD = 8, RAMDISK_FREE_WORD = 9;
constexpr double RAMDISK_FULL_BELOW_PCT = 10.0;
constexpr uint8_t LANG_ENABLED_FLAG = 1;
}  // namespace

uint8_t Is_Meter_Copy() { return Screen_on_stack(SCREEN_METER_CONFIG) ? 1 : 0; }
uint8_t Isnt_Meter_Copy() { return Screen_on_stack(SCREEN_METER_CONFIG) ? 0 : 1; }

uint8_t Ramdisk_getting_full()
{
    const int32_t total = Cf_at(syst_817_hardware_info, RAMDISK_TOTAL_WORD);
    if (total == 0)
        return 0;
    const double free_pct = Cf_at(syst_817_hardware_info, RAMDISK_FREE_WORD) * 100.0 / total;
    return free_pct < RAMDISK_FULL_BELOW_PCT ? 1 : 0;
}

uint8_t Have_exhaust_fan()
{
    return Screen_on_stack(SCREEN_EXHAUST_FAN_MENU) || Screen_on_stack(SCREEN_EXHAUST_FAN_SERVICE) ? 0 : 1;
}

uint8_t Exhaust_fan_by_average()
{
    const int32_t sensors = Cf_sel(rffn_exh_rm_sensors);
    if (Cf_screen(SCN_01_1301)) {
        if (sensors != 0) {
            Cf_next_page(SCN_01_1304);
            return 1;
        }
        Cond_end_paging();
        return 0;
    }
    if (Cf_screen(SCN_01_1304)) {
        Cond_end_paging();
        return 0;
    }
    return sensors != 0 ? 1 : 0;
}

uint8_t Lang_enabled()
{
    // The row's language among the enabled ones, one position lower for a field without a
    // parameter below the first row; row 0 names none.
    const int64_t row = Cf_row();
    if (row < 1)
        return 0;
    int64_t n = row - 1;
    if ((!global_v_fld || global_v_fld->pnum == 0) && row > 1)
        --n;
    uint8_t flags[LANG_COUNT];
    for (int32_t k = 0; k < LANG_COUNT; ++k)
        flags[k] = pv::syst_lang_enabl(k);
    return Nth_lang_by_flag(static_cast<int32_t>(n), flags, LANG_ENABLED_FLAG, LANG_NONE) < LANG_COUNT ? 1 : 0;
}
