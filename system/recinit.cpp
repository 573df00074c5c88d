/*
 * Writes a node's settings to it as a series of binary records, one per call. Rec_init_step drives
 * this: while node_req is idle it starts a run for the selected case, otherwise it takes the call
 * as the go-ahead for the next part. The family supplies the record tables, temperature conversion
 * and message kind, and the REC_RUN keeps the position between calls. Rec_build fills a buffer
 * from the database, then the step arms node_req and sends it. A run that completes or fails ends
 * in Finish, which frees node_req and stamps the result.
 */
#include "system/recinit.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodecmds.h"
#include "nodes/nodekind.h"
#include "system/nodeinit.h"

REC_RUN dm_init_run = {}, dc_init_run = {};

namespace {

constexpr int32_t NODE_ADDR_MAX = 199;
constexpr int32_t STATUS_DONE = 1, STATUS_FAILED = 0;
constexpr int32_t BYTE_MAX = 0xFF, WORD_MAX = 0xFFFF, SWORD_MIN = -0x8000, SWORD_MAX = 0x7FFF;
constexpr int32_t MINUTES_PER_HOUR = 60, HHMM_HOUR = 100;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Points count from 1; 0 means no node was found, and nothing is stored.
void Stamp(int32_t point, int32_t status)
{
    if (point < 1)
        return;
    Db_putval(pv::syst_current_tot_sec(), octl_init_time, DB_IDX_POINT, point);
    Db_putval(status, octl_init_status, DB_IDX_POINT, point);
}

void Finish(REC_RUN& run, bool done)
{
    Show_message_phrase(done ? FPH_Operation_Successful : MPH_Operation_Failed);
    // Once idle, the next step call starts a new run instead of continuing this one.
    node_req.busy = NODE_REQ_IDLE;
    run.active = 0;
    Stamp(run.rec.point, done ? STATUS_DONE : STATUS_FAILED);
}

void Audit(const REC_FAMILY& f, const REC_RUN& run)
{
    char name[24] = {};
    std::snprintf(name, sizeof name, "%.16s", pv::octl_name(run.rec.point - 1));
    char second[64];
    std::snprintf(second, sizeof second, "%s:%d %s", Phrase_text(FPH_Addr), run.rec.node, name);
    Audit_phrase_entry(FPH_Initialize_PCTS, Phrase_text(f.audit_phrase), second);
    audit_mode = 0;
}

// The selection is copied once, so later steps stay with this circuit and case even if another is
// selected meanwhile. On false, Finish has already reported the failure.
bool Start(const REC_FAMILY& f, REC_RUN& run)
{
    run = REC_RUN{};
    run.sg = cur_dim[DK_SG];
    run.ct = cur_dim[DK_CT];
    run.ca = cur_dim[DK_CA];
    if (Db_getbp(&run.rec, f.addr_pnum, run.sg, run.ct, run.ca) != DB_AOK || run.rec.point == 0) {
        // With the record cleared its point is 0, so Finish shows the failure but stamps nothing.
        run.rec = BDPT_REC{};
        Finish(run, false);
        return false;
    }
    if (run.rec.node < 1 || run.rec.node > NODE_ADDR_MAX) {   // never sent to address 0
        Finish(run, false);
        return false;
    }
    run.active = 1;
    run.part = 1;
    return true;
}

}  // namespace

// With objects at 1 the parameter is indexed by sg alone, otherwise by sg and ct. Element 0 means
// there is no element index.
int32_t Rec_value(const REC_BUILD& b, int32_t pnum, int32_t element)
{
    if (b.objects == 1)
        return element ? Db_getval(pnum, b.sg, element) : Db_getval(pnum, b.sg);
    return element ? Db_getval(pnum, b.sg, b.ct, element) : Db_getval(pnum, b.sg, b.ct);
}

float Rec_fvalue(const REC_BUILD& b, int32_t pnum, int32_t element)
{
    if (b.objects == 1)
        return element ? Db_getfval(pnum, b.sg, element) : Db_getfval(pnum, b.sg);
    return element ? Db_getfval(pnum, b.sg, b.ct, element) : Db_getfval(pnum, b.sg, b.ct);
}

// Turns hours * 100 + minutes into minutes since midnight: 1345 gives 13 * 60 + 45 = 825.
int32_t Rec_minutes(int32_t hhmm) { return hhmm / HHMM_HOUR * MINUTES_PER_HOUR + hhmm % HHMM_HOUR; }

// Values out of range are limited, not wrapped: 300 in one byte becomes 255. One-byte fields
// ignore is_signed, so a negative becomes 0; wider ones go high byte first, a signed -5 as FF FB.
// A field that would pass the end of the buffer is dropped.
void Rec_put(REC_BUILD& b, int32_t offset, int32_t width, int32_t value, bool is_signed, const char* label)
{
    if (offset < 0 || offset + width > REC_BUFFER_SIZE)
        return;
    if (width == 1) {
        value = Clamp(value, 0, BYTE_MAX);
        b.buf[offset] = static_cast<uint8_t>(value);
    } else {
        value = is_signed ? Clamp(value, SWORD_MIN, SWORD_MAX) : Clamp(value, 0, WORD_MAX);
        const uint16_t w = static_cast<uint16_t>(value);
        b.buf[offset] = static_cast<uint8_t>(w >> 8);
        b.buf[offset + 1] = static_cast<uint8_t>(w & 0xFF);
    }
    if (b.trace && label)
        PcPrintf("WR-%s(%2d) %s: %d\n", b.trace, b.address, label, value);
}

int32_t Rec_build(const REC_FAMILY& f, int32_t part, REC_BUILD& b)
{
    if (part < 1 || part > f.record_count)
        return 0;
    const REC_DEF& r = f.records[part - 1];
    // Bytes that no field covers go out as zero.
    std::memset(b.buf, 0, sizeof b.buf);
    b.buf[0] = static_cast<uint8_t>(r.number >> 8);
    b.buf[1] = static_cast<uint8_t>(r.number & 0xFF);
    if (b.trace)
        PcPrintf("*** %s Init Msg %d ***\n", b.trace, r.number);
    for (int32_t i = 0; i < r.field_count; ++i) {
        const REC_FIELD& fl = r.fields[i];
        int32_t v = 0;
        bool is_signed = false;
        switch (fl.conv) {
        case RC_TEMP_ABS:
        case RC_TEMP_DIFF:
            v = f.temperature(Rec_fvalue(b, fl.pnum, fl.element), fl.conv == RC_TEMP_ABS);
            // Keeps temperatures below zero in two-byte fields; unsigned limiting would turn them
            // into 0.
            is_signed = true;
            break;
        case RC_TIME_OF_DAY: v = Rec_minutes(Rec_value(b, fl.pnum, fl.element)); break;
        default: v = Rec_value(b, fl.pnum, fl.element); break;
        }
        Rec_put(b, fl.offset, fl.width, v, is_signed, fl.label);
    }
    // Runs after the table's fields, so it can replace what they wrote; the length stays r.size.
    if (r.special)
        r.special(f, b);
    return r.size;
}

void Rec_init_step(const REC_FAMILY& f, REC_RUN& run)
{
    if (node_req.busy == NODE_REQ_IDLE) {
        if (!Start(f, run))
            return;
    } else if (!run.active) {
        // A reply for a download that is no longer under way: nothing more waits.
        node_req.busy = NODE_REQ_IDLE;
        return;
    } else if (run.part < 0 || run.part >= NODE_KIND_DEF[Bdpt_kind_number(f.kind)].plan_rows) {
        // Parts start at 1, so with 5 plan rows parts 1 to 4 are sent and the call after part 4
        // finds part at 5, which is success. Another value out of range is a failure.
        Finish(run, run.part == NODE_KIND_DEF[Bdpt_kind_number(f.kind)].plan_rows);
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%s %d (%d)", NODE_KIND_DEF[Bdpt_kind_number(f.kind)].name, run.rec.node, run.part);
    Show_message_phrase_str(MPH_Wait___writing_to_PCTs, text);

    REC_BUILD b{};
    b.objects = 2;
    b.sg = run.sg;
    b.ct = run.ct;
    b.ca = run.ca;
    b.address = run.rec.node;
    b.point = run.rec.point;
    b.trace = f.trace && mon_octl && mon_writes ? f.trace : nullptr;
    const int32_t size = Rec_build(f, run.part, b);
    // The plan has a part for which the family has no record.
    if (size == 0) {
        Finish(run, false);
        return;
    }
    // Logged once per run, after the first record is built, so a failed start leaves no entry.
    if (run.part == 1)
        Audit(f, run);
    // The part counts as sent before it goes: its reply may be handled before the send returns.
    ++run.part;
    const uint8_t seq = Node_req_arm(Node_init_request(f.kind), run.rec.node);
    Send_data_msg(node_req.destination, b.buf, static_cast<uint8_t>(size), node_req.source,
                  NODE_KIND_DEF[Bdpt_kind_number(f.kind)].msg_code, seq, CMD_WRITE);
}

void Dm_init_step() { Rec_init_step(DM_FAMILY, dm_init_run); }
void Dc_init_step() { Rec_init_step(DC_FAMILY, dc_init_run); }

void Recinit_reset()
{
    dm_init_run = REC_RUN{};
    dc_init_run = REC_RUN{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "system/recinit", Recinit_reset};
}
