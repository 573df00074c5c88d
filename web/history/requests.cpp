// The history requests: the LDP lists, one page of samples, and the bulk queries that the
// history query engine computes.
#include "web/history/requests.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/histcommon.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "flash/histread.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/text.h"
#include "nodes/devslot.h"
#include "web/common/object_texts.h"
#include "web/common/gn_request_values.h"
#include "web/common/user_checks.h"
#include "web/common/reply.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int32_t NODE_SLOTS = DIM_SIZE_OCTL;
// Counts the LDP rows one read_history_cfg request walks, free ones included, so a reply can hold
// fewer entries than this.
constexpr int32_t CFG_LIST_MAX = 100;
// Samples in one page by the LDP's data type: 256 for DATA_BYTE, 170 for types 1 to 3, 102 for the
// rest. Samples_per_page picks among them, and both the page requests and the length of a
// read_history reply follow from its answer.
constexpr int32_t READ_PAGE_SAMPLES = 102;
constexpr int32_t READ_PAGE_SAMPLES_SHORT = 170;
constexpr int32_t READ_PAGE_SAMPLES_BYTE = 256;
constexpr uint32_t STOP_MARGIN = 30;       // a query's stop time stays this far behind now
constexpr uint32_t LATEST_MARGIN = 5;      // the newest sample a page shows
constexpr int32_t ROW_BOOL = 2;
// Powers of ten that go with the whole numbers in a query's records: with EXP_TENTHS a sent 725
// reads as 72.5.
constexpr int32_t EXP_TENTHS = -1, EXP_WHOLE = 0, EXP_THOUSANDTHS = -3;
constexpr int32_t FILE_FORM = 1;
// The rate code given to the cursor when a page's header names one outside 1 to
// HIST_DISPLAY_RATE_MAX.
constexpr uint8_t RATE_FALLBACK = 5;

// The leading number counts the slot codes after it and has to change with the list. A slot that
// is not cleared could pass a value of an earlier request off as one of this request.
constexpr uint16_t history_clear_list[] = {13,         XK_NODETYPE,    XK_NODE,       XK_MOD,         XK_POINT,
                                           XK_TAG,     XK_CID,         XK_VID,        XK_PNUM,        XK_HIST_INDEX,
                                           XK_SAMPLE_RATE, XK_START_POINT, XK_START_EPOCH, XK_STOP_EPOCH};
constexpr uint16_t query_clear_list[] = {4, XK_QUERY_ID, XK_AVERAGED_OVER, XK_HIST_FILE, XK_COMPRESS};

// Takes 64-bit values so that signed and unsigned 32-bit arguments compare by value, without a
// negative number turning into a large one.
bool In(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

// Working records too large for the stack, each written whole before it is read.
struct HIST_WORK {
    MSG_BUF msg;                        // a page request to the history store and its reply
    HIST_PAGE page;                     // the page a request reads
    HQ_REQUEST request;                 // the query being started
    HQ_STATE state;                     // the copy read_query_status reports
    XML_ARG point_args[XML_ARG_SLOTS];  // the attributes of one point of a file query
};
// There is one copy for all requests: Fetch_page goes through work.msg, and read_history and the
// query run both read into work.page. A page has to be used up before the next one is fetched.
HIST_WORK work;
uint8_t* hq_write = nullptr;   // where the query run puts its next record

// Both objects live as long as the program, so a reset has to clear them here. hq_write points
// into hq_buffer and is set again by the next query run.
void Hist_requests_reset()
{
    Reset_zero(&work, sizeof work);
    hq_write = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/history/requests", Hist_requests_reset};

// A creation time of 0 marks a free LDP. The range test comes first, so an LDP number of 0 or
// above the maximum never reaches the table.
bool Ldp_in_use(int32_t ldp) { return In(ldp, 1, HIST_LDP_MAX) && pv::hist_ldp_create_time(ldp - 1) != 0; }

// Clears this file's slots and loads the root's attributes.
bool Load(XML_NODE* root, XML_ARG* args)
{
    // Both lists are cleared before loading, because the handlers decide by the "set" flag of a
    // slot whether the client gave an attribute.
    Xml_clear_args(args, history_clear_list);
    Xml_clear_args(args, query_clear_list);
    return Xml_load_args(root, args) != 0;
}

// An unsigned whole number of 32 bits.
bool Unsigned_arg(const XML_ARG* args, int32_t code, uint32_t* out)
{
    // Parsed in 64 bits because the upper half of the range, such as 3000000000, does not fit a
    // signed 32-bit number. When the attribute is missing or bad, *out keeps what the caller put
    // there.
    int64_t v = 0;
    if (Xml_arg_int(args, code, int64_t{0}, int64_t{UINT32_MAX}, &v) != XML_NUM_OK)
        return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

// The LDP number "hist_index" gives (1-600); false when it is none (the caller checks presence).
bool Ldp_arg(const XML_ARG* args, int32_t* ldp)
{
    return Xml_arg_int(args, XK_HIST_INDEX, 1, HIST_LDP_MAX, ldp) == XML_NUM_OK;
}

int32_t Samples_per_page(int32_t data_type)
{
    if (data_type == DATA_BYTE)
        return READ_PAGE_SAMPLES_BYTE;
    return In(data_type, 1, 3) ? READ_PAGE_SAMPLES_SHORT : READ_PAGE_SAMPLES;
}

// Takes the 1-based LDP number, which must be in range, while the table rows count from 0.
uint32_t Ldp_period(int32_t ldp) { return Hist_rate_seconds(pv::hist_ldp_samp_rate(ldp - 1)); }

// The point the request names by "nodetype", "node", "mod" and "point" (missing ones 0); point 0
// when there is none there or a field is no whole number of a byte.
BDPT_REC Request_point(const XML_ARG* args)
{
    // The record starts zeroed, so an unknown nodetype gives point 0 without a separate result.
    // Callers have to test for point 0 before they use the record.
    BDPT_REC rec{};
    BDPT_KIND kind = BDPT_KIND_OI;
    if (Xml_nodetype_arg(args, &kind))
        Xml_point_of_args(args, kind, &rec);
    return rec;
}

// The point record of an LDP: its kind's slot named by the first address byte.
BDPT_REC Ldp_point(int32_t ldp)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, Hist_ldp_kind(ldp - 1), pv::hist_ldp_param_args(ldp - 1, 0));
    return rec;
}

bool Add_date_children(XML_NODE* x, uint32_t seconds)
{
    DATE_TIME dt{};
    Seconds_to_time(&dt, seconds);
    return Xml_add_value_elem(x, {Xml_item_int("year", dt.year), Xml_item_int("month", dt.month),
                                  Xml_item_int("day", dt.day), Xml_item_int("hour", dt.hour),
                                  Xml_item_int("minute", dt.minute), Xml_item_int("second", dt.second),
                                  Xml_item_u32("epoch", seconds)}) != nullptr;
}

// Gives back the element only when its date children are in too, so one null test covers both
// steps.
XML_NODE* Add_time_element(XML_NODE* parent, const char* name, uint32_t seconds)
{
    XML_NODE* x = Xml_add_value_elem(parent, {Xml_item_none(name)});
    return x && Add_date_children(x, seconds) ? x : nullptr;
}

// One page of samples from the history store: the reply page (samples, then the header).
void Fetch_page(HIST_PAGE* out, int32_t ldp, uint32_t now, uint32_t begin, uint32_t end, uint8_t rate)
{
    MSG_BUF& msg = work.msg;
    // Only the fields ahead of the payload are cleared. The request and, directly behind it, the
    // LDP's stamp are then laid into the payload.
    std::memset(&msg, 0, offsetof(MSG_BUF, payload));
    const HIST_REQUEST r{now, begin, end, static_cast<uint16_t>(ldp), rate, 0};
    const uint32_t stamp = Hist_ldp_stamp(ldp);
    std::memcpy(msg.payload, &r, sizeof r);
    std::memcpy(msg.payload + sizeof r, &stamp, sizeof stamp);
    msg.length = HIST_REQUEST_LENGTH;
    Hist_page_fetch(&msg, HIST_SAMPLES_WEB);
    // The reply comes back in the same buffer, over the request, and is copied out so that the
    // message can be used again.
    std::memcpy(out, msg.payload, sizeof *out);
}
}  // namespace

// ---- Finding an LDP --------------------------------------------------------------------------

int32_t Xml_hist_ldp_find(const BDPT_REC* rec, const XML_ARG* args, int32_t* tag_index)
{
    *tag_index = -1;
    // Returns the 1-based number of the first LDP in use that logs this point, or 0. Without
    // further attributes any LDP of the point will do. A generic node can be narrowed to one
    // device parameter by tag or by cid and vid, other kinds to one parameter number by "pnum".
    if (!rec || rec->point == 0)
        return 0;
    int32_t want_parm = 0;   // generic nodes: the device parameter asked for, 0 any
    if (rec->kind == BDPT_KIND_GN) {
        // The node leads to its device slot through a 1-based file index. A node out of range, an
        // index of 0 or a slot that is not valid ends the search, even when no parameter was asked
        // for.
        const int32_t f = rec->point <= NODE_SLOTS ? pv::octl_generic_file_idx(rec->point - 1) : 0;
        if (!In(f, 1, DEVICE_SLOT_COUNT) || !device_slot[f - 1].valid)
            return 0;
        const DEVICE_SLOT& s = device_slot[f - 1];
        if (args[XK_TAG].set) {
            int32_t k = -1;
            // The count is cut to the size of the name table, so the search stays inside it. The
            // index found goes back to the caller, because read_history shows the text stored
            // beside that tag.
            want_parm = Dev_xml_name_find(s.xml, s.xml_count < DEVICE_XML_NAMES ? s.xml_count : DEVICE_XML_NAMES,
                                          args[XK_TAG].text, &k);
            if (want_parm <= 0)
                return 0;
            *tag_index = k;
        } else if (args[XK_CID].set || args[XK_VID].set) {
            // Only unreadable numbers are refused here. If just one of the two is given, the other
            // counts as 0 in the key.
            int32_t cid = 0, vid = 0;
            if (Xml_arg_int(args, XK_CID, 0, UINT16_MAX, &cid) == XML_NUM_BAD ||
                Xml_arg_int(args, XK_VID, 0, UINT16_MAX, &vid) == XML_NUM_BAD)
                return 0;
            // The table is searched by both numbers in one key, cid in the upper 16 bits: cid 2
            // and vid 5 give 2 * 65536 + 5 = 131077. The limit of UINT16_MAX above keeps vid out
            // of the cid half.
            const uint32_t key = static_cast<uint32_t>(cid) << 16 | static_cast<uint32_t>(vid);
            const int32_t count = s.parm_count < DEVICE_PARM_COUNT ? s.parm_count : DEVICE_PARM_COUNT;
            // The binary search needs parm_key in rising order and gives a 1-based place, with 0
            // or less for no match.
            const int32_t place = Find_u32_sorted(s.parm_key, count, key);
            if (place <= 0)
                return 0;
            // parm_key_row holds 0-based rows, while an LDP stores the parameter number from 1,
            // hence the + 1.
            want_parm = s.parm_key_row[place - 1] + 1;
        }
    }
    // "pnum" has no effect on a generic node, whose LDPs are told apart by device parameter
    // instead.
    const bool by_pnum = rec->kind != BDPT_KIND_GN && args[XK_PNUM].set;
    int32_t pnum = 0;
    if (by_pnum && Xml_arg_int(args, XK_PNUM, 0, INT32_MAX, &pnum) != XML_NUM_OK)
        return 0;
    for (int32_t ldp = 1; ldp <= HIST_LDP_MAX; ++ldp) {
        const int32_t i = ldp - 1;
        if (pv::hist_ldp_create_time(i) == 0 || Hist_ldp_kind(i) != rec->kind ||
            pv::hist_ldp_param_args(i, 0) != rec->point)
            continue;
        // Address bytes 1 and 2 hold the device parameter, high byte first: parameter 300 is
        // stored as 1 and 44, since 1 * 256 + 44 = 300.
        if (want_parm && (pv::hist_ldp_param_args(i, 1) << 8 | pv::hist_ldp_param_args(i, 2)) != want_parm)
            continue;
        if (by_pnum && pv::hist_ldp_param_num(i) != pnum)
            continue;
        return ldp;
    }
    return 0;
}

// ---- A page of samples -----------------------------------------------------------------------

int32_t Xml_history_samples(XML_NODE* element, int32_t ldp_row, const XML_ARG* args)
{
    // Writes up to one page of samples below element and returns how many, or -1 on failure, when
    // part of the elements may already be there. The caller passes a 0-based row, while most
    // helpers used here take the 1-based LDP number. The work runs in three steps: fix the time
    // grid, fetch one page, then seek the cursor to each slot of the grid.
    const int32_t ldp = ldp_row + 1;
    if (!Ldp_in_use(ldp))
        return -1;
    int32_t asked = 0;
    if (Xml_arg_int(args, XK_SAMPLE_RATE, INT32_MIN, INT32_MAX, &asked) == XML_NUM_BAD)
        return -1;
    // A request that names no rate (or 0) reads the point at its own logging period, not at the
    // slowest rate of the table, where a point logged every few seconds has no sample.
    const uint32_t own = Ldp_period(ldp);
    // A negative rate counts as none, just as 0 does. Hist_rate_code turns the seconds into a
    // table code, and the grid uses the period p of that code, which the reply names as
    // "real_sample_rate".
    const int32_t rate = Hist_rate_code(asked > 0 ? asked : static_cast<int32_t>(own));
    const uint32_t p = sample_rates[rate];
    const int32_t n = Samples_per_page(pv::hist_ldp_data_type(ldp_row));
    const uint32_t now = Time_to_seconds();
    XML_NODE* start_elem = Xml_child(element, "starttime");
    uint32_t start;
    if (start_elem) {
        // A starttime element that is there but cannot be read is an error; the default start
        // below is for requests without one.
        start = Xml_parse_date_time(element, "starttime");
        if (start == 0)
            return -1;
    } else {
        // Goes back n whole steps from now: 102 samples at 60 s start 6120 s ago.
        start = now - static_cast<uint32_t>(n) * p;
    }
    // The last slot of the request's grid that is logged by now (5 s behind the clock).
    const uint32_t limit = now - LATEST_MARGIN;
    // The stop is itself a slot, so n samples span n - 1 steps.
    uint32_t stop = start + static_cast<uint32_t>(n - 1) * p;
    // The subtraction below is unsigned, so a start after the limit has to be caught first. Such a
    // request gets an empty "data" element and a total_number of 0.
    const bool any = start <= limit;
    if (any) {
        // Whole division drops the part of a step: with start 1000, limit 1190 and p 60, 190 / 60
        // gives 3 and the last slot is 1180, still on the grid.
        const uint32_t latest = start + (limit - start) / p * p;
        if (stop > latest)
            stop = latest;
    }

    XML_NODE* data = Xml_add_value_elem(element, {Xml_item_none("data")});
    if (!data)
        return -1;
    int32_t written = 0;
    uint8_t flag = 0;
    // With no sample written, the reply's stop time equals its start time.
    uint32_t last = start;
    if (any) {
        HIST_PAGE& page = work.page;
        Fetch_page(&page, ldp, now, start, stop, static_cast<uint8_t>(rate));
        HIST_REQUEST h;
        // The front of the reply page is read in the layout of the request, which gives the rate,
        // the span and the status the store answered with.
        std::memcpy(&h, &page.hdr, sizeof h);
        HIST_CURSOR c;
        // The cursor has to step through the page at the rate the page was stored with, which is
        // taken from its header, while the loop below moves by the period asked for.
        const uint8_t page_rate = In(h.rate, 1, HIST_DISPLAY_RATE_MAX) ? h.rate : RATE_FALLBACK;
        const HIST_PAGE_HDR header{h.request_time, h.begin, h.end, h.ldp, 0};
        Hist_cursor_init(&c, &header, page.samples, page_rate, pv::hist_ldp_data_type(ldp_row));
        char text[XML_TEXT_SIZE];
        // Runs upward in time, bounded by both the number of samples and the stop slot.
        for (uint32_t t = start; written < n && t <= stop; t += p) {
            // A refused page still yields one element per slot, each with the text for
            // HIST_NO_DATA, so the number of elements and the times stay in step.
            if (h.status == HIST_STATUS_REFUSED)
                c.value = HIST_NO_DATA;
            else
                Hist_cursor_seek(t, &c);
            text[0] = '\0';
            // Each sample sets the flag again, so "digital" reports what the last one gave, or 0
            // when there was none.
            flag = Xml_hist_sample_text(text, sizeof text, ldp, c.value);
            if (!Xml_add_value_elem(data, {Xml_item_text("y", text)}))
                return -1;
            last = t;
            ++written;
        }
    }
    char unit[XML_TEXT_SIZE];
    Xml_hist_unit_text(unit, sizeof unit, nullptr, 0, ldp);
    if (!Xml_add_value_elem(element, {Xml_item_text("unit", unit), Xml_item_int("digital", flag),
                                      Xml_item_int("timezone", Db_getval(syst_utc_time_zone_offset)),
                                      Xml_item_int("daylightsavings", Db_getval(syst_dst_active)),
                                      Xml_item_int("total_number", written)}))
        return -1;
    if (!Add_time_element(element, "stoptime", last))
        return -1;
    // The client's own starttime element is kept and only gains the epoch. Without one, a full
    // element is added, so the reply names its start either way.
    if (start_elem) {
        if (!Xml_add_value_elem(start_elem, {Xml_item_u32("epoch", start)}))
            return -1;
    } else if (!Add_time_element(element, "starttime", start)) {
        return -1;
    }
    // The first is the step between the samples in this reply, the second the period at which the
    // LDP logs; they differ when the client asked for another rate.
    if (!Xml_set_value_attr(element, {Xml_item_u32("real_sample_rate", p), Xml_item_u32("actual_sample_rate", own)}))
        return -1;
    return written;
}

// ---- read_history ----------------------------------------------------------------------------

uint8_t Xml_read_history(XML_NODE* root, XML_ARG* args)
{
    if (pv::hist_num_of_ldps() == 0) {
        resp_error = XE_NO_HISTORY_POINT;
        return 0;
    }
    if (!Load(root, args))
        return 0;
    int32_t ldp = 0;
    int32_t tag_index = -1;
    BDPT_REC rec{};
    if (args[XK_HIST_INDEX].set) {
        // The number must be in range and its LDP in use before the point and the names are looked
        // up from its row.
        if (!Ldp_arg(args, &ldp) || !Ldp_in_use(ldp))
            return 0;
        rec = Ldp_point(ldp);
    } else {
        rec = Request_point(args);
        if (rec.point == 0)
            return 0;
        ldp = Xml_hist_ldp_find(&rec, args, &tag_index);
        if (ldp == 0)
            return 0;
    }
    const int32_t i = ldp - 1;
    const uint8_t a[3] = {pv::hist_ldp_param_args(i, 0), pv::hist_ldp_param_args(i, 1), pv::hist_ldp_param_args(i, 2)};
    const BDPT_KIND kind = Hist_ldp_kind(i);
    char name[XML_TEXT_SIZE] = {};
    // This relies on the order of the kinds: the digital ones come first, up to
    // BDPT_KIND_DIGITAL_LAST, and the analog ones follow, up to BDPT_KIND_BOARD_LAST. A kind added
    // in the wrong place would take its name from the wrong table.
    if (kind <= BDPT_KIND_BOARD_LAST) {
        const bool digital = kind <= BDPT_KIND_DIGITAL_LAST;
        if (In(a[0], 1, digital ? dim_kind[DK_DIGI].count : dim_kind[DK_ANLG].count))
            Db_gets_in_lang(name, xml_lang, digital ? digi_name : anlg_name, DB_IDX_POINT, a[0]);
        Xml_text_to_utf8(name);
    } else if (kind == BDPT_KIND_GN) {
        int32_t slot = -1;
        const int32_t parm = Hist_ldp_device_parm(ldp, &slot);
        // The index is set only when the LDP was found by "tag", so a request by hist_index, cid
        // or pnum gets no "display" element.
        if (slot >= 0 && tag_index >= 0 && tag_index < device_slot[slot].xml_count) {
            char display[XML_TEXT_SIZE];
            Str_copy_bounded(display, device_slot[slot].xml[tag_index].text, XML_TEXT_SIZE - 1);
            Xml_text_to_utf8(display);
            if (!Xml_add_value_elem(root, {Xml_item_text("display", display)}))
                return 0;
        }
        if (parm) {
            Str_copy_bounded(name, Device_parm_name(slot, parm), XML_TEXT_SIZE - 1);
            Xml_text_to_utf8(name);
        }
    } else {
        Xml_hist_point_name(name, sizeof name, kind, pv::hist_ldp_param_num(i), a);
    }
    if (!Xml_add_value_elem(root, {Xml_item_text("name", name)}))
        return 0;
    if (Xml_history_samples(root, i, args) < 0) {
        resp_error = XE_HISTORY_FETCH;
        return 0;
    }
    return 1;
}

// ---- read_history_cfg ------------------------------------------------------------------------

namespace {
// The name of what a generic node serves, by its device's category (code page).
void Gn_device_name(char* out, int32_t node, int32_t slot)
{
    // The description is read first and stays as the answer when the category matches no branch or
    // a dimension is out of range. node counts from 1 and slot from 0, and both must be valid on
    // entry.
    out[0] = '\0';
    Db_gets(out, octl_description, DB_IDX_POINT, node, 1);
    // The bits are tested in a fixed order and the first match decides. A device with both the
    // pack and the drive bit has to be caught before the two single tests, or the pack branch
    // would always name it after the suction group.
    const uint16_t cat = Dev_category(&device_slot[slot], 0);
    const int32_t d1 = pv::boot_octl_dim1(node - 1), d2 = pv::boot_octl_dim2(node - 1), d3 = pv::boot_octl_dim3(node - 1);
    char text[XML_TEXT_SIZE] = {};
    const bool sg_ok = In(d1, 1, dim_kind[DK_SG].count);
    if (cat & DEV_CATEGORY1_EVAPORATOR) {
        // A third dimension of 0 is taken as 1. The name goes to a separate buffer first, so that
        // the text "err" does not replace the description.
        if (std::strcmp(Xml_gn_circuit_name(text, 0, d1, d2, d3 ? d3 : 1, true), "err") != 0)
            Str_copy_bounded(out, text, XML_TEXT_SIZE - 1);
    } else if ((cat & DEV_CATEGORY1_PACK) && (cat & DEV_CATEGORY1_DRIVE)) {
        // Names the drive only when the drive number is in range and rfgn_drive is not 0 for it;
        // otherwise the suction group gives the name.
        if (sg_ok && In(d2, 1, dim_kind[DK_RFDRV].count) && pv::rfgn_drive(d1 - 1, d2 - 1) != 0)
            Gn_drive_name_text(out, XML_TEXT_SIZE, d1, d2);
        else if (sg_ok)
            Suction_group_name_text(out, XML_TEXT_SIZE, d1);
    } else if (cat & DEV_CATEGORY1_PACK) {
        if (sg_ok)
            Suction_group_name_text(out, XML_TEXT_SIZE, d1);
    } else if (cat & DEV_CATEGORY1_DRIVE) {
        if (sg_ok && In(d2, 1, dim_kind[DK_RFDRV].count))
            Gn_drive_name_text(out, XML_TEXT_SIZE, d1, d2);
    } else if (cat & DEV_CATEGORY1_HVAC) {
        if (In(d1, 1, dim_kind[DK_AH].count))
            Hvac_unit_name_text(out, XML_TEXT_SIZE, d1);
    } else if (cat & DEV_CATEGORY1_METER) {
        if (In(d1, 1, dim_kind[DK_EM].count)) {
            // The meter's own table entry tells which of two address fields holds its point, and
            // the name is taken from there.
            const int32_t other = pv::emon_is_an_emon(d1 - 1) == EMON_IS_AN_EMON_GENERIC ? pv::emgn_addr(d1 - 1)
                                                                              : pv::emon_addr(d1 - 1);
            if (In(other, 1, NODE_SLOTS))
                Db_gets(out, octl_name, DB_IDX_POINT, other);
        }
    }
    Xml_text_to_utf8(out);
}

// Adds one "history_cfg" element for an LDP in use. For a generic node the caller has checked that
// Hist_ldp_device_parm finds a device slot. The two replies differ in that a generic node also
// gets its device name, tag, cid and vid, and takes its unit from the device.
bool Add_cfg(XML_NODE* root, int32_t ldp)
{
    const int32_t i = ldp - 1;
    const uint8_t a[3] = {pv::hist_ldp_param_args(i, 0), pv::hist_ldp_param_args(i, 1), pv::hist_ldp_param_args(i, 2)};
    const BDPT_KIND kind = Hist_ldp_kind(i);
    const int32_t pnum = pv::hist_ldp_param_num(i);
    const int32_t dtype = pv::hist_ldp_data_type(i);
    const int32_t ptype = pv::hist_ldp_param_type(i);
    const BDPT_REC rec = Ldp_point(ldp);
    // When the point lookup yields no kind, the kind stored with the LDP is reported instead.
    const BDPT_KIND nodetype = rec.kind == BDPT_KIND_INVALID ? kind : rec.kind;
    char name[XML_TEXT_SIZE];
    Xml_hist_point_name(name, sizeof name, kind, pnum, a);
    // A byte value alone is not enough: the parameter type must also be the on/off one.
    const int32_t digital = dtype == DATA_BYTE && ptype == ROW_BOOL ? 1 : 0;
    // Bytes per sample as told to the client: 1 for DATA_BYTE, 2 for data types 1 to 3, and 3 for
    // the others.
    const int32_t sample_size = dtype == DATA_BYTE ? 1 : In(dtype, 1, 3) ? 2 : 3;
    // Beside the unit's code name ("units"), the unit as the graph of the point shows it.
    char shown_unit[XML_TEXT_SIZE];
    Xml_hist_unit_text(shown_unit, sizeof shown_unit, nullptr, 0, ldp);
    XML_NODE* x = Xml_add_value_elem(root, {Xml_item_none("history_cfg")});
    if (!x)
        return false;
    if (kind == BDPT_KIND_GN) {
        int32_t slot = -1;
        const int32_t parm = Hist_ldp_device_parm(ldp, &slot);
        char devicename[XML_TEXT_SIZE] = {}, tag[XML_TEXT_SIZE] = {}, desc[XML_TEXT_SIZE] = {};
        int32_t cid = 0, vid = 0, code = 0;
        if (slot >= 0) {
            const DEVICE_SLOT& s = device_slot[slot];
            Gn_device_name(devicename, a[0], slot);
            // The parameter number counts from 1 and the table from 0.
            const DEVICE_PARM& dp = s.parm[parm - 1];
            cid = dp.pnum;
            vid = dp.remote;
            // xml is a 1-based index into the device's names. It must lie within both the number
            // in use and the size of the table; otherwise the tag and its description stay empty.
            if (dp.xml >= 1 && dp.xml <= s.xml_count && dp.xml <= DEVICE_XML_NAMES) {
                Str_copy_bounded(tag, s.xml[dp.xml - 1].tag, XML_TEXT_SIZE - 1);
                Str_copy_bounded(desc, s.xml[dp.xml - 1].text, XML_TEXT_SIZE - 1);
                Xml_text_to_utf8(tag);
                Xml_text_to_utf8(desc);
            }
            code = Xml_dev_unit_code(slot, parm - 1);
        }
        return Xml_add_value_elem(
                   x, {Xml_item_text("devicename", devicename), Xml_item_text("name", name), Xml_item_int("pnum", pnum),
                       Xml_item_kind("nodetype", nodetype), Xml_item_int("node", rec.node),
                       Xml_item_int("bpidx", rec.point), Xml_item_int("mod", rec.board),
                       Xml_item_int("point", rec.channel), Xml_item_text("tag", tag), Xml_item_text("tag_desc", desc),
                       Xml_item_int("cid", cid), Xml_item_int("vid", vid), Xml_item_int("hist_index", ldp),
                       Xml_item_text("units", Unit_code_text(code)), Xml_item_int("units_index", code),
                       Xml_item_text("unit", shown_unit),
                       Xml_item_int("digital", digital), Xml_item_int("dtype", dtype), Xml_item_int("ptype", ptype),
                       Xml_item_u32("start_epoch", static_cast<uint32_t>(pv::hist_ldp_create_time(i))),
                       Xml_item_int("sample_size", sample_size), Xml_item_u32("actual_sample_rate", Ldp_period(ldp))}) !=
               nullptr;
    }
    const int32_t code = Xml_unit_code(ptype, xml_units);
    return Xml_add_value_elem(
               x, {Xml_item_text("name", name), Xml_item_int("pnum", pnum), Xml_item_kind("nodetype", nodetype),
                   Xml_item_int("node", rec.node), Xml_item_int("mod", rec.board), Xml_item_int("point", rec.channel),
                   Xml_item_int("bpidx", rec.point), Xml_item_int("hist_index", ldp),
                   Xml_item_text("units", Unit_code_text(code)), Xml_item_int("units_index", code),
                   Xml_item_text("unit", shown_unit),
                   Xml_item_int("digital", digital), Xml_item_int("dtype", dtype), Xml_item_int("ptype", ptype),
                   Xml_item_u32("start_epoch", static_cast<uint32_t>(pv::hist_ldp_create_time(i))),
                   Xml_item_int("sample_size", sample_size), Xml_item_u32("actual_sample_rate", Ldp_period(ldp))}) !=
           nullptr;
}

bool Add_unit_clock(XML_NODE* root)
{
    return Xml_add_value_elem(root, {Xml_item_int("timezone", Db_getval(syst_utc_time_zone_offset)),
                                     Xml_item_int("daylightsavings", Db_getval(syst_dst_active)),
                                     Xml_item_int("current_secs", Db_getval(syst_current_tot_sec))}) != nullptr;
}
}  // namespace

uint8_t Xml_read_history_cfg(XML_NODE* root, XML_ARG* args)
{
    // With nothing logged, the reply is a bare total of 0 and still counts as answered, unlike
    // read_history, which sets an error.
    if (pv::hist_num_of_ldps() == 0)
        return Xml_add_value_elem(root, {Xml_item_int("total_points", 0)}) ? 1 : 0;
    if (!Load(root, args))
        return 0;
    int32_t start_point = 0;
    if (Xml_arg_int(args, XK_START_POINT, 0, HIST_LDP_MAX, &start_point) == XML_NUM_BAD)
        return 0;
    // Three ways lead to the loop below: a start row for a page of the list, a hist_index, or a
    // point address. The last two set single, which makes the loop stop after its first row.
    int32_t first = start_point;
    bool single = false;
    if (args[XK_HIST_INDEX].set) {
        int32_t h = 0;
        if (!Ldp_arg(args, &h)) {
            resp_error = XE_BAD_LDP;
            return 0;
        }
        first = h - 1;
        single = true;
    } else if (args[XK_NODETYPE].set && args[XK_NODE].set) {
        // Module and point count only when both are given.
        const bool both = args[XK_MOD].set && args[XK_POINT].set;
        // A nodetype or address that cannot be read leaves rec zeroed, so it ends in the same
        // error as an address without a point.
        BDPT_KIND kind = BDPT_KIND_OI;
        XML_POINT_ARGS a;
        BDPT_REC rec{};
        if (Xml_nodetype_arg(args, &kind) && Xml_point_args(args, &a))
            Bdpt_encode_addr(&rec, kind, a.node, both ? a.mod : 0, both ? a.point : 0);
        if (rec.point == 0) {
            resp_error = XE_NO_BPIDX;
            return 0;
        }
        int32_t tag_index = -1;
        const int32_t ldp = Xml_hist_ldp_find(&rec, args, &tag_index);
        if (ldp == 0) {
            resp_error = XE_NO_LDP;
            return 0;
        }
        first = ldp - 1;
        single = true;
    }
    int32_t listed = 0;
    // The window is counted in rows: a start_point of 100 looks at LDPs 101 to 200, however many
    // of them are in use. A client has to move on by 100, not by the number listed. A start of 600
    // lists nothing.
    for (int32_t i = first; i < first + CFG_LIST_MAX && i < HIST_LDP_MAX; ++i) {
        const int32_t ldp = i + 1;
        if (!Ldp_in_use(ldp)) {
            if (single)
                break;
            continue;
        }
        // A generic LDP whose device is not found is left out here, because Add_cfg needs the
        // device's parameter table. For a single request this gives a list of 0 rather than an
        // error.
        if (Hist_ldp_kind(i) == BDPT_KIND_GN) {
            int32_t slot = -1;
            Hist_ldp_device_parm(ldp, &slot);
            if (slot < 0) {
                if (single)
                    break;
                continue;
            }
        }
        if (!Add_cfg(root, ldp))
            return 0;
        ++listed;
        if (single)
            break;
    }
    char unit_name[XML_TEXT_SIZE] = {};
    Db_gets(unit_name, syst_qzc81_name);
    Xml_text_to_utf8(unit_name);
    // total_list counts the entries in this reply, total_points the LDPs of the whole controller,
    // which tells a client whether there is more to ask for.
    if (!Xml_add_value_elem(root, {Xml_item_int("total_list", listed), Xml_item_int("total_points", pv::hist_num_of_ldps()),
                                   Xml_item_int("unit_addr", this_81_addr), Xml_item_text("unit_name", unit_name)}))
        return 0;
    return Add_unit_clock(root) ? 1 : 0;
}

// ---- read_monitor_history_cfg ----------------------------------------------------------------

uint8_t Xml_read_monitor_history_cfg(XML_NODE* root, XML_ARG* args)
{
    if (pv::hist_num_of_ldps() == 0)
        return Xml_add_value_elem(root, {Xml_item_int("total_points", 0)}) ? 1 : 0;
    if (!Load(root, args))
        return 0;
    BDPT_REC rec = Request_point(args);
    if (rec.point == 0) {
        resp_error = XE_ADDRESS;
        return 0;
    }
    // kind and point say which LDPs to list, and start as the point asked for. The branches below
    // may move them to the case's sensor and collect on/off inputs in extra.
    BDPT_KIND kind = rec.kind;
    int32_t point = rec.point;
    int32_t extra[3] = {};   // further on/off inputs of the case (kind 0)
    int32_t extras = 0;
    if (kind == BDPT_KIND_OI) {
        // Only inputs in one of these three roles belong to a case; any other input is refused as
        // a wrong address.
        const int32_t role = pv::boot_digi_pnum(point - 1);
        if (role != rfct_mon_defr_oi && role != rfct_clean_oi && role != rfct_mon_digi_oi) {
            resp_error = XE_ADDRESS;
            return 0;
        }
        const int32_t sg = pv::boot_digi_dim1(point - 1), ct = pv::boot_digi_dim2(point - 1);
        if (!In(sg, 1, dim_kind[DK_SG].count) || !In(ct, 1, dim_kind[DK_CT].count)) {
            resp_error = XE_ADDRESS;
            return 0;
        }
        // The input stands for its case: the LDPs of the case's first temperature sensor.
        BDPT_REC sensor{};
        Db_getbp(&sensor, rfct_case_temp, sg, ct, 1);
        kind = BDPT_KIND_SI;
        point = sensor.point;
        // The input asked for is kept as an extra, so its own LDPs are listed beside those of the
        // sensor. If the case has no such sensor, point is 0 and the input's LDPs are all that is
        // left.
        extra[extras++] = rec.point;
    } else if (kind == BDPT_KIND_SI) {
        const int32_t sg = pv::boot_anlg_dim1(point - 1), ct = pv::boot_anlg_dim2(point - 1);
        if (In(sg, 1, dim_kind[DK_SG].count) && In(ct, 1, dim_kind[DK_CT].count)) {
            // The two arrays run in parallel: entry k of the first enables the input at entry k of
            // the second. There are three pairs, which is also the room in extra.
            const int32_t enables[] = {rfct_mon_defr_oi_enab, rfct_clean_oi_enab, rfct_digital_oi_enab};
            const int32_t inputs[] = {rfct_mon_defr_oi, rfct_clean_oi, rfct_mon_digi_oi};
            for (int32_t k = 0; k < 3; ++k)
                if (Db_getval(enables[k], sg, ct) != 0) {
                    BDPT_REC in{};
                    Db_getbp(&in, inputs[k], sg, ct);
                    if (in.point != 0)
                        extra[extras++] = in.point;
                }
        }
    }
    int32_t listed = 0;
    for (int32_t ldp = 1; ldp <= HIST_LDP_MAX; ++ldp) {
        const int32_t i = ldp - 1;
        if (!Ldp_in_use(ldp))
            continue;
        const BDPT_KIND k = Hist_ldp_kind(i);
        const int32_t a0 = pv::hist_ldp_param_args(i, 0);
        // The test for point 0 keeps a missing sensor from matching an LDP whose address byte is
        // 0. The extras are compared as on/off inputs only, since the same number can name a point
        // of another kind.
        bool match = point != 0 && k == kind && a0 == point;
        for (int32_t e = 0; e < extras && !match; ++e)
            match = k == BDPT_KIND_OI && a0 == extra[e];
        if (!match)
            continue;
        const uint8_t a[3] = {pv::hist_ldp_param_args(i, 0), pv::hist_ldp_param_args(i, 1), pv::hist_ldp_param_args(i, 2)};
        char name[XML_TEXT_SIZE];
        Xml_hist_point_name(name, sizeof name, k, pv::hist_ldp_param_num(i), a);
        XML_NODE* x = Xml_add_value_elem(root, {Xml_item_none("history_cfg")});
        if (!x || !Xml_add_value_elem(x, {Xml_item_text("name", name)}))
            return 0;
        if (k == BDPT_KIND_GN) {
            int32_t slot = -1;
            const int32_t parm = Hist_ldp_device_parm(ldp, &slot);
            if (slot < 0)
                return 0;
            // slot is known to be valid here, and the parameter number from the same lookup counts
            // from 1.
            const DEVICE_PARM& dp = device_slot[slot].parm[parm - 1];
            if (!Xml_add_value_elem(x, {Xml_item_int("cid", dp.pnum), Xml_item_int("vid", dp.remote)}))
                return 0;
        }
        if (!Xml_add_value_elem(x, {Xml_item_int("hist_index", ldp)}))
            return 0;
        ++listed;
    }
    if (!Add_unit_clock(root))
        return 0;
    return Xml_add_value_elem(root, {Xml_item_int("total_points", listed)}) ? 1 : 0;
}

// ---- The query requests ----------------------------------------------------------------------

namespace {
bool Rate_allowed(uint32_t seconds)
{
    // Starts at code 1, so entry 0 of the table never makes a rate valid. The match has to be
    // exact; a query is not rounded to the nearest rate.
    for (int32_t code = 1; code <= HIST_DISPLAY_RATE_MAX; ++code)
        if (sample_rates[code] == seconds)
            return true;
    return false;
}

// Start and stop from the epochs or the time elements: 0, or the reply error.
int32_t Query_times(XML_NODE* root, const XML_ARG* args, uint32_t* start, uint32_t* stop)
{
    uint32_t a = 0, b = 0;
    if ((args[XK_START_EPOCH].set && !Unsigned_arg(args, XK_START_EPOCH, &a)) ||
        (args[XK_STOP_EPOCH].set && !Unsigned_arg(args, XK_STOP_EPOCH, &b)))
        return XE_BAD_EPOCH;
    // The epochs count only as a pair. An epoch of 0 is the same as none, so one given without the
    // other is an error, while two zeros lead on to the time elements.
    if ((a == 0) != (b == 0))
        return XE_BAD_EPOCH;
    if (a == 0) {
        // Zero is what an element that could not be read gives, so both have to be there. *start
        // and *stop are written only on success.
        a = Xml_parse_date_time(root, "starttime");
        b = Xml_parse_date_time(root, "stoptime");
        if (a == 0 || b == 0)
            return XE_BAD_TIME;
    }
    *start = a;
    *stop = b;
    return 0;
}

uint8_t Fail(int32_t code)
{
    resp_error = code;
    return 0;
}

uint8_t Start_file_query(XML_NODE* root, const XML_ARG* args)
{
    XML_NODE* points = Xml_child(root, "points");
    if (!points)
        return 0;
    // Counted up front, because the number of entries also bounds the loop that fills ldp_list.
    const int32_t count = Xml_count_children(points, "hist_point");
    if (!In(count, 1, HIST_LDP_MAX))
        return 0;
    HQ_REQUEST& r = work.request;
    r = HQ_REQUEST{};
    const int32_t err = Query_times(root, args, &r.start, &r.stop);
    if (err)
        return Fail(err);
    // A stop too close to the present is simply cut to now - 30 s. There is no step to keep to
    // here, as each point has its own period.
    const uint32_t limit = Time_to_seconds() - STOP_MARGIN;
    if (r.stop > limit)
        r.stop = limit;
    if (r.stop < r.start)
        return Fail(XE_BAD_SPAN);
    int32_t good = 0;
    XML_NODE* p = Xml_child(points, "hist_point");
    XML_ARG* point_args = work.point_args;
    for (int32_t k = 0; p && k < count; ++k, p = p->next) {
        // Each point loads into its own set of slots, cleared first, so neither the root's
        // attributes nor those of the point before can show through.
        std::memset(point_args, 0, sizeof work.point_args);
        int32_t error = 0, ldp = 0;
        if (!Xml_load_args(p, point_args)) {
            error = XE_NO_ATTRIBUTES;
        } else if (point_args[XK_HIST_INDEX].set) {
            if (!Ldp_arg(point_args, &ldp) || !Ldp_in_use(ldp))
                error = XE_BAD_LDP;
        } else {
            BDPT_REC rec = Request_point(point_args);
            int32_t tag_index = -1;
            if (rec.point == 0)
                error = XE_NO_BPIDX;
            else if ((ldp = Xml_hist_ldp_find(&rec, point_args, &tag_index)) == 0)
                error = XE_NO_LDP;
            else if (!Xml_set_value_attr(p, {Xml_item_int("hist_index", ldp)}))
                return 0;
        }
        // Each point gets its own code, 0 for a good one. A bad point is skipped and the query
        // goes on with the others.
        if (!Xml_set_value_attr(p, {Xml_item_int("error", error)}))
            return 0;
        if (error)
            continue;
        if (!Xml_set_value_attr(p, {Xml_item_u32("sample_rate", Ldp_period(ldp))}))
            return 0;
        r.ldp_list[good++] = ldp;
    }
    // The list ends with -1 unless it is full, in which case its size ends it.
    if (good < HQ_LDP_LIST_SIZE)
        r.ldp_list[good] = -1;
    // The query is refused only when no point at all could be used.
    if (good == 0)
        return Fail(XE_NO_ATTRIBUTES);
    r.units = xml_units;
    uint32_t id = 0;
    const int32_t result = Hq_start_query(&r, &id, true);
    if (result)
        return Fail(result);
    return Xml_add_value_elem(root, {Xml_item_u32("query_id", id)}) ? 1 : 0;
}

// The query id of the request: 0, or the reply error (30 missing, 32 not a number).
int32_t Query_id(const XML_ARG* args, uint32_t* id)
{
    // A missing id and an unreadable one give different errors, so the client can tell them apart.
    if (!args[XK_QUERY_ID].set)
        return XE_NO_QUERY_ID;
    return Unsigned_arg(args, XK_QUERY_ID, id) ? 0 : HQ_BAD_ID;
}
}  // namespace

uint8_t Xml_start_history_query(XML_NODE* root, XML_ARG* args)
{
    if (pv::hist_num_of_ldps() == 0)
        return Fail(XE_NO_HISTORY_POINT);
    if (!Load(root, args))
        return Fail(XE_NO_ATTRIBUTES);
    int32_t file_form = 0;
    if (Xml_arg_int(args, XK_HIST_FILE, INT32_MIN, INT32_MAX, &file_form) == XML_NUM_BAD)
        return Fail(XE_ATTRIBUTE_VALUE);
    if (file_form == FILE_FORM)
        return Start_file_query(root, args);
    // The request is built in the shared work record and cleared first, so nothing of the query
    // before it remains. Hq_start_query copies it into hq_state.
    HQ_REQUEST& r = work.request;
    r = HQ_REQUEST{};
    int32_t ldp = 0;
    if (args[XK_HIST_INDEX].set) {
        // A free LDP has no rate to run a query at.
        if (!Ldp_arg(args, &ldp) || !Ldp_in_use(ldp))
            return Fail(XE_BAD_LDP);
        r.point = Ldp_point(ldp);
    } else {
        r.point = Request_point(args);
        if (r.point.point == 0)
            return Fail(XE_NO_BPIDX);
        int32_t tag_index = -1;
        ldp = Xml_hist_ldp_find(&r.point, args, &tag_index);
        if (ldp == 0)
            return Fail(XE_NO_LDP);
    }
    // From here on the query holds the 0-based row, while ldp in this function stays 1-based.
    r.ldp = ldp - 1;
    uint32_t interval = 0;
    if (args[XK_SAMPLE_RATE].set && !Unsigned_arg(args, XK_SAMPLE_RATE, &interval))
        return Fail(XE_BAD_SAMPLE_RATE);
    // A rate that is missing or 0 falls back to the LDP's own period. That period has to pass
    // Rate_allowed as well.
    if (interval == 0)
        interval = Ldp_period(ldp);
    if (!Rate_allowed(interval))
        return Fail(XE_BAD_SAMPLE_RATE);
    r.interval = interval;
    uint32_t averaged = 0;
    if (args[XK_AVERAGED_OVER].set && !Unsigned_arg(args, XK_AVERAGED_OVER, &averaged))
        return Fail(XE_BAD_AVERAGE);
    // An average has to cover more than one sample: over 60 s at an interval of 60 s is refused.
    // The query run relies on this, as its window of averaged / interval samples is then at least
    // 1.
    if (averaged != 0 && averaged <= interval)
        return Fail(XE_BAD_AVERAGE);
    r.averaged_over = averaged;
    r.units = xml_units;
    const char* compress = args[XK_COMPRESS].set ? args[XK_COMPRESS].text : "";
    // Any other text counts as not given, rather than as an error.
    r.compress = std::strcmp(compress, "false") == 0 ? HQ_COMPRESS_FALSE
               : std::strcmp(compress, "true") == 0  ? HQ_COMPRESS_TRUE
                                                     : HQ_COMPRESS_UNSET;
    const int32_t err = Query_times(root, args, &r.start, &r.stop);
    if (err)
        return Fail(err);
    // The stop moves back by whole steps until it is not after now - 30 s.
    const uint32_t step = averaged ? averaged : interval;
    const uint32_t limit = Time_to_seconds() - STOP_MARGIN;
    // The division rounds up: with the stop 70 s past the limit and a step of 60, (70 + 59) / 60
    // gives 2, so the stop moves back 120 s and ends 50 s before the limit. Whole steps keep it in
    // line with the grid the client chose.
    if (r.stop > limit)
        r.stop -= (r.stop - limit + step - 1) / step * step;
    // Both ends belong to the span, hence the + 1: from 0 to 3599 is 3600 s, just enough for one
    // average over 3600 s.
    if (r.stop < r.start || (averaged && r.stop - r.start + 1 < averaged))
        return Fail(XE_BAD_SPAN);
    Seconds_to_time(&r.start_time, r.start);
    Seconds_to_time(&r.stop_time, r.stop);
    uint32_t id = 0;
    const int32_t result = Hq_start_query(&r, &id, false);
    if (result)
        return Fail(result);
    return Xml_add_value_elem(root, {Xml_item_u32("query_id", id)}) ? 1 : 0;
}

uint8_t Xml_read_query_status(XML_NODE* root, XML_ARG* args)
{
    if (!Load(root, args))
        return Fail(XE_NO_ATTRIBUTES);
    uint32_t id = 0;
    int32_t err = Query_id(args, &id);
    if (err)
        return Fail(err);
    // Asking for the status marks the query as still wanted. This comes before the copy, so that
    // even a poll that finds it unfinished counts.
    Hq_touch_query(id);
    HQ_STATE& s = work.state;
    // The reply is built from a copy, so its values belong together even if hq_state changes
    // meanwhile.
    err = Hq_copy_result(id, &s);
    if (err)
        return Fail(err);
    // The words are in the order of the status values, and a status above HQ_COMPLETE has no word
    // and gets no element. A new status has to keep both in step.
    static constexpr const char* status_words[] = {"idle", "active", "more", "complete"};
    if (s.status <= HQ_COMPLETE && !Xml_add_value_elem(root, {Xml_item_text("status", status_words[s.status])}))
        return Fail(XE_XML_ADD);
    if (!Xml_set_value_attr(root, {Xml_item_u32("total_points", s.total_points),
                                   Xml_item_u32("points_collected", s.points_collected)}))
        return Fail(XE_XML_ADD);
    // The fields below describe finished records, so a query that has not ended yet is answered
    // with its counters alone.
    if (s.status != HQ_MORE && s.status != HQ_COMPLETE)
        return 1;
    // The query keeps a 0-based row and Ldp_period takes the number from 1. For a row out of range
    // the period saved in the state is used.
    const uint32_t period = In(s.request.ldp, 0, HIST_LDP_MAX - 1) ? Ldp_period(s.request.ldp + 1) : s.period;
    if (!Xml_add_value_elem(root, {Xml_item_u32("field_count", s.count), Xml_item_int("field_size", s.sample_size),
                                   Xml_item_int("exp", s.exp), Xml_item_text("unit", Unit_code_text(static_cast<int32_t>(s.unit))),
                                   Xml_item_u32("actual_sample_rate", period)}) ||
        !Add_time_element(root, "starttime", s.request.start) || !Add_time_element(root, "stoptime", s.last_time))
        return Fail(XE_XML_ADD);
    return 1;
}

uint8_t Xml_read_query_data(XML_NODE* root, XML_ARG* args)
{
    // Set before anything can fail, so that a refused request does not leave the length of an
    // earlier reply in place.
    xml_raw_reply.length = -1;
    if (!Load(root, args))
        return Fail(XE_NO_ATTRIBUTES);
    uint32_t id = 0;
    int32_t err = Query_id(args, &id);
    if (err)
        return Fail(err);
    HQ_STATUS_RECORD rec{};
    err = Hq_query_status(id, &rec);
    if (err)
        return Fail(err);
    // The reply takes over the pointer to the query's bytes and makes no copy of them.
    xml_raw_reply.data = reinterpret_cast<char*>(rec.data);
    xml_raw_reply.length = static_cast<int32_t>(rec.length);
    xml_raw_reply.compress_mode = rec.compress;
    return 1;
}

// ---- The query run ---------------------------------------------------------------------------

namespace {
// The running state of one average. Hq_run_query owns it and passes it to each page read, so a
// window can begin in one page and end in the next.
struct HQ_AVERAGE {
    uint32_t window;      // samples per window, 0 none
    int64_t sum;          // 64 bits: long windows of large values would overflow 32
    uint32_t remaining;   // samples still to come in the window
    uint32_t valid;
};

// The marks for missing samples all lie below HIST_MARK_LIMIT as signed numbers, so one comparison
// separates them from values.
bool Valid(int32_t v) { return v >= HIST_MARK_LIMIT; }

// The exponent of the values an LDP sends.
int32_t Exponent_of(int32_t ldp_row)
{
    // Has to agree with Hq_wire_value, which sends whole analog values unchanged and scales the
    // other tenths types by 10. If one changes alone, the client reads values off by a power of
    // ten.
    const int32_t data_type = pv::hist_ldp_data_type(ldp_row);
    const int32_t pnum = pv::hist_ldp_param_num(ldp_row);
    if (data_type == DATA_TENTHS && Hist_ldp_whole_analog(ldp_row + 1))
        return EXP_WHOLE;
    if (data_type == DATA_TENTHS || data_type == DATA_TENTHS32)
        return pnum == emon_wnp_pfavg ? EXP_THOUSANDTHS : EXP_TENTHS;
    return EXP_WHOLE;
}

void Append(uint8_t status, int32_t value)
{
    // One record is a status byte followed by sample_size - 1 value bytes, high byte first: with a
    // size of 3, status 0 and value 258 are written as 0, 1, 2. Higher bytes that do not fit are
    // dropped. Nothing is checked against the end of the buffer here; the caller's count of
    // remaining records is what bounds it.
    const int32_t width = hq_state.sample_size - 1;
    *hq_write++ = status;
    for (int32_t b = width - 1; b >= 0; --b)
        *hq_write++ = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
}

// Reads one page's worth of samples from t; false when the store cannot serve it.
bool Hq_read_page(uint32_t* last, uint8_t rate, uint32_t t, uint32_t stop, int32_t* remaining, HQ_AVERAGE* avg)
{
    // Turns the slots of one page into records, or into parts of an average, until the page, the
    // logged data, the stop or the room for records ends. On success *last is the last slot
    // handled. On false it is left alone and no record is written.
    const int32_t ldp_row = hq_state.request.ldp;
    const int32_t units = hq_state.request.units;
    const uint32_t period = sample_rates[rate];
    const int32_t per_page = Samples_per_page(pv::hist_ldp_data_type(ldp_row));
    const uint32_t end = t + static_cast<uint32_t>(per_page - 1) * period;
    HIST_PAGE& page = work.page;
    Fetch_page(&page, ldp_row + 1, Time_to_seconds(), t, end, rate);
    HIST_REQUEST h;
    std::memcpy(&h, &page.hdr, sizeof h);
    const uint8_t page_rate = In(h.rate, 1, HIST_DISPLAY_RATE_MAX) ? h.rate : RATE_FALLBACK;
    // One less than a full page: 102 samples give 101 slots, and the slot at end is then read as
    // the first of the next page.
    const int64_t n = (static_cast<int64_t>(end) - t) / period;
    if (n <= 0 || h.status == HIST_STATUS_REFUSED)
        return false;
    // Slots after the reply's end or after the time of the request hold nothing yet, so the
    // earlier of the two becomes the limit. A page that would begin behind it returns false, which
    // ends the query.
    uint32_t limit = end;
    if (end > h.end || end > h.request_time)
        limit = h.end < h.request_time ? h.end : h.request_time;
    if (t > limit)
        return false;
    const HIST_PAGE_HDR header{h.request_time, h.begin, h.end, h.ldp, 0};
    HIST_CURSOR c;
    Hist_cursor_init(&c, &header, page.samples, page_rate, pv::hist_ldp_data_type(ldp_row));
    for (int64_t i = 0; i < n && t <= limit && t <= stop && *remaining > 0; ++i) {
        Hist_cursor_seek(t, &c);
        const int32_t v = c.value;
        // Without averaging every slot writes a record, and a gap sends its reason as the status
        // with value 0, so the client can work out each time from the position.
        if (avg->window == 0) {
            if (Valid(v))
                Append(0, Hq_wire_value(v, ldp_row, units));
            else
                Append(Hq_gap_status(v), 0);
            --*remaining;
        } else {
            if (Valid(v)) {
                avg->sum += v;
                ++avg->valid;
            }
            // The window counts slots and not valid samples, so gaps do not stretch it. Its record
            // has status 0 when all samples were valid, 6 when some were, and 7 when none was. The
            // mean of 10, 20 and one gap is 30 / 2 = 15 with status 6. A window that the stop cuts
            // short writes no record.
            if (--avg->remaining == 0) {
                if (avg->valid > 0)
                    Append(avg->valid == avg->window ? 0 : 6,
                           Hq_wire_value(static_cast<int32_t>(static_cast<double>(avg->sum) / avg->valid), ldp_row, units));
                else
                    Append(7, 0);
                // Room is used up per record written, so a whole window takes one place.
                --*remaining;
                avg->remaining = avg->window;
                avg->sum = 0;
                avg->valid = 0;
            }
        }
        t += period;
    }
    *last = t - period;
    return true;
}
}  // namespace

uint8_t Hq_gap_status(int32_t v)
{
    // The marks are negative as signed numbers, so they are compared as unsigned to match the
    // constants. The results 1 to 5 stay clear of the 0, 6 and 7 that Hq_read_page writes itself,
    // and any other mark gives 0xFF.
    switch (static_cast<uint32_t>(v)) {
    case 0x88CA6BFBu: return 5;
    case 0x88CA6BFCu: return 4;
    case 0x88CA6BFDu: return 3;
    case 0x88CA6BFEu: return 2;
    case 0x88CA6BFFu: return 1;
    default: return 0xFF;
    }
}

int32_t Hq_wire_value(int32_t v, int32_t ldp_row, int32_t units)
{
    // Converts a stored sample to the whole number that goes into a record, in the units asked
    // for. Tenths types pass through a floating value and come out as tenths again; other types
    // stay whole numbers. A row out of range has no type to go by, so its value is returned as it
    // is.
    if (!In(ldp_row, 0, HIST_LDP_MAX - 1))
        return v;
    const int32_t data_type = pv::hist_ldp_data_type(ldp_row);
    const int32_t pnum = pv::hist_ldp_param_num(ldp_row);
    const int32_t row = pv::hist_ldp_param_type(ldp_row);
    const int32_t ldp = ldp_row + 1;
    // Tells whether a value of parameter type r is to be metric. SI always is, the display choice
    // follows the controller's own setting, with separate ones for pressure and temperature, and
    // other units never are.
    auto metric = [&](int32_t r) {
        if (units == XML_UNITS_SI)
            return true;
        if (units != XML_UNITS_DISPLAY)
            return false;
        return r == DBT_F2PSI ? Db_getval(syst_mmiunits_pres) == 2 : Db_getval(syst_mmiunits_temp) == 4;
    };
    if (data_type == DATA_TENTHS || data_type == DATA_TENTHS32) {
        // These are whole numbers in spite of their data type, and Exponent_of reports them with
        // exponent 0.
        if (data_type == DATA_TENTHS && Hist_ldp_whole_analog(ldp))
            return v;
        double g;
        if (pnum == octl_generic_value) {
            const int32_t node = pv::hist_ldp_param_args(ldp_row, 0);
            const int32_t f = In(node, 1, NODE_SLOTS) ? pv::octl_generic_file_idx(node - 1) : 0;
            if (!In(f, 1, DEVICE_SLOT_COUNT)) {
                g = 0;
            } else if (Dev_category(&device_slot[f - 1], 0) == DEV_CATEGORY1_METER) {
                // The two address bytes give the device parameter, high byte first. For parameters
                // 7 to 10 of a meter a sample counts thousandths, so 2500 is 2.5; for the others
                // it counts tenths.
                const int32_t code = pv::hist_ldp_param_args(ldp_row, 1) * 256 + pv::hist_ldp_param_args(ldp_row, 2);
                g = In(code, 7, 10) ? v / 1000.0 : v / 10.0;
            } else {
                g = v / 10.0;
                if (metric(row)) {
                    // A temperature loses the offset of 32 before scaling, so 50 becomes 10, while
                    // a temperature difference is only scaled, so 18 becomes 10.
                    if (row == DBT_F2DEGF)
                        g = (g - 32) * 5 / 9;
                    else if (row == DBT_F2PSI)
                        g = g / 14.5;
                    else if (row == DBT_F2DEGFD)
                        g = g * 5 / 9;
                }
            }
        } else if (pnum == emon_wnp_pfavg) {
            g = Hist_sample_to_float(v, ldp, static_cast<uint8_t>(units)) / 100.0;
        } else {
            g = Hist_sample_to_float(v, ldp, static_cast<uint8_t>(units));
        }
        // Rounds to the nearest tenth and returns it as a whole number: 7.26 becomes (7.26 + 0.05)
        // * 10 = 73.1, cut to 73. The cast cuts toward zero, so negative values need the opposite
        // sign for the half step.
        return static_cast<int32_t>(g >= 0 ? (g + 0.05) * 10 : (g - 0.05) * 10);
    }
    if (pnum == octl_generic_value && (row == DBT_F2DEGF || row == DBT_F2PSI || row == DBT_F2DEGFD) && metric(row)) {
        // The helpers work in tenths, so the whole number is raised by 10 first. The product is
        // formed in 64 bits and held to the 32-bit range, as it could overflow otherwise.
        const int64_t t64 = static_cast<int64_t>(v) * 10;
        const int32_t t = static_cast<int32_t>(t64 > INT32_MAX ? INT32_MAX : t64 < INT32_MIN ? INT32_MIN : t64);
        const int32_t w = row == DBT_F2DEGF ? Tenths_degf_to_degc(t) : row == DBT_F2PSI ? Tenths_psi_to_bar(t)
                                                                                        : Tenths_dlt_degf_to_degc(t);
        // Rounds the tenths back to a whole number, away from zero at the half: 106 gives 11 and
        // -106 gives -11.
        return w >= 0 ? (w + 5) / 10 : (w - 5) / 10;
    }
    return v;
}

int32_t Hq_start_query(const HQ_REQUEST* request, uint32_t* query_id, bool file_mode)
{
    // Claims the one query state, fills it and runs the query before returning, so the records are
    // ready when the client gets its id. Any result other than HQ_OK means that nothing was
    // started. *query_id is set only once the claim has succeeded.
    if (!hq_ready)
        return HQ_NOT_READY;
    Hq_lock();
    const char* client = Xml_request_client();
    if (!Hq_may_start(client)) {
        Hq_unlock();
        return HQ_BUSY;
    }
    // The old run is only told to stop. It notices between two pages, so this caller is turned
    // away as busy and has to ask again.
    if (hq_state.status == HQ_RUNNING) {
        hq_state.status = HQ_ABORTING;   // a run that nobody touched for 120 s
        Hq_unlock();
        return HQ_BUSY;
    }
    hq_state.query_id = hq_next_query_id++;
    *query_id = hq_state.query_id;
    std::snprintf(hq_state.client, sizeof hq_state.client, "%s", client);
    hq_state.status = HQ_RUNNING;
    hq_state.taken = 0;
    hq_state.touched = Time_to_seconds();
    // Copied, because the caller's request lies in the shared work record.
    hq_state.request = *request;
    hq_state.count = 0;
    hq_file_mode = file_mode;
    if (!file_mode) {
        const int32_t row = request->ldp;
        // Despite its name, this field holds the LDP's parameter type and not its storage type.
        // Unit and value size are both derived from it.
        hq_state.data_type = pv::hist_ldp_param_type(row);
        hq_state.unit = Xml_unit_code(static_cast<int32_t>(hq_state.data_type), static_cast<uint8_t>(request->units));
        // One byte more than the value, for the status that Append writes in front of it.
        hq_state.sample_size = static_cast<uint8_t>(Format_elem_size(static_cast<int32_t>(hq_state.data_type)) + 1);
        hq_state.period = Hist_rate_seconds(pv::hist_ldp_samp_rate(row));
        hq_state.exp = Exponent_of(row);
    }
    Hq_unlock();
    // Called after unlocking, because the run takes the lock itself.
    Hq_run_query();
    return HQ_OK;
}

void Hq_run_query()
{
    if (hq_file_mode) {
        // Multi-point (file) queries produce no data in this system: the query ends at once.
        Hq_lock();
        hq_state.status = hq_state.status == HQ_ABORTING ? HQ_IDLE : HQ_COMPLETE;
        hq_state.finished = Time_to_seconds();
        Hq_unlock();
        return;
    }
    Hq_lock();
    // The parameters are copied out under the lock, since the pages below are read without it.
    const uint32_t interval = hq_state.request.interval;
    HQ_AVERAGE avg{};
    if (hq_state.request.averaged_over != 0) {
        // Averaging over 3600 s at an interval of 60 s gives windows of 60 samples. A window of 0,
        // as set by the initialiser, means no averaging.
        avg.window = hq_state.request.averaged_over / interval;
        avg.remaining = avg.window;
    }
    const uint8_t rate = static_cast<uint8_t>(Hist_rate_code(static_cast<int32_t>(interval)));
    uint32_t t = hq_state.request.start;
    const uint32_t stop = hq_state.request.stop;
    // Keeps the division below from meeting a size of 0, and counts at least a status and one
    // value byte per record.
    const int32_t size = hq_state.sample_size > 1 ? hq_state.sample_size : 2;
    const int32_t capacity = HQ_RECORD_ROOM / size;
    int32_t remaining = capacity;
    // The buffer starts with the query id, high byte first, and the records follow directly behind
    // it.
    for (int32_t b = 0; b < HQ_ID_BYTES; ++b)
        hq_buffer[b] = static_cast<uint8_t>(hq_state.query_id >> (8 * (HQ_ID_BYTES - 1 - b)));
    hq_write = hq_buffer + HQ_ID_BYTES;
    Hq_unlock();

    // A first page that cannot be read leaves the last slot one interval before the start.
    uint32_t last = t - interval;
    bool ok = true;
    // Each page starts one interval after the last slot handled. The loop ends at the stop, at a
    // page that cannot be read, when the room is used up, or when another request has set the
    // status to aborting.
    do {
        ok = Hq_read_page(&last, rate, t, stop, &remaining, &avg);
        if (ok)
            t = last + interval;
    } while (t <= stop && ok && remaining > 0 && hq_state.status != HQ_ABORTING);

    Hq_lock();
    // Looked at again under the lock, as the abort may have come after the last test in the loop.
    // An aborted run publishes no records.
    if (hq_state.status == HQ_ABORTING) {
        hq_state.status = HQ_IDLE;
    } else {
        // The number of records is the room used: of a capacity of 1000 with 400 left, 600 were
        // written.
        hq_state.count = static_cast<uint32_t>(capacity - remaining);
        hq_state.data = hq_buffer;
        hq_state.length = hq_state.sample_size * hq_state.count + HQ_ID_BYTES;
        hq_state.last_time = last;
        // More is reported only when the room ran out before the stop. A page that could not be
        // read counts as the end of the data, so the query is then complete with what it has.
        hq_state.status = t <= stop && ok ? HQ_MORE : HQ_COMPLETE;
        hq_state.finished = Time_to_seconds();
    }
    Hq_unlock();
}
