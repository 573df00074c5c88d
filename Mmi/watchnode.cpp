// Node, clock and task views: the current values field nodes report (views 10 to 14) and the
// task stack, pending-task queue and task table (views 19 and 20).
#include <cstdio>
#include <cstring>

#include "Mmi/watchpage.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "kernel/kernel.h"

namespace {

// Builds the text of the node views and the task views in watch_text. The view table lists these
// handlers, and they are called with the 1-based group, row and column indexes of the page. A node
// view empties the text, stops with a message when the database is not ready, then copies one
// array element into a local byte buffer and prints values from fixed offsets in it. Those offsets
// must agree with the record layout of the parameter read. The task views do without the database
// and hand the buffer to the kernel's listing functions.
constexpr int32_t NODE_BYTES_MAX = 64;
constexpr int32_t UNIT_NAME_SIZE = 24;
// The number of lines asked of the kernel for one page of a task view.
constexpr int32_t TASK_VIEW_LINES = 18;
constexpr int32_t MINUTES_PER_HOUR = 60;


// The node array's element of node n (zeros when it cannot be read).
void Node_bytes(uint8_t* out, int32_t pnum, int32_t n)
{
    // The clearing must come first: bytes that Db_geta leaves alone then print as zero instead of
    // leftover stack contents. The caller's buffer must hold NODE_BYTES_MAX bytes; the highest
    // offset the views read is 30.
    std::memset(out, 0, NODE_BYTES_MAX);
    Db_geta(out, pnum, DB_IDX_POINT, n);
}

int32_t S16(const uint8_t* b, int32_t at)
{
    // memcpy needs no aligned address and takes the bytes in the machine's own order. The signed
    // type keeps values below zero: 0xFFF6 becomes -10, which Tenths turns into -1.0.
    int16_t v;
    std::memcpy(&v, b + at, 2);
    return v;
}
uint32_t U16(const uint8_t* b, int32_t at)
{
    uint16_t v;
    std::memcpy(&v, b + at, 2);
    return v;
}
double Tenths(const uint8_t* b, int32_t at) { return S16(b, at) / 10.0; }
double Hundredths_s(const uint8_t* b, int32_t at) { return S16(b, at) / 100.0; }
// Unsigned, so a word above 32767 does not turn negative; 512 shows as 5.12.
double Hundredths_u(const uint8_t* b, int32_t at) { return U16(b, at) / 100.0; }

// The address of the node of a point kind for node index n; 0 when none.
int32_t Node_address(BDPT_KIND kind, int32_t n)
{
    // The record starts zeroed and the lookup's result is not tested, so address 0 is the callers'
    // only sign that there is no node.
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, n);
    return rec.node;
}


// The heading of the rooftop views: the unit the node serves, its address and unit number.
void Rtc_heading(WATCH_OUT& o, int32_t n)
{
    const int32_t address = Node_address(BDPT_KIND_RT, n);
    // These defaults stand when the node has no address or serves no unit, so the heading still
    // prints, with a blank name and AH: 00.
    int32_t unit = 0;
    char name[UNIT_NAME_SIZE] = "";
    if (address) {
        unit = Db_getval(octl_rtc_ah_num, DB_IDX_POINT, n);
        if (unit != 0)
            Db_gets(name, hvac_unit_name, unit);
    }
    Wout_printf(o, "Name: %-11.11s   address: %02d   AH: %02d\n\n", name, address, unit);
}

}  // namespace

void Watch_rtc_io(int32_t, int32_t n, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    if (Watch_not_ready(o))
        return;
    uint8_t b[NODE_BYTES_MAX];
    Node_bytes(b, octl_rtc_current_value, n);
    Rtc_heading(o, n);
    // Byte 21 holds eight relay bits. Byte 20 is split: the low four bits are inputs, the high
    // four a state number. With 0x25 in byte 20 the page shows oi_fan 1, oi_cool1 0, oi_3 1, oi_4
    // 0 and st_hvac 2.
    const uint8_t relays = b[21], inputs = b[20];
    const auto hi = [](uint8_t v) { return v >> 4; };
    const auto lo = [](uint8_t v) { return v & 0x0F; };
    const auto bit = [](uint8_t v, int k) { return (v >> k) & 1; };
    Wout_printf(o, " 1:ro_fan   =%-5d  17:oi_fan   =%-5d\n", bit(relays, 0), bit(inputs, 0));
    Wout_printf(o, " 2:ro_damper=%-5d  18:oi_cool1 =%-5d\n", bit(relays, 1), bit(inputs, 1));
    Wout_printf(o, " 3:ro_cool1 =%-5d  19:oi_3     =%-5d\n", bit(relays, 2), bit(inputs, 2));
    Wout_printf(o, " 4:ro_cool2 =%-5d  20:oi_4     =%-5d\n", bit(relays, 3), bit(inputs, 3));
    Wout_printf(o, " 5:ro_cool3 =%-5d  21:st_hvac  =%-5d\n", bit(relays, 4), hi(inputs));
    // Bytes 16 to 19 pack two states each, the high half first: 0x31 in byte 16 gives st.fan 3 and
    // st.cool1 1.
    Wout_printf(o, " 6:ro_heat1 =%-5d  22:st.fan   =%-5d\n", bit(relays, 5), hi(b[16]));
    Wout_printf(o, " 7:ro_heat2 =%-5d  23:st.cool1 =%-5d\n", bit(relays, 6), lo(b[16]));
    Wout_printf(o, " 8:ro_heat3 =%-5d  24:st.cool2 =%-5d\n", bit(relays, 7), hi(b[17]));
    Wout_printf(o, " 9:zone1_hum=%-5.1f  25:st.cool3 =%-5d\n", Tenths(b, 0), lo(b[17]));
    Wout_printf(o, "10:zone2_hum=%-5.1f  26:st.damper=%-5d\n", Tenths(b, 2), hi(b[18]));
    Wout_printf(o, "11:outsi_hum=%-5.1f  27:st.heat1 =%-5d\n", Tenths(b, 4), lo(b[18]));
    Wout_printf(o, "12:zone1_tmp=%-5.1f  28:st.heat2 =%-5d\n", Tenths(b, 6), hi(b[19]));
    Wout_printf(o, "13:zone2_tmp=%-5.1f  29:st.heat3 =%-5d \n", Tenths(b, 8), lo(b[19]));
    Wout_printf(o, "14:outsi_tmp=%-5.1f\n", Tenths(b, 10));
    Wout_printf(o, "15:suppl_tmp=%-5.1f\n", Tenths(b, 12));
    Wout_printf(o, "16:retur_tmp=%-5.1f\n", Tenths(b, 14));
}

void Watch_rtc_values(int32_t, int32_t n, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    if (Watch_not_ready(o))
        return;
    uint8_t b[NODE_BYTES_MAX];
    Node_bytes(b, octl_rtc_current_value2, n);
    Rtc_heading(o, n);
    Wout_printf(o, " 1: Fan speed     = %-5.1f\n", Tenths(b, 0));
    Wout_printf(o, " 2: Damper speed  = %-5.1f\n", Tenths(b, 2));
    Wout_printf(o, " 3: CO2 level     = %-5d\n", S16(b, 4));
    Wout_printf(o, " 4: on board temp = %-5.1f\n", Tenths(b, 6));
    Wout_printf(o, " 5: HW Version    = %-5.2f\n", Hundredths_u(b, 8));
    Wout_printf(o, " 6: SW Version    = %-5.2f\n", Hundredths_u(b, 10));
    Wout_printf(o, " 7: In Enthalpy   = %-5.1f\n", Tenths(b, 12));
    Wout_printf(o, " 8: Out Enthalpy  = %-5.1f\n", Tenths(b, 14));
    Wout_printf(o, " 9: Cool Target 1 = %-5.1f\n", Tenths(b, 16));
    Wout_printf(o, "10: Cool Target 2 = %-5.1f\n", Tenths(b, 18));
    Wout_printf(o, "11: Cool Target 3 = %-5.1f\n", Tenths(b, 20));
}

void Watch_rtc_targets(int32_t, int32_t n, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    if (Watch_not_ready(o))
        return;
    uint8_t b[NODE_BYTES_MAX];
    Node_bytes(b, octl_rtc_current_value3, n);
    Rtc_heading(o, n);
    Wout_printf(o, "1: Heat Target 1 = %-5.1f\n", Tenths(b, 0));
    Wout_printf(o, "2: Heat Target 2 = %-5.1f\n", Tenths(b, 2));
    Wout_printf(o, "3: Heat Target 3 = %-5.1f\n", Tenths(b, 4));
    Wout_printf(o, "4: Dewpoint      = %-5.1f\n", Tenths(b, 6));
    Wout_printf(o, "5: Fan Lockout   = %d    \n", b[8]);
}

void Watch_case_node_values(int32_t, int32_t n, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    if (Watch_not_ready(o))
        return;
    // The 59X kind is tried first and the DM kind only when that gives no address, so an index
    // known under both is shown as a 59X. case59 then picks both the array to read and its byte
    // layout.
    int32_t address = Node_address(BDPT_KIND_59X, n);
    const bool case59 = address != 0;
    if (!case59)
        address = Node_address(BDPT_KIND_DM, n);
    Wout_printf(o, "Node Address: %03d\n", address);
    uint8_t b[NODE_BYTES_MAX];
    if (case59) {
        Node_bytes(b, octl_59_current_value, n);
        Wout_str(o, "Node Type:    QZC 59X\n\n");
        Wout_printf(o, "01: Case Temp       = %-5.1f\n", Tenths(b, 0));
        Wout_printf(o, "02: Target Temp     = %-5.1f\n", Tenths(b, 2));
        Wout_printf(o, "03: Defrost Temp    = %-5.1f\n", Tenths(b, 4));
        Wout_printf(o, "04: Regulator State = %-5d\n", b[6]);
        Wout_printf(o, "05: Ready to Skip Defrost = %-5d\n", b[7]);
        Wout_printf(o, "06: Valve OD        = %-5d\n", b[8]);
        Wout_printf(o, "07: Gas Temp        = %-5.1f\n", Tenths(b, 10));
        Wout_printf(o, "08: Liquid Temp     = %-5.1f\n", Tenths(b, 12));
        Wout_printf(o, "09: Superheat Temp  = %-5.1f\n", Tenths(b, 14));
        Wout_printf(o, "10: Superheat Ref   = %-5.1f\n", Tenths(b, 16));
        return;
    }
    // Neither kind has a node here and b has not been filled, so the handler must leave before it
    // prints values.
    if (address == 0) {
        Wout_str(o, "Node Type:    Not Applicable\n\n");
        return;
    }
    Node_bytes(b, octl_dm_current_value, n);
    Wout_str(o, "Node Type:    Dizavi Zerozo\n\n");
    static const char* const TEMPS[] = {"Case Temp", "Target Temp", "Product Temp", "Coil In Temp",
                                        "Coil Out Temp", "SuperHeat", "Discharge Temp", "Return Temp",
                                        "Defrost Temp"};
    // The names follow the record's order: entry i is the signed word at byte 8 + 2 * i, so Case
    // Temp is at 8 and Defrost Temp at 24, just before the defrost time at 26.
    for (int32_t i = 0; i < 9; ++i)
        Wout_printf(o, "%02d: %-14.14s = %-5.1f\n", i + 1, TEMPS[i], Tenths(b, 8 + 2 * i));
    // A count of minutes, split for display: 135 prints as 2:15.
    const uint32_t last_defrost = U16(b, 26);
    Wout_printf(o, "10: Last Defrost Time   = %-u:%-2u\n", last_defrost / MINUTES_PER_HOUR, last_defrost % MINUTES_PER_HOUR);
    Wout_printf(o, "11: Last Defrost Length = %-u mins.\n", b[30]);
    Wout_printf(o, "12: Case Stat = %-5u  16:Vv Cycl = %-3u\n", U16(b, 6), b[3]);
    Wout_printf(o, "13: Alrm Stat = %-5u  17:AS Cycl = %-3u\n", U16(b, 28), b[4]);
    Wout_printf(o, "14: Dig Status= %-3u    18:Df Sync = %-3u\n", b[1], b[5]);
    Wout_printf(o, "15: Ver No.   = %-3u\n", b[0]);
}

void Watch_dm_update(int32_t, int32_t n, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    if (Watch_not_ready(o))
        return;
    uint8_t b[NODE_BYTES_MAX];
    Node_bytes(b, octl_dm_update_value, n);
    Wout_printf(o, "Node Address: %03d\n", Node_address(BDPT_KIND_DM, n));
    Wout_str(o, "Node Type:    Dizavi Zerozo\n\n");
    Wout_printf(o, "01: Need Update      = %-u\n", U16(b, 0));
    // The temperatures of this record are signed hundredths, not the tenths of the current-value
    // records: 450 prints as 4.50.
    Wout_printf(o, "02: Target Temp (C)  = %-5.2f\n", Hundredths_s(b, 2));
    Wout_printf(o, "03: Dewpoint (C)     = %-5.2f\n", Hundredths_s(b, 4));
    Wout_printf(o, "04: Suction Temp (C) = %-5.2f\n", Hundredths_s(b, 6));
    Wout_printf(o, "05: Defrost Sync   = %-u\n", b[8]);
    Wout_printf(o, "06: State Cmd      = %-u\n", b[9]);
    Wout_printf(o, "07: Refrig Fault   = %-u\n", b[10]);
    Wout_printf(o, "08: Fan Override   = %-u\n", b[11]);
    Wout_printf(o, "09: Light Override = %-u\n", b[12]);
    Wout_printf(o, "10: ASH Override   = %-u\n", b[13]);
    Wout_printf(o, "11: Valve Override = %-u\n", b[14]);
    Wout_printf(o, "12: Day of Week    = %-u\n", b[15]);
    Wout_printf(o, "13: Current Time   = %-u\n", U16(b, 16));
    Wout_printf(o, "14: Alarm Override = %-u\n", U16(b, 18));
}

void Watch_task_stack(int32_t, int32_t stack, int32_t queue)
{
    // Emptying the shared text keeps an earlier page from showing when the listing writes nothing.
    // Page indexes start at 1 and the listing's offsets at 0, hence the less one for both the
    // stack and the queue.
    watch_text[0] = '\0';
    Show_task_stack(watch_text, sizeof watch_text, stack - 1, queue - 1, TASK_VIEW_LINES);
}

void Watch_task_table(int32_t, int32_t task, int32_t)
{
    watch_text[0] = '\0';
    Show_task_table(watch_text, sizeof watch_text, task - 1, TASK_VIEW_LINES);
}
