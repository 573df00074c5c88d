/*
 * Answers browser requests about I/O points by adding elements and attributes to the request's own
 * XML tree. A table with one row per point kind ties the request codes to an element name, an
 * address table and parameters, so the list and read handlers have one body each and the thin
 * wrappers just supply a code. Where a request names points, their attributes are loaded into the
 * shared argument array, looked up as a point number and read from the database. The offset
 * request is the one that writes: it checks the user first, converts to the stored units and
 * audits the change.
 */
#include "web/points/requests.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "kernel/utf8.h"
#include "mmi_gen/mmi_ids.h"
#include "format/line_formats.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

namespace {
// Point numbers run from 1 to this value in each kind. The pv accessors take the number less one,
// the Db_ calls the number itself.
constexpr int32_t POINTS_PER_KIND = DIM_SIZE_BPIDX;
// Two address values mark a table entry without a configured point, and the listing skips both.
constexpr int32_t ADDR_NONE = 0, ADDR_NOT_ALLOCATED = 65500;
constexpr int32_t LEGACY_EXPANSION = 1;
constexpr int32_t ALARM_RELAYS = 10;
constexpr int32_t NODE_ONLINE = 1;
// Compared with the reading as stored, before any unit conversion. Reaching a limit is enough:
// -50.0 and 248.0 already count as a fault.
constexpr float NAN_LOW = -50.0f, NAN_HIGH = 248.0f;   // a temperature sensor's open or short circuit
constexpr double PPM_SCALE = 10.0;
constexpr double DEGF_PER_DEGC = 9.0 / 5.0;
constexpr double PSI_PER_BAR = 14.5;
constexpr int32_t PRES_SHOWN_BAR = 2, TEMP_SHOWN_DEGC = 4;

// One I/O kind: its request codes, element name and parameters.
struct POINT_KIND_ROW {
    // Kind_of_code matches either code, so the two codes of a row must not appear in another row.
    int32_t list_code, read_code;
    BDPT_KIND kind;
    const char* element;
    int32_t addr_table, name_pnum, value_pnum;
};
// Inputs and relays share the digi_ parameters, sensors and variable outputs the anlg_ ones. A new
// kind needs a row here and, if it is digital, a place in Digital().
constexpr POINT_KIND_ROW point_kinds[] = {
    {XK_READ_INPUTS, XK_READ_INPUT, BDPT_KIND_OI, "input", dbsy_digi_oi_bdpt_num, digi_name, digi_current_value},
    {XK_READ_RELAYS, XK_READ_RELAY, BDPT_KIND_RO, "relay", dbsy_digi_ro_bdpt_num, digi_name, digi_current_value},
    {XK_READ_SENSORS, XK_READ_SENSOR, BDPT_KIND_SI, "sensor", dbsy_anlg_si_bdpt_num, anlg_name, anlg_current_value},
    {XK_READ_VAR_OUTS, XK_READ_VAR_OUT, BDPT_KIND_VO, "var_output", dbsy_anlg_vo_bdpt_num, anlg_name,
     anlg_current_value},
};
// Finds the row by its list code or its read code. A handler that serves one of the two must
// compare the code again, as both callers do.
const POINT_KIND_ROW* Kind_of_code(int32_t code)
{
    for (const POINT_KIND_ROW& r : point_kinds)
        if (r.list_code == code || r.read_code == code)
            return &r;
    return nullptr;
}
const POINT_KIND_ROW* Kind_row(BDPT_KIND kind)
{
    for (const POINT_KIND_ROW& r : point_kinds)
        if (r.kind == kind)
            return &r;
    return nullptr;
}
// Decides in Xml_point_value between the on/off phrase and a number with a unit.
bool Digital(BDPT_KIND kind) { return kind == BDPT_KIND_OI || kind == BDPT_KIND_RO; }

// The first entry is the count of argument codes that follow, so it has to change with the list.
constexpr uint16_t point_clear_list[] = {3, XK_NODE, XK_MOD, XK_POINT};
constexpr uint16_t offset_clear_list[] = {5, XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT, XK_VALUE};

// A point's name in UTF-8 (XML_TEXT_SIZE bytes).
char* Point_name(char* out, const POINT_KIND_ROW& k, int32_t point)
{
    // Emptied first so the conversion below has a terminated string even if the read stores
    // nothing.
    out[0] = '\0';
    Db_gets(out, k.name_pnum, DB_IDX_POINT, point);
    Xml_text_to_utf8(out);
    return out;
}

// The UNITS list text of a unit code in the request's language.
char* Unit_text(char* out, int32_t code)
{
    Xml_list_phrase_text(LIS_UNITS, code, out, XML_TEXT_SIZE);
    return out;
}

// The six elements that place a point, and its value.
bool Point_place(XML_NODE* parent, BDPT_KIND kind, int32_t point)
{
    // The value comes from the digital parameter, so this suits relays and on/off inputs, which is
    // what the callers pass. The point must be at least 1, since point - 1 is the index.
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    Bdpt_to_text(&rec);
    return Xml_add_value_elem(parent, {Xml_item_text("addr", rec.text), Xml_item_kind("nodetype", kind),
                                       Xml_item_int("node", rec.node), Xml_item_int("mod", rec.board),
                                       Xml_item_int("point", rec.channel),
                                       Xml_item_int("value", pv::digi_current_value(point - 1))}) != nullptr;
}

uint8_t Read_points_of(XML_NODE* root, XML_ARG* args, int32_t code) { return Xml_read_points(root, args, code); }
uint8_t Read_point_of(XML_NODE* root, XML_ARG* args, int32_t code) { return Xml_read_point(root, args, code); }

// The point of kind `kind` that the request's "node", "mod" and "point" name; point 0 when there
// is none (a field that is no number included).
BDPT_REC Named_point(const XML_ARG* args, BDPT_KIND kind)
{
    // The lookup's own result is dropped: the record starts zeroed and callers test its point
    // number instead.
    BDPT_REC rec{};
    Xml_point_of_args(args, kind, &rec);
    return rec;
}
}  // namespace

uint8_t Xml_read_points(XML_NODE* root, XML_ARG*, int32_t code)
{
    const POINT_KIND_ROW* k = Kind_of_code(code);
    // A read code finds the same row but is refused here, as this body lists a whole kind.
    if (!k || k->list_code != code)
        return 0;
    int32_t listed = 0;
    for (int32_t i = 1; i <= POINTS_PER_KIND; ++i) {
        // The address table decides whether point i exists; the same number i then indexes its
        // name and value parameters.
        const int32_t addr = Db_getval(k->addr_table, DB_IDX_POINT, i);
        if (addr == ADDR_NONE || addr == ADDR_NOT_ALLOCATED)
            continue;
        BDPT_REC rec{};
        Bdpt_decode_addr(&rec, k->kind, addr);
        Bdpt_to_text(&rec);
        // Set to 1 when the controller is configured for legacy expansion and the kind is also
        // below the board kind count; either condition alone gives 0.
        const int32_t legacy = pv::ecio_legacy_iotype() == LEGACY_EXPANSION && rec.kind < BDPT_KIND_BOARD_COUNT ? 1 : 0;
        char name[XML_TEXT_SIZE], units[XML_TEXT_SIZE];
        uint8_t row = 0;
        Point_name(name, *k, i);
        Unit_text(units, Db_get_units(&row, k->value_pnum, DB_IDX_POINT, i));
        // The point's element is created without a value and then receives its details. A failure
        // in either step ends the request without a total_count.
        XML_NODE* x = Xml_add_value_elem(root, {Xml_item_none(k->element)});
        if (!x || !Xml_add_value_elem(x, {Xml_item_int("host", this_81_addr), Xml_item_int("legacy", legacy),
                                          Xml_item_text("name", name), Xml_item_text("addr", rec.text),
                                          Xml_item_int("node", rec.node), Xml_item_int("mod", rec.board),
                                          Xml_item_int("point", rec.channel), Xml_item_text("units", units)}))
            return 0;
        // Counted after the details are in place, so the total matches the elements added and
        // leaves out the skipped addresses.
        ++listed;
    }
    return Xml_add_value_elem(root, {Xml_item_int("total_count", listed)}) ? 1 : 0;
}

// Builds two forms of the value: value_text for display, with its phrase or unit, and parval with
// the bare figure. Both output buffers are emptied before the first check, so a caller finds
// terminated strings even when the result is false.
bool Xml_point_value(XML_NODE* element, const XML_ARG* args, char* value_text, char* name, BDPT_KIND kind,
                     bool num_only, bool valid_only)
{
    value_text[0] = '\0';
    name[0] = '\0';
    const POINT_KIND_ROW* k = Kind_row(kind);
    if (!k || !args[XK_NODE].set || !args[XK_MOD].set || !args[XK_POINT].set)
        return false;
    const int32_t p = Named_point(args, kind).point;
    if (p == 0)
        return false;
    Point_name(name, *k, p);
    char parval[XML_TEXT_SIZE] = {};
    int32_t unit = UNIT_NONE;
    // For a digital point parval repeats the text and the unit stays UNIT_NONE. A value of 1 gives
    // "1" with num_only, otherwise the phrase for 1 in the off/on list.
    if (Digital(kind)) {
        const int32_t v = pv::digi_current_value(p - 1);
        if (num_only)
            std::snprintf(value_text, XML_TEXT_SIZE, "%d", v);
        else
            Xml_list_phrase_text(LIS_OFF_ON, v, value_text, XML_TEXT_SIZE);
        std::snprintf(parval, sizeof parval, "%s", value_text);
    } else {
        uint8_t row = 0;
        // Two results come back: row is the unit row that steers the conversion below, and unit is
        // the index whose text is shown and reported.
        unit = Xml_parm_unit_index(&row, anlg_current_value, DB_IDX_POINT, p);
        char units[XML_TEXT_SIZE];
        Unit_text(units, unit);
        const float v = Db_getfval(anlg_current_value, DB_IDX_POINT, p);
        if (kind == BDPT_KIND_SI &&
            !Xml_set_value_attr(element, {Xml_item_f2("offset", Db_getfval(anlg_calibration, DB_IDX_POINT, p))}))
            return false;
        // Tested by unit row ahead of the general case, because ppm values are scaled by ten
        // instead of converted: a stored 45.0 is shown as 450.
        if (row == f2ptype_per_units[UNIT_PPM]) {
            const double ppm = v * PPM_SCALE;
            std::snprintf(parval, sizeof parval, "%3.0f", ppm);
            Format_utf8(value_text, XML_TEXT_SIZE, "%3.0f %s", ppm, units);
        } else if (valid_only && row == DBT_F2DEGF && (v <= NAN_LOW || v >= NAN_HIGH)) {
            std::snprintf(value_text, XML_TEXT_SIZE, "NaN");
        } else {
            // The figure is converted once and used for both texts, so parval and the displayed
            // value agree to the same decimal.
            const float shown = Xml_convert_unit(v, row, xml_units);
            std::snprintf(parval, sizeof parval, "%3.1f", shown);
            Format_utf8(value_text, XML_TEXT_SIZE, "%3.1f %s", shown, units);
        }
    }
    char online[XML_TEXT_SIZE];
    // Runs last so that it overrides whatever was formatted above, for digital and analog points
    // alike. The text becomes "*" and parval empty, while the unit attributes are still set.
    if (valid_only && Format_point_online_status(online, sizeof online, kind, p) != NODE_ONLINE) {
        std::snprintf(value_text, XML_TEXT_SIZE, "*");
        parval[0] = '\0';
    }
    return Xml_set_value_attr(element, {Xml_item_text("parval", parval), Xml_item_text("units", Unit_code_text(unit)),
                                        Xml_item_int("units_index", unit)});
}

uint8_t Xml_read_point(XML_NODE* root, XML_ARG* args, int32_t code)
{
    const POINT_KIND_ROW* k = Kind_of_code(code);
    if (!k || k->read_code != code)
        return 0;
    // Both flags default to 0 and only a malformed one is refused. They are read before the loop
    // because the children's attributes are loaded into the same argument array.
    int32_t num_only = 0, valid_only = 0;
    if (Xml_arg_int(args, XK_NUM_ONLY, INT32_MIN, INT32_MAX, &num_only) == XML_NUM_BAD ||
        Xml_arg_int(args, XK_VALID_ONLY, INT32_MIN, INT32_MAX, &valid_only) == XML_NUM_BAD) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    // A request that names no point of the kind fails instead of giving an empty answer.
    const int32_t count = Xml_count_children(root, k->element);
    if (count == 0)
        return 0;
    XML_NODE* x = Xml_child(root, k->element);
    for (int32_t n = 0; n < count && x; ++n, x = x->next) {
        // Without this a child lacking "point" would be answered with the previous child's point.
        Xml_clear_args(args, point_clear_list);
        char text[XML_TEXT_SIZE], name[XML_TEXT_SIZE];
        // The order counts: lengths are checked before loading, and the value is read from
        // attributes that did load. Any failure leads to the error branch below.
        const bool ok = Xml_attrs_fit(x, XML_KEYWORD_NAME_SIZE - 1) && Xml_load_args(x, args) &&
                        Xml_point_value(x, args, text, name, k->kind, num_only != 0, valid_only != 0);
        if (ok && Xml_set_owned_text(x, text) && Xml_set_value_attr(x, {Xml_item_text("name", name)}))
            continue;
        // A child that failed loses its text and carries an error attribute, and the loop goes on
        // to the next. The request as a whole fails when even that attribute cannot be stored.
        Xml_set_txt(x, nullptr);
        if (!Xml_set_value_attr(x, {Xml_item_int("error", XE_ATTRIBUTES)}))
            return 0;
    }
    return 1;
}

uint8_t Xml_read_inputs(XML_NODE* root, XML_ARG* args) { return Read_points_of(root, args, XK_READ_INPUTS); }
uint8_t Xml_read_relays(XML_NODE* root, XML_ARG* args) { return Read_points_of(root, args, XK_READ_RELAYS); }
uint8_t Xml_read_sensors(XML_NODE* root, XML_ARG* args) { return Read_points_of(root, args, XK_READ_SENSORS); }
uint8_t Xml_read_var_outs(XML_NODE* root, XML_ARG* args) { return Read_points_of(root, args, XK_READ_VAR_OUTS); }
uint8_t Xml_read_input(XML_NODE* root, XML_ARG* args) { return Read_point_of(root, args, XK_READ_INPUT); }
uint8_t Xml_read_relay(XML_NODE* root, XML_ARG* args) { return Read_point_of(root, args, XK_READ_RELAY); }
uint8_t Xml_read_sensor(XML_NODE* root, XML_ARG* args) { return Read_point_of(root, args, XK_READ_SENSOR); }
uint8_t Xml_read_var_out(XML_NODE* root, XML_ARG* args) { return Read_point_of(root, args, XK_READ_VAR_OUT); }

uint8_t Xml_read_alarm_relays(XML_NODE* root, XML_ARG*)
{
    // The relays are counted in a pass of their own because the count element goes ahead of the
    // relay elements.
    int32_t count = 0;
    for (int32_t i = 1; i <= ALARM_RELAYS; ++i)
        if (Db_getval(glob_alarm_relay, i) != 0)
            ++count;
    if (!Xml_add_value_elem(root, {Xml_item_int("count", count)}))
        return 0;
    for (int32_t i = 1; i <= ALARM_RELAYS; ++i) {
        const int32_t ro = Db_getval(glob_alarm_relay, i);
        // Skipped just as in the count. The number attribute keeps the table position: relays in
        // entries 1 and 4 give a count of 2 and the numbers 1 and 4.
        if (ro == 0)
            continue;
        char name[XML_TEXT_SIZE] = {};
        Db_gets(name, acfg_action_use, i);
        Xml_text_to_utf8(name);
        XML_NODE* r = Xml_add_value_elem(root, {Xml_item_none("alarm_relay")});
        if (!r || !Xml_add_value_elem(r, {Xml_item_int("host", Db_getval(acfg_rly_817_addr, i)),
                                          Xml_item_text("name", name), Xml_item_int("number", i)}))
            return 0;
        XML_NODE* out = Xml_add_value_elem(r, {Xml_item_none("relay_output")});
        if (!out || !Point_place(out, BDPT_KIND_RO, ro))
            return 0;
        const int32_t oi = Db_getval(glob_oab_enable_oi, i);
        // The enable input is reported when it is both marked as needed and assigned to a point;
        // one without the other adds nothing.
        if (Db_getval(glob_oab_enable_oi_needed, i) != 0 && oi != 0) {
            XML_NODE* in = Xml_add_value_elem(r, {Xml_item_none("enable_input")});
            if (!in || !Point_place(in, BDPT_KIND_OI, oi))
                return 0;
        }
    }
    return 1;
}

uint8_t Xml_set_offset(XML_NODE* root, XML_ARG* args)
{
    const uint16_t level = Xml_check_auth_level(root, args);
    if (level == 0 || level >= WEB_LEVEL_ROWS_1_TO_6) {
        resp_error = XE_USER;
        return 0;
    }
    xml_auth = level;
    // Clears the five arguments so that what is read next comes from the attributes of this root.
    Xml_clear_args(args, offset_clear_list);
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args))
        return 0;
    for (uint16_t c : {XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT, XK_VALUE})
        if (!args[c].set)
            return 0;
    double requested = 0;
    if (Xml_arg_decimal(args, XK_VALUE, -XML_FLOAT_LIMIT, XML_FLOAT_LIMIT, &requested) != XML_NUM_OK) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    // Only a sensor input that exists takes an offset.
    BDPT_KIND kind = BDPT_KIND_OI;
    // A wrong kind and an unknown address both end as point 0, and so share one error code.
    const int32_t p = Xml_nodetype_arg(args, &kind) && kind == BDPT_KIND_SI ? Named_point(args, kind).point : 0;
    if (p == 0) {
        resp_error = XE_NO_BPIDX;
        return 0;
    }
    // The request gives the offset in its own units; the database keeps degrees F (differences)
    // and psi.
    uint8_t row = 0;
    const int32_t unit = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, p);
    const bool temperature = unit == UNIT_DEGF || unit == UNIT_DEGC;
    const bool pressure = unit == UNIT_PSI || unit == UNIT_BAR;
    // SI units force metric, display units follow the controller's own setting, and any other
    // choice means the offset is already in the stored units.
    const bool metric_temp =
        xml_units == XML_UNITS_SI || (xml_units == XML_UNITS_DISPLAY && pv::syst_mmiunits_temp() == TEMP_SHOWN_DEGC);
    const bool metric_pres =
        xml_units == XML_UNITS_SI || (xml_units == XML_UNITS_DISPLAY && pv::syst_mmiunits_pres() == PRES_SHOWN_BAR);
    // Multiplies from the request's units to the stored ones: 0.2 bar is stored as 2.9 psi. Units
    // other than temperature and pressure keep 1.0 and are stored as given.
    double factor = 1.0;
    int32_t shown_unit = unit;
    if (temperature) {
        factor = metric_temp ? DEGF_PER_DEGC : 1.0;
        shown_unit = metric_temp ? UNIT_DEFCD : UNIT_DEGFD;
    } else if (pressure) {
        factor = metric_pres ? PSI_PER_BAR : 1.0;
        shown_unit = metric_pres ? UNIT_BAR : UNIT_PSI;
    }
    // Read before the write, which would otherwise replace the "from" value of the audit entry.
    const double old_offset = Db_getfval(anlg_calibration, DB_IDX_POINT, p);
    if (Gl_putfval(requested * factor, anlg_calibration, DB_IDX_POINT, p) != DB_AOK) {
        resp_error = XE_FAILED;
        return 0;
    }
    char units[XML_TEXT_SIZE], detail[3 * XML_TEXT_SIZE], name[XML_TEXT_SIZE] = {};
    // The audit text is in the controller's language, mmi_lang. The old offset is divided by the
    // factor so both figures are in the request's units: a stored 3.6 reads 2.0 for metric
    // temperature.
    std::snprintf(units, sizeof units, "%s", Db_list_text_lang(LIS_UNITS, shown_unit, mmi_lang));
    std::snprintf(detail, sizeof detail, "%s %s %5.1f%s %s %5.1f%s", Db_phrase_text_lang(FPH_Offset, mmi_lang),
                  Db_phrase_text_lang(FPH_From, mmi_lang), old_offset / factor, units,
                  Db_phrase_text_lang(FPH_To, mmi_lang), requested, units);
    Db_gets(name, anlg_name, DB_IDX_POINT, p);
    // The level packs two numbers, passed on as high and low byte: 0x0203 gives 2 and 3.
    Xml_audit_change(detail, name, level >> 8, level & 0xFF);
    return 1;
}
