/*
 * Answers yes-or-no questions about the condenser of the rack selected in cur_dim. Each answer is
 * read again through Rack, so it follows the selection and nothing is cached here. The fan and
 * control conditions test the style first, so a rack with style 0 gives 0 whatever fan style or
 * method is stored.
 */
#include "screens/cond_condenser.h"

#include "Mmi/fieldval.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"

namespace {

constexpr int32_t STYLE_AIR = 1, STYLE_EVAPORATIVE = 2, STYLE_WATER = 3;
constexpr int32_t FAN_STYLE_MULTI = 1;
constexpr int32_t METHOD_CUTIN_CUTOUT = 1, METHOD_TARGET = 2;

int32_t Rack(int32_t pnum) { return Db_getval(pnum, DB_IDX_VECTOR, cur_dim); }
int32_t Style() { return Rack(rfcd_cond_style); }

}  // namespace

uint8_t Condenser_air_cooled() { return Style() == STYLE_AIR; }
uint8_t Condenser_evaporative() { return Style() == STYLE_EVAPORATIVE; }
uint8_t Condenser_water_cooled() { return Style() == STYLE_WATER; }
uint8_t Condenser_not_none() { return Style() != 0; }
uint8_t Condenser_but_not_WC() { return Condenser_not_none() && !Condenser_water_cooled(); }
uint8_t Cond_multi_fan() { return Condenser_but_not_WC() && Rack(rfcd_fan_style) == FAN_STYLE_MULTI; }
// Style 3 with method 1 gives 1 here, unlike Ctrl_method_target, which excludes water-cooled
// condensers.
uint8_t Ctrl_method_cutin_cutout() { return Condenser_not_none() && Rack(rfcd_cntl_mthd) == METHOD_CUTIN_CUTOUT; }
uint8_t Ctrl_method_target() { return Condenser_but_not_WC() && Rack(rfcd_cntl_mthd) == METHOD_TARGET; }
uint8_t Dump_on_schedule() { return Rack(rfcd_evap_dump_vlv_sched_enabl) != 0; }
