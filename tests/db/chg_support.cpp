#include "tests/db/chg_support.h"

#include <cstring>

#include "db/dbdevslot.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbsel.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "tests/support/tasks.h"

std::vector<SVC_CALL> svc_calls;
int32_t dev_load_results[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
int32_t dev_alarm_count = 10;
int32_t dev_udf_result = 1;
int32_t dev_mlc_codes = 3;
int32_t hist_result = 1;
std::set<ODP_ENTRY> odp_entries;
int32_t shown_screen_id = 0;
int32_t shown_screen_group = 0, shown_screen_number = 0;

bool Odp_listed(int32_t pnum, int32_t i1, int32_t i2, int32_t i3)
{
    // All three indexes must match. Unused dimensions are stored as 0, so element (2, 3) of a
    // two-dimensional parameter is found with i1 = 2, i2 = 3 and the default i3, but not with i1 =
    // 2 alone.
    return odp_entries.count(ODP_ENTRY{pnum, {i1, i2, i3}}) != 0;
}

namespace {
std::vector<QUEUED_PUT> queued;
std::vector<MSG_BUF> network_msgs;

void Sink(const void* value, int32_t def_index, int32_t count, uint16_t i1, uint16_t i2, uint16_t i3, uint16_t i4)
{
    QUEUED_PUT q{def_index, count, {i1, i2, i3, i4}, {}};
    const auto* v = static_cast<const uint8_t*>(value);
    // The bytes of one element are copied, sized from the definition row, so the record does not
    // depend on the caller's buffer afterwards.
    q.value.assign(v, v + parm_def[def_index].elem_size);
    queued.push_back(q);
}

void Network_record(MSG_BUF* m)
{
    // The same handler serves both network tasks, so the owner passed to Release_buffer is looked
    // up at run time. The message is copied first, because the buffer must not be read once
    // released.
    const TASK_ID id = Current_task_id();
    network_msgs.push_back(*m);
    Release_buffer(m, id);
}

void Call(const char* name, std::vector<int32_t> args) { svc_calls.push_back(SVC_CALL{name, std::move(args)}); }
}  // namespace

void ChgTest::SetUp()
{
    StoreTest::SetUp();
    svc_calls.clear();
    odp_entries.clear();
    message_box_texts.clear();
    shown_screen_id = 0;
    shown_screen_group = shown_screen_number = 0;
    queued.clear();
    network_msgs.clear();
    hist_result = 1;
    // These globals outlive a test, so each is put back to its initial value here; otherwise one
    // test's forced failure would leak into the next.
    for (int32_t& r : dev_load_results)
        r = 1;
    dev_alarm_count = 10;
    dev_udf_result = 1;
    dev_mlc_codes = 3;
    Db_set_global_put_sink(Sink);
    // The task system is initialised before the handlers are installed in it.
    Task_system_init();
    for (TASK_ID t : {R485_ID, ETHL_ID})
        Install_task(t, Network_record);
}

void ChgTest::TearDown()
{
    // The sink is detached before the base fixture shuts down, so later puts no longer reach this
    // queue.
    Db_set_global_put_sink(nullptr);
    StoreTest::TearDown();
}

void ChgTest::Record_services()
{
    // The lambdas capture nothing and read the globals when called, so a test may change a reply
    // after installing the recorders.
    CHG_SERVICES& s = chg_services;
    s.alarm_reset_group = [](int32_t g) { Call("alarm_reset_group", {g}); };
    s.alarm_entry_local_clear = [](int32_t e) { Call("alarm_entry_local_clear", {e}); };
    s.alarm_post_event = [](ALARM_DEF_NUM d, int32_t i1, int32_t i2, int32_t i3, int32_t st) {
        Call("alarm_post_event", {Alarm_def_number(d), i1, i2, i3, st});
    };
    s.alarm_def_parms = [](ALARM_DEF_NUM def, int32_t* slot_pnum, int32_t* status_pnum) {
        // Definition 7: slot parameter alma_lo_case_temp of the node, no status parameter.
        *slot_pnum = def == ALARM_DEF_59X_DEFROST_EXCEEDED ? alma_lo_case_temp : 0;
        *status_pnum = 0;
        return def == ALARM_DEF_59X_DEFROST_EXCEEDED;
    };
    s.hist_autoconfig = [](int32_t rate, int32_t stamp) {
        Call("hist_autoconfig", {rate, stamp});
        return hist_result;
    };
    s.hist_clear = [](int32_t full) {
        Call("hist_clear", {full});
        return hist_result;
    };
    s.hist_ldp_create = [](int32_t pnum, int32_t kind, int32_t rate, int32_t i1, int32_t i2, int32_t i3,
                           int32_t stamp, int32_t ldp) {
        Call("hist_ldp_create", {pnum, kind, rate, i1, i2, i3, stamp, ldp});
        // Creation reports 1 whatever hist_result holds; that global steers only hist_autoconfig
        // and hist_clear.
        return 1;
    };
    s.hist_delete_point = [](int32_t ldp) { Call("hist_delete_point", {ldp}); };
    s.mmi_screen_shown = [](int32_t group, int32_t number) {
        return (group == 5 && number == 101) || (group == shown_screen_group && number == shown_screen_number);
    };
    s.mmi_refresh = [](int32_t level) { Call("mmi_refresh", {level}); };
    s.mmi_message_phrase = [](int32_t phrase) { Call("mmi_message_phrase", {phrase}); };
    s.mmi_message_timeout = [](int32_t seconds) { Call("mmi_message_timeout", {seconds}); };
    s.mmi_screen_id_shown = [](int32_t id) { return id == shown_screen_id; };
    s.odp_list_update = [](int32_t op, int32_t pnum, const DB_ARGS& args) {
        int32_t first[3], last[3];
        // A selection without bounds returns 1 and leaves the set untouched.
        if (Db_selection_bounds_args(first, last, pnum, args) == 0)
            return 1;
        const int dims = parm_def[Db_parm_index(pnum)].num_dims;
        int32_t at[3] = {first[0], first[1], first[2]};
        // The first element is handled before stepping, so a selection of a single element still
        // gets its one pass. Bounds (1, 2) to (1, 4) of a two-dimensional parameter give {1, 2,
        // 0}, {1, 3, 0} and {1, 4, 0}.
        do {
            ODP_ENTRY e{pnum, {0, 0, 0}};
            for (int k = 0; k < dims; ++k)
                e.idx[k] = at[k];
            // 0xFFFF adds and every other value removes. In a set, adding twice keeps one entry
            // and removing an absent one does nothing.
            if (op == 0xFFFF)
                odp_entries.insert(e);
            else
                odp_entries.erase(e);
        } while (Db_index_next(at, first, last));
        return 0;
    };
    s.refr_clear_alternate_pattern = [](int32_t sg) { Call("refr_clear_alternate_pattern", {sg}); };
    s.refr_lead_cond_fan_first = [](int32_t rack) { Call("refr_lead_cond_fan_first", {rack}); };
    s.refr_lead_exhaust_fan_first = [] { Call("refr_lead_exhaust_fan_first", {}); };
    s.refr_circuit_countdown = [](int32_t which, int32_t sg, int32_t ct, int32_t seconds) {
        Call("refr_circuit_countdown", {which, sg, ct, seconds});
    };
    s.dev_load_device_file = [](int32_t slot) {
        Call("dev_load_device_file", {slot});
        // The range check comes before the slot indexes the ten results. The call is already
        // recorded by then, even for a rejected slot.
        if (slot < 0 || slot > 9)
            return 2;
        // A loaded slot answers 1 without consulting dev_load_results, and its alarm count stays
        // as it was.
        if (device_slot_alarms[slot].loaded)
            return 1;
        if (dev_load_results[slot] == 1) {
            device_slot_alarms[slot].loaded = 1;
            device_slot_alarms[slot].alarm_count = static_cast<uint16_t>(dev_alarm_count);
        }
        return dev_load_results[slot];
    };
    s.dev_slot_clear = [](int32_t slot) { Call("dev_slot_clear", {slot}); };
    s.dev_slot_copy_base = [](int32_t slot) { Call("dev_slot_copy_base", {slot}); };
    s.dev_read_udf = [](int32_t slot, const char*) {
        Call("dev_read_udf", {slot});
        return dev_udf_result;
    };
    s.dev_parm_default = [](int32_t, int32_t row) { return 100 + row; };
    s.dev_mlc_code_count = [](int32_t) { return dev_mlc_codes; };
    s.mmi_message_phrase_int = [](int32_t phrase, int32_t number) { Call("mmi_message_phrase_int", {phrase, number}); };
    // Every trip counts: the count kept plus this one.
    s.alarm_repeat_count = [](int32_t slot, int32_t count, uint8_t* position, int32_t*, int32_t ring_len) {
        // The position is recorded before it advances. It wraps at the ring length: with a length
        // of 4, position 3 goes to 0.
        Call("alarm_repeat_count", {slot, count, *position});
        *position = static_cast<uint8_t>((*position + 1) % ring_len);
        return count + 1;
    };
    s.alarm_check = [](ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, double value) {
        // The value loses its fraction in the record, so 20.7 is logged as 20.
        Call("alarm_check", {Alarm_def_number(def), i1, i2, i3, static_cast<int32_t>(value)});
        return 0;
    };
    s.mmi_message_box = [](int32_t kind, const char* text) {
        // A null text is stored as an empty string, since a std::string cannot be built from a
        // null pointer.
        message_box_texts.push_back(text ? text : "");
        Call("mmi_message_box", {kind});
    };
    s.rtc_parm_send_long = [](int32_t node, int32_t index, int32_t value) {
        Call("rtc_parm_send_long", {node, index, value});
        return 1;
    };
}

std::vector<std::string> message_box_texts;

std::vector<SVC_CALL> ChgTest::Calls(const std::string& name)
{
    std::vector<SVC_CALL> out;
    for (const SVC_CALL& c : svc_calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

std::vector<QUEUED_PUT> ChgTest::Take_queued()
{
    std::vector<QUEUED_PUT> out;
    // Swapping with an empty list hands over the puts and clears the queue in one step; Queued, by
    // contrast, leaves it intact.
    out.swap(queued);
    return out;
}

std::vector<QUEUED_PUT> ChgTest::Queued(int32_t pnum)
{
    std::vector<QUEUED_PUT> out;
    // The queue holds definition rows, so the parameter number is converted before comparing.
    for (const QUEUED_PUT& q : queued)
        if (q.row == Db_parm_index(pnum))
            out.push_back(q);
    return out;
}

std::vector<MSG_BUF> ChgTest::Take_network_msgs()
{
    // Messages reach the list only when the network tasks run, so pending tasks are run before
    // collecting.
    Run_all_pending_tasks();
    std::vector<MSG_BUF> out;
    out.swap(network_msgs);
    return out;
}

int32_t ChgTest::New_point(BDPT_KIND kind, int32_t address)
{
    const int32_t cls = Point_kind_class(kind);
    const int32_t slots = cls == VALUE_CLASS_NODE ? 120 : 255;
    for (int32_t p = 1; p <= slots; ++p) {
        // Point numbers start at 1 and the table index at 0. The lowest free number wins: with 1
        // and 2 taken, the result is 3.
        if (pv::dbsy_nclass_ntype(cls, p - 1) != BDPT_KIND_INVALID)
            continue;
        EXPECT_EQ(Db_point_entry_put(BDPT_NOT_CONFIGURED, kind, p), DB_AOK);
        if (address != 0) {
            EXPECT_EQ(Db_putval(address, POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, p), DB_AOK);
        }
        return p;
    }
    // A full class fails the test and returns 0, which is no valid point number.
    ADD_FAILURE() << "no free slot";
    return 0;
}
