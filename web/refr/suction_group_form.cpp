/*
 * Answers the read and the set request of one suction group's set-up. Both handlers resolve the
 * rack and group first, then index the database with sg, the unit-wide group number counted from
 * 1. The read chains its element builders so that the first one that cannot add its element ends
 * the request with 0. The set checks the user before the ids, then runs its items one after
 * another, and an item that is refused does not stop the next. One label buffer serves them all,
 * so its text must be filled just ahead of the call that audits with it.
 */
#include "web/refr/suction_group_form.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "mmi_gen/mmi_ids.h"
#include "web/common/object_texts.h"
#include "web/refr/forms.h"

#include <cstdio>

namespace {
// Suction control (`ADAPTIVE_SUCTION`): which floating values each type uses.
constexpr int32_t FLOAT_NONE = 0, FLOAT_LAST = 4;
constexpr int32_t FLOAT_SENSOR = 3, FLOAT_DYNAMIC = 4;
constexpr int32_t SCHEDULE_LAST = 1;     // `DISABLED_ENABLED`
constexpr int32_t UNIT_MINUTES = 17;
constexpr int32_t ENTRY_MINUTES = 1;     // `SEC_MIN_HOUR`
// The read's "action_index" counts the alarm's action from 1.
constexpr int32_t SG_ACTION_PLUS = 1;

// False only when an element could not be added; a group without a sensor still counts as success.
bool Name_elements(XML_NODE* root, const REFR_FORM& f)
{
    // f.g counts from 0 and the database from 1: group 0 is index 1.
    const int32_t sg = f.g + 1;
    char name[XML_TEXT_SIZE];
    Suction_group_label_text(name, sizeof name, f.r + 1, sg);
    // Converts the label in place, so it has to run before the element takes the text.
    Xml_text_to_utf8(name);
    if (!Xml_add_value_elem(root, {Xml_item_text("name", name)}))
        return false;
    // A point slot without an address is no sensor: it has no address to show.
    BDPT_REC rec{};
    if (Db_getbp(&rec, rfsg_sctn_psi, sg) == DB_AOK && rec.point != 0 && rec.addr != 0) {
        Bdpt_to_text(&rec);
        if (!Xml_add_value_elem(root, {Xml_item_text("addr", rec.text)}))
            return false;
    }
    const int32_t point = Db_getval(rfsg_sctn_psi, sg);
    // Without a point the stored pressure is taken as 0.0, so "value" is present in the reply even
    // when "addr" is not.
    const float psi = point > 0 ? Db_getfval(anlg_current_value, DB_IDX_POINT, point) : 0.0f;
    return Refr_form_add_float(root, "value", psi, RF_ROW_PRESSURE) != nullptr;
}

bool Suction_control_element(XML_NODE* root, int32_t sg)
{
    const int32_t type = Db_getval(rfsg_float_on_type, sg);
    XML_NODE* x = Refr_form_add_typed(root, "suction_control", LIS_ADAPTIVE_SUCTION, type, "type", "type_id");
    if (!x)
        return false;
    // Type 0, or a number outside the list, shows the type alone, without floating values.
    if (type <= FLOAT_NONE || type > FLOAT_LAST)
        return true;
    // Types 1 and 2 show temperatures and delay, type 3 only the temperatures, type 4 only the
    // delay. The maximum float is shown for all four.
    const bool temps = type != FLOAT_DYNAMIC, delay = type != FLOAT_SENSOR;
    if (temps && (!Refr_form_add_float(x, "temp_target", Db_getfval(rfsg_temp_target, sg), RF_ROW_TEMP) ||
                  !Refr_form_add_float(x, "temp_range", Db_getfval(rfsg_temp_range, sg), RF_ROW_TEMP_DIFF)))
        return false;
    if (!Refr_form_add_float(x, "max_pressure_float", Db_getfval(rfsg_max_psi_variance, sg), RF_ROW_PRESSURE))
        return false;
    if (!delay)
        return true;
    XML_NODE* d = Xml_add_value_elem(x, {Xml_item_int("post_defrost_delay", Db_getval(rfsg_post_defrost_delay, sg))});
    // The delay is a count of minutes in every unit system, so its unit is fixed here and not
    // taken from the request.
    return d && Xml_set_value_attr(d, {Xml_item_text("units", "min"), Xml_item_int("units_index", UNIT_MINUTES)});
}
}  // namespace

uint8_t Xml_read_suction_group(XML_NODE* root, XML_ARG* args)
{
    REFR_FORM f;
    if (!Refr_form_ids(root, args, RF_LEVEL_GROUP, &f))
        return 0;
    const int32_t sg = f.g + 1;
    // The order of the terms is the order of the elements in the reply. An alarm without a slot
    // adds nothing and still counts as success.
    const bool ok =
        Name_elements(root, f) &&
        Xml_add_value_elem(root, {Xml_item_int("num_circuits", Db_getval(rfct_num_of_circuits, sg))}) &&
        Refr_form_add_float(root, "suction_target", Db_getfval(rfsg_target_psi, sg), RF_ROW_PRESSURE) &&
        Refr_form_add_float(root, "suction_cutout", Db_getfval(rfsg_psi_target_co_sp, sg), RF_ROW_PRESSURE) &&
        Suction_control_element(root, sg) &&
        Xml_add_value_elem(root, {Xml_item_int("auto_schedule", Db_getval(rfct_defr_auto_sched_enable, sg))}) &&
        Refr_form_add_alarm(root, RF_ALARM_HIGH, Db_getval(almr_hi_suction_psi, sg), RF_ROW_PRESSURE,
                            SG_ACTION_PLUS) &&
        Refr_form_add_alarm(root, RF_ALARM_LOW, Db_getval(almr_lo_suction_psi, sg), RF_ROW_PRESSURE, SG_ACTION_PLUS);
    return ok ? 1 : 0;
}

uint8_t Xml_set_suction_group(XML_NODE* root, XML_ARG* args)
{
    if (!Refr_form_admit(root, args))
        return 0;
    REFR_FORM f;
    if (!Refr_form_ids(root, args, RF_LEVEL_GROUP, &f))
        return 0;
    const int32_t sg = f.g + 1;
    // Must be set before the first item, because the audit entries name this text as their
    // subject.
    Suction_group_label_text(f.object, sizeof f.object, f.r + 1, sg);
    const DB_ARGS at = Db_args(sg);

    char psi[XML_TEXT_SIZE], temp[XML_TEXT_SIZE], diff[XML_TEXT_SIZE], minutes[XML_TEXT_SIZE];
    // The unit texts follow the request's unit system, as the audited old and new values do. The
    // temperature difference takes its unit-class text, such as "degfd", where the other two use
    // the list entry.
    Refr_form_units_list_text(Refr_form_unit_code(RF_ROW_PRESSURE), psi, sizeof psi);
    Refr_form_units_list_text(Refr_form_unit_code(RF_ROW_TEMP), temp, sizeof temp);
    Refr_form_unit_class_text(Refr_form_unit_code(RF_ROW_TEMP_DIFF), diff, sizeof diff);
    Refr_form_list_text(LIS_SEC_MIN_HOUR, ENTRY_MINUTES, minutes, sizeof minutes);
    char label[XML_TEXT_SIZE];

    Refr_form_phrase(FPH_PSIG_target______________, label, sizeof label);
    // The returned mark can be ignored: the element already carries it, and an absent element is
    // simply skipped.
    Refr_form_put_float(&f, Xml_child(root, "suction_target"), label, RF_ROW_PRESSURE, psi, rfsg_target_psi, at);
    Refr_form_phrase(FPH_PSIG_Safety_cutout_______, label, sizeof label);
    Refr_form_put_float(&f, Xml_child(root, "suction_cutout"), label, RF_ROW_PRESSURE, psi, rfsg_psi_target_co_sp,
                        at);

    // The container's items are not tied to the stored suction control type.
    if (XML_NODE* sc = Xml_child(root, "suction_control")) {
        Refr_form_phrase(FPH_Suction_Control, label, sizeof label);
        // The type is read from a child element "value", while the read reply gives it in the
        // attribute "type_id". A 5 is above FLOAT_LAST, so it is marked 11 and not stored.
        Refr_form_put_choice(&f, Xml_child(sc, "value"), label, LIS_ADAPTIVE_SUCTION, FLOAT_NONE, FLOAT_LAST,
                             rfsg_float_on_type, at);
        Refr_form_phrase(FPH_Temp_Target, label, sizeof label);
        Refr_form_put_float(&f, Xml_child(sc, "temp_target"), label, RF_ROW_TEMP, temp, rfsg_temp_target, at);
        Refr_form_phrase(FPH_Range_PLUSORMINUS________________, label, sizeof label);
        Refr_form_put_float(&f, Xml_child(sc, "temp_range"), label, RF_ROW_TEMP_DIFF, diff, rfsg_temp_range, at);
        Refr_form_phrase(FPH_Max_Float, label, sizeof label);
        Refr_form_put_float(&f, Xml_child(sc, "max_pressure_float"), label, RF_ROW_PRESSURE, psi,
                            rfsg_max_psi_variance, at);
        Refr_form_phrase(FPH_Post_delay, label, sizeof label);
        // The default bounds, lo 1 above hi 0, mean no range check here; only the database can
        // refuse the number.
        Refr_form_put_int(&f, Xml_child(sc, "post_defrost_delay"), label, minutes, rfsg_post_defrost_delay, at);
    }

    // "Auto Defrost:" before the choice texts.
    char automatic[XML_TEXT_SIZE / 2], defrost[XML_TEXT_SIZE / 2];
    Refr_form_phrase(FPH_Auto, automatic, sizeof automatic);
    Refr_form_phrase(FPH_Defrost, defrost, sizeof defrost);
    // Each word is cut to 90 bytes, so the label needs at most 182 bytes and its terminator.
    std::snprintf(label, sizeof label, "%.90s %.90s:", automatic, defrost);
    Refr_form_put_choice(&f, Xml_child(root, "auto_schedule"), label, LIS_DISABLED_ENABLED, 0, SCHEDULE_LAST,
                         rfct_defr_auto_sched_enable, at);

    Refr_form_phrase(FPH_High_Pressure, label, sizeof label);
    Refr_form_set_alarm(&f, root, RF_ALARM_HIGH, Db_getval(almr_hi_suction_psi, sg), label, RF_ROW_PRESSURE, psi);
    Refr_form_phrase(FPH_Low_Pressure, label, sizeof label);
    Refr_form_set_alarm(&f, root, RF_ALARM_LOW, Db_getval(almr_lo_suction_psi, sg), label, RF_ROW_PRESSURE, psi);
    // Refused items do not fail the request, only a mark that could not be added does. Even then
    // the items stored before stay stored.
    return f.failed ? 0 : 1;
}
