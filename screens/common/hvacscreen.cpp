/*
 * Picks the screen to open for the HVAC unit selected in cur_dim. The control method read for that
 * unit chooses a family of screens, and condition members then narrow it to one, the first that
 * holds winning. The result goes into the caller's variable, which keeps its old value when no
 * case applies, so the caller has to load it beforehand. cur_dim must select the unit before
 * either function is called.
 */
#include "screens/common/hvacscreen.h"

#include "Mmi/fieldval.h"
#include "db/dbget.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "screens_gen/cond_members.h"

namespace {

// Screens named by their id (their titles in comments).
constexpr MMI_ID SCREEN_CARRIER_STATUS_MENU = 7011;     // "HVAC Carrier Status Menu"
constexpr MMI_ID SCREEN_CARRIER_OVERVIEW = 7012;        // "Carrier Overview Status"
constexpr MMI_ID SCREEN_DEVUZ_OVERVIEW = 7009;          // "Overview Status"
constexpr MMI_ID SCREEN_DEVUZ_MENU = SCN_02_1220;       // "HVAC Menu #3"
constexpr MMI_ID SCREEN_MUNTERS_STATUS_1 = 6974;        // "Munters HVAC Status - Page 1"
constexpr MMI_ID SCREEN_LENNOX_STATUS = 6975;           // "Lennox HVAC Status"
constexpr MMI_ID SCREEN_CARRIER_STATUS = 6983;          // "Carrier HVAC Status"
constexpr MMI_ID SCREEN_DISTECH_STATUS_1 = 6971;        // "Distech HVAC Status - Page 1"
constexpr MMI_ID SCREEN_GENERIC_STATUS_2 = 6972;        // "Generic HVAC Status - Page 2"
constexpr MMI_ID SCREEN_MUNTERS_CFG = 6977;             // "Munters HVAC Cfg"
constexpr MMI_ID SCREEN_LENNOX_CFG = 6978;              // "Lennox HVAC Cfg"
constexpr MMI_ID SCREEN_CARRIER_CFG = 6981;             // "Carrier HVAC Cfg"
constexpr MMI_ID SCREEN_GENERIC_GROUP = SCN_02_1061;    // "Hvac Generic Group"

int32_t Unit(int32_t pnum) { return Db_getval(pnum, DB_IDX_VECTOR, cur_dim); }

}  // namespace

void Hvac_status_screen_for_unit(MMI_ID* screen, bool overview)
{
    switch (Db_getval_of<hvac_cntl_mthd>(DB_IDX_VECTOR, cur_dim)) {
    case HVAC_CNTL_MTHD_AHU:
    case HVAC_CNTL_MTHD_RTU:
        // Cooling stages win over heating, so a unit with both gets SCN_02_0101. Without cooling
        // or auxiliary heating, an hvht_num_of_htrm_stages of 0 leaves the choice to
        // dehumidification, and only then does the desiccant wheel matter; a value of 2 ends at
        // SCN_02_0204.
        if (Number_of_cooling_stages_not_zero())
            *screen = SCN_02_0101;
        else if (Have_aux_heating())
            *screen = SCN_02_0201;
        else if (Unit(hvht_num_of_htrm_stages) <= 0)
            *screen = !Use_dehumidification() ? SCN_02_0401
                      : Use_desiccant_wheel() ? SCN_02_0311
                                              : SCN_02_0301;
        else
            *screen = SCN_02_0204;
        break;
    case HVAC_CNTL_MTHD_RTC:
        *screen = Number_of_cooling_stages_not_zero() || RTC_uses_anlg_temp_cntl() ? SCN_02_0131
                  : Have_any_heating()                                           ? SCN_02_0231
                  : Use_dehumidification()                                       ? SCN_02_0331
                  : Use_damper()                                                 ? SCN_02_0304
                                                                                 : SCN_02_0303;
        break;
    // The fan count is looked at last: it matters only for a unit without cooling, heating and
    // dehumidification.
    case HVAC_CNTL_MTHD_RI4:
        *screen = Number_of_cooling_stages_not_zero() ? SCN_02_0101
                  : Have_any_heating()                ? SCN_02_0706
                  : Use_dehumidification()            ? SCN_02_0707
                  : Unit(hvac_num_cond_fans) != 0     ? SCN_02_0703
                                                      : SCN_02_0401;
        break;
    case HVAC_CNTL_MTHD_CT_DASH_65:
    case HVAC_CNTL_MTHD_CT_DASH_1024:
        *screen = overview ? SCREEN_DEVUZ_OVERVIEW : SCREEN_DEVUZ_MENU;
        break;
    case HVAC_CNTL_MTHD_CARRIER:
        *screen = overview ? SCREEN_CARRIER_OVERVIEW : SCREEN_CARRIER_STATUS_MENU;
        break;
    case HVAC_CNTL_MTHD_GENERIC:
        // The slot is set before the device tests, and it stays set in cur_dim after the return,
        // so a later Hvac_cfg_screen_for_unit finds one chosen.
        if (cur_dim[DK_DFILE] == 0)
            cur_dim[DK_DFILE] = 1;
        *screen = Munters_device()     ? SCREEN_MUNTERS_STATUS_1
                  : Lennox_device()     ? SCREEN_LENNOX_STATUS
                  : CarrierUPC_device() ? SCREEN_CARRIER_STATUS
                  : Distech_device()    ? SCREEN_DISTECH_STATUS_1
                                        : SCREEN_GENERIC_STATUS_2;
        break;
    default:
        break;
    }
}

void Hvac_cfg_screen_for_unit(MMI_ID* screen)
{
    // No slot is chosen here: with DFILE at 0 the caller's screen stays, where the status function
    // would have put 1. A Distech device has no test of its own and ends at the generic group.
    if (Db_getval_of<hvac_cntl_mthd>(DB_IDX_VECTOR, cur_dim) != HVAC_CNTL_MTHD_GENERIC || cur_dim[DK_DFILE] == 0)
        return;
    *screen = Munters_device()     ? SCREEN_MUNTERS_CFG
              : Lennox_device()     ? SCREEN_LENNOX_CFG
              : CarrierUPC_device() ? SCREEN_CARRIER_CFG
                                    : SCREEN_GENERIC_GROUP;
}
