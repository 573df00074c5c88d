// The item conditions of the I/O point pages that the notation does not write: the alarm rows of
// a point (its alarm slots and their configuration), the overrides read through a point
// parameter, and the analog-output fail-safe rows.
#include <cstdint>

#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "screens/common/condforms.h"
#include "screens/common/itemforms.h"
#include "screens_gen/item_members.h"

namespace {

// Miscellaneous-point families (NTYPE, the I/O kinds): OI and RO are digital, SI and VO analog.
constexpr int32_t NO_ALARM = 0xFFFF;            // an alarm slot without an alarm
constexpr int32_t ENABLE_WITHOUT_ACTION = 1;    // acfg_enable that has no action row
constexpr int32_t OVERRIDE_ON = 2;              // anlg_override_status of an overridden point
constexpr int32_t FAILSAFE_PREDEFINED_VALUE = 3;   // anlg_ao_predef_type with a value row
constexpr BDPT_KIND RCO_OUTPUTS = BDPT_KIND_VO;   // the device-point range of an RCO module's outputs
constexpr int32_t FIRST_LISTED = 1;

bool Digital(BDPT_KIND ntype) { return ntype == BDPT_KIND_OI || ntype == BDPT_KIND_RO; }

// The point's alarm count by family, 0 for a point or family without alarms.
int32_t Alarm_count(BDPT_KIND ntype, int32_t p)
{
    if (ntype > BDPT_KIND_VO)
        return 0;
    const int kind = Digital(ntype) ? DK_DIGI : DK_ANLG;
    if (!Cf_in(p, Cf_count(kind)))
        return 0;
    return Digital(ntype) ? pv::digi_alarm_count(p - 1) : pv::anlg_alarm_count(p - 1);
}

bool Slot_row(BDPT_KIND ntype, int32_t p, int32_t slot)
{
    return p != 0 && ntype <= BDPT_KIND_VO && Alarm_count(ntype, p) >= slot;
}

// The configuration index (0-based) of alarm `slot` of point p, -1 for none: no such slot or
// point, the no-alarm mark, or an index past the configuration table.
int32_t Alarm_config(BDPT_KIND ntype, int32_t p, int32_t slot)
{
    if (ntype > BDPT_KIND_VO || p == 0)
        return -1;
    const int kind = Digital(ntype) ? DK_DIGI : DK_ANLG;
    if (!Cf_in(p, Cf_count(kind)) || !Cf_in(slot, Cf_count(DK_DIGIA)))
        return -1;
    const int32_t e = Digital(ntype) ? pv::almm_digi_alarm_index(p - 1, slot - 1)
                                     : pv::almm_anlg_alarm_index(p - 1, slot - 1);
    if (e == NO_ALARM || !Cf_in(e + 1, Cf_count(DK_ACIDX)))
        return -1;
    return e;
}

// The configuration rows of an alarm: it exists, its slot row shows and it is enabled; the action
// row not for an alarm enabled without actions.
bool Configured(const FIELD_CTX* f, BDPT_KIND ntype, int32_t p)
{
    const int32_t e = Alarm_config(ntype, p, It_index2(f));
    if (e < 0)
        return false;
    const int32_t enable = pv::acfg_enable(e);
    if (f->pnum == list_action && enable == ENABLE_WITHOUT_ACTION)
        return false;
    return Slot_row(ntype, p, It_index2(f)) && enable != 0;
}

bool Cycles(const FIELD_CTX* f, BDPT_KIND ntype, int32_t p)
{
    if (!Configured(f, ntype, p))
        return false;
    const ALARM_DEF* def = Alarm_def(Alarm_slot_def(Alarm_config(ntype, p, It_index2(f))));
    return def && def->mode == ALARM_MODE_COUNTING;
}

// The family the row's NTYPE selection names (its index is the kind's number).
BDPT_KIND Ntype(const FIELD_CTX* f) { return Bdpt_kind_from_number(It_dim(f, DK_NTYPE)); }
int32_t Misc_point(FIELD_CTX* f) { return Item_misc_point_bdpt_index(f); }
int32_t Board_point(const FIELD_CTX* f) { return It_dim(f, DK_BPIDX) & 0xFF; }

// The analog point in the first place of the page's point list, 0 for none.
int32_t Listed_point() { return pv::list_bpindex(FIRST_LISTED - 1); }

// The listed point is an output of an RCO module (its fail-safe set-up applies).
bool Rco_output(int32_t point)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_VO, point);
    return rec.kind == BDPT_KIND_RCO && rec.channel >= min_devpt[RCO_OUTPUTS] && rec.channel <= max_devpt[RCO_OUTPUTS];
}

int32_t Override_status_through_parm(FIELD_CTX* f)
{
    return Db_getval(anlg_override_status, It_index1(f), DB_IDX_VECTOR, It_vector(f));
}

}  // namespace

uint8_t Item_point_alarm_slot(FIELD_CTX* f) { return Slot_row(Ntype(f), Misc_point(f), It_index2(f)) ? 1 : 0; }
uint8_t Item_point_alarm_configured(FIELD_CTX* f) { return Configured(f, Ntype(f), Misc_point(f)) ? 1 : 0; }
uint8_t Item_point_alarm_cycles(FIELD_CTX* f) { return Cycles(f, Ntype(f), Misc_point(f)) ? 1 : 0; }
uint8_t Item_bp_alarm_slot(FIELD_CTX* f) { return Slot_row(Ntype(f), Board_point(f), It_index2(f)) ? 1 : 0; }
uint8_t Item_bp_alarm_configured(FIELD_CTX* f) { return Configured(f, Ntype(f), Board_point(f)) ? 1 : 0; }
uint8_t Item_bp_alarm_cycles(FIELD_CTX* f) { return Cycles(f, Ntype(f), Board_point(f)) ? 1 : 0; }

uint8_t Item_anlg_override_on(FIELD_CTX* f) { return Override_status_through_parm(f) == OVERRIDE_ON ? 1 : 0; }
uint8_t Item_anlg_override_off(FIELD_CTX* f) { return Override_status_through_parm(f) != OVERRIDE_ON ? 1 : 0; }

uint8_t Item_ao_failsafe_setup(FIELD_CTX* f)
{
    const int32_t point = Listed_point();
    if (!Rco_output(point))
        return 0;
    return Cf_low(Item_ao_is_type_94(f)) ? 0 : 1;
}

uint8_t Item_ao_failsafe_value(FIELD_CTX* f)
{
    const int32_t point = Listed_point();
    if (!Rco_output(point) || Cf_low(Item_ao_is_type_94(f)) || !Cf_in(point, Cf_count(DK_ANLG)))
        return 0;
    return pv::anlg_ao_predef_type(point - 1) == FAILSAFE_PREDEFINED_VALUE ? 1 : 0;
}
