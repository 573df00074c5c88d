/*
 * Answers with a rack's condenser values and stores the settings a client sends, leaving ids, unit
 * conversion, error marks and audit lines to the shared form helpers. Both entry points resolve
 * the rack first and then use its 1-based number. Reading branches on the stored sensor, condenser
 * style and fan type, and returns 0 as soon as an element can't be added. Storing follows a fixed
 * order, because the fan count and sensor saved first decide which fan numbers, units and set
 * points the later items use. A refused item is marked and the next one still runs.
 */
#include "web/refr/condenser_form.h"

#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db_gen/param_values.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "mmi_gen/mmi_ids.h"
#include "web/common/object_texts.h"
#include "web/refr/forms.h"

#include <cstdio>

namespace {
constexpr int32_t FAN_TYPE_SINGLE = 0, FAN_TYPE_MULTI = 1;  // `FAN_TYPE_COND`; 2 two-speed
// `COND_CONTROL_SENSOR`: the drop-leg temperature controls in degrees, the average condensing
// temperature by the condensing limits, the others by pressure.
constexpr int32_t SENSOR_DROPLEG_TEMP = 0, SENSOR_DISCH_PRESS = 1, SENSOR_AVG_COND_TEMP = 3,
                  SENSOR_DROPLEG_PRESS = 4;
constexpr int32_t METHOD_CUT_IN_OUT = 1;          // `CONTROL_METHOD_CONDENSER`
// Control_elements shows modes other than this one with the neutral zone text.
constexpr int32_t TARGET_MODE_RATE = 3;           // `rfcd_target_mode` of the rate-of-change control
constexpr int32_t TARGET_NEUTRAL_ZONE = 1, TARGET_RATE_OF_CHANGE = 2;   // `TARGET_METHOD_COND_NO_INV`
// The read's "action_index" is the alarm's stored action itself.
constexpr int32_t COND_ACTION_PLUS = 0;

// The condenser's name, as every reply names it.
void Condenser_text(char* out, size_t size, int32_t rk) { Condenser_name_text(out, size, rk); }

// Holds the stored count to 0..REFR_COND_FANS, so loops and "num" checks built on it stay within
// the per-fan entries. A stored -2 gives 0 fans.
int32_t Fan_count(int32_t rk)
{
    const int32_t fans = Db_getval(rfcd_num_of_fans, rk);
    return fans < 0 ? 0 : fans > REFR_COND_FANS ? REFR_COND_FANS : fans;
}

// The fan stages and the target follow the control sensor: degrees on the drop leg, else pressure.
int32_t Stage_row(int32_t sensor) { return sensor == SENSOR_DROPLEG_TEMP ? RF_ROW_TEMP : RF_ROW_PRESSURE; }

// Adds one element with a "stage" child for each fan from 1 to Fan_count. With no fans the empty
// list element still goes out and the result is true. On false, what was added so far stays in the
// tree.
bool Stage_list(XML_NODE* method, const char* name, int32_t rk, int32_t pnum, int32_t row)
{
    XML_NODE* list = Xml_add_value_elem(method, {Xml_item_none(name)});
    if (!list)
        return false;
    const int32_t code = Refr_form_unit_code(row);
    for (int32_t fan = 1; fan <= Fan_count(rk); ++fan) {
        // The point is kept per rack and fan in stored units. The row has to match the parameter,
        // since it picks both the conversion here and the unit code written beside the value.
        const double value = Refr_form_to_request(Db_getfval(pnum, rk, fan), row);
        XML_NODE* stage = Xml_add_value_elem(list, {Xml_item_f1("stage", value)});
        if (!stage || !Xml_set_value_attr(stage, {Xml_item_int("num", fan), Xml_item_text("units", Unit_code_text(code)),
                                                  Xml_item_int("units_index", code)}))
            return false;
    }
    return true;
}

// Adds the sensor and control type, then one of three sets of elements: cut-in and cut-out lists,
// a single target, or the condensing limits. The sensor is looked at before the method, so the
// stored method plays no part when the limits are sent.
bool Control_elements(XML_NODE* root, int32_t rk)
{
    const int32_t sensor = Db_getval(rfcd_cntl_sensor_type, rk);
    const int32_t mode = Db_getval(rfcd_target_mode, rk);
    if (!Refr_form_add_choice(root, "control_sensor", LIS_COND_CONTROL_SENSOR, sensor, "index"))
        return false;
    // The text is one of two entries, while "index" carries the stored mode itself. Mode 3 gives
    // the text of entry 2 with index 3; mode 0 gives the text of entry 1 with index 0. That is why
    // the helper gets a null attribute name and the index is set separately.
    XML_NODE* type = Refr_form_add_choice(root, "control_type", LIS_TARGET_METHOD_COND_NO_INV,
                                          mode == TARGET_MODE_RATE ? TARGET_RATE_OF_CHANGE : TARGET_NEUTRAL_ZONE,
                                          nullptr);
    if (!type || !Xml_set_value_attr(type, {Xml_item_int("index", mode)}))
        return false;
    // Sensor values not listed here, among them the average condensing temperature, go on to the
    // limits below.
    if (sensor == SENSOR_DROPLEG_TEMP || sensor == SENSOR_DISCH_PRESS || sensor == SENSOR_DROPLEG_PRESS) {
        const int32_t method = Db_getval(rfcd_cntl_mthd, rk);
        XML_NODE* m = Refr_form_add_typed(root, "control_method", LIS_CONTROL_METHOD_CONDENSER, method, "type",
                                          "type_index");
        if (!m)
            return false;
        const bool dleg = sensor == SENSOR_DROPLEG_TEMP;
        const int32_t row = Stage_row(sensor);
        if (method == METHOD_CUT_IN_OUT)
            return Stage_list(m, "stage_cutin", rk, dleg ? rfcd_fan_ci_sp_dleg : rfcd_fan_ci_sp, row) &&
                   Stage_list(m, "stage_cutout", rk, dleg ? rfcd_fan_co_sp_dleg : rfcd_fan_co_sp, row);
        // The drop-leg pressure sensor shares the discharge pressure target; only the drop-leg
        // temperature has a target of its own. The stage lists above split the same way.
        return Refr_form_add_float(m, "target",
                                   Db_getfval(dleg ? rfcd_target_temp : rfcd_target_dsch_psi_sp, rk), row) != nullptr;
    }
    // The order of these calls is the order of the elements in the reply, and the first failure
    // skips the rest.
    return Refr_form_add_float(root, "min_cond", Db_getfval(rfcd_min_sat_temp_sp, rk), RF_ROW_TEMP) &&
           Refr_form_add_float(root, "max_cond", Db_getfval(rfcd_max_sat_temp_sp, rk), RF_ROW_TEMP) &&
           Refr_form_add_float(root, "cond_delta", Db_getfval(rfcd_design_temp_diffl_sp, rk), RF_ROW_TEMP_DIFF);
}

// The fan stages of one list ("stage_cutin" or "stage_cutout"): each "stage" element names its fan
// in "num", against the fan count and sensor type stored by this request's earlier items.
void Set_stages(REFR_FORM* f, XML_NODE* root, const char* list_name, uint32_t phrase, int32_t dleg_pnum,
                int32_t psi_pnum)
{
    XML_NODE* list = Xml_child(root, list_name);
    if (!list)
        return;
    // The form holds the rack 0-based, while the database counts racks from 1.
    const int32_t rk = f->r + 1;
    const int32_t sensor = Db_getval(rfcd_cntl_sensor_type, rk);
    const int32_t row = Stage_row(sensor);
    const int32_t fans = Fan_count(rk);
    // The phrase gets half the label's size, which leaves the other half for the blank and the fan
    // number.
    char word[XML_TEXT_SIZE / 2], label[XML_TEXT_SIZE], unit[XML_TEXT_SIZE];
    Refr_form_phrase(phrase, word, sizeof word);
    Refr_form_unit_class_text(Refr_form_unit_code(row), unit, sizeof unit);
    for (XML_NODE* stage = Xml_child(list, "stage"); stage; stage = stage->next) {
        int32_t fan = 0;
        // With three fans, a "num" of 4 is marked XE_BAD_ID and a missing one XE_NO_ID. Either way
        // the loop goes on, so one bad stage doesn't hold back the others.
        const XML_NUM num = Xml_attr_int(stage, "num", 1, fans, &fan);
        if (num != XML_NUM_OK) {
            Refr_form_mark(f, stage, num == XML_NUM_ABSENT ? XE_NO_ID : XE_BAD_ID);
            continue;
        }
        std::snprintf(label, sizeof label, "%s %d", word, static_cast<int>(fan));
        // The sensor picks the parameter and the row together. Changing one without the other
        // would store degrees as pressure or the reverse.
        Refr_form_put_float(f, stage, label, row, unit, sensor == SENSOR_DROPLEG_TEMP ? dleg_pnum : psi_pnum,
                            Db_args(rk, fan));
    }
}
}  // namespace

uint8_t Xml_read_condenser(XML_NODE* root, XML_ARG* args)
{
    REFR_FORM f;
    if (!Refr_form_ids(root, args, RF_LEVEL_RACK, &f))
        return 0;
    const int32_t rk = f.r + 1;
    char name[XML_TEXT_SIZE];
    Condenser_text(name, sizeof name, rk);
    Xml_text_to_utf8(name);
    if (!Xml_add_value_elem(root, {Xml_item_text("name", name)}))
        return 0;
    const int32_t sensor = Db_getval(rfcd_cntl_sensor_type, rk);
    if (sensor == SENSOR_AVG_COND_TEMP) {
        if (!Refr_form_add_float(root, "value", Db_getfval(rfcd_sat_cond_temp, rk), RF_ROW_TEMP))
            return 0;
    } else {
        // The rack's record holds a point number, not a pressure. Zero or less means there is no
        // point to read, and the reply then carries 0.0 converted to the request's unit.
        const int32_t point = Db_getval(rfcd_dsch_psi, rk);
        const float psi = point > 0 ? Db_getfval(anlg_current_value, DB_IDX_POINT, point) : 0.0f;
        if (!Refr_form_add_float(root, "value", psi, RF_ROW_PRESSURE))
            return 0;
    }
    const RFCD_COND_STYLE style = Db_getval_of<rfcd_cond_style>(rk);
    if (!Refr_form_add_choice(root, "cond_type", LIS_CONDENSER_TYPE, style, "index"))
        return 0;
    // Other condenser styles end here with a complete reply: no fans, control elements or alarms
    // follow.
    if (style != RFCD_COND_STYLE_AIR_COOLED)
        return 1;
    const int32_t fan_type = Db_getval(rfcd_fan_style, rk);
    XML_NODE* fans = Refr_form_add_typed(root, "fans", LIS_FAN_TYPE_COND, fan_type, "type", "type_index");
    if (!fans)
        return 0;
    // A two-speed fan (2) gets the "fans" element with its type but neither a count nor control
    // elements. The alarms below are still added.
    if (fan_type == FAN_TYPE_SINGLE || fan_type == FAN_TYPE_MULTI) {
        if (!Xml_set_value_attr(fans, {Xml_item_int("num_fans", Db_getval(rfcd_num_of_fans, rk))}) ||
            !Control_elements(root, rk))
            return 0;
    }
    // An alarm slot out of range counts as success and adds nothing, so a rack without these
    // alarms still gets its reply.
    return Refr_form_add_alarm(root, RF_ALARM_HIGH, Db_getval(almr_hi_dsch_psi, rk), RF_ROW_PRESSURE,
                               COND_ACTION_PLUS) &&
                   Refr_form_add_alarm(root, RF_ALARM_LOW, Db_getval(almr_lo_dsch_psi, rk), RF_ROW_PRESSURE,
                                       COND_ACTION_PLUS)
               ? 1
               : 0;
}

uint8_t Xml_set_condenser(XML_NODE* root, XML_ARG* args)
{
    // Admission comes first because it also sets xml_auth, which the audit line of each stored
    // item uses.
    if (!Refr_form_admit(root, args))
        return 0;
    REFR_FORM f;
    if (!Refr_form_ids(root, args, RF_LEVEL_RACK, &f))
        return 0;
    const int32_t rk = f.r + 1;
    Condenser_text(f.object, sizeof f.object, rk);
    const DB_ARGS at = Db_args(rk);
    char label[XML_TEXT_SIZE];

    // The fan count and the sensor must be stored before the stages. A request that raises the
    // count from 2 to 4 can then set stage 4 as well. Items absent from the request reach the
    // helper as null and are skipped.
    Refr_form_phrase(FPH_Number_of_fans___________, label, sizeof label);
    Refr_form_put_int(&f, Xml_child(root, "num_fans"), label, nullptr, rfcd_num_of_fans, at);
    Refr_form_phrase(FPH_Control_Sensor, label, sizeof label);
    Refr_form_put_int(&f, Xml_child(root, "control_sensor"), label, nullptr, rfcd_cntl_sensor_type, at);
    Refr_form_phrase(FPH_Control_method___________, label, sizeof label);
    Refr_form_put_int(&f, Xml_child(root, "control_method"), label, nullptr, rfcd_cntl_mthd, at);

    Set_stages(&f, root, "stage_cutin", FPH_Cutin, rfcd_fan_ci_sp_dleg, rfcd_fan_ci_sp);
    Set_stages(&f, root, "stage_cutout", FPH_Cutout, rfcd_fan_co_sp_dleg, rfcd_fan_co_sp);

    // The target and the condensing limits are stored whatever the condenser's configuration.
    const int32_t sensor = Db_getval(rfcd_cntl_sensor_type, rk);
    // The sensor is read back from the database, not taken from the request, so a missing or
    // refused sensor item leaves the stored one deciding the target's unit and parameter.
    const int32_t row = Stage_row(sensor);
    char unit[XML_TEXT_SIZE], temp[XML_TEXT_SIZE], diff[XML_TEXT_SIZE], psi[XML_TEXT_SIZE];
    Refr_form_unit_class_text(Refr_form_unit_code(row), unit, sizeof unit);
    Refr_form_unit_class_text(Refr_form_unit_code(RF_ROW_TEMP), temp, sizeof temp);
    Refr_form_unit_class_text(Refr_form_unit_code(RF_ROW_TEMP_DIFF), diff, sizeof diff);
    // Despite its name this holds the text of the pressure unit the request uses, which can be
    // bar.
    Refr_form_units_list_text(Refr_form_unit_code(RF_ROW_PRESSURE), psi, sizeof psi);
    Refr_form_phrase(FPH_Target, label, sizeof label);
    Refr_form_put_float(&f, Xml_child(root, "target"), label, row, unit,
                        sensor == SENSOR_DROPLEG_TEMP ? rfcd_target_temp : rfcd_target_dsch_psi_sp, at);
    Refr_form_phrase(FPH_Min_cond_T, label, sizeof label);
    Refr_form_put_float(&f, Xml_child(root, "min_cond"), label, RF_ROW_TEMP, temp, rfcd_min_sat_temp_sp, at);
    Refr_form_phrase(FPH_Max_cond_T, label, sizeof label);
    Refr_form_put_float(&f, Xml_child(root, "max_cond"), label, RF_ROW_TEMP, temp, rfcd_max_sat_temp_sp, at);
    Refr_form_phrase(FPH_Condenser_Delta_T, label, sizeof label);
    Refr_form_put_float(&f, Xml_child(root, "cond_delta"), label, RF_ROW_TEMP_DIFF, diff, rfcd_design_temp_diffl_sp,
                        at);

    Refr_form_phrase(FPH_High_Pressure, label, sizeof label);
    // The rack's record gives the alarm's slot, and the helper marks the alarm's elements when
    // that slot is out of range.
    Refr_form_set_alarm(&f, root, RF_ALARM_HIGH, Db_getval(almr_hi_dsch_psi, rk), label, RF_ROW_PRESSURE, psi);
    Refr_form_phrase(FPH_Low_Pressure, label, sizeof label);
    Refr_form_set_alarm(&f, root, RF_ALARM_LOW, Db_getval(almr_lo_dsch_psi, rk), label, RF_ROW_PRESSURE, psi);
    // Refused items don't change this result; their outcome is in the marks. It turns 0 when a
    // mark itself couldn't be written.
    return f.failed ? 0 : 1;
}
