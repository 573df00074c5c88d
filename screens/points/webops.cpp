// The web rows that choose the inputs of miscellaneous outputs, override points by hand, operate
// equipment and start or stop a manual defrost (the contract of web/engine/item_callbacks.h).
#include "screens/points/webputs.h"

#include "Mmi/fieldval.h"
#include "Mmi/phrases.h"
#include "db/changes/chg_cal.h"
#include "db/dbcalcorder.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "web/points/point_rows.h"
#include "web/engine/item_callbacks.h"
#include "host/host_install.h"
#include "format/point_formats.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int32_t POINT_LIST_MAX = 400;
constexpr int32_t TABLE_ANALOG = 0, TABLE_DIGITAL = 1;
constexpr int32_t DEPEND_ROW_BYTES = 28;
constexpr int32_t BPIDX_POINTS_PER_TABLE = DIM_SIZE_BPIDX;

constexpr int32_t OVERRIDE_AUTO = 0, OVERRIDE_MANUAL = 2;
// The choices of the override list AUTO_OR_MANUAL.
constexpr int32_t CHOICE_AUTO = 0, CHOICE_MANUAL_ON = 1, CHOICE_MANUAL_OFF = 2;

constexpr int32_t ZONE_AUTO_OFF = 0, ZONE_AUTO_ON = 1, ZONE_MANUAL_ON = 2, ZONE_MANUAL_OFF = 3, ZONE_LOCKED = 9;
constexpr int32_t ZONE_CHOICE_ON = 1, ZONE_CHOICE_LOCK = 3;



// Whether evaluated point `e` (a calculated point 0-95) is marked as computed from point `own` in
// dependency table `table`.
bool Depends_on(int32_t table, int32_t own, int32_t e)
{
    void* at = nullptr;
    if (own < 1 || own > BPIDX_POINTS_PER_TABLE ||
        Db_parm_info(DBI_STORAGE, cal_depend_per_bpidx, 0, &at, sizeof at) != 0 || !at)
        return false;
    const auto* row = static_cast<const uint8_t*>(at) +
                      (static_cast<size_t>(table) * BPIDX_POINTS_PER_TABLE + static_cast<size_t>(own - 1)) *
                          DEPEND_ROW_BYTES;
    return e >= 0 && e < DEPEND_ROW_BYTES * 8 && (row[e / 8] & (0x80u >> (e % 8))) != 0;
}

struct POINT_ROW {
    BDPT_KIND kind;  // point kind of the choices
    int32_t own;     // the output's own point, 0 none
    int32_t table;   // dependency table (value class) of the own point: 0 analog, 1 digital
};

int32_t Class_table(BDPT_KIND kind) { return kind == BDPT_KIND_SI || kind == BDPT_KIND_VO ? TABLE_ANALOG : TABLE_DIGITAL; }

// The kind, own point and dependency table of a control-point row, by its parameter.
bool Row_of(const FIELD_CTX* f, POINT_ROW* r)
{
    const int32_t ro = Field_selection_dim(f, DK_MISRO);
    const int32_t vo = Field_selection_dim(f, DK_MISVO);
    switch (f->pnum) {
    case mis_ro_oi_control_point:
        *r = {BDPT_KIND_OI, ro >= 1 ? Db_getval(mis_ro, ro) : 0, TABLE_DIGITAL};
        return ro >= 1;
    case mis_vo_si_control_point:
        *r = {BDPT_KIND_SI, vo >= 1 ? Db_getval(mis_vo, vo) : 0, TABLE_ANALOG};
        return vo >= 1;
    case mis_vo_digi_override_point:
        // The choices are digital points, the output's own point is analog: what is computed from
        // it is in the analog table, and no digital point is the output itself.
        *r = {vo >= 1 ? Bdpt_kind_from_number(Db_getval(mis_vo_digi_override_ntype, vo)) : BDPT_KIND_OI,
              vo >= 1 ? Db_getval(mis_vo, vo) : 0, TABLE_ANALOG};
        return vo >= 1;
    default:
        return false;
    }
}

// Marks in `out` (points 1-255) the I/O points of the row's kind that a miscellaneous output
// computed from the row's own point drives (the output's bit in the own point's dependency row):
// choosing one would close a loop.
void Mark_driven_from_own(const POINT_ROW& r, bool (&out)[BPIDX_POINTS_PER_TABLE + 1])
{
    if (r.own < 1)
        return;
    const bool relays = r.kind == BDPT_KIND_RO;
    if (!relays && r.kind != BDPT_KIND_VO)
        return;
    const int32_t count = relays ? MISC_RO_COUNT : MISC_VO_COUNT;
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t p = Db_getval(relays ? mis_ro : mis_vo, k);
        if (p >= 1 && p <= BPIDX_POINTS_PER_TABLE &&
            Depends_on(r.table, r.own, (relays ? CMOPT_RO_FIRST : CMOPT_VO_FIRST) + k - 1))
            out[p] = true;
    }
}

// A digital point put in auto, manual on or manual off; any other number is no choice of the
// list and is refused (a code past it would store a controller's own state, a lock or a shutdown).
// A point control shut down or locked takes no override, from whichever page: refused with the
// reason, nothing stored.
int32_t Digi_override(int32_t point, int32_t choice)
{
    if (point < 1 || point > BPIDX_POINTS_PER_TABLE || choice < CHOICE_AUTO || choice > CHOICE_MANUAL_OFF)
        return Web_put_refused();
    if (!Digi_override_allowed(point)) {
        item_put_msg_kind = MSG_KIND_PLAIN;
        return Web_put_refused();
    }
    if (choice == CHOICE_AUTO)
        return Web_put_outcome(Gl_putval(OVERRIDE_AUTO, digi_override_status, DB_IDX_POINT, point));
    Gl_putval(OVERRIDE_MANUAL, digi_override_status, DB_IDX_POINT, point);
    return Web_put_outcome(
        Gl_putval(choice == CHOICE_MANUAL_ON ? 1 : 0, digi_current_value, DB_IDX_POINT, point));
}
}  // namespace

int32_t Build_point_list(const FIELD_CTX* f, int16_t* list, int32_t size)
{
    POINT_ROW r{};
    if (!list || size < 1 || !Row_of(f, &r))
        return 0;
    int32_t n = 0;
    list[n++] = 0;
    uint8_t points[POINT_LIST_MAX + 1] = {};
    Bdpt_list_by_name(points, sizeof points, r.kind, nullptr, "");
    bool driven[BPIDX_POINTS_PER_TABLE + 1] = {};
    Mark_driven_from_own(r, driven);
    for (int32_t i = 0; i < points[0] && n < size; ++i) {
        const int32_t p = points[1 + i];
        if ((p != r.own || Class_table(r.kind) != r.table) && !driven[p])
            list[n++] = static_cast<int16_t>(p);
    }
    for (int32_t k = 1; k <= CAL_POINTS && n < size; ++k)
        if (pv::dbsy_cal_node_type(k - 1) == r.kind && !(r.own >= 1 && Depends_on(r.table, r.own, CMOPT_CAL_FIRST + k - 1)))
            list[n++] = static_cast<int16_t>(-k);
    return n;
}

int32_t Put_misc_control_point(FIELD_CTX* f)
{
    int16_t list[POINT_LIST_MAX];
    const int32_t n = Build_point_list(f, list, POINT_LIST_MAX);
    if (f->ival < 0 || f->ival >= n)
        return Web_put_refused();
    const int32_t instance = f->pnum == mis_ro_oi_control_point ? Field_selection_dim(f, DK_MISRO)
                                                                 : Field_selection_dim(f, DK_MISVO);
    return Web_put_outcome(Gl_putval(list[f->ival], f->pnum, instance));
}

int32_t Put_digi_override_point(FIELD_CTX* f) { return Digi_override(Field_selection_dim(f, DK_BPIDX), f->ival); }

int32_t Put_digi_manual_override(FIELD_CTX* f) { return Digi_override(f->index2, f->ival); }

int32_t Put_anlg_override_point(FIELD_CTX* f)
{
    const int32_t point = Field_selection_dim(f, DK_BPIDX);
    if (point < 1 || point > BPIDX_POINTS_PER_TABLE || f->ival < 0)
        return Web_put_refused();
    if (f->ival == CHOICE_AUTO)
        return Web_put_outcome(Gl_putval(OVERRIDE_AUTO, anlg_override_status, DB_IDX_POINT, point));
    Gl_putval(OVERRIDE_MANUAL, anlg_override_status, DB_IDX_POINT, point);
    Gl_putfval(0.0, anlg_raw_value, DB_IDX_POINT, point);
    return Web_put_outcome(Gl_putval(0, anlg_count, DB_IDX_POINT, point));
}

int32_t Put_lite_zone_override(FIELD_CTX* f)
{
    const int32_t zone = Field_selection_dim(f, DK_LZ);
    if (zone < 1 || f->ival < 0)
        return Web_put_refused();
    const int32_t state = Db_getval(lite_zone_status, zone);
    int32_t next = state;
    if (f->ival == 0)
        next = state == ZONE_MANUAL_ON ? ZONE_AUTO_OFF : state == ZONE_MANUAL_OFF ? ZONE_AUTO_ON : state;
    else
        next = f->ival == ZONE_CHOICE_ON ? ZONE_MANUAL_ON : f->ival == ZONE_CHOICE_LOCK ? ZONE_LOCKED : ZONE_MANUAL_OFF;
    return Web_put_outcome(Gl_putval(next, lite_zone_status, zone));
}

namespace {
constexpr int32_t CAL_UNITS_PRES_FIRST = 5, CAL_UNITS_PRES_LAST = 6, CAL_UNITS_TEMP_FIRST = 7, CAL_UNITS_TEMP_LAST = 8;
constexpr int32_t UNIT_PRES_FIRST = 1, UNIT_PRES_LAST = 2, UNIT_TEMP_FIRST = 3, UNIT_TEMP_LAST = 4;
constexpr int32_t ROW_PRESSURE = 17, ROW_TEMPERATURE = 18;
constexpr int32_t PRES_PSI = 1, TEMP_DEGF = 3;
}  // namespace

int32_t Put_misc_limit(FIELD_CTX* f)
{
    const int32_t vo = Field_selection_dim(f, DK_MISVO);
    const int32_t cp = vo >= 1 && f->index1 != 0 ? Db_getval(f->index1, vo) : 0;
    // Without a control point there is nothing the limit could apply to.
    if (vo < 1 || cp == 0 || cp < -CAL_POINTS || cp > BPIDX_POINTS_PER_TABLE ||
        !std::isfinite(static_cast<float>(f->fval)))
        return Web_put_refused();
    double value = f->fval;
    if (Db_getval(syst_mmiunits_pres) != PRES_PSI || Db_getval(syst_mmiunits_temp) != TEMP_DEGF) {
        int32_t row = 0;
        if (cp < 0) {
            const int32_t u = Db_getval(cal_formula_units, -cp);
            row = u >= CAL_UNITS_PRES_FIRST && u <= CAL_UNITS_PRES_LAST   ? ROW_PRESSURE
                  : u >= CAL_UNITS_TEMP_FIRST && u <= CAL_UNITS_TEMP_LAST ? ROW_TEMPERATURE
                                                                          : 0;
        } else {
            uint8_t unit_row = 0;
            const int32_t u = Db_get_units(&unit_row, anlg_current_value, DB_IDX_POINT, cp);
            row = u >= UNIT_PRES_FIRST && u <= UNIT_PRES_LAST   ? ROW_PRESSURE
                  : u >= UNIT_TEMP_FIRST && u <= UNIT_TEMP_LAST ? ROW_TEMPERATURE
                                                                : 0;
        }
        if (row != 0)
            value = Units_from_display_d(value, row);
    }
    return Web_put_outcome(Gl_putfval(value, f->pnum, vo));
}

namespace {
constexpr int32_t AO_PREDEFINED = 3;
constexpr double AO_PREDEF_SCALE = 10.0;

bool Point_ok(int32_t p) { return p >= 1 && p <= BPIDX_POINTS_PER_TABLE; }

// A row's value by its kind into `pnum` with the index arguments; floats in display units.
template <class... A>
int32_t Put_value_by_kind(const FIELD_CTX* f, int32_t pnum, A... idx)
{
    switch (f->value_kind & VK_KIND_MASK) {
    case VK_TEXT: return Web_put_outcome(Gl_puts(f->value_raw, pnum, idx...));
    case VK_INT: return Web_put_outcome(Gl_putval(f->ival, pnum, idx...));
    case VK_FLOAT:
        if (!std::isfinite(static_cast<float>(f->fval)))
            return Web_put_refused();
        return Web_put_outcome(Gl_putfval_display(f->fval, pnum, idx...));
    default: return Web_put_outcome(PUT_KIND_REFUSED);
    }
}

int32_t Anlg_override(const FIELD_CTX* f, int32_t point)
{
    if (!Point_ok(point) || f->ival < 0)
        return Web_put_refused();
    if (f->ival == CHOICE_AUTO)
        return Web_put_outcome(Gl_putval(OVERRIDE_AUTO, anlg_override_status, DB_IDX_POINT, point));
    Gl_putval(OVERRIDE_MANUAL, anlg_override_status, DB_IDX_POINT, point);
    Gl_putfval(0.0, anlg_raw_value, DB_IDX_POINT, point);
    return Web_put_outcome(Gl_putval(0, anlg_count, DB_IDX_POINT, point));
}
}  // namespace

int32_t Put_digi_override_row(FIELD_CTX* f)
{
    if (f->index1 == 0)
        return Web_put_refused();
    return Digi_override(Db_getval(f->index1, f->index2), f->ival);
}

int32_t Put_anlg_override(FIELD_CTX* f)
{
    const int32_t status = Anlg_override(f, f->index2);
    if (status == 0 && f->ival != CHOICE_AUTO) {
        std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(FPH_Enter_manual_value));
        item_put_msg_kind = MSG_KIND_PLAIN;
    }
    return status;
}

int32_t Put_anlg_value_point(FIELD_CTX* f)
{
    const int32_t point = Field_selection_dim(f, DK_BPIDX);
    if (!Point_ok(point) || !std::isfinite(static_cast<float>(f->fval)))
        return Web_put_refused();
    return Web_put_outcome(Gl_putfval_display(f->fval, anlg_current_value, DB_IDX_POINT, point));
}

int32_t Put_anlg_offset_point(FIELD_CTX* f)
{
    const int32_t point = Field_selection_dim(f, DK_BPIDX);
    if (!Point_ok(point) || !std::isfinite(static_cast<float>(f->fval)))
        return Web_put_refused();
    return Web_put_outcome(Gl_putfval_display(f->fval, anlg_calibration, DB_IDX_POINT, point));
}

// A sensor's reading in parts per million is shown in whole ppm, ten times its stored value (the
// offset and manual value rows show it so): a number typed there is brought back to the stored scale.
constexpr double PPM_SHOWN_PER_STORED = 10.0;

int32_t Put_point_float_field(FIELD_CTX* f)
{
    if (!Point_ok(f->index2) || !std::isfinite(static_cast<float>(f->fval)))
        return Web_put_refused();
    double value = f->fval;
    uint8_t row = 0;
    if ((f->pnum == anlg_current_value || f->pnum == anlg_calibration) &&
        Db_get_units(&row, anlg_current_value, DB_IDX_POINT, f->index2) == UNIT_PPM)
        value /= PPM_SHOWN_PER_STORED;
    return Web_put_outcome(Gl_putfval_display(value, f->pnum, DB_IDX_POINT, f->index2));
}

int32_t Put_point_field_by_kind(FIELD_CTX* f)
{
    const int32_t point = Field_selection_dim(f, DK_BPIDX);
    if (!Point_ok(point))
        return Web_put_refused();
    return Put_value_by_kind(f, f->pnum, DB_IDX_POINT, point);
}

int32_t Put_point_field_by_index(FIELD_CTX* f)
{
    const int32_t point = Field_selection_dim(f, DK_BPIDX);
    if (!Point_ok(point))
        return Web_put_refused();
    return Put_value_by_kind(f, f->pnum, point);
}

int32_t Put_ao_failsafe(FIELD_CTX* f)
{
    const int32_t point = Db_getval(list_bpindex, 1);
    if (!Point_ok(point))
        return Web_put_refused();
    if (f->pnum == anlg_ao_predef_value) {
        const double v = f->fval * AO_PREDEF_SCALE;
        if (Db_getval(anlg_ao_predef_type, DB_IDX_POINT, point) != AO_PREDEFINED || !std::isfinite(v) || v < 0 ||
            v > UINT16_MAX)
            return Web_put_refused();
        return Web_put_outcome(Gl_putval(static_cast<int32_t>(std::lround(v)), anlg_ao_predef_value, DB_IDX_POINT, point));
    }
    return Web_put_outcome(Gl_putval(f->ival, f->pnum, DB_IDX_POINT, point));
}

namespace {
constexpr int32_t UNIT_TYPE_TENTHS = 6;
constexpr int32_t UNIT_TYPE_PRES_FIRST = 1, UNIT_TYPE_PRES_LAST = 2, UNIT_TYPE_TEMP_FIRST = 3, UNIT_TYPE_TEMP_LAST = 4;
constexpr double TENTHS = 10.0;
}  // namespace

int32_t Put_converted_float(FIELD_CTX* f)
{
    if (!f->selection || f->index1 == 0)
        return Web_put_refused();
    // The unit type of the row: the parameter index1 names, at the row's element.
    const int32_t type = Db_getval(f->index1, DB_IDX_VECTOR_NTH, f->selection, f->index2);
    double value = f->fval;
    if (type == UNIT_TYPE_TENTHS) {
        value = f->ival / TENTHS;
    } else if (Db_getval(syst_mmiunits_pres) != PRES_PSI || Db_getval(syst_mmiunits_temp) != TEMP_DEGF) {
        if (type >= UNIT_TYPE_PRES_FIRST && type <= UNIT_TYPE_PRES_LAST)
            value = Units_from_display_d(value, ROW_PRESSURE);
        else if (type >= UNIT_TYPE_TEMP_FIRST && type <= UNIT_TYPE_TEMP_LAST)
            value = Units_from_display_d(value, ROW_TEMPERATURE);
    }
    if (!std::isfinite(static_cast<float>(value)))
        return Web_put_refused();
    return Web_put_outcome(Gl_putfval(value, f->pnum, DB_IDX_VECTOR_NTH, f->selection, f->index2));
}

// The points lists and override sections of the service tabs (built in web/) put and read
// through these.
extern "C" void Web_point_row_callbacks_install()
{
    Web_set_point_row_callbacks(WEB_POINT_ROW_CALLBACKS{Put_digi_manual_override, Put_anlg_override,
                                                        Put_point_float_field, Put_lite_zone_override,
                                                        Get_anlg_value_text, Get_anlg_calibration_text});
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/points/webops",
                                         Web_point_row_callbacks_install};
}  // namespace
