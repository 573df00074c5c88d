// read_status and read_kr_device_value: the page and the summary line of one object.
#include "web/engine/object_pages.h"

#include "db/dbget.h"
#include "db_gen/param_values.h"
#include "format/value_formats.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/kind_codes.h"
#include "web/engine/status_types.h"
#include "web/engine/page_requests.h"
#include "web/engine/selection.h"
#include "web/common/object_texts.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
// The node types of the two HVAC pages: a generic node's, the controller's own (its sensors).
constexpr BDPT_KIND NTYPE_GENERIC = BDPT_KIND_GN;
constexpr BDPT_KIND NTYPE_HVAC = BDPT_KIND_SI;
constexpr size_t TEXT_SIZE = 128;
constexpr const char* MISMATCH_OPEN = " * ";
constexpr const char* MISMATCH_CLOSE = " *";

bool Load_request(XML_NODE* root, XML_ARG* args)
{
    // The slots are cleared before the load, so an argument this request leaves out does not carry
    // a value over from an earlier use of args.
    Xml_clear_args(args, web_page_arg_slots);
    if (!Xml_load_args(root, args)) {
        resp_error = XE_DATA_ACCESS;
        return false;
    }
    return true;
}

// The detector number is checked against the dimension's count before the database is read. A
// number outside it, such as the 0 of an empty selection, answers analog, so callers take the
// plain leak path and not the one with zones.
GLOB_LEAK_TYPE Leak_type_selected()
{
    const int32_t leak = web_page_dim[DK_LEAK];
    return leak >= 1 && leak <= dim_kind[DK_LEAK].count ? Db_getval_of<glob_leak_type>(leak) : GLOB_LEAK_TYPE_ANALOG;
}

// The generic node at a node position, 0 when the position names none.
bool Node_mismatch(int32_t octl)
{
    // True when the node's mismatch value is not zero. The range test comes first, so position 0
    // or one past the count answers false without a database read.
    return octl >= 1 && octl <= dim_kind[DK_OCTL].count && Db_getval(octl_generic_mismatch, DB_IDX_POINT, octl) != 0;
}

void Append(char* out, size_t size, const char* text)
{
    // At least one character must fit beside the terminator. With size 128, a text of 127
    // characters is left alone, and one of 126 passes a limit of 1 to the copy.
    const size_t n = std::strlen(out);
    if (n + 1 < size)
        Str_copy_dbcs(out + n, text, static_cast<int32_t>(size - 1 - n));
}

// Puts the mismatch phrase between its two marks after the name. Each part is cut at the buffer's
// end by Append, so a very long name loses the tail of the suffix and never overruns.
void Mismatch_suffix(char* name, size_t size)
{
    char phrase[TEXT_SIZE];
    Xml_phrase_text(FPH_Mismatch, phrase, sizeof phrase);
    Append(name, size, MISMATCH_OPEN);
    Append(name, size, phrase);
    Append(name, size, MISMATCH_CLOSE);
}

// The summary line's texts as Fill_texts leaves them. The caller starts from a zeroed struct, so a
// text that a status type does not have goes out empty.
struct DEVICE_TEXTS {
    char name[TEXT_SIZE];
    char status[TEXT_SIZE];
    char setpoint[TEXT_SIZE];
    char alarm[TEXT_SIZE];
    char value[TEXT_SIZE];
    int32_t alarm_exist;
};

// A value text, a blank and its units; a text that ends in no number ("err", "not supported", a
// node's state) stands alone: a unit after it would read as a value.
void With_units(char* out, size_t size, const char* units)
{
    const size_t n = std::strlen(out);
    // The length test must come first, since out[n - 1] on an empty text would read before the
    // buffer. "34.5" with the unit "F" becomes "34.5 F", while "err" keeps no unit. The cast is
    // needed because isdigit is undefined for negative char values, which accented letters can
    // have.
    if (n == 0 || !std::isdigit(static_cast<unsigned char>(out[n - 1])))
        return;
    Append(out, size, " ");
    Append(out, size, units);
}

// A reading whose unit follows its number straight ("0.0°F") gets a blank between them, as the
// other summary lines show a value and its unit; a text without the unit, or a blank unit, is
// left as it is.
void Unit_apart(char* value, size_t size, const char* units)
{
    const char* shown = units;
    while (*shown == ' ')
        ++shown;
    if (!*shown)
        return;
    const char* at = std::strstr(value, units);
    // A unit at the very start has no number before it; testing for that first also keeps at[-1]
    // inside the buffer.
    if (!at || at == value || at[-1] == ' ')
        return;
    // The result is built in a second buffer because snprintf may not read from the text it is
    // writing. For "0.0°F" the unit is found at offset 3, so "0.0" is printed, then a blank, then
    // everything from the unit on.
    char out[TEXT_SIZE];
    std::snprintf(out, sizeof out, "%.*s %s", static_cast<int>(at - value), value, at);
    std::snprintf(value, size, "%s", out);
}

// Fills the texts from the global selection, not from arguments, so the request's context has to
// be loaded before the call. Cases that break out of the switch share the alarm test at the end;
// the rail and unknown types return before it.
void Fill_texts(int32_t stype, DEVICE_TEXTS* t)
{
    const DIMS_VECTOR& d = web_page_dim;
    char units[TEXT_SIZE] = "";
    char line[TEXT_SIZE];
    // Gives the line functions below the name and status buffers of t to fill. The joined text
    // they write to line is not used here.
    const LINE_PARTS parts{t->name, t->status, TEXT_SIZE};
    switch (stype) {
    case STYPE_HVAC:
        Hvac_unit_name_text(t->name, TEXT_SIZE, d[DK_AH]);
        Hvac_unit_status_text(t->status, TEXT_SIZE, d[DK_AH]);
        Hvac_unit_target_text(t->setpoint, TEXT_SIZE, d[DK_AH]);
        Hvac_unit_value_text(t->value, TEXT_SIZE, d[DK_AH]);
        Temperature_units_text(units, sizeof units);
        With_units(t->setpoint, TEXT_SIZE, units);
        With_units(t->value, TEXT_SIZE, units);
        Hvac_unit_alarm_text(t->alarm, TEXT_SIZE, d[DK_AH]);
        break;
    case STYPE_GENERIC_CIRCUIT:
    case STYPE_CIRCUIT: {
        const int32_t sg = d[DK_SG], ct = d[DK_CT], ca = d[DK_CA];
        Circuit_object_name(t->name, TEXT_SIZE, sg, ct, ca);
        Circuit_status_text(t->status, TEXT_SIZE, sg, ct, ca);
        Circuit_target_text(t->setpoint, TEXT_SIZE, sg, ct, ca);
        Circuit_temp_text(t->value, TEXT_SIZE, sg, ct, ca);
        Temperature_units_text(units, sizeof units);
        With_units(t->setpoint, TEXT_SIZE, units);
        With_units(t->value, TEXT_SIZE, units);
        Circuit_alarm_text(t->alarm, TEXT_SIZE, sg, ct, ca);
        // Both numbers are checked here because the type and node address reads below use them as
        // indexes.
        const bool in_range = sg >= 1 && sg <= dim_kind[DK_SG].count && ct >= 1 && ct <= dim_kind[DK_CT].count;
        // Circuit number ca may be 0, which here reads the node address of entry 1: group 2,
        // circuit 5, ca 0 looks up (2, 5, 1). The && order keeps the reads behind the range tests.
        if (in_range && Db_getval_of<rfct_type>(sg, ct) == RFCT_TYPE_GENERIC && ca >= 0 && ca <= dim_kind[DK_CA].count &&
            Node_mismatch(Db_getval(rfgn_addr, sg, ct, ca > 0 ? ca : 1)))
            Mismatch_suffix(t->name, TEXT_SIZE);
        break;
    }
    case STYPE_GENERIC_PACK:
    case STYPE_GROUP: {
        const int32_t sg = d[DK_SG];
        // A rack's page shows its first group's values under the rack's own name.
        if (web_object_combo == COMBO_RACK)
            Rack_name_text(t->name, TEXT_SIZE, d[DK_RK]);
        else
            Suction_group_name_text(t->name, TEXT_SIZE, sg);
        Suction_group_status_text(t->status, TEXT_SIZE, sg);
        Suction_group_setpoint_text(t->setpoint, TEXT_SIZE, sg);
        Suction_group_value_text(t->value, TEXT_SIZE, sg);
        Suction_group_alarm_text(t->alarm, TEXT_SIZE, sg);
        // An impossible group gives node 0, which fails both the range test below and
        // Node_mismatch, so no further guard is needed.
        const int32_t node = sg >= 1 && sg <= dim_kind[DK_SG].count ? Db_getval(rfgn_pack, sg) : 0;
        // The group's own units are used only on a generic pack's page whose node has a file index
        // other than 0; every other case shows pressure units.
        if (stype == STYPE_GENERIC_PACK && node >= 1 && node <= dim_kind[DK_OCTL].count &&
            Db_getval(octl_generic_file_idx, DB_IDX_POINT, node) != 0)
            Suction_group_units_text(units, sizeof units, sg);
        else
            Pressure_units_text(units, sizeof units);
        With_units(t->setpoint, TEXT_SIZE, units);
        With_units(t->value, TEXT_SIZE, units);
        if (stype == STYPE_GENERIC_PACK && Node_mismatch(node))
            Mismatch_suffix(t->name, TEXT_SIZE);
        break;
    }
    case STYPE_ZONE:
    case STYPE_ZONE_DIMMER:
    case STYPE_LIGHTING_CIRCUIT:
        // Fills only name and status. Setpoint and value stay empty for this type, as they do for
        // meters, leak detectors and the four point types.
        Lighting_line_text(line, sizeof line, LITE_LINE_ZONE, d[DK_LZ], 0, 0, true, parts);
        Zone_alarm_text(t->alarm, TEXT_SIZE, d[DK_LZ]);
        break;
    case STYPE_METER:
        Meter_line_text(line, sizeof line, d[DK_EM], parts);
        Meter_alarm_text(t->alarm, TEXT_SIZE, d[DK_EM]);
        break;
    case STYPE_LEAK: {
        int32_t zone = 0;
        // Only an HGM detector is read by zone. For the others zone stays 0, and the same zone
        // goes to both the line and the alarm text so that they agree.
        if (Leak_type_selected() == GLOB_LEAK_TYPE_HGM)
            zone = Web_selection_default_zone();
        Leak_line_text(line, sizeof line, d[DK_LEAK], zone, parts);
        Leak_alarm_text(t->alarm, TEXT_SIZE, d[DK_LEAK], zone);
        break;
    }
    case STYPE_INPUT:
        Onoff_input_line_text(line, sizeof line, d[DK_MISOI], parts);
        Point_parm_alarm_text(t->alarm, TEXT_SIZE, d[DK_MISOI], mis_oi);
        break;
    case STYPE_RELAY:
        Relay_output_line_text(line, sizeof line, d[DK_MISRO], parts);
        Point_parm_alarm_text(t->alarm, TEXT_SIZE, d[DK_MISRO], mis_ro);
        break;
    case STYPE_SENSOR:
        Sensor_input_line_text(line, sizeof line, d[DK_MISSI], parts);
        // Called for the units it returns, which Unit_apart needs to find the unit inside the
        // status text. It has to follow the line call, and it may overwrite line because nothing
        // reads it.
        Sensor_input_display_text(line, sizeof line, d[DK_MISSI], units, sizeof units);
        Unit_apart(t->status, TEXT_SIZE, units);
        Point_parm_alarm_text(t->alarm, TEXT_SIZE, d[DK_MISSI], mis_si);
        break;
    case STYPE_OUTPUT:
        Var_output_line_text(line, sizeof line, d[DK_MISVO], parts);
        Point_parm_alarm_text(t->alarm, TEXT_SIZE, d[DK_MISVO], mis_vo);
        break;
    case STYPE_CONDENSER: {
        const int32_t rk = d[DK_RK];
        Condenser_name_text(t->name, TEXT_SIZE, rk);
        Condenser_status_text(t->status, TEXT_SIZE, rk);
        Condenser_setpoint_text(t->setpoint, TEXT_SIZE, rk);
        Condenser_value_text(t->value, TEXT_SIZE, rk);
        // An impossible rack reads as sensor type 0 and so falls to temperature units; types 1 and
        // 4 show pressure.
        const int32_t sensor = rk >= 1 && rk <= dim_kind[DK_RK].count ? Db_getval(rfcd_cntl_sensor_type, rk) : 0;
        if (sensor == 1 || sensor == 4)
            Pressure_units_text(units, sizeof units);
        else
            Temperature_units_text(units, sizeof units);
        With_units(t->setpoint, TEXT_SIZE, units);
        With_units(t->value, TEXT_SIZE, units);
        Condenser_alarm_text(t->alarm, TEXT_SIZE, rk);
        break;
    }
    case STYPE_DRIVE:
        Gn_drive_name_text(t->name, TEXT_SIZE, d[DK_SG], d[DK_RFDRV]);
        Gn_drive_status_text(t->status, TEXT_SIZE, d[DK_SG], d[DK_RFDRV]);
        Gn_drive_setpoint_text(t->setpoint, TEXT_SIZE, d[DK_SG], d[DK_RFDRV]);
        Gn_drive_value_text(t->value, TEXT_SIZE, d[DK_SG], d[DK_RFDRV]);
        Gn_drive_units_text(units, sizeof units, d[DK_SG], d[DK_RFDRV]);
        // Appended directly, without the blank and the final digit test of With_units, so the
        // units follow whatever the drive's text ends in.
        Append(t->setpoint, TEXT_SIZE, units);
        Append(t->value, TEXT_SIZE, units);
        Gn_drive_alarm_text(t->alarm, TEXT_SIZE, d[DK_SG], d[DK_RFDRV]);
        break;
    case STYPE_RAIL:
        Xml_phrase_text(FPH_Dewpoint, t->name, TEXT_SIZE);
        Rail_dewpoint_value_text(t->status, TEXT_SIZE);
        Rail_heat_alarm_text(t->alarm, TEXT_SIZE);
        // The rail's alarm state is asked for directly. The return matters: breaking out would
        // replace it with the result of the text comparison below.
        t->alarm_exist = Rail_heat_in_alarm() ? 1 : 0;
        return;
    default:
        // An unknown type leaves every text empty and alarm_exist 0; the request is still
        // answered.
        return;
    }
    // An alarm text that the phrase "OK" contains (the empty text too) is no alarm.
    char ok[TEXT_SIZE];
    Xml_phrase_text(FPH_OK, ok, sizeof ok);
    // The alarm is looked for inside the phrase, not the other way round. With the phrase "OK",
    // the alarms "OK" and "" are both found and give 0, while "High temp" gives 1. Swapping the
    // arguments would turn an empty alarm text into an alarm.
    t->alarm_exist = std::strstr(ok, t->alarm) ? 0 : 1;
}
}  // namespace

// Picks the catalogue page for a status type, null when there is no catalogue or no page fits.
// Only leak detectors look at isconfigure, and their page also depends on the detector in the
// current selection; other types get a fixed page.
const PAGE_DEF* Xml_kr_status_page(int32_t stype, BDPT_KIND nodetype, int32_t isconfigure)
{
    const WEB_CATALOGUE* c = web_catalogue;
    if (!c)
        return nullptr;
    switch (stype) {
    case STYPE_HVAC:
        // HVAC is the one type decided by node type: a kind that is neither of the two gets no
        // page.
        return nodetype == NTYPE_GENERIC ? c->generic_hvac[0] : nodetype == NTYPE_HVAC ? c->hvac[0] : nullptr;
    case STYPE_GENERIC_CIRCUIT: return c->generic_circuit[0];
    case STYPE_GENERIC_PACK: return c->generic_pack[0];
    case STYPE_GROUP: return c->suction_group[0];
    case STYPE_CIRCUIT: return c->circuit[0];
    case STYPE_ZONE:
    case STYPE_ZONE_DIMMER:
    case STYPE_LIGHTING_CIRCUIT: return c->lighting_zone_page;
    case STYPE_METER: return c->energy_meter_page;
    case STYPE_LEAK:
        if (Leak_type_selected() == GLOB_LEAK_TYPE_HGM)
            return c->leak_zone[isconfigure ? 1 : 0];
        return c->leak[isconfigure ? 1 : 0];
    case STYPE_INPUT: return c->point_pages[0];
    case STYPE_RELAY: return c->point_pages[1];
    case STYPE_SENSOR: return c->point_pages[2];
    case STYPE_OUTPUT: return c->point_pages[3];
    case STYPE_CONDENSER: return c->air_condenser[0];
    case STYPE_DRIVE: return c->generic_drive[0];
    case STYPE_RAIL: return c->rail_page;
    default: return nullptr;
    }
}

uint8_t Xml_read_status(XML_NODE* root, XML_ARG* args)
{
    if (!Load_request(root, args))
        return 0;
    const int32_t stype = Arg(args, XK_STYPE);
    const BDPT_KIND nodetype = Arg_kind(args, XK_NODETYPE);
    const int32_t isconfigure = Arg(args, XK_ISCONFIGURE);
    // The request's own selection first, so that a leak detector's page follows the detector
    // this request names, not the one of the request before.
    Web_selection_clear();
    // This first pass has no page yet. It sets the selection that the page choice reads and raises
    // the two refusal flags tested next.
    Xml_kr_load_context(args, nullptr);
    if (web_number_refused) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    if (web_object_missing) {
        Xml_refuse(XE_BAD_INDEX, WEB_OBJECT_GONE_TEXT);
        return 0;
    }
    const PAGE_DEF* page = Xml_kr_status_page(stype, nodetype, isconfigure);
    if (!page) {
        resp_error = XE_DATA_ACCESS;
        return 0;
    }
    // Loaded a second time now that the page is known. The override is read only after this pass
    // and, when set, takes the place of the page chosen above.
    Xml_kr_load_context(args, page);
    if (Xml_kr_tab_strip(root, args, web_override_page ? web_override_page : page) < 0) {
        resp_error = XE_DATA_ACCESS;
        return 0;
    }
    return 1;
}

// Answers with one devicevalue element holding the object's texts, its point address and its alarm
// flag. Returns 1 on success, or 0 after an error has been set.
uint8_t Xml_read_kr_device_value(XML_NODE* root, XML_ARG* args)
{
    if (!Load_request(root, args))
        return 0;
    const int32_t stype = Arg(args, XK_STYPE);
    BDPT_REC rec{};
    Bdpt_encode_addr(&rec, Arg_kind(args, XK_NODETYPE), Arg(args, XK_NODE), Arg(args, XK_MOD), Arg(args, XK_POINT));
    Bdpt_to_text(&rec);
    char addr[sizeof rec.text + 1];
    // An address that encodes to an invalid kind is sent as empty text.
    std::snprintf(addr, sizeof addr, "%s", rec.kind == BDPT_KIND_INVALID ? "" : rec.text);
    Web_selection_clear();
    // A null page is passed on and not refused, unlike in Xml_read_status, because the summary
    // line needs only the selection.
    Xml_kr_load_context(args, Xml_kr_status_page(stype, Arg_kind(args, XK_NODETYPE), Arg(args, XK_ISCONFIGURE)));
    if (web_number_refused) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    if (web_object_missing) {
        Xml_refuse(XE_BAD_INDEX, WEB_OBJECT_GONE_TEXT);
        return 0;
    }
    DEVICE_TEXTS t{};
    Fill_texts(stype, &t);
    // The rail's line shows no point, so any address the request carried is dropped.
    if (stype == STYPE_RAIL)
        addr[0] = '\0';
    // The order here fixes the indexes used for the attributes below: 3 is the alarm and 4 the
    // value. A text added or moved must be changed in both places, along with the count of 5.
    char* texts[] = {t.name, t.status, t.setpoint, t.alarm, t.value};
    char utf8[5][XML_TEXT_SIZE];
    for (int32_t k = 0; k < 5; ++k) {
        // The texts are copied to buffers of their own because the conversion works in place and
        // UTF-8 can need more bytes for a character. Spacing is done before the conversion, on the
        // text as the formatters wrote it.
        Str_copy_bounded(utf8[k], texts[k], XML_TEXT_SIZE - 1);
        Space_number_units(utf8[k], sizeof utf8[k]);
        Xml_text_to_utf8(utf8[k]);
    }
    XML_NODE* x = Xml_add_child(root, "devicevalue", 1);
    if (!x || !Xml_set_value_attr(x, {Xml_item_text("name", utf8[0]), Xml_item_text("status", utf8[1]),
                                      Xml_item_text("setpoint", utf8[2]), Xml_item_text("alarm", utf8[3]),
                                      Xml_item_text("addr", addr), Xml_item_text("value", utf8[4]),
                                      Xml_item_int("alarm_exist", t.alarm_exist)})) {
        resp_error = XE_DATA_ACCESS;
        return 0;
    }
    return 1;
}
