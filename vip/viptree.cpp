// Sub-codes 2, 20 and 27: what the controller holds, for a front end's object tree: the points
// and nodes of every kind, the objects page by page, and a site summary.
#include <cstdio>
#include <initializer_list>

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "nodes/nodekind.h"
#include "vip/vipcommon.h"
#include "vip/viphandlers.h"
#include "vip/vipnames.h"
#include "vip/vippoint.h"

namespace {
// The page arithmetic, the name table and the counts in the sub-code 2 reply all follow this
// number, so a new kind changes that reply's layout.
constexpr int32_t KINDS = NODE_KIND_COUNT;   // the point kinds 0-16
constexpr int32_t IO_ENTRIES = DIM_SIZE_BPIDX, NODE_ENTRIES = DIM_SIZE_OCTL;
constexpr int32_t KIND_COUNTS_AT = 9;                 // sub-code 2: a count per kind from byte 9
constexpr int32_t KIND_NAMES_AT = 29;                 // and the kind names from byte 29
constexpr int32_t KIND_NAMES_COUNTED = 22;            // payload length = names + 22
constexpr int32_t TREE_TEXT_AT = 10;                  // sub-codes 20 and 27: text from byte 10
constexpr uint16_t END_MARKER_LEN = 1;
constexpr int32_t PAGE_ENTRIES = 12;
constexpr int32_t FIRST_RANGE_PAGE = 4;
// The ranges of pages 4 on: circuits, HVAC units, lighting zones, panel and Cutler-Hammer breakers.
constexpr int32_t RANGES = 5, RANGE_CUTLER = 4;
constexpr int32_t CUT_NAME = 19;                      // a page that would not fit shows names this long
constexpr int32_t FULL_NAME = 64;
constexpr int32_t RACKS = DIM_SIZE_RK, RACK_SG_SLOTS = DIM_SIZE_SG, SUMMARY_RACKS = 8, CIRCUITS = DIM_SIZE_CT;
constexpr int32_t BREAKERS = VIP_BREAKERS;
constexpr int32_t LIGHT_ZONES = DIM_SIZE_LZ;
constexpr int32_t ZONE_SHIFT = 3;
constexpr int32_t SUMMARY_SG_FIELDS = 24, SUCTION_GROUPS = DIM_SIZE_SG, SUMMARY_ZERO_DIGITS = 18;
constexpr int32_t FIELD4_MIN = -999, FIELD4_MAX = 9999;
constexpr int32_t NAME_WORK = 64;

// The reply ties a count to its name only by position, so this list must keep the order in which
// Vip_kinds walks the kinds. A name too many fails to compile, but a name too few leaves a null
// pointer at the end of the array.
constexpr const char* KIND_NAMES[KINDS] = {
    "On/Off Inputs", "Relay Outputs", "Sensor Inputs", "Variable Outputs", "Case Controller",
    "Roof Top Controller", "EMON Monitor", "Lighting Panel", "RXT Inverter", "Compressor Module",
    "JTC Module", "Dizavi Zerozo", "VuzorEZEZ", "RUZ", "Cutler-Hammer", "Carrier", "Generic Controller",
};

// Two reserved values mean that no point is assigned. The caller narrows the stored value to 16
// bits first, so that the comparison is made at the width of these constants.
bool Configured(uint16_t v) { return v != BDPT_NOT_CONFIGURED && v != BDPT_SLOT_FREE; }

// Sub-code 2: the configured entries of every kind and the kinds' names.
void Vip_kinds(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    f[VIP_HEADER] = KINDS;
    int32_t at = KIND_COUNTS_AT;
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST)) {
        // Kinds of class 2 are scanned over the node table's size and the rest over the I/O
        // table's size. Entries are numbered from 1 in both.
        const int32_t entries = Point_kind_class(k) == 2 ? NODE_ENTRIES : IO_ENTRIES;
        int32_t n = 0;
        for (int32_t i = 1; i <= entries; ++i)
            if (Configured(static_cast<uint16_t>(Db_getval(POINT_KIND_DEF[k].addr_pnum, DB_IDX_POINT, i))))
                ++n;
        f[at++] = static_cast<uint8_t>(n);
    }
    // The reply is built in the frame that brought the request. With 17 kinds the counts end at
    // byte 25, so bytes 26 to 28 are cleared here, or old frame contents would go out between
    // counts and names.
    for (int32_t at = KIND_COUNTS_AT + KINDS; at < KIND_NAMES_AT; ++at)
        f[at] = 0;
    VIP_TEXT t = Vip_text(f, KIND_NAMES_AT, KIND_NAMES_COUNTED);
    for (const char* name : KIND_NAMES)
        t.Add("%s$", name);
    r->reply_len = static_cast<uint16_t>(t.len + KIND_NAMES_COUNTED);
}

// The racks in order (existing ones, at most refr_num_of_racks of them).
template <class F>
void For_racks(int32_t most, F f)
{
    // Rack numbers may have gaps, so n counts the racks found while the loop tries each number.
    // With three racks at numbers 1, 4 and 6 the callback gets 1, 4 and 6, and the loop ends
    // before trying 7. A callback that returns false ends the walk early.
    int32_t n = 0;
    const int32_t wanted = pv::refr_num_of_racks() < most ? pv::refr_num_of_racks() : most;
    for (int32_t rack = 1; rack <= RACKS && n < wanted; ++rack)
        if (pv::refr_rack_exists(rack - 1)) {
            ++n;
            if (!f(rack))
                return;
        }
}

// The suction groups of a rack in order (valid numbers only).
template <class F>
bool For_groups(int32_t rack, F f)
{
    // The stored count is cut to the slots a rack has before it is used as a loop bound. Group
    // numbers outside the table are skipped, because callers index with sg - 1. The result is
    // false only when the callback stopped the walk, which lets an enclosing For_racks stop as
    // well.
    int32_t count = pv::refr_num_of_sctn_grps_per_rack(rack - 1);
    if (count > RACK_SG_SLOTS)
        count = RACK_SG_SLOTS;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t sg = pv::refr_sctn_grp_index(rack - 1, k);
        if (sg >= 1 && sg <= SUCTION_GROUPS && !f(sg))
            return false;
    }
    return true;
}

int32_t Circuits_of(int32_t sg)
{
    const int32_t n = pv::rfct_num_of_circuits(sg - 1);
    return n < CIRCUITS ? n : CIRCUITS;
}

// This total fixes how many pages the circuits take, and Circuit_entries finds a page's circuits
// by counting along the same walk with the same cap from Circuits_of. Change both together, or the
// pages and their contents drift apart.
int32_t Circuit_count()
{
    int32_t n = 0;
    For_racks(RACKS, [&](int32_t rack) {
        return For_groups(rack, [&](int32_t sg) { n += Circuits_of(sg); return true; });
    });
    return n;
}

// Rounds up: 12 entries give (12 - 1) / 12 + 1 = 1 page and 13 give 2. Zero is handled apart
// because the formula would give it a page.
int32_t Pages(int32_t n) { return n == 0 ? 0 : (n - 1) / PAGE_ENTRIES + 1; }

// The state of one page while it is filled. Once an entry fails to fit, fits stays false and later
// entries are ignored, so a shorter entry cannot slip in after a missing one.
struct TREE_PAGE {
    VIP_TEXT* t;
    int32_t cut;         // the longest name shown
    bool fits = true;
    void Entry(const char* code, const char* cls, const char* name)
    {
        if (fits && !t->Add("%s$%s$%.*s$", code, cls, cut, name))
            fits = false;
    }
};

// Pages 1 to 3 do not depend on the range sizes. Page 1 walks racks with their suction groups
// beneath them, and its callbacks return pg.fits so that the walk ends at the first entry without
// room.
bool Fixed_page(TREE_PAGE& pg, int32_t page)
{
    char code[NAME_WORK], text[NAME_WORK];
    char name[sizeof "Rack " + NAME_WORK];   // a rack's entry: the word and its name
    if (page == 1) {
        pg.Entry("ZZ00", "All", " ");
        For_racks(RACKS, [&](int32_t rack) {
            std::snprintf(code, sizeof code, "RK%02d", rack);
            std::snprintf(name, sizeof name, "Rack %s", Vip_fixed_text(text, sizeof text, pv::refr_racks_id(rack - 1)));
            pg.Entry(code, "Rack", name);
            For_groups(rack, [&](int32_t sg) {
                std::snprintf(code, sizeof code, "RK%02dSG%02d", rack, sg);
                pg.Entry(code, "Suction Group", Vip_fixed_text(text, sizeof text, pv::rfsg_name(sg - 1)));
                return pg.fits;
            });
            return pg.fits;
        });
    } else if (page == 2) {
        pg.Entry("RK00", "All Racks", " ");
    } else {
        pg.Entry("AH00", "All HVAC", " ");
        // The letters nn are sent as they stand; no number is put in their place.
        pg.Entry("SFnn", "All Lighting", " ");
        pg.Entry("CPnn", "Compressor", " ");
        pg.Entry("ULnn", "Unloader", " ");
        pg.Entry("CAnn", "Case", " ");
        pg.Entry("FNnn", "Fan", " ");
        pg.Entry("HSnn", "Heating", " ");
        pg.Entry("CSnn", "Cooling", " ");
    }
    return pg.fits;
}

// Positions count circuits from 0 across all groups, with from included and to excluded. For
// groups of 10 and 8 circuits and the window 12 to 18, the first group is passed over whole (pos
// becomes 10), circuits 1 and 2 of the second are stepped over, and circuits 3 to 8 are listed.
void Circuit_entries(TREE_PAGE& pg, int32_t from, int32_t to)
{
    int32_t pos = 0;
    char code[NAME_WORK], name[NAME_WORK];
    For_racks(RACKS, [&](int32_t rack) {
        return For_groups(rack, [&](int32_t sg) {
            const int32_t n = Circuits_of(sg);
            if (pos + n <= from) {
                pos += n;
                return true;
            }
            for (int32_t c = 1; c <= n && pos < to; ++c, ++pos) {
                // The continue still runs the loop's increments, so both the circuit number and
                // the position advance.
                if (pos < from)
                    continue;
                std::snprintf(code, sizeof code, "RK%02dSG%02dCT%02d", rack, sg, c);
                pg.Entry(code, "Circuit", Vip_circuit_name(name, sizeof name, rack, sg, c));
            }
            // Returning false once the window is full ends the group walk and, through its result,
            // the rack walk.
            return pos < to;
        });
    });
}

void Breaker_entries(TREE_PAGE& pg, bool cutler, int32_t from, int32_t to)
{
    char code[NAME_WORK], name[NAME_WORK];
    for (int32_t pos = from; pos < to; ++pos) {
        // Positions run through all breakers of one panel before the next panel starts: position
        // BREAKERS is breaker 1 of panel 2.
        const int32_t panel = pos / BREAKERS + 1, breaker = pos % BREAKERS + 1;
        const int32_t stored = cutler ? pv::lite_cutler_zone(panel - 1, breaker - 1)
                                      : pv::lite_dererezid_zone(panel - 1, breaker - 1);
        // The zone number lies above the low three bits of the stored value: 42 gives zone 5, and
        // the remaining 2 is not used here.
        const int32_t zone = stored >> ZONE_SHIFT;
        const char* tag = cutler ? "CH" : "LP";
        if (zone >= 1 && zone <= LIGHT_ZONES) {
            std::snprintf(code, sizeof code, "LZ%02d%s%02dCB%02d", zone, tag, panel, breaker);
            pg.Entry(code, "Lighting", Vip_zone_name(name, sizeof name, zone));
        } else {
            // A breaker without a valid zone still gets an entry, so each position in the window
            // yields one line and the page count stays right.
            std::snprintf(code, sizeof code, "LZXX%s%02dCB%02d", tag, panel, breaker);
            pg.Entry(code, "Lighting", "none");
        }
    }
}

// The entries of a page of the ranges; false for a page beyond them.
bool Range_page(TREE_PAGE& pg, int32_t page)
{
    // The order of the sizes sets the page order and must match the switch below and RANGE_CUTLER.
    const int32_t sizes[RANGES] = {Circuit_count(), pv::hvac_num_of_ahu(), pv::lite_num_of_zones(),
                              BREAKERS * pv::lite_num_of_panels(), BREAKERS * pv::lite_num_of_cutlers()};
    int32_t first = FIRST_RANGE_PAGE;
    for (int32_t range = 0; range < RANGES; ++range) {
        const int32_t pages = Pages(sizes[range]);
        // The variable first is the page where the current range starts. With 30 circuits and 5
        // HVAC units the circuits take pages 4 to 6 and the units page 7. An empty range has no
        // pages, so the next range starts at the same number.
        if (page < first + pages) {
            const int32_t from = (page - first) * PAGE_ENTRIES;
            int32_t to = from + PAGE_ENTRIES;
            // The last page of a range may be short: for 30 circuits, page 6 starts at 24 and its
            // end is cut from 36 to 30.
            if (to > sizes[range])
                to = sizes[range];
            char code[NAME_WORK], name[NAME_WORK];
            switch (range) {
            case 0: Circuit_entries(pg, from, to); break;
            case 1:
                for (int32_t u = from + 1; u <= to; ++u) {
                    std::snprintf(code, sizeof code, "AH%02d", u);
                    pg.Entry(code, "HVAC", Vip_fixed_text(name, sizeof name, pv::hvac_unit_name(u - 1)));
                }
                break;
            case 2:
                for (int32_t z = from + 1; z <= to; ++z) {
                    std::snprintf(code, sizeof code, "LZ%02d", z);
                    pg.Entry(code, "Lighting", Vip_zone_name(name, sizeof name, z));
                }
                break;
            // Ranges 3 and 4 both come here; only the Cutler flag tells them apart.
            default: Breaker_entries(pg, range == RANGE_CUTLER, from, to); break;
            }
            return true;
        }
        first += pages;
    }
    return false;
}

// Sub-code 20: one page of the object tree, twelve entries at most.  Twelve long names can pass
// the frame; such a page keeps all its entries and shows each name cut to 19 characters (which
// always fit), because the pages are fixed windows and an entry left off would never be listed.
void Vip_object_tree(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    const int32_t page = f[VIP_HEADER];
    for (int32_t cut : {FULL_NAME, CUT_NAME}) {
        // Each pass starts a new text at the same byte, so the pass with short names overwrites
        // what the first one wrote.
        VIP_TEXT t = Vip_text(f, TREE_TEXT_AT, TREE_TEXT_AT);
        TREE_PAGE pg{&t, cut};
        bool listed = true;
        if (page == 0)
            listed = false;
        else if (page < FIRST_RANGE_PAGE)
            Fixed_page(pg, page);
        else
            listed = Range_page(pg, page);
        if (!listed) {
            // A page that does not exist is answered with page number 0 and a payload of one byte,
            // which tells the reader that the listing has ended.
            f[VIP_HEADER] = 0;
            r->reply_len = END_MARKER_LEN;
            return;
        }
        // The second pass is sent whatever fits says, so the loop cannot end without setting a
        // reply length.
        if (pg.fits || cut == CUT_NAME) {
            r->reply_len = static_cast<uint16_t>(t.len + TREE_TEXT_AT);
            return;
        }
    }
}

int32_t Field4(float v)
{
    const float tenths = v * 10.0f;
    int32_t n = static_cast<int32_t>(tenths);   // truncated toward zero
    return n < FIELD4_MIN ? FIELD4_MIN : n > FIELD4_MAX ? FIELD4_MAX : n;
}

template <class... A>
float Sensor_value(int32_t assign_pnum, A... idx)
{
    float v = 0;
    // When the read reports 0 the field shows zero, whatever v holds by then.
    if (Db_cgetf(&v, anlg_current_value, assign_pnum, idx...) == 0)
        return 0;
    return v;
}

// Sub-code 27: the site summary (page 1 only).
void Vip_site_summary(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (f[VIP_HEADER] != 1) {
        f[VIP_HEADER] = 0;
        r->reply_len = END_MARKER_LEN;
        return;
    }
    VIP_TEXT t = Vip_text(f, TREE_TEXT_AT, TREE_TEXT_AT);
    // All 24 fields are written even when the table has fewer groups, the rest as 00, so the
    // fields after them keep their place.
    for (int32_t sg = 1; sg <= SUMMARY_SG_FIELDS; ++sg)
        t.Add("%02d", sg <= SUCTION_GROUPS ? pv::rfct_num_of_circuits(sg - 1) : 0);
    const int32_t counts[] = {pv::hvac_num_of_ahu(), pv::lite_num_of_zones(), pv::lite_num_of_panels(),
                                pv::lite_num_of_cutlers(), pv::mis_ro_count(), pv::mis_oi_count(),
                                pv::mis_si_count(), pv::mis_vo_count(), pv::mis_conv_count(),
                                pv::movr_number_of_overrides(), pv::glob_leak_number_of_detectors(),
                                pv::emon_num_of_meters()};
    for (int32_t c : counts)
        t.Add("%02d", c);
    t.Add("%03d%03d%03d", Vip_active_alarms(), pv::alog_cursor(), pv::alog_count());
    t.Add("%02d", pv::refr_num_of_racks());
    for (int32_t i = 0; i < SUMMARY_ZERO_DIGITS; ++i)
        t.Add("0");
    char text[NAME_WORK];
    bool fits = true;
    For_racks(SUMMARY_RACKS, [&](int32_t rack) {
        // One flag serves both walks: the first rack or group that does not fit ends them, and the
        // reply length is then taken from the text as it stands.
        fits = t.Add("RK%02d$Rck$Rack %s$", rack, Vip_fixed_text(text, sizeof text, pv::refr_racks_id(rack - 1)));
        return fits && For_groups(rack, [&](int32_t sg) {
            // The last two values are read by rack, so each group of a rack repeats them.
            fits = t.Add("RK%02dSG%02d$Suct$%s$1%04d%04d%04d%04d$", rack, sg,
                         Vip_fixed_text(text, sizeof text, pv::rfsg_name(sg - 1)),
                         Field4(Db_getfval(rfsg_algo_reference, sg)), Field4(Sensor_value(rfsg_sctn_psi, sg)),
                         Field4(Db_getfval(rfcd_target_dsch_psi_sp, rack)), Field4(Sensor_value(rfcd_dsch_psi, rack)));
            return fits;
        });
    });
    r->reply_len = static_cast<uint16_t>(t.len + TREE_TEXT_AT);
}
}  // namespace

// The handlers are local to this file and are reached only through this registration.
void Vip_tree_install()
{
    Vip_set_handler(VIP_SUB_KINDS, Vip_kinds);
    Vip_set_handler(VIP_SUB_OBJECT_TREE, Vip_object_tree);
    Vip_set_handler(VIP_SUB_SITE_SUMMARY, Vip_site_summary);
}
