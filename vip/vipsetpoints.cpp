// Sub-codes 25 and 26: a front end reads two items (value, minimum, maximum) and writes case,
// HVAC and generic-node set points.  Items are parameter numbers with three index bytes, or the
// node items 20000 to 20003 that name a generic node's set points by the circuit or pack that
// holds the node.  Every write is audited under the user's level and account.
#include <cstdio>
#include <cstring>

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "nodes/gnvalue.h"
#include "vip/vipcommon.h"
#include "vip/viphandlers.h"
#include "vip/vipnames.h"

namespace {
// Node items: the circuit's generic node (set point, differential) and the pack's (its two set
// points).
constexpr uint16_t ITEM_CASE_SETPOINT = 20000, ITEM_CASE_DIFF = 20001, ITEM_PACK_COMP = 20002,
                   ITEM_PACK_COND = 20003;
constexpr uint16_t ITEM_CASE_TARGET = rfct_target_temp, ITEM_CASE_RANGE = rfct_temp_range,
                   ITEM_HVAC_STAGE = hvcl_target;
constexpr int32_t HVAC_STAGES = 6;

// Value set codes: 26 to 28 give sets 2 to 4, anything else set 1.
int32_t Value_set(uint8_t code)
{
    constexpr uint8_t FIRST_CODE = 26, LAST_CODE = 28;
    return code >= FIRST_CODE && code <= LAST_CODE ? code - FIRST_CODE + 2 : 1;
}

// Unit rows of the database's type table: pressure and temperature.
constexpr int32_t ROW_PRESSURE = 17, ROW_TEMPERATURE = 18;

// Sub-code 25.
constexpr uint16_t READ_LEN = 19, READ_REPLY_LEN = 25;
constexpr int32_t READ_UNIT_AT = 8, READ_SET_AT = 10, READ_ITEM1_AT = 11, READ_ANSWER1_AT = 16, READ_ITEM2_AT = 22,
                  READ_ANSWER2_AT = 27;
// Sub-code 26.
constexpr uint16_t WRITE_LEN_ONE = 13, WRITE_LEN_TWO = 20, WRITE_REPLY_ONE = 13, WRITE_REPLY_TWO = 21;
constexpr int32_t WRITE_UNIT_AT = 8, WRITE_SET_AT = 10, WRITE_AUTH_AT = 11, WRITE_ACCT_AT = 12, WRITE_ITEM1_AT = 13,
                  WRITE_RESULT1_AT = 20, WRITE_ITEM2_AT = 21, WRITE_RESULT2_AT = 28;
constexpr uint8_t RESULT_NONE = 0xFF;
constexpr int32_t TEXT_WORK = 128;

struct ITEM {
    uint16_t number;
    uint8_t i1, i2, i3;
    int16_t value;   // sub-code 26: tenths
};
ITEM Item_at(const uint8_t* p)
{
    return ITEM{Vip_get16(p), p[2], p[3], p[4], static_cast<int16_t>(Vip_get16(p + 5))};
}

// The generic node that a circuit's (rfgn_addr) or a pack's (rfgn_pack) point parameter names
// at the item's indexes: its position 1 to 120, 0 for none.
int32_t Item_node(int32_t pnum, const ITEM& it)
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, pnum, it.i1, it.i2, it.i3) != 0)
        return 0;
    return rec.point;
}

// The stored element of a parameter at the item's indexes, raw (floats in tenths).
int32_t Stored_element(const ITEM& it)
{
    uint8_t raw[8] = {};
    const int32_t size = Db_parm_info(DBI_ELEM_SIZE, it.number);
    if (size < 1 || size > static_cast<int32_t>(sizeof raw))
        return 0;
    int32_t status = 0;
    switch (Db_parm_info(DBI_NUM_DIMS, it.number)) {
    case 0: status = Db_geta(raw, it.number); break;
    case 1: status = Db_geta(raw, it.number, it.i1); break;
    case 2: status = Db_geta(raw, it.number, it.i1, it.i2); break;
    default: status = Db_geta(raw, it.number, it.i1, it.i2, it.i3); break;
    }
    if (status != 0)
        return 0;
    switch (size) {
    case 1: return raw[0];
    case 2: return static_cast<int16_t>(raw[0] | raw[1] << 8);
    default: return static_cast<int32_t>(raw[0] | raw[1] << 8 | raw[2] << 16 | static_cast<uint32_t>(raw[3]) << 24);
    }
}

void Put3(uint8_t* at, int32_t a, int32_t b, int32_t c)
{
    Vip_put16(at, static_cast<uint32_t>(a));
    Vip_put16(at + 2, static_cast<uint32_t>(b));
    Vip_put16(at + 4, static_cast<uint32_t>(c));
}

// The three channels of a node item in value set s.
void Node_channels(uint16_t item, int32_t s, int32_t ch[3])
{
    switch (item) {
    case ITEM_CASE_SETPOINT: ch[0] = 39 + s, ch[1] = 43 + s, ch[2] = 47 + s; break;
    case ITEM_CASE_DIFF: ch[0] = 51 + s, ch[1] = 55 + s, ch[2] = 59 + s; break;
    case ITEM_PACK_COMP: ch[0] = 8, ch[1] = 10, ch[2] = 11; break;
    default: ch[0] = 9, ch[1] = 12, ch[2] = 13; break;
    }
}

void Answer_item(uint8_t* at, const ITEM& it, bool first, int32_t* s)
{
    const bool case_item = it.number == (first ? ITEM_CASE_SETPOINT : ITEM_CASE_DIFF);
    const bool pack_item = it.number == (first ? ITEM_PACK_COMP : ITEM_PACK_COND);
    if (case_item || pack_item) {
        const int32_t node = Item_node(case_item ? rfgn_addr : rfgn_pack, it);
        if (pack_item)
            *s = 1;   // a pack has one value set, for the rest of the request too
        int32_t ch[3];
        Node_channels(it.number, *s, ch);
        Put3(at, Gn_channel_value(node, ch[0]), Gn_channel_value(node, ch[1]), Gn_channel_value(node, ch[2]));
        return;
    }
    Put3(at, Stored_element(it), Db_parm_info(DBI_MIN, it.number), Db_parm_info(DBI_MAX, it.number));
}

// Sub-code 25: two items, each as value, minimum and maximum.
void Vip_read_items(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len != READ_LEN || f[READ_UNIT_AT] != static_cast<uint8_t>(this_unit_addr))
        return;
    int32_t s = Value_set(f[READ_SET_AT]);
    Answer_item(f + READ_ANSWER1_AT, Item_at(f + READ_ITEM1_AT), true, &s);
    Answer_item(f + READ_ANSWER2_AT, Item_at(f + READ_ITEM2_AT), false, &s);
    r->reply_len = READ_REPLY_LEN;
}

// The unit text of a unit row in the front end's language.
const char* Unit_text(int32_t row) { return Vip_list_text(LIS_UNITS, Units_setting_of(row)); }

void Audit_change(MMI_ID phrase, const char* name, double old_value, double new_value, int32_t unit_row,
                  const uint8_t* f)
{
    char line2[TEXT_WORK];
    const char* unit = Unit_text(unit_row);
    std::snprintf(line2, sizeof line2, Vip_phrase_text(FPH_VIP_set_from_pct1fpctS_to_pct1fpctS), old_value, unit,
                  new_value, unit);
    Vip_audit(phrase, name, line2, f[WRITE_AUTH_AT], f[WRITE_ACCT_AT]);
}

// The name of a generic node for value set s: its description line, else its name.
void Node_name(char* out, size_t size, int32_t node, int32_t s)
{
    char text[TEXT_WORK] = {};
    Db_gets_in_lang(text, vip_lang, octl_description, DB_IDX_POINT, node, s);
    if (!text[0])
        Db_gets_in_lang(text, vip_lang, octl_name, DB_IDX_POINT, node);
    std::snprintf(out, size, "%s", text);
}

// A node item: the device parameter the node's slot gives (by the row of `role`), written as the
// device's raw value of the set point in the database's units.
uint8_t Write_node_item(const ITEM& it, int32_t pnum, int32_t s, MMI_ID phrase, int32_t unit_row, const uint8_t* f)
{
    const int32_t node = Item_node(pnum, it);
    const int32_t slot = node != 0 ? Vip_node_slot(node) : -1;
    if (slot < 0)
        return RESULT_NONE;
    const DEVICE_SLOT& d = device_slot[slot];
    int32_t p = 0;
    switch (it.number) {
    case ITEM_CASE_SETPOINT: p = d.case_setpoint[s - 1]; break;
    case ITEM_CASE_DIFF: p = d.case_diff[s - 1]; break;
    case ITEM_PACK_COMP: p = Dev_tag(&d, DEV_TAG_PACK_COMP_SETPOINT); break;
    default: p = Dev_tag(&d, DEV_TAG_PACK_COND_SETPOINT); break;
    }
    if (p < 1 || p > DEVICE_PARM_COUNT)
        return 0;   // the device has no such parameter: nothing to write
    const double v = it.value / 10.0;
    const double old_value = Dev_parm_to_float(Db_getval(octl_generic_value, DB_IDX_POINT, node, p), slot, p - 1, DEV_UNITS_DISPLAY);
    // The device's raw value by the row's own scale (a tenth is not the raw unit of every row),
    // rounded from the value sent.
    const int32_t raw = Dev_parm_from_float(v, slot, p - 1, DEV_UNITS_STORED);
    Gl_putval(raw, octl_generic_value, DB_IDX_POINT, node, p);
    Gn_write_parm_mode2(node - 1, p - 1, slot, raw);
    char name[TEXT_WORK];
    Node_name(name, sizeof name, node, s);
    Audit_change(phrase, name, old_value, Units_to_display(static_cast<float>(v), unit_row), unit_row, f);
    return 0;
}

// Truncated tenths, as the front end sent them.
int32_t Tenths(double v) { return static_cast<int32_t>(v * 10); }

// Items 1306 and 1308: a circuit's target and range.
uint8_t Write_case_item(const ITEM& it, MMI_ID phrase, const uint8_t* f)
{
    const double v = Vip_nudged(it.value / 10.0);
    const double stored = Db_getfval(it.number, it.i1, it.i2);
    if (Tenths(v) == Tenths(Vip_nudged(stored)))
        return RESULT_NONE;
    const int32_t status = Gl_putfval(v, it.number, it.i1, it.i2);
    if (status != 0)
        return static_cast<uint8_t>(status);
    char name[TEXT_WORK] = {};
    Db_gets_in_lang(name, vip_lang, anlg_name, rfct_case_temp, it.i1, it.i2, it.i3 ? it.i3 : 1);
    Audit_change(phrase, name, Units_to_display(static_cast<float>(stored), ROW_TEMPERATURE),
                 Units_to_display(static_cast<float>(v), ROW_TEMPERATURE), ROW_TEMPERATURE, f);
    return 0;
}

// Item 3205: an HVAC unit's stage target.  A write to stage 1 moves stages 2 to 6 with it, each
// keeping its spacing; any other stage is written alone.
uint8_t Write_stage_item(const ITEM& it, const uint8_t* f)
{
    const int32_t unit = it.i1, stage = it.i2;
    const double v = Vip_nudged(it.value / 10.0);
    const double stored = Db_getfval(hvcl_target, unit, stage);
    if (Tenths(v) == Tenths(Vip_nudged(stored)))
        return RESULT_NONE;
    double steps[HVAC_STAGES + 1] = {};
    for (int32_t k = 1; k <= HVAC_STAGES; ++k)
        steps[k] = Db_getfval(hvcl_target, unit, k);
    const int32_t status = Gl_putfval(v, hvcl_target, unit, stage);
    if (status != 0)
        return static_cast<uint8_t>(status);
    if (stage == 1) {
        const double step = steps[2] - steps[1];
        for (int32_t k = 2; k <= HVAC_STAGES; ++k)
            Gl_putfval(Vip_nudged((k - 1) * step + it.value / 10.0), hvcl_target, unit, k);
    }
    char name[TEXT_WORK] = {};
    Db_gets(name, hvac_unit_name, unit);
    Audit_change(MPH_PCTS_Target, name, Units_to_display(static_cast<float>(stored), ROW_TEMPERATURE),
                 Units_to_display(static_cast<float>(v), ROW_TEMPERATURE), ROW_TEMPERATURE, f);
    return 0;
}

// Sub-code 26: one or two set points.  A 13-byte request carries one item only.
void Vip_write_setpoints(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    const uint16_t len = r->payload_len;
    if ((len != WRITE_LEN_ONE && len != WRITE_LEN_TWO) || f[WRITE_UNIT_AT] != static_cast<uint8_t>(this_unit_addr))
        return;
    const int32_t s = Value_set(f[WRITE_SET_AT]);
    const ITEM one = Item_at(f + WRITE_ITEM1_AT);
    uint8_t result = RESULT_NONE;
    switch (one.number) {
    case ITEM_PACK_COMP: case ITEM_PACK_COND:
        result = Write_node_item(one, rfgn_pack, s, MPH_PCTS_Setpoint, ROW_PRESSURE, f);
        break;
    case ITEM_CASE_SETPOINT:
        result = Write_node_item(one, rfgn_addr, s, MPH_PCTS_Cutout, ROW_TEMPERATURE, f);
        break;
    case ITEM_CASE_TARGET: result = Write_case_item(one, MPH_PCTS_Target, f); break;
    case ITEM_HVAC_STAGE: result = Write_stage_item(one, f); break;
    default: break;
    }
    f[WRITE_RESULT1_AT] = result;
    r->reply_len = WRITE_REPLY_ONE;
    if (len != WRITE_LEN_TWO || one.number == ITEM_HVAC_STAGE || one.number == ITEM_PACK_COMP ||
        one.number == ITEM_PACK_COND)
        return;
    const ITEM two = Item_at(f + WRITE_ITEM2_AT);
    result = RESULT_NONE;
    if (two.number == ITEM_CASE_RANGE)
        result = Write_case_item(two, MPH_PCTS_Range, f);
    else if (two.number == ITEM_CASE_DIFF)
        result = Write_node_item(two, rfgn_addr, s, MPH_PCTS_Diff, ROW_TEMPERATURE, f);
    f[WRITE_RESULT2_AT] = result;
    r->reply_len = WRITE_REPLY_TWO;
}
}  // namespace

void Vip_setpoints_install()
{
    Vip_set_handler(VIP_SUB_READ_ITEMS, Vip_read_items);
    Vip_set_handler(VIP_SUB_WRITE_SETPOINTS, Vip_write_setpoints);
}
