/*
 * Moves settings, overrides and readings between the screens, the database and the RTC node of the
 * unit in cur_dim AH. A setting is written to the node through its working parameter first and
 * then stored in the unit's own parameter. Overrides change one of two mode masks, keep its
 * working copy and unit image equal, and go out as a PAYLOAD through Rtc_send_screen_msg. Status
 * reads request lists of node parameters, which comm_toggle spreads over two turns on newer
 * versions. The initialisation members store the damper code before a download starts.
 */
#include "screens/hvac/rtc_screens.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "kernel/datetime.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodecmds.h"
#include "nodes/octlmsg.h"
#include "screens/common/members.h"
#include "screens/common/node_status_views.h"
#include "screens/common/valentry.h"
#include "screens/hvac/hvacsetup.h"
#include "screens/hvac/rtcinputs.h"
#include "screens/nav/switching.h"
#include "screens/nodes/nodelists.h"
#include "screens/refr/case59x.h"
#include "screens/refr/casenodes.h"
#include "screens_gen/cond_members.h"
#include "system/nodesteps.h"

namespace {

// The working parameters: node parameter i of the RTC is parameter WORKING_FIRST + i.
constexpr int32_t WORKING_FIRST = 2300, WORKING_LAST = 2649;
// Serves both as the message code of RTC traffic and as the marker byte in read lists for indexes
// of 254 and above.
constexpr uint16_t RTC_CODE = 254;
constexpr uint8_t CMD_RTC_WRITE = 0, CMD_RTC_STORE = 2;
constexpr int32_t RTC_RELAYS = 8;

// Node parameters.
constexpr int32_t ITEM_MASK1 = 70, ITEM_MASK2 = 71;
// First items of two consecutive runs: relay 8 has state item 93 and on/off input 4 has item 83.
constexpr int32_t ITEM_RELAY_STATE_1 = 86, ITEM_INPUT_STATE_1 = 80;
constexpr int32_t ITEM_CLEAR_EEPROM = 163;
constexpr int32_t ITEM_FILTER_TOTAL = 298, ITEM_FILTER_RUNTIME = 299;
constexpr int32_t ITEM_FAN_LOCKOUT_CLEAR = 312;
constexpr int32_t ITEM_CO2_VALUE = 286, ITEM_CO2_OFFSET = 287;

// Mask bits.
constexpr int32_t MASK1_INPUT_BITS_CLEARED = 0xF0FF;   // on/off inputs 1-4 are bits 8-11
// Keeps bits 8-11, 14 and 15 and clears bits 0-7, 12 and 13, which are the sensor bits of the
// first mask in Si_type_bit.
constexpr int32_t MASK1_SENSOR_RESET_KEEP = 0xCF00;
// Input 1 shifts by 8 and input 4 by 11, matching the bits that MASK1_INPUT_BITS_CLEARED removes.
constexpr int32_t ONOFF_BIT_SHIFT = 7;

// Sensor types ("RTC_INPUT_SNSR_TYPES").
constexpr int32_t SI_TYPE_NONE = 0, SI_TYPE_CO2 = 9, SI_TYPE_SETPOINT_ADJ = 11;
constexpr int32_t SI_CONFIG_REC = 2;   // `rtc_si_config`: the value comes from the controller
constexpr int32_t SI_INPUT_CO2 = 2;    // the one input that may measure CO2
// Node parameter of a sensor's offset and value by type (0: none).
constexpr int32_t OFFSET_ITEM[] = {0, 69, 68, 65, 66, 67, 62, 63, 64, 287, 338};
// Indexed by sensor type like OFFSET_ITEM but one entry longer: type 11 has a value and no offset.
// The bounds below follow the array lengths, so a new type needs its entry in the right position.
constexpr int32_t VALUE_ITEM[] = {0, 79, 78, 75, 76, 77, 72, 73, 74, 286, 337, 316};
constexpr int32_t OFFSET_TYPES = static_cast<int32_t>(sizeof OFFSET_ITEM / sizeof OFFSET_ITEM[0]);
constexpr int32_t VALUE_TYPES = static_cast<int32_t>(sizeof VALUE_ITEM / sizeof VALUE_ITEM[0]);
// The unit's own copy of an offset exists for types 1 to 8; a later type must be caught by the
// UNIT_OFFSET_TYPES test before this array is indexed.
constexpr int32_t UNIT_OFFSET_PARM[] = {0, hvac_return_temp_offset, hvac_supply_temp_offset, hvac_zone1_temp_offset,
                                        hvac_zone2_temp_offset, hvac_out_temp_offset, hvac_zone1_hum_offset,
                                        hvac_zone2_hum_offset, hvac_out_hum_offset};
constexpr int32_t UNIT_OFFSET_TYPES = static_cast<int32_t>(sizeof UNIT_OFFSET_PARM / sizeof UNIT_OFFSET_PARM[0]);
// Unit rows of the display conversion of a sensor value.
constexpr int32_t UNITS_HUMIDITY = 16, UNITS_TEMPERATURE = 18;
constexpr int32_t SI_TYPE_HUM_FIRST = 6, SI_TYPE_HUM_LAST = 8;

// Working parameters a relay's or on/off input's manual state is shown in.
constexpr int32_t RELAY_STATE_PARM[RTC_RELAYS] = {wkrt_fan, wkrt_damper, wkrt_cool1, wkrt_cool2,
                                                  wkrt_cool3, wkrt_heat1, wkrt_heat2, wkrt_heat3};
constexpr int32_t INPUT_STATE_PARM[RTC_ONOFF_INPUTS] = {wkrt_oi1_proof, wkrt_oi2_proof, wkrt_oi3_proof,
                                                        wkrt_oi4_proof};

// Entries of "AUTO_OR_MANUAL".
constexpr int32_t AUTO = 0, MANUAL_ON = 1;

// `rtc_temp_cntl`.
constexpr int32_t TEMP_CNTL_ANALOG = 1;
constexpr int32_t KEY_CONFIRM = '1', KEY_CANCEL = '2';
constexpr int32_t STAGES_MAX = 3;
// `rtc_target_adjust_input`.
constexpr int32_t ADJUST_IN5 = 1, ADJUST_IN2 = 2;
constexpr int32_t SENSOR_IN_USE_SECONDS = 5;
constexpr float HEAT_LOCKOUT_MAX = 100.0F;
// `hvdh_type` 1 ("Cooling"); `hvdh_cntl_mthd` 0 (humidity); `hvdh_sensor_use` 2 (zone 1).
constexpr int32_t DEHUM_BY_COOLING = 1, DEHUM_ON_HUMIDITY = 0, DEHUM_SENSOR_ZONE1 = 2;


// Damper control codes.
constexpr int32_t DAMPER_UNKNOWN = 66, DAMPER_CO2_BIT = 4;
// Versions are whole numbers, 111 standing for 1.11. Some thresholds are compared with > and
// others with >= or <, so check the comparison before changing a number.
constexpr int32_t VERSION_CO2_BIT = 115, VERSION_DEWPOINT = 116, VERSION_ZONE_TEMP = 117, VERSION_CO2_CODE = 117;
constexpr int32_t VERSION_ALTERNATE = 111;
// Offset of the software version word in `octl_rtc_current_value2`.
constexpr int32_t VALUE2_SW_VERSION = 10;
constexpr int32_t VALUE2_BYTES = 22;

// Configuration pages chosen by the control kind.
constexpr MMI_ID SCREEN_ANALOG_COOL = SCN_02_1023, SCREEN_ANALOG_HEAT = SCN_02_1024;
constexpr MMI_ID SCREEN_ANALOG_DEHUM = SCN_02_1025, SCREEN_DEHUM_CONFIG = SCN_02_1003;
constexpr MMI_ID DIALOG_RTC_INIT = SCN_99_0102;
constexpr MMI_ID SCREEN_COMM_STATUS = SCN_08_0203;   // "IO Comm Status"

// A read refreshes this many MMI ticks after its reply.
constexpr uint16_t STATUS_REFRESH = 10;

int32_t Unit() { return cur_dim[DK_AH]; }
int32_t Unit_val(int32_t pnum) { return Db_getval(pnum, Unit()); }
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
// Compares just the class bits of the kind, so other flags in the kind do not hide a float entry.
bool Entry_is_float() { return (field_value.mmi_fld_kind & FV_KIND_CLASS) == (FV_FLOAT & FV_KIND_CLASS); }
int32_t Entered_int()
{
    // A float entry is cut towards zero: 2.9 gives 2.
    return Entry_is_float() ? static_cast<int32_t>(field_value.mmi_fld_value.d) : field_value.mmi_fld_value.i;
}
double Entered_float() { return Entry_is_float() ? field_value.mmi_fld_value.d : field_value.mmi_fld_value.i; }
void Redraw() { refresh_mode = REFRESH_REDRAW; }

// The network address of the selected unit's RTC node, 0 without one.
int32_t Rtc_node(int32_t unit)
{
    return unit >= 1 ? Node_network_address(Bdpt_kind_number(BDPT_KIND_RT), unit, 0, 0) : 0;
}

// The node point (slot) of the unit's RTC, 0 without one.
int32_t Rtc_point(int32_t unit)
{
    // The point indexes the octl_ parameters by node and is not the network address that Rtc_node
    // returns. A record with node 0 counts as not addressed.
    BDPT_REC rec{};
    if (unit < 1 || Db_getbp(&rec, rtc_addr, unit) != DB_AOK || rec.node == 0)
        return 0;
    return rec.point;
}

// The sensor type of input s (1-8) of the unit; -1 outside.
int32_t Si_type(int32_t s)
{
    // A parameter number of 0 marks an input number without a type parameter, and the -1 it leads
    // to fails the range tests of the callers.
    const int32_t parm = Rtc_si_type_cfg_parm(s);
    return parm ? Db_getval(parm, Unit()) : -1;
}

// The manual bit of a sensor type (0 for type 0 and unknown types).
int32_t Si_type_bit(int32_t type)
{
    // Type 1 gives bit 7 (0x80) and type 6 gives bit 0. Type 9 (CO2) has bit 10, which in the
    // first mask belongs to on/off input 3, so CO2 has to go into the second mask.
    static constexpr int32_t BIT[] = {0, 7, 6, 3, 4, 5, 0, 1, 2, 10, 12, 13};
    return type >= 1 && type < static_cast<int32_t>(sizeof BIT / sizeof BIT[0]) ? 1 << BIT[type] : 0;
}

// Writes a mode mask into its working copy and the unit's image.
void Put_mask(int32_t working, int32_t unit_parm, int32_t m)
{
    // Both copies must change together: the working copy is the base for the next override, and
    // the unit image keeps the mask for that unit.
    Gl_putval(m, working);
    Gl_putval(m, unit_parm, Unit());
}

// The payload's kind byte of an RTC write.
constexpr int32_t KIND_RT = Bdpt_kind_number(BDPT_KIND_RT);

// Items of one write.
struct PAYLOAD {
    // Items are appended one after another and length is the next free position, so items added
    // before one Send travel in the same message.
    uint8_t bytes[OCTL_PAYLOAD_MAX] = {};
    int32_t length = 0;
    void Int(int32_t index, int32_t v) { length = Append_octl_long(bytes, length, KIND_RT, index, v); }
    void Float(int32_t index, float v) { length = Append_octl_float(bytes, length, KIND_RT, index, v); }
};

// Takes the node from the unit selected at this moment; the payload itself does not say which unit
// it is for.
void Send(const PAYLOAD& p) { Rtc_send_screen_msg(p.bytes, p.length); }

// A node read of the selected unit's RTC: indexes of 254 and above go as 254, index - 254.
int32_t Read_list(const uint16_t* list, int32_t count, bool refresh)
{
    uint8_t data[2 * 32];
    int32_t n = 0;
    // An item may need two bytes, so the loop stops while fewer than two are free; what does not
    // fit is left out of the request.
    for (int32_t i = 0; i < count && n + 2 <= static_cast<int32_t>(sizeof data); ++i) {
        // Index 283 goes out as the bytes 254 and 29, and 254 itself as 254 and 0, since a single
        // byte of 254 announces a second one.
        if (list[i] >= RTC_CODE) {
            data[n++] = RTC_CODE;
            data[n++] = static_cast<uint8_t>(list[i] - RTC_CODE);
        } else {
            data[n++] = static_cast<uint8_t>(list[i]);
        }
    }
    const int32_t sent = Node_read_request(BDPT_KIND_RT, data, n);
    // The refresh delay is set just for a request that went out; otherwise node_req may still
    // belong to another exchange.
    if (sent && refresh)
        node_req.refresh_delay = STATUS_REFRESH;
    return sent;
}

// Takes the length from the array itself, so a list can grow without a separate count to maintain.
template <size_t N>
int32_t Read(const uint16_t (&list)[N], bool refresh)
{
    return Read_list(list, static_cast<int32_t>(N), refresh);
}

// A status read: the main list below version 1.11, otherwise the main and the extra list in turn.
template <size_t M, size_t S, size_t L>
void Status_read(const uint16_t (&main)[M], const uint16_t (&shorter)[S], const uint16_t (&longer)[L],
                 int32_t long_from)
{
    // A unit without a readable node has version 0 and so gets the main list.
    const int32_t v = Rtc_node_version(Unit());
    if (v < VERSION_ALTERNATE || comm_toggle == 0) {
        // The toggle is shared by the screens and flips here: the main list sets it to 1 and the
        // next call, finding 1, sends the extra list and sets it back to 0.
        if (v >= VERSION_ALTERNATE)
            comm_toggle = 1;
        Read(main, true);
        return;
    }
    comm_toggle = 0;
    // With long_from 116, versions 111 to 115 get the shorter list and 116 onwards the longer one.
    if (v >= long_from)
        Read(longer, true);
    else
        Read(shorter, true);
}

// The audit entry of a clear on the node, with the unit's name.
void Audit_clear(MMI_ID phrase)
{
    // Room for 16 characters and the terminating zero.
    char name[sizeof "0123456789abcdef"] = {};
    Db_gets(name, hvac_unit_name, Unit());
    Audit_phrase_entry(phrase, name, nullptr);
    audit_mode = AUDIT_NONE;
}

void Write_by_dewpoint(int32_t dewpoint_parm, int32_t humidity_parm)
{
    // The same screen field serves both ways of control, so the active one decides which stored
    // setting receives the entry.
    Write_rtc_setting(Control_dewpoint() ? dewpoint_parm : humidity_parm);
}

// A relay's or on/off input's override: mask bit, manual state item.
void Auto_man(int32_t bit, int32_t working, int32_t unit_parm, int32_t mask_item, int32_t state_item,
              int32_t state_parm)
{
    // Any entry other than Auto sets the mask bit; Manual on then sends state 1 and the remaining
    // entries send 0. Relay 3 switched on sets bit 4, and sends the mask as item 71 and state 1 as
    // item 88.
    const int32_t e = Entered_int();
    int32_t m = Db_getval(working);
    PAYLOAD p;
    if (e == AUTO) {
        m &= ~bit;
    } else {
        m |= bit;
    }
    Put_mask(working, unit_parm, m);
    p.Int(mask_item, m);
    // Back in automatic the node decides the state itself, so no state is stored or sent along
    // with the cleared bit.
    if (e != AUTO) {
        const int32_t s = e == MANUAL_ON ? 1 : 0;
        Gl_putval(s, state_parm);
        p.Int(state_item, s);
    }
    Send(p);
}

}  // namespace

// ---- Node requests --------------------------------------------------------------------------------

int32_t Rtc_node_version(int32_t unit)
{
    // Returns 0 for a unit without a node, which the version tests in this code treat as older
    // than their thresholds.
    const int32_t point = Rtc_point(unit);
    if (point == 0)
        return 0;
    uint8_t b[VALUE2_BYTES] = {};
    Db_geta(b, octl_rtc_current_value2, DB_IDX_POINT, point);
    uint16_t v = 0;
    // The version is the 16-bit word at bytes 10 and 11 of the copied record. Copying it out
    // avoids reading a word through an unaligned pointer.
    std::memcpy(&v, b + VALUE2_SW_VERSION, sizeof v);
    return v;
}

// Sends one write to the selected unit's RTC and arms the shared node request for its reply. It
// returns 0 without sending when there is no node, the payload is empty or too long, or another
// request is running.
int32_t Rtc_send_screen_msg(const uint8_t* data, int32_t length)
{
    const int32_t node = Rtc_node(Unit());
    if (node == 0 || !data || length <= 0 || length > OCTL_PAYLOAD_MAX)
        return 0;
    // There is a single request record, so arming it now would lose the reply the running exchange
    // is waiting for.
    if (node_req.busy != NODE_REQ_IDLE) {
        Show_message_phrase(PHRASE_OPERATION_FAILED);
        return 0;
    }
    Show_message_phrase_str(MPH_Wait___writing_to_PCTs, NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_RT)].name);
    // The request must be armed before the message is sent, because the sequence number it returns
    // goes into the message.
    const uint8_t seq = Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_OPERATION_SUCCESSFUL, RTC_CODE,
                                      NODE_REQ_COMMAND, 0, NODE_REQ_WAITING, BDPT_KIND_RT},
                                     node);
    return Send_data_msg(Node_req_destination(node), data, static_cast<uint8_t>(length), Node_req_source(), RTC_CODE,
                         seq, CMD_RTC_WRITE);
}

void Put_rtc_fld()
{
    // Only fields on a working parameter, 2300 to 2649, have a matching node parameter; others are
    // left alone.
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || !In(f->pnum, WORKING_FIRST, WORKING_LAST) || Unit() < 1)
        return;
    Node_field_write(BDPT_KIND_RT, Unit(), 0, 0);
}

// Sends the entry to the node and then stores it in the unit's setting pnum, using the same screen
// field for both.
void Write_rtc_setting(int32_t pnum)
{
    if (!global_v_fld || !In(global_v_fld->pnum, WORKING_FIRST, WORKING_LAST))
        return;
    // The node write comes first, while the field still names its working parameter. After the
    // change of pnum below, Put_rtc_fld would find it out of range and send nothing.
    Put_rtc_fld();
    global_v_fld->pnum = static_cast<uint16_t>(pnum);
    Put_mmi_fld();
}

int32_t Rtc_analog_confirm_key(int32_t key)
{
    // Other keys leave the box open and change nothing.
    if (key != KEY_CONFIRM && key != KEY_CANCEL)
        return 0;
    // This is where analog control is stored; Save_RTC_temp_cntl merely asks.
    if (key == KEY_CONFIRM)
        Gl_putval(TEMP_CNTL_ANALOG, rtc_temp_cntl);
    else
        audit_mode = AUDIT_NONE;
    messagebox_key_cb = nullptr;
    erase_messagebox = 1;
    Redraw();
    return 0;
}

// ---- Settings writes -----------------------------------------------------------------------------

void Write_RTC_cool_target() { Write_rtc_setting(hvcl_target); }
// These one-line members differ just in the stored setting they name. The field shown on the
// screen supplies the working parameter, so a member must be attached to the field that matches
// its setting.
void Write_RTC_cool_tgt_diff() { Write_rtc_setting(hvcl_target_deadband); }
void Write_RTC_cool_predelay() { Write_rtc_setting(hvcl_predelay_interval); }
void Write_RTC_cool_postdelay() { Write_rtc_setting(hvcl_postdelay_interval); }
void Write_RTC_cool_amb_lock() { Write_rtc_setting(hvcl_amb_lockout_sp); }
void Write_RTC_cool_nsbk_ovr() { Write_rtc_setting(hvcl_nsetbk_override_dur); }
void Write_RTC_cool_nsbk_ofs() { Write_rtc_setting(hvcl_nsetbk_offset); }
void Write_RTC_heat_target() { Write_rtc_setting(hvht_aux_target); }
void Write_RTC_heat_tgt_diff() { Write_rtc_setting(hvht_target_deadband); }
void Write_RTC_heat_predelay() { Write_rtc_setting(hvht_aux_predelay_interval); }
void Write_RTC_heat_postdelay() { Write_rtc_setting(hvht_aux_postdelay_interval); }
void Write_RTC_heat_amb_lock() { Write_rtc_setting(hvht_aux_amb_lockout_sp); }
void Write_RTC_heat_nsbk_ovr() { Write_rtc_setting(hvht_nsetbk_override_dur); }
void Write_RTC_heat_nsbk_ofs() { Write_rtc_setting(hvht_nsetbk_offset); }
void Write_RTC_dehumid_predelay() { Write_rtc_setting(hvdh_predelay_interval); }
void Write_RTC_dehumid_postdelay() { Write_rtc_setting(hvdh_postdelay_interval); }
// The humidity set-back offset is kept in whole percent, as entered (the image takes it x 10).
void Write_RTC_dehumid_nsbk_ofs() { Write_by_dewpoint(hvdh_dewpt_nsetbk_offset, hvdh_humid_nsetbk_offset); }
void Write_RTC_dehumid_lo_limit() { Write_rtc_setting(hvdh_cool_lolim_target); }
// The differential and the target both follow Control_dewpoint, so changing the control method
// changes which stored pair the same fields edit.
void Write_RTC_dehumid_tgt_diff() { Write_by_dewpoint(hvdh_dewpt_target_deadband, hvdh_humid_target_deadband); }
void Write_RTC_dehumid_target() { Write_by_dewpoint(hvdh_dewpt_target, hvdh_humid_target); }

void Write_RTC_filter_elapse()
{
    field_value.mmi_fld_kind = 0;
    if (Rtc_node(Unit()) == 0)
        return;
    PAYLOAD p;
    // Total and runtime are zeroed in one message, and the working copies are zeroed with them so
    // that the screen agrees without waiting for a read.
    p.Int(ITEM_FILTER_TOTAL, 0);
    p.Int(ITEM_FILTER_RUNTIME, 0);
    Gl_putval(0, wkrt_filter_timer_total);
    Gl_putval(0, wkrt_filter_timer_runtime);
    Send(p);
    // Keeps the time of the clear, in seconds, for this unit.
    Gl_putval(static_cast<int32_t>(Time_to_seconds()), rtc_filter_cleared, Unit());
    Audit_clear(FPH_Clearing_RTC_PCTs_Filter_Timer);
}

void Write_RTC_filter_runtime() {}

void Write_RTC_fan_clear()
{
    field_value.mmi_fld_kind = 0;
    if (Rtc_node(Unit()) == 0)
        return;
    PAYLOAD p;
    // The clear is a write of 1 to item 312, with the working parameter set to the same value.
    p.Int(ITEM_FAN_LOCKOUT_CLEAR, 1);
    Gl_putval(1, wkrt_fan_lockout_clear);
    Send(p);
    Audit_clear(FPH_Clearing_RTC_PCTs_Fan_Lockout);
}

// ---- Configuration -------------------------------------------------------------------------------

void Save_RTC_temp_cntl()
{
    // A change to analog is not stored here: it deletes the cooling and heating stages, so it
    // waits for the confirmation key. Other choices are stored directly.
    if (Entered_int() != TEMP_CNTL_ANALOG) {
        Put_mmi_fld();
        return;
    }
    char text[MSGBOX_TEXT_SIZE];
    // snprintf limits the joined phrases to the box size, so a long translation is cut off rather
    // than overrunning the buffer.
    std::snprintf(text, sizeof text, "\n%s\n%s\n%s\n\n%s\n%s", Phrase_text(FPH_Please_confirm_RTC_change_to),
                  Phrase_text(FPH_analog_control_this_will_delete), Phrase_text(FPH_all_cooling_and_heating_stages),
                  Phrase_text(FPH_Press_key_1_to_CONFIRM), Phrase_text(FPH_Press_key_2_to_CANCEL));
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Rtc_analog_confirm_key, text, Phrase_text(FPH_Warning));
}

void Put_rtc_stages()
{
    const int32_t e = Entered_int();
    // One member serves both counts; a field other than the cooling count is taken as heating.
    const bool cooling = global_v_fld && global_v_fld->pnum == hvcl_num_of_cool_stages;
    // The third stage depends on an output that another function may claim: the CO2 output for
    // cooling, night mode for heating. Counts 0 to 2 are accepted in either case.
    const bool third_free = Unit_val(cooling ? rtc_dmpr_cool3_is_co2_out : rtc_dmpr_use_night_mode) == 0;
    if (In(e, 0, STAGES_MAX - 1) || (e == STAGES_MAX && third_free))
        Save_and_force();
    else
        Redraw();
}

void Save_RTC_SI_type_cfg()
{
    // Asked for before the checks, so a refused entry is replaced on the screen by the stored
    // type.
    Redraw();
    const int32_t r = Row_ordinal();
    const int32_t parm = Rtc_si_type_cfg_parm(r);
    if (parm == 0)
        return;
    const int32_t t = Db_getval(parm, Unit());
    const int32_t e = Entered_int();
    // The set-point adjustment type (11) can be neither chosen nor replaced here, and CO2 is
    // accepted on input 2 alone.
    if (t == SI_TYPE_SETPOINT_ADJ || e == SI_TYPE_SETPOINT_ADJ || (e == SI_TYPE_CO2 && r != SI_INPUT_CO2))
        return;
    if (e != SI_TYPE_NONE) {
        // A type may be used by one input at a time, because offsets, values and manual bits are
        // looked up by type. Entering the input's own type again passes, and type 0 may repeat.
        const int32_t other = Find_rtc_si_by_type(Unit(), e);
        if (other != 0 && other != r)
            return;
    }
    // The input's value source returns to 0 with a new type, so a setting made for the old sensor
    // is not carried over.
    Gl_putval(0, rtc_si_config, Unit(), r);
    Put_mmi_fld_ignoring_override();
    Redraw();
}

void Save_RTC_SI_config_state()
{
    const int32_t parm = Rtc_si_type_cfg_parm(Row_ordinal());
    // An input without a type accepts just state 0; other states need a configured sensor.
    if (parm != 0 && (Entered_int() == 0 || Db_getval(parm, Unit()) != SI_TYPE_NONE))
        Put_mmi_fld();
    Redraw();
}

void Set_rtc_damper_lockout()
{
    // Rows 1 to 4 map to bits 1, 2, 4 and 8, and a row outside that range uses the 8 in position
    // 0.
    static constexpr int32_t BIT_OF_ROW[] = {8, 1, 2, 4, 8};
    const int32_t r = Row_ordinal();
    const int32_t bit = In(r, 1, 4) ? BIT_OF_ROW[r] : BIT_OF_ROW[0];
    int32_t m = Unit_val(hvdm_amb_lockout_enable);
    // With mask 1, an entry of 1 on row 3 gives 1 | 4 = 5, and an entry of 0 there brings it back
    // to 1.
    m = Entered_int() < 1 ? m & ~bit : m | bit;
    Gl_putval(m, hvdm_amb_lockout_enable, Unit());
    Redraw();
}

void Save_RTC_dmpr_ctrl()
{
    // A nonzero damper control is accepted just while rtc_temp_cntl is 0; 0 can be stored in
    // either mode.
    if (Entered_int() == 0 || Db_getval(rtc_temp_cntl) == 0)
        Put_mmi_fld();
    Redraw();
}

void Save_RTC_dehumid_type()
{
    // Dehumidification by cooling needs at least one cooling stage; the other types do not depend
    // on the count.
    if (Entered_int() != DEHUM_BY_COOLING || Unit_val(hvcl_num_of_cool_stages) != 0)
        Put_mmi_fld();
    Redraw();
}

void Put_RTC_heat_lockout()
{
    const double e = Entered_float();
    // The limits are not alike: 0 is refused while 100 is accepted.
    if (e > 0.0 && e <= HEAT_LOCKOUT_MAX)
        Put_mmi_fld();
}

// Stores which input adjusts the set-point, after checking that the input is not already taken.
// The early redraw restores the old choice when the entry is refused.
void Save_RTC_remote_setpoint_adj()
{
    Redraw();
    const int32_t e = Entered_int();
    bool refused = false;
    if (e == ADJUST_IN2) {
        // Input 2 is refused when humidity-controlled dehumidification uses a sensor other than
        // zone 1, or when RTC_CO2_config_or_override reports CO2 in use.
        refused = (Unit_val(hvdh_type) != 0 && Unit_val(hvdh_cntl_mthd) == DEHUM_ON_HUMIDITY &&
                   Unit_val(hvdh_sensor_use) != DEHUM_SENSOR_ZONE1) ||
                  RTC_CO2_config_or_override();
    } else if (e == ADJUST_IN5) {
        const int32_t use = Unit_val(hvac_clht_sensor_use);
        refused = use == 1 || use == 2 || use == 4;
    }
    if (refused) {
        Show_message_phrase(FPH_Sensor_in_use);
        Set_message_timeout(SENSOR_IN_USE_SECONDS);
        return;
    }
    Gl_putval(e, rtc_target_adjust_input, Unit());
}

// Replaces the target for analog control alone; with staged control the target already set for the
// menu entry stands.
void Set_RTC_cool_scrn()
{
    if (Db_getval(rtc_temp_cntl) == TEMP_CNTL_ANALOG)
        Set_target(SCREEN_ANALOG_COOL);
}

void Set_RTC_heat_scrn()
{
    if (Db_getval(rtc_temp_cntl) == TEMP_CNTL_ANALOG)
        Set_target(SCREEN_ANALOG_HEAT);
}

void Set_RTC_dehumid_scrn()
{
    // Unlike the cooling and heating entries, this one sets a target for both kinds of control.
    Set_target(Db_getval(rtc_temp_cntl) == TEMP_CNTL_ANALOG ? SCREEN_ANALOG_DEHUM : SCREEN_DEHUM_CONFIG);
}

void Init_RTC_cool_config_screen()
{
    // Without cooling stages there is nothing to set up on a following page.
    if (Unit_val(hvcl_num_of_cool_stages) == 0)
        cur_screen_def.next_page = 0;
}

void Init_RTC_heat_config_screen()
{
    if (Unit_val(hvht_num_of_aux_heat_stages) == 0)
        cur_screen_def.next_page = 0;
}

void Prepare_hvac_rtc_sched() { Hvac_relative_schedule_fields(rtc_sched_type); }

// ---- Overrides and sensor adjustment ----------------------------------------------------------------

void Put_RTC_ro_auto_man()
{
    const int32_t r = Row_ordinal();
    if (!In(r, 1, RTC_RELAYS) || Rtc_node(Unit()) == 0)
        return;
    // Relay 8 uses mask bit 0x80, item 93 and wkrt_heat3; the order of RELAY_STATE_PARM must
    // therefore match the relay numbers.
    Auto_man(1 << (r - 1), wkrt_mode_params2, rtc_init_mode_params2, ITEM_MASK2, ITEM_RELAY_STATE_1 + r - 1,
             RELAY_STATE_PARM[r - 1]);
}

void Reset_RTC_ro_auto_man()
{
    if (Rtc_node(Unit()) == 0)
        return;
    // Clearing the second mask at once returns the eight relays to automatic with one message.
    // Their last manual states are not rewritten.
    Put_mask(wkrt_mode_params2, rtc_init_mode_params2, 0);
    PAYLOAD p;
    p.Int(ITEM_MASK2, 0);
    Send(p);
}

void Put_RTC_oi_auto_man()
{
    const int32_t k = Row_ordinal();
    if (!In(k, 1, RTC_ONOFF_INPUTS) || Rtc_node(Unit()) == 0)
        return;
    // On/off input 2 uses bit 9 (0x200) of the first mask and state item 81.
    Auto_man(1 << (k + ONOFF_BIT_SHIFT), wkrt_mode_params1, rtc_init_mode_params1, ITEM_MASK1,
             ITEM_INPUT_STATE_1 + k - 1, INPUT_STATE_PARM[k - 1]);
}

void Reset_RTC_oi_auto_man()
{
    if (Rtc_node(Unit()) == 0)
        return;
    // Clears bits 8 to 11 and keeps the rest, because the first mask also holds the manual bits of
    // the sensors.
    const int32_t m = Db_getval(wkrt_mode_params1) & MASK1_INPUT_BITS_CLEARED;
    Put_mask(wkrt_mode_params1, rtc_init_mode_params1, m);
    PAYLOAD p;
    p.Int(ITEM_MASK1, m);
    Send(p);
}

void Put_RTC_si_auto_man()
{
    const int32_t s = Row_ordinal();
    if (!In(s, 1, RTC_SENSOR_INPUTS) || Rtc_node(Unit()) == 0)
        return;
    // An input without a type has no bit of its own: no mask changes.
    const int32_t bit = Si_type_bit(Si_type(s));
    if (bit == 0)
        return;
    // CO2 is the one sensor kept in the second mask, so the working copy, the unit image and the
    // item number must be switched together.
    const bool co2 = bit == RTC_CO2_MANUAL_MASK;
    const int32_t working = co2 ? wkrt_mode_params2 : wkrt_mode_params1;
    int32_t m = Db_getval(working);
    m = Entered_int() != 0 ? m | bit : m & ~bit;
    Put_mask(working, co2 ? rtc_init_mode_params2 : rtc_init_mode_params1, m);
    PAYLOAD p;
    // Unlike relays and on/off inputs, no value goes along with the mask; the operator enters it
    // through Put_RTC_si_current_val.
    p.Int(co2 ? ITEM_MASK2 : ITEM_MASK1, m);
    Send(p);
}

// Returns the sensor inputs to automatic, except those whose value the controller supplies.
void Reset_RTC_si_auto_man()
{
    if (Rtc_node(Unit()) == 0)
        return;
    int32_t keep = MASK1_SENSOR_RESET_KEEP;
    bool co2_input = false, co2_rec = false;
    for (int32_t s = 1; s <= RTC_SENSOR_INPUTS; ++s) {
        const int32_t type = Si_type(s);
        const bool rec = Db_getval(rtc_si_config, Unit(), s) == SI_CONFIG_REC;
        if (type == SI_TYPE_CO2) {
            co2_input = true;
            co2_rec = co2_rec || rec;
        } else if (rec) {
            // A sensor fed by the controller must stay manual or the node would go back to its own
            // input. For type 1 keep becomes 0xCF00 | 0x80 = 0xCF80.
            keep |= Si_type_bit(type);
        }
    }
    PAYLOAD p;
    const int32_t m1 = Db_getval(wkrt_mode_params1) & keep;
    Put_mask(wkrt_mode_params1, rtc_init_mode_params1, m1);
    p.Int(ITEM_MASK1, m1);
    // A CO2 input that is not fed by the controller goes back to automatic too.
    if (co2_input && !co2_rec) {
        const int32_t m2 = Db_getval(wkrt_mode_params2) & ~RTC_CO2_MANUAL_MASK;
        Put_mask(wkrt_mode_params2, rtc_init_mode_params2, m2);
        p.Int(ITEM_MASK2, m2);
    }
    // One message carries the first mask and, where it changed, the second.
    Send(p);
}

void Put_RTC_si_offset()
{
    const int32_t t = Si_type(Row_ordinal());
    // Accepts types 1 to 10; type 11 has no offset item.
    if (!In(t, 1, OFFSET_TYPES - 1) || Rtc_node(Unit()) == 0)
        return;
    const int32_t index = OFFSET_ITEM[t];
    PAYLOAD p;
    // The CO2 offset is a whole number and is sent as entered, without unit conversion.
    if (t == SI_TYPE_CO2) {
        const int32_t v = Entered_int();
        Gl_putval(v, wkrt_co2_ofst);
        p.Int(ITEM_CO2_OFFSET, v);
    } else {
        uint8_t row = 0;
        // Type 1 has item 69, so its display units are those of working parameter 2369. The entry
        // is converted to internal units before it is stored and sent.
        Db_get_units(&row, WORKING_FIRST + index);
        const float v = static_cast<float>(Units_from_display_d(Entered_float(), row));
        // Types 1 to 8 also keep the offset in the unit's settings; type 10 has just the working
        // parameter and the node item.
        if (t < UNIT_OFFSET_TYPES)
            Gl_putfval(v, UNIT_OFFSET_PARM[t], Unit());
        Gl_putfval(v, WORKING_FIRST + index);
        p.Float(index, v);
    }
    Send(p);
}

void Put_RTC_si_current_val()
{
    const int32_t t = Si_type(Row_ordinal());
    // Type 11 is allowed here, because it has a value item although it has no offset.
    if (!In(t, 1, VALUE_TYPES - 1) || Rtc_node(Unit()) == 0)
        return;
    PAYLOAD p;
    if (t == SI_TYPE_CO2) {
        p.Int(ITEM_CO2_VALUE, Entered_int());
    } else {
        // Types 6 to 8 are humidities; the remaining float types are converted as temperatures.
        const int32_t row = In(t, SI_TYPE_HUM_FIRST, SI_TYPE_HUM_LAST) ? UNITS_HUMIDITY : UNITS_TEMPERATURE;
        const float v = static_cast<float>(Units_from_display_d(Entered_float(), row));
        // The adjustment value is kept in its working parameter as well; for the other types this
        // member sends the value without storing it.
        if (t == SI_TYPE_SETPOINT_ADJ)
            Gl_putfval(v, wkrt_tgt_adjust_value);
        p.Float(VALUE_ITEM[t], v);
    }
    Send(p);
}

// ---- Status and settings reads ---------------------------------------------------------------------

void Read_cool_status_data_from_RTC()
{
    static constexpr uint16_t MAIN[] = {101, 102, 103, 104, 105, 106, 107, 108, 116, 244, 147,
                                        148, 149, 232, 233, 234, 230, 231, 112, 1, 164};
    static constexpr uint16_t SHORT[] = {283, 284, 285};
    static constexpr uint16_t LONG[] = {305, 283, 284, 285, 306, 307, 308, 323};
    // Versions 111 to 115 alternate the main list with SHORT, and 116 onwards with LONG.
    Status_read(MAIN, SHORT, LONG, 116);
}

void Read_damper_stat_data_from_RTC()
{
    static constexpr uint16_t MAIN[] = {101, 102, 103, 104, 105, 106, 107, 108, 116, 230, 231, 112, 164};
    static constexpr uint16_t SHORT[] = {283, 284, 285};
    static constexpr uint16_t LONG[] = {296, 297, 283, 284, 285, 323};
    // LONG starts one version later here than for cooling, so version 116 still gets SHORT.
    Status_read(MAIN, SHORT, LONG, 117);
}

void Read_fan_status_data_from_RTC()
{
    static constexpr uint16_t MAIN[] = {101, 102, 103, 104, 105, 106, 107, 108, 116, 230, 231, 112, 164};
    static constexpr uint16_t SHORT[] = {283, 284, 285};
    static constexpr uint16_t LONG[] = {298, 299, 283, 284, 285, 323};
    Status_read(MAIN, SHORT, LONG, 116);
}

void Read_heat_status_data_from_RTC()
{
    static constexpr uint16_t MAIN[] = {101, 102, 103, 104, 105, 106, 107, 108, 116, 245, 175,
                                        176, 177, 235, 236, 237, 230, 231, 112, 1, 164};
    static constexpr uint16_t SHORT[] = {283, 284, 285};
    static constexpr uint16_t LONG[] = {283, 284, 285, 317, 318, 319, 323};
    Status_read(MAIN, SHORT, LONG, 117);
}

void Read_dehum_stat_data_from_RTC()
{
    static constexpr uint16_t MAIN[] = {101, 102, 103, 104, 105, 106, 107, 108, 116, 246, 250,
                                        197, 247, 232, 233, 234, 230, 231, 1, 163, 164};
    static constexpr uint16_t SHORT[] = {283, 284, 285};
    static constexpr uint16_t LONG[] = {283, 284, 285, 323};
    Status_read(MAIN, SHORT, LONG, 116);
}

void Read_si_status_data_from_RTC()
{
    static constexpr uint16_t MAIN[] = {70, 101, 102, 103, 104, 105, 106, 107, 108,
                                        62, 63, 64, 65, 66, 67, 68, 69};
    static constexpr uint16_t SHORT[] = {285, 287};
    static constexpr uint16_t LONG[] = {285, 287, 323, 338};
    constexpr int32_t VERSION_SI_LONG = 118;
    // The toggle is tested before the version, so older nodes alternate too, but receive the main
    // list on both turns.
    if (comm_toggle == 0) {
        comm_toggle = 1;
        Read(MAIN, true);
        return;
    }
    comm_toggle = 0;
    const int32_t v = Rtc_node_version(Unit());
    if (v >= VERSION_SI_LONG)
        Read(LONG, true);
    else if (v >= VERSION_ALTERNATE)
        Read(SHORT, true);
    else
        Read(MAIN, true);
}

void Read_ro_status_data_from_RTC()
{
    static constexpr uint16_t LIST[] = {71, 115, 116, 117, 118, 119, 120, 121, 122};
    // One list covers these readings, so the request is the same on each call and comm_toggle is
    // not touched.
    Read(LIST, true);
}

void Read_oi_status_data_from_RTC()
{
    static constexpr uint16_t LIST[] = {70, 109, 110, 111, 112};
    Read(LIST, true);
}

void Read_cl_set_data_from_RTC()
{
    static constexpr uint16_t LIST[] = {147, 148, 149, 153, 154, 155, 156, 157, 158, 150, 172, 145};
    // Settings reads pass false: they leave the refresh delay alone, unlike the status reads.
    Read(LIST, false);
}

void Read_ht_set_data_from_RTC()
{
    static constexpr uint16_t LIST[] = {175, 176, 177, 181, 182, 183, 184, 185, 186, 178, 194, 173};
    Read(LIST, false);
}

void Read_dh_set_data_from_RTC()
{
    static constexpr uint16_t LIST[] = {199, 200, 201, 202, 203, 204, 197, 247, 198, 248, 196, 249, 207};
    Read(LIST, false);
}

// ---- Initialisation --------------------------------------------------------------------------------

int32_t Rtc_damper_code(int32_t unit, int32_t version)
{
    const int32_t method = Db_getval(hvdm_cntl_mthd, unit);
    int32_t code = DAMPER_UNKNOWN;
    switch (method) {
    case 0: code = 0; break;
    case 1: code = 1; break;
    case 2:
        switch (Db_getval(hvdm_econ_cntl_mthd, unit)) {
        case 1: code = 3; break;
        // An older node gets the general code 2: with method 2 and economiser method 2, version
        // 116 gives 2 and version 117 gives 8.
        case 2: code = version > VERSION_DEWPOINT ? 8 : 2; break;
        // The limit is one version later here: version 117 still gives 2, and 118 gives 10.
        case 3: code = version > VERSION_ZONE_TEMP ? 10 : 2; break;
        default: code = 2; break;
        }
        break;
    // Version 116 gives 4 and version 117 gives 9.
    case 3: code = version < VERSION_CO2_CODE ? 4 : 9; break;
    default: break;
    }
    // The CO2 bit is added from version 116 on, so code 2 becomes 6 and code 8 becomes 12. Method
    // 3 is left out and keeps its code as it is.
    if (method != 3 && Db_getval(hvdm_co2_override, unit) != 0 && version > VERSION_CO2_BIT)
        code |= DAMPER_CO2_BIT;
    return code;
}

// Starts the initialisation of the selected unit's RTC, or reports that the unit has no address.
void Init_rtc()
{
    const int32_t u = Unit();
    if (Rtc_point(u) == 0) {
        Show_message_phrase(FPH_Unit_not_addressed);
        return;
    }
    // The code has to be stored before Node_init_step, since it depends on the version of this
    // node and belongs to the unit's rtc_init_ parameters.
    Gl_putval(Rtc_damper_code(u, Rtc_node_version(u)), rtc_init_damp_cntl_mthd, u);
    Gl_putval(1, wkrt_clear_eeprom);
    Node_init_step(BDPT_KIND_RT, u);
}

// Every unit gets the code its own node's version calls for, by the same rule as a single
// initialisation; a unit without a node gets none.
void Popup_RTC_init_dialog()
{
    const int32_t units = Db_getval(hvac_num_of_ahu);
    for (int32_t u = 1; u <= units; ++u) {
        if (Db_getval(hvac_ahu_exists, u) == 0 || Rtc_point(u) == 0)
            continue;
        Gl_putval(Rtc_damper_code(u, Rtc_node_version(u)), rtc_init_damp_cntl_mthd, u);
    }
    Dialog_popup(DIALOG_RTC_INIT, 1);
}

void Init_RTC_init_dialog()
{
    const int32_t units = Db_getval(hvac_num_of_ahu);
    // The end is limited first, because the start is then limited to the end. With 4 units, a
    // stored range of 6 to 8 becomes 4 to 4.
    if (Db_getval(octl_init_stop) > units)
        Gl_putval(units, octl_init_stop);
    if (Db_getval(octl_init_start) > Db_getval(octl_init_stop))
        Gl_putval(Db_getval(octl_init_stop), octl_init_start);
}

namespace {
int32_t Init_range_entry()
{
    const int32_t units = Db_getval(hvac_num_of_ahu);
    int32_t e = Entered_int();
    if (e > units)
        e = units;
    // The lower limit is applied last, so the result is at least 1 even with no units configured.
    return e < 1 ? 1 : e;
}
}  // namespace

void Set_RTC_init_start()
{
    const int32_t e = Init_range_entry();
    Gl_putval(e, octl_init_start);
    // The end follows a later start: a range of 2 to 3 with a new start of 5 becomes 5 to 5.
    if (Db_getval(octl_init_stop) < e)
        Gl_putval(e, octl_init_stop);
    Redraw();
}

void Set_RTC_init_stop()
{
    const int32_t e = Init_range_entry();
    Gl_putval(e, octl_init_stop);
    // The mirror case: a range of 4 to 6 with a new end of 2 becomes 2 to 2.
    if (Db_getval(octl_init_start) > e)
        Gl_putval(e, octl_init_start);
    Redraw();
}

void Init_all_rtcs()
{
    Close_dialog();
    // The node kind and the two display settings are put in place before the status screen becomes
    // the target, so that it opens on the RTC view with the request already set.
    multi_node_init = Bdpt_kind_number(BDPT_KIND_RT);
    Gl_putval(1, syst_init_stat_display);
    Gl_putval(NODE_VIEW_RTC, syst_node_stat_display);
    // The communication status screen starts the downloads it was asked for.
    Set_target(SCREEN_COMM_STATUS);
}

void Update_rtc_eeprom()
{
    const int32_t node = Rtc_node(Unit());
    if (node == 0)
        return;
    PAYLOAD p;
    p.Int(ITEM_CLEAR_EEPROM, 1);
    if (p.length == 0)
        return;
    // Sent directly with sequence number 0 and the store command, without arming node_req, so no
    // reply is tracked and a running request is not disturbed.
    Send_data_msg(Node_req_destination(node), p.bytes, static_cast<uint8_t>(p.length), Node_req_source(), RTC_CODE, 0,
                  CMD_RTC_STORE);
}
