// A log entry, its slot and its definition number filled with random bytes: every alarm text,
// the searches, the log fields and the report lines stay within their buffers and tables.
#include "alarm/alarmcfg.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "db/dbdevslot.h"
#include "db/dbpoint.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "tests/support/mmi_phrases.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Small buffers find every write past the caller's size; the check finds a split character.
constexpr size_t SMALL = 9;

// strnlen gives size when no terminator lies within the buffer, which is the first abort. The loop
// then steps over the second byte of each two-byte character; with n = 8, a lead byte at index 7
// moves i to 8 and aborts, as its other half was cut off.
void Check(const char* text, size_t size)
{
    const size_t n = strnlen(text, size);
    if (n >= size)
        std::abort();
    for (size_t i = 0; i < n; ++i)
        if (Is_lead_byte(static_cast<uint8_t>(text[i])) && ++i >= n)
            std::abort();
}

// Hands out the input byte by byte and gives zeros once it is used up, so an input of any length,
// even an empty one, fills every field.
struct READER {
    const uint8_t* data;
    size_t size;
    size_t at;
    int32_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Word() { return Byte() | Byte() << 8; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Defaults and phrases are loaded once per process. Later inputs write over the database as
    // the one before left it.
    static bool started = false;
    if (!started) {
        started = true;
        Reset_all();
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            Db_set_row_default(i, DB_RESET_PLAIN);
        Qz_install_phrases();
    }
    // The order of the reads below is the input's layout: a read added or removed in the middle
    // gives every later byte another meaning, also in inputs already saved.
    READER r{data, size, 0};
    // The entry and slot numbers are brought into range because they index the tables directly
    // here; the values stored under them are left as wild as the input makes them.
    const int32_t e = r.Byte() % ALARM_LOG_SIZE;
    const int32_t slot = r.Word() % 500;
    pv::raw::ptr::alog_lookup()[e] = static_cast<uint8_t>(r.Byte());   // any stored byte
    // Written as a plain byte so that values outside the field's own type can be stored too.
    reinterpret_cast<uint8_t*>(pv::raw::ptr::alog_class())[e] = static_cast<uint8_t>(r.Byte());
    pv::raw::alog_arg1(e) = static_cast<uint8_t>(r.Byte());
    pv::raw::alog_arg2(e) = static_cast<uint8_t>(r.Byte());
    pv::raw::alog_arg3(e) = static_cast<uint8_t>(r.Byte());
    // An odd byte ties the entry to the slot filled below, so that the texts reach its settings;
    // an even one stores any 16-bit number, including ones past the last slot.
    pv::raw::alog_config_index(e) = static_cast<uint16_t>(r.Byte() & 1 ? slot : r.Word());
    pv::raw::alog_status(e) = static_cast<uint8_t>(r.Byte());
    pv::raw::alog_acknowledge(e) = static_cast<uint16_t>(r.Word());
    pv::raw::alog_trip_value(e) = static_cast<int16_t>(r.Word());
    pv::raw::alog_cleared_by(e) = static_cast<uint16_t>(r.Word());
    // The shift spreads 16 bits over a wide range of seconds, in steps of 4096 up to 268,431,360,
    // without reaching the sign bit.
    pv::raw::alog_secs_cleared(e) = r.Word() << 12;
    pv::raw::ptr::acfg_lookup()[slot] = static_cast<uint8_t>(r.Byte());
    pv::raw::acfg_node_type(slot) = Bdpt_kind_from_number(r.Byte());
    pv::raw::acfg_bpindex(slot) = static_cast<uint8_t>(r.Byte());
    pv::raw::acfg_arg1(slot) = static_cast<uint8_t>(r.Byte());
    pv::raw::acfg_arg2(slot) = static_cast<uint8_t>(r.Byte());
    pv::raw::acfg_setpoint(slot) = static_cast<int16_t>(r.Word());
    pv::raw::acfg_time_unit(slot) = static_cast<uint8_t>(r.Byte());
    pv::raw::acfg_time_count(slot) = static_cast<uint16_t>(r.Word());
    pv::raw::acfg_enable(slot) = static_cast<uint8_t>(r.Byte());
    pv::raw::octl_generic_file_idx(r.Byte() % 120) = static_cast<uint8_t>(r.Byte());
    pv::raw::octl_generic_alarm_list(r.Byte() % 120, r.Byte() % 150) = static_cast<uint16_t>(r.Word());
    device_slot_alarms[r.Byte() % DEVSLOT_COUNT].loaded = static_cast<uint8_t>(r.Byte());
    pv::alog_count() = static_cast<uint16_t>(r.Byte());
    pv::alog_cursor() = static_cast<uint16_t>(r.Byte());
    pv::alog_alarm_detail() = static_cast<uint8_t>(r.Byte());
    // The definition as a slot or a log entry stores it: any number its bytes make.
    const int32_t def_number = r.Byte() | (r.Byte() & 1) << 8;
    // def_number has nine bits, 0 to 511, so it can exceed what a single stored byte holds.
    const ALARM_DEF_NUM def = Alarm_def_from_number(def_number);
    const int32_t lang = r.Byte() % 10;

    char big[512], small[SMALL], value[SMALL];
    int32_t code = 0;
    for (char* out : {big, small}) {
        // Inside the loop out is only a pointer, so the size has to be found by comparing it with
        // big.
        const size_t n = out == big ? sizeof big : sizeof small;
        Check(Alarm_type_name(out, n, def, e, lang), n);
        Check(Alarm_source_text(out, n, e, lang), n);
        Check(Alarm_address_text(out, n, e, lang), n);
        Check(Alarm_entry_value_text(out, n, e, 0, nullptr, nullptr, 0), n);
        Check(Alarm_entry_value_text(out, n, e, 1, nullptr, nullptr, 0), n);
        // ~e turns the entry number negative (0 becomes -1, 5 becomes -6), a form the two calls
        // above do not pass. This call also asks for the code and the separate value text.
        Check(Alarm_entry_value_text(out, n, ~e, 0, &code, value, sizeof value), n);
        // value has no initial content, so this check relies on the call before it having
        // terminated the text.
        Check(value, sizeof value);
        Check(Alarm_value_text(out, n, slot, def, pv::acfg_bpindex(slot), lang), n);
        Check(Alarm_point_cfg_text(out, n, slot, def), n);
        // The input's byte as a kind, as a stored one comes (numbers above the kinds included).
        const BDPT_KIND kind = Bdpt_kind_from_number(pv::alog_arg2(e) % 20);
        Check(Io_point_name(out, n, pv::alog_arg1(e), kind, lang), n);
        Check(Point_address_text(out, n, kind, pv::alog_arg1(e)), n);
        Check(Node_sensor_name_text(out, n, pv::alog_arg1(e), def), n);
        // Each field takes one more input byte to choose between the entry and -1, so the big and
        // the small pass use different bytes, 18 each. Once the input is used up the choice is -1.
        // The first number passed runs from -128 to 127.
        for (int32_t field = 0; field <= 17; ++field) {
            Alarm_log_field_text(out, n, pv::alog_arg3(e) - 128, field, r.Byte() & 1 ? e : -1, 0, &code, value,
                                 sizeof value);
            Check(out, n);
        }
        Check(Alarm_status_text(out, n, pv::alog_arg3(e) % 4, 1 + pv::alog_arg2(e) % 3), n);
        Check(Alarm_ack_text(out, n, e, pv::alog_arg3(e) % 6, lang), n);
        Check(Alarm_dialout_result_text(out, n, e, pv::alog_arg3(e) % 9), n);
        Check(Alarm_report_text(out, n, pv::alog_arg3(e) % 252, lang), n);
        Check(Alarm_report_value_text(out, n, e), n);
        // The calls differ in nothing but the text they leave, so any place in the report is kept
        // outside this loop. The call with 0 follows the nine with 1 in both buffer passes.
        for (int32_t i = 0; i < 9; ++i) {
            Alarm_report_lines(out, n, 1);
            Check(out, n);
        }
        Alarm_report_lines(out, n, 0);
        // The number passed runs from 500 to 755, just above the highest slot used here, 499.
        Check(Alarm_cfg_unit_text(out, n, pv::alog_arg3(e) + 500, nullptr), n);
    }
    // The record is taken from the start of the input, not from where the reader stands, so it
    // shares its bytes with the fields above. A short input leaves the rest of it zero.
    BDPT_REC rec{};
    std::memcpy(&rec, data, size < sizeof rec ? size : sizeof rec);
    // The number searched for runs from -100 to 411, so negative ones are tried as well. The
    // results of the three searches are not looked at; they only have to return without reading
    // outside their tables.
    Alarm_find_point_alarm(&rec, def_number - 100, def_number & 1);
    Alarm_find_zone_alarm(pv::alog_arg1(e));
    Alarm_find_emeter_alarm(pv::alog_arg1(e));
    return 0;
}
