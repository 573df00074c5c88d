/*
 * Turns the raw byte records of a RUZ, and the readings of other listed nodes, into the text of
 * the current screen field. The detail functions go through Selected_ruz, which copies the records
 * of the evaporator in cur_dim into a RUZ value; the field's ordinal then picks the bytes to
 * format. Most of them first put a start text in the field through Shown_ruz and overwrite it only
 * when there is something to show. The list functions instead find their node from the row through
 * Listed_node_field, which marks rows without one. Nothing is kept between calls.
 */
#include "screens/refr/get_ruz.h"

#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/refr/get_evap.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"
#include "screens/refr/ruz_service.h"

namespace {

constexpr int32_t LINE = 64;
// This is the largest signed 16-bit value, so it comes through S16 unchanged and can be compared
// before any scaling.
constexpr int32_t RUZ_TEMP_NONE = 0x7fff;
constexpr int32_t NODE_ADDRESSES = 199;
constexpr int32_t DC_STATUS_SIZE = 30, DC_TEMPS_SIZE = 24, DC_INPUT1_SIZE = 24, DC_INPUT2_SIZE = 22;
constexpr const char* START_TEXT = "** ";
constexpr const char* NO_NODE_TEXT = "*    ";
constexpr int32_t F4KW_ROW = 31;   // unit row of power

// Status record offsets.
constexpr int32_t ST_ROW2 = 14, ST_ROW16 = 16, ST_BITS = 18, ST_MINUTES = 22, ST_ROW13 = 24, ST_OUTPUTS = 25, ST_LEVEL0 = 27,
                  ST_LEVEL5 = 29;
// Status bits.
constexpr int32_t BIT_CUT_IN = 0, BIT_DEFROSTING = 1, BIT_TERMINATED = 2, BIT_START_AFTER = 3, BIT_EMERG_REFRIG = 4,
                  BIT_EMERG_DEF_NOR = 5, BIT_EMERG_DEF_TIM = 6, BIT_SAFE1 = 7, BIT_SAFE2 = 8, BIT_SUCT1 = 9, BIT_SUCT2 = 10,
                  BIT_MEDIUM = 13, BIT_EXT_SHUTDOWN = 15, BIT_SERVICE_SHUTDOWN = 16;
constexpr int32_t CONTROL_ON_OFF = 1;     // rfdc_control_type: outputs 0 and 1 switch on and off
constexpr int32_t AUX_BOTH_SHOWN = 3;     // rfdc_aux_refr_control: the safe-mode numbers are shown
constexpr int32_t LEVEL_MASK = 0x7f;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Records hold the low byte first: bytes 0x2c, 0x01 give 300. S16 reads the same pair as signed,
// so 0x38, 0xff give -200, which as a temperature in tenths is -20.0.
int32_t U16(const uint8_t* r, int32_t at) { return r[at] | r[at + 1] << 8; }
int32_t S16(const uint8_t* r, int32_t at) { return static_cast<int16_t>(U16(r, at)); }

// The RUZ of the selected evaporator as the detail screens read it: its records, when it is
// assigned and its node answers.
struct RUZ {
    bool shown = false;
    uint8_t status[DC_STATUS_SIZE] = {};
    uint8_t temps[DC_TEMPS_SIZE] = {};
    uint8_t input1[DC_INPUT1_SIZE] = {};
    uint8_t input2[DC_INPUT2_SIZE] = {};
    // Bits are numbered on through the bytes from ST_BITS: bit 13 is bit 5 of byte 19, and bit 16
    // is bit 0 of byte 20.
    bool bit(int32_t n) const { return (status[ST_BITS + n / 8] >> (n % 8)) & 1; }
    bool output(int32_t n) const { return (U16(status, ST_OUTPUTS) >> n) & 1; }
};

RUZ Ruz_of(int32_t sg, int32_t ct, int32_t ca)
{
    RUZ z;
    BDPT_REC rec{};
    // The checks run in this order because the last one uses the node number as an index. A failed
    // read, node 0, a number out of range or a node status of 0 all return the zeroed record with
    // shown false.
    if (Db_getbp(&rec, rfdc_addr, sg, ct, ca) != 0 || rec.node == 0 ||
        !In(rec.node, 1, NODE_ADDRESSES) || !In(rec.point, 1, NODE_SLOTS) || pv::dbsy_node_status(BDPT_KIND_DC, rec.node - 1) == 0)
        return z;
    z.shown = true;
    // The node number serves only for the status check; the records are found by the point, which
    // counts from 1 while these tables count from 0. The sizes come from the RUZ arrays, so the
    // offsets used in the functions below must stay within them.
    std::memcpy(z.status, pv::octl_dc_status(rec.point - 1), sizeof z.status);
    std::memcpy(z.temps, pv::octl_dc_system_temps(rec.point - 1), sizeof z.temps);
    std::memcpy(z.input1, pv::octl_dc_input_val1(rec.point - 1), sizeof z.input1);
    std::memcpy(z.input2, pv::octl_dc_input_val2(rec.point - 1), sizeof z.input2);
    return z;
}

RUZ Selected_ruz() { return Ruz_of(cur_dim[DK_SG], cur_dim[DK_CT], cur_dim[DK_CA]); }

int32_t Control_type(int32_t sg, int32_t ct) { return Db_getval(rfdc_control_type, sg, ct); }
int32_t Control_type() { return Control_type(cur_dim[DK_SG], cur_dim[DK_CT]); }

// A RUZ temperature in tenths of degrees F as shown: "n/a" for none.
void Ruz_temp_text(char* out, size_t size, int32_t t)
{
    if (t == RUZ_TEMP_NONE)
        Format_text(out, size, "%s", Phrase_text(FPH_n_a));
    else
        Format_text(out, size, "%4.1f", Units_to_display(static_cast<float>(t / 10.0), DBT_F2DEGF));
}

void Start_text() { Fv_text_kind(START_TEXT); }

// Several bits can be set at once, and the first match wins: shutdowns, then emergency modes, then
// cut-in, then the defrost states. Reordering the tests changes what is shown. Null means that
// none of the bits is set.
const char* Stat_phrase(const RUZ& z, int32_t control_type)
{
    if (z.bit(BIT_EXT_SHUTDOWN))
        return Phrase_text(FPH_External_Shutdown);
    if (z.bit(BIT_SERVICE_SHUTDOWN))
        return Phrase_text(FPH_Service_Shutdown);
    if (z.bit(BIT_EMERG_REFRIG))
        return Phrase_text(FPH_Emerg_Refrig);
    if (z.bit(BIT_EMERG_DEF_NOR))
        return Phrase_text(FPH_Emerg_Def_Nor);
    if (z.bit(BIT_EMERG_DEF_TIM))
        return Phrase_text(FPH_Emerg_Def_Tim);
    if (z.bit(BIT_CUT_IN)) {
        // The cut-in bit alone does not decide the word. With on/off control either of outputs 0
        // and 1 must be on; otherwise either of the first two levels must be above 0 in its low
        // seven bits, so a level byte of 0x80 counts as 0.
        const bool in = control_type == CONTROL_ON_OFF
                            ? z.output(0) || z.output(1)
                            : (z.status[ST_LEVEL0] & LEVEL_MASK) != 0 || (z.status[ST_LEVEL0 + 1] & LEVEL_MASK) != 0;
        return Phrase_text(in ? FPH_Cutin : FPH_Cutout);
    }
    if (z.bit(BIT_DEFROSTING))
        return Phrase_text(FPH_Defrosting);
    if (z.bit(BIT_TERMINATED))
        return Phrase_text(FPH_Terminated_Defrost);
    if (z.bit(BIT_START_AFTER))
        return Phrase_text(FPH_Start_After_Defrost);
    return nullptr;
}

// The mode word of rows 9 and 11, with the numbers of the bits set when the auxiliary control
// shows them.
void Mode_word(char* out, size_t size, const RUZ& z, MMI_ID phrase, int32_t bit1, int32_t bit2)
{
    // With neither bit set the buffer is left alone, so the caller must pass it in empty;
    // Get_RUZ_status then keeps the start text.
    if (!z.bit(bit1) && !z.bit(bit2))
        return;
    Format_text(out, size, "%s", Phrase_text(phrase));
    if (Db_getval(rfdc_aux_refr_control, cur_dim[DK_SG], cur_dim[DK_CT]) != AUX_BOTH_SHOWN)
        return;
    const size_t len = std::strlen(out);
    // The digits follow the phrase directly: both bits give "12", the second alone gives "2".
    Format_text(out + len, size - len, "%s%s", z.bit(bit1) ? "1" : "", z.bit(bit2) ? "2" : "");
}

// The system temperature of row r (1-11); RUZ_TEMP_NONE outside.
int32_t System_temp(const RUZ& z, int32_t r)
{
    // Byte offsets by row, in screen order rather than record order: row 3 reads bytes 16 and 17,
    // row 5 bytes 8 and 9.
    static constexpr int32_t AT[] = {0, 2, 16, 18, 8, 10, 12, 14, 4, 6, 20};
    return In(r, 1, 11) ? S16(z.temps, AT[r - 1]) : RUZ_TEMP_NONE;
}

// The point of kind `kind` at list_mmi_bp element E of the row; false without a node.
bool Listed_node(BDPT_REC* rec, BDPT_KIND kind)
{
    *rec = BDPT_REC{};
    // The row entry counts from 0 and the list elements from 1.
    Bdpt_lookup(rec, kind, List_byte(list_mmi_bp, Row_entry() + 1));
    return rec->node != 0 && In(rec->point, 1, NODE_SLOTS);
}

// The field's point of kind `kind` as Listed_node finds it; false, with the field left
// unmarked or marked as having no node, when there is no field or no node.
bool Listed_node_field(BDPT_REC* rec, BDPT_KIND kind)
{
    if (!global_v_fld)
        return false;
    if (Listed_node(rec, kind))
        return true;
    Fv_text_kind(NO_NODE_TEXT);
    return false;
}

// The selected RUZ of a detail field whose text starts as START_TEXT; false when there is no
// field or the RUZ is not shown.
bool Shown_ruz(RUZ* z)
{
    if (!global_v_fld)
        return false;
    // The start text goes in before the RUZ is looked up, so it remains when the RUZ is not shown
    // or the caller finds nothing to write.
    Start_text();
    *z = Selected_ruz();
    return z->shown;
}

void Value_with_unit(double v, const char* unit)
{
    char text[LINE];
    Format_text(text, sizeof text, "%4.1f%s ", v, unit);
    Fv_text_kind(text);
}

}  // namespace

void Get_ruz_dual_str()
{
    if (!global_v_fld)
        return;
    const int32_t aux = Db_getval(rfdc_aux_refr_control, DB_IDX_VECTOR, cur_dim);
    // Settings 1 and 2 select entry 0 of the list and any other setting entry 1; the call below
    // replaces that number with the entry's text.
    Fv_int(aux == 1 || aux == 2 ? 0 : 1, 0);
    List_text_to_field(LIS_RUZ_DUAL_OFFSET);
}

void Get_RUZ_stat_str()
{
    RUZ z;
    if (!Shown_ruz(&z))
        return;
    if (const char* p = Stat_phrase(z, Control_type()))
        Fv_text(p);
}

const char* Ruz_state_text(int32_t sg, int32_t ct, int32_t ca)
{
    // Takes its indexes as arguments and touches no field, so it can be called for an evaporator
    // other than the selected one.
    const RUZ z = Ruz_of(sg, ct, ca);
    if (!z.shown)
        return nullptr;
    const char* p = Stat_phrase(z, Control_type(sg, ct));
    return p ? p : START_TEXT;
}

void Get_RUZ_status()
{
    RUZ z;
    if (!Shown_ruz(&z))
        return;
    const int32_t r = Field_ordinal();
    // Starts empty because several rows may write nothing; the test at the end then leaves the
    // start text in place.
    char text[LINE] = {};
    switch (r) {
    case 1: Format_text(text, sizeof text, "%s", Phrase_text(z.bit(BIT_MEDIUM) ? FPH_MedT : FPH_LowT)); break;
    case 2: Format_text(text, sizeof text, "%d", U16(z.status, ST_ROW2)); break;
    case 16: Format_text(text, sizeof text, "%d", U16(z.status, ST_ROW16)); break;
    case 13: Format_text(text, sizeof text, "%d", z.status[ST_ROW13]); break;
    // Rows 3 to 8 are six consecutive temperatures from byte 0 of the status record: row 5 reads
    // bytes 4 and 5.
    case 3: case 4: case 5: case 6: case 7: case 8: Ruz_temp_text(text, sizeof text, S16(z.status, 2 * (r - 3))); break;
    case 9: Mode_word(text, sizeof text, z, FPH_SafeMode, BIT_SAFE1, BIT_SAFE2); break;
    case 11: Mode_word(text, sizeof text, z, FPH_SuctOvrd, BIT_SUCT1, BIT_SUCT2); break;
    case 12: {
        const int32_t minutes = U16(z.status, ST_MINUTES);
        // Shown as hours and minutes, two digits each: 135 minutes give "02:15".
        Format_text(text, sizeof text, "%-2.2d:%-2.2d", minutes / 60, minutes % 60);
        break;
    }
    default: break;
    }
    if (text[0])
        Fv_text(text);
}

void Get_RUZ_system_temp()
{
    if (!global_v_fld)
        return;
    const RUZ z = Selected_ruz();
    char text[LINE];
    // A RUZ that is not shown reads as "n/a" here, not as the start text of the other detail
    // fields.
    Ruz_temp_text(text, sizeof text, z.shown ? System_temp(z, Field_ordinal()) : RUZ_TEMP_NONE);
    Fv_text_kind(text);
}

void Get_RUZ_temp_symbol()
{
    if (!global_v_fld)
        return;
    const RUZ z = Selected_ruz();
    // The same row lookup as in Get_RUZ_system_temp, so the unit symbol is dropped exactly where
    // that field shows "n/a". The two must keep using the same rows.
    if (!z.shown || System_temp(z, Field_ordinal()) == RUZ_TEMP_NONE) {
        Fv_text_kind("");
        return;
    }
    Run_get_member(GEF_Get_temp_symbol);
}

void Get_RUZ_input_val1()
{
    RUZ z;
    if (!Shown_ruz(&z))
        return;
    constexpr int32_t NAME_ROW = 18, NAME_AT = 16, NAME_SIZE = 8;
    // Ordinals 1 and 2 are swapped against the record: ordinal 1 reads byte 4 and ordinal 2 byte
    // 2. The others follow in order.
    static constexpr int32_t AT[] = {0, 4, 2, 6, 8, 10, 12, 14};
    const int32_t r = Field_ordinal();
    char text[LINE];
    if (In(r, 0, 7)) {
        Ruz_temp_text(text, sizeof text, S16(z.input1, AT[r]));
    } else if (r == NAME_ROW) {
        // One byte more than the name's eight, zeroed, so that the copied name is always
        // terminated.
        char name[NAME_SIZE + 1] = {};
        Str_copy_pad_dbcs(name, reinterpret_cast<const char*>(z.input1 + NAME_AT), NAME_SIZE);
        Format_text(text, sizeof text, "%s", name);
    } else {
        return;
    }
    Fv_text(text);
}

void Get_RUZ_input_val2()
{
    RUZ z;
    if (!Shown_ruz(&z))
        return;
    constexpr int32_t TERM_TEMPERATURE = 0;
    const int32_t r = Field_ordinal();
    char text[LINE];
    const auto open_closed = [&](bool open) { Format_text(text, sizeof text, "%s", Phrase_text(open ? FPH_Open : FPH_Closed)); };
    if (In(r, 8, 11))
        Ruz_temp_text(text, sizeof text, S16(z.input2, 2 * (r - 8)));
    else if (In(r, 12, 15) && Db_getval(rfdc_term_type, cur_dim[DK_SG], cur_dim[DK_CT]) == TERM_TEMPERATURE)
        Ruz_temp_text(text, sizeof text, S16(z.input2, 8 + 2 * (r - 12)));
    else if (In(r, 12, 15))
        open_closed(z.input2[4 + r] != 0);
    else if (r == 16 || r == 17)
        open_closed(z.input2[r == 16 ? 21 : 20] == 1);
    else
        return;
    Fv_text(text);
}

void Get_RUZ_outpt_val()
{
    RUZ z;
    if (!Shown_ruz(&z))
        return;
    const int32_t n = Field_ordinal();
    char text[LINE];
    // Outputs 0 and 1 show a level unless the control type is on/off, in which case they fall
    // through to the On/Off branch. The mask drops the top bit: 0xad shows 45.
    if ((n == 0 || n == 1) && Control_type() != CONTROL_ON_OFF)
        Format_text(text, sizeof text, "%d", z.status[ST_LEVEL0 + n] & LEVEL_MASK);
    else if (n == 5)
        Format_text(text, sizeof text, "%d", z.status[ST_LEVEL5] & LEVEL_MASK);
    else if (In(n, 0, 6))
        Format_text(text, sizeof text, "%s", Phrase_text(z.output(n) ? FPH_On : FPH_Off));
    else
        return;
    Fv_text(text);
}

void Flag_RUZ_outpt_ovrd()
{
    if (!global_v_fld)
        return;
    int32_t override = 0;
    Ruz_output_override_state(cur_dim[DK_SG], cur_dim[DK_CT], cur_dim[DK_CA], Field_ordinal(), &override);
    Fv_text_kind(override ? Phrase_text(FPH_OVR) : "");
}

void Get_RUZ_service()
{
    if (global_v_fld)
        Fv_int(Ruz_service_value(Field_ordinal()), 0);
}

void Get_RUZ_channel_offsets()
{
    if (!global_v_fld)
        return;
    // The ordinal names a sensor and the stored value the channel it is wired to; the offset
    // belongs to the channel. With channel 5 stored for sensor 3, element 5 is shown, not element
    // 3.
    const int32_t channel = Db_getval(rfdc_sensor_channel, DB_IDX_VECTOR_NTH, cur_dim, Field_ordinal());
    if (channel != 0)
        Get_mmi_float_fld(rfdc_channel_offset, DB_IDX_VECTOR_NTH, cur_dim, channel);
    else
        Fv_real(0.0, FV_MIN_FLOAT_SIGNED);
}

void Get_RUZ_channel_type()
{
    if (!global_v_fld)
        return;
    const int32_t channel = Db_getval(rfdc_sensor_channel, DB_IDX_VECTOR_NTH, cur_dim, Field_ordinal());
    // The type is also looked up by channel, and a sensor with no channel shows 0 without a second
    // read.
    Fv_int(channel != 0 ? Db_getval(rfdc_sensor_type, DB_IDX_VECTOR_NTH, cur_dim, channel) : 0, 0);
}

void Get_DERU_case_temp()
{
    BDPT_REC rec{};
    if (!Listed_node_field(&rec, BDPT_KIND_DM))
        return;
    // This read leaves the number in field_value, from which the next line builds the text, so the
    // order matters.
    Get_mmi_float_fld(octl_case_temp, DB_IDX_POINT, rec.point);
    Value_with_unit(field_value.mmi_fld_value.d, Temp_unit_name());
}

void Get_RUZ_case_temp()
{
    BDPT_REC rec{};
    if (!Listed_node_field(&rec, BDPT_KIND_DC))
        return;
    // The first system temperature of the record, the one that Get_RUZ_system_temp shows in row 1.
    const double v = Units_to_display_d(S16(pv::octl_dc_system_temps(rec.point - 1), 0) / 10.0, DBT_F2DEGF);
    // The number is put in the field value as well as in the text.
    field_value.mmi_fld_value.d = v;
    Value_with_unit(v, Temp_unit_name());
}

void Get_jtc_temp()
{
    if (global_v_fld)
        Fv_text_kind("err");
}

void Get_rtc_temp()
{
    BDPT_REC rec{};
    if (!Listed_node_field(&rec, BDPT_KIND_RT))
        return;
    constexpr int32_t SPACE_TEMP_AT = 6;
    const int32_t t = S16(pv::octl_rtc_current_value(rec.point - 1), SPACE_TEMP_AT);
    Value_with_unit(Units_to_display(static_cast<float>(t / 10.0), DBT_F2DEGF), Temp_unit_name());
}

void Get_RXT_value()
{
    BDPT_REC rec{};
    if (!Listed_node_field(&rec, BDPT_KIND_RX))
        return;
    Get_mmi_float_fld(octl_rxt_output_pct_in, DB_IDX_POINT, rec.point);
    Value_with_unit(field_value.mmi_fld_value.d, Unit_text(Units_setting_of(DBT_F2PCT)));
}

void Get_light_panel_state()
{
    if (!global_v_fld)
        return;
    // The row's own node type decides the kind, so panels of different kinds can share one list;
    // the lookup below must use that same kind to find the node.
    const BDPT_KIND kind = Bdpt_kind_from_number(List_byte(list_nodetype, Row_entry() + 1));
    BDPT_REC rec{};
    if (!Listed_node_field(&rec, kind))
        return;
    // The state tables are indexed by panel number, not by point, so the point is first
    // translated. The kind then chooses the table: LP has its own, and any other kind reads the
    // second one.
    const int32_t panel = pv::boot_octl_dim1(rec.point - 1);
    const int32_t on = Db_getval(kind == BDPT_KIND_LP ? lite_dererezid_state : lite_cutler_state, panel, 1);
    Fv_text_kind(Phrase_text(on ? FPH_On : FPH_Off));
}

void Get_bitz_status()
{
    BDPT_REC rec{};
    if (!Listed_node_field(&rec, BDPT_KIND_CM))
        return;
    Fv_text_kind(Phrase_text(pv::octl_bitz_comp_status(rec.point - 1) ? FPH_On : FPH_Off));
}

void Get_emon_value()
{
    BDPT_REC rec{};
    if (!Listed_node_field(&rec, BDPT_KIND_EM))
        return;
    Get_mmi_float_fld(octl_emon_cur_kw, DB_IDX_POINT, rec.point);
    Value_with_unit(field_value.mmi_fld_value.d, Unit_text(Units_setting_of(F4KW_ROW)));
}
