/*
 * Builds the rows of four web screens: the general-purpose schedules, the nodes that may follow
 * one of them, the demand-limit levels, and the breakers of a lighting panel. Each builder gets
 * the user's selection and the caller's row array, fills rows in order and returns how many it
 * made. Schedule, node and breaker rows are prepared in one record that Store_row lays out and
 * copies; demand-limit rows go through Add_display_row instead. The callbacks on the rows come
 * from one shared table, read while a screen is built, so it must be installed before that for the
 * rows to carry them.
 */
#include "web/hvac/schedule_rows.h"

#include "Mmi/mmiid.h"
#include "db_gen/plant_sizes.h"
#include "host/host_reset.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "web/engine/item_callbacks.h"

#include <cstdio>
#include <cstring>

WEB_SCHED_ROW_CALLBACKS web_sched_row_callbacks{};

// Replaces the whole table, so a callback left null in the argument also removes the one installed
// before it. Rows already built keep the pointers they were given.
void Web_set_sched_row_callbacks(const WEB_SCHED_ROW_CALLBACKS& callbacks) { web_sched_row_callbacks = callbacks; }

namespace {
// Schedule usages and the node parameter that makes a node follow a schedule of that usage.
constexpr int32_t USAGE_CASE_LIGHTS = 1, USAGE_NIGHT_SETBACK = 2, USAGE_START_STOP = 3, USAGE_DEFROST = 4,
                  USAGE_DEFROST_2 = 5;
// Db_getval counts its indexes from 1, while the pv accessors count from 0; this is the first
// entry of a schedule's gsp_active values.
constexpr int32_t ACTIVE_FIRST = 1;
constexpr int32_t GENERIC_NODES = DIM_SIZE_OCTL;
constexpr int32_t DEVICE_SLOTS = 10;
constexpr uint16_t INDEX_NONE = 0;
// The schedule rows carry this in their parameter field: the row opens its schedule.
constexpr uint16_t SCHEDULE_ROW_MARK = 512;
constexpr uint32_t ACCESS_SCHEDULE_COUNT = 64;
constexpr uint32_t ACCESS_LEVEL_ROW = 1;
constexpr uint32_t ACCESS_BREAKER_ROW = 16;
constexpr int32_t LEVEL_MIN = 1, LEVEL_MAX = 11;
constexpr int32_t RELAY_CHOICE_MAX = 11;
// Rows are taken while fewer than this many exist: the HVAC units, and the zones (at most).
constexpr int32_t UNIT_ROW_STOP = 397;
// Compared with <=, so a zone may still start at row 384; the rows it then adds are checked
// against ROW_LIMIT in the relay loop.
constexpr int32_t ZONE_ROW_LAST = 384;
constexpr size_t NAME_SIZE = 32;
constexpr size_t NUMBER_SIZE = 12;

// The low bound is tested first. A negative stored count thus becomes 0 and the loops over it do
// not run.
int32_t Bounded(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// Gives 0 for a usage that has no such parameter; callers take that 0 as "no node can follow this
// schedule". Usages 4 and 5 share one parameter, so a node holds a single schedule number for
// both.
int32_t Assign_parameter(int32_t usage)
{
    switch (usage) {
    case USAGE_CASE_LIGHTS: return octl_gsp_case_lites;
    case USAGE_NIGHT_SETBACK: return octl_gsp_nite_setbk;
    case USAGE_START_STOP: return octl_gsp_start_stop;
    case USAGE_DEFROST:
    case USAGE_DEFROST_2: return octl_gsp_defrost;
    default: return 0;
    }
}

bool Slot_without_rack(int32_t node)
{
    // Node numbers start at 1 but the pv array at 0, hence the range check before node - 1 is used
    // as an index.
    if (node < 1 || node > GENERIC_NODES)
        return false;
    const int32_t slot = pv::octl_generic_file_idx(node - 1);
    // A slot number outside 1 to 10 is treated as no device, and the node is then left out of the
    // candidates.
    const DEVICE_SLOT* d = slot >= 1 && slot <= DEVICE_SLOTS ? Dev_slot(slot) : nullptr;
    return d && !(Dev_category(d, 0) & DEV_CATEGORY1_PACK);
}

// The record the schedule and breaker screens fill once per row and store, its line composed as
// the display rows compose theirs: the label, blanks up to the value column, the value text.
void Store_row(FIELD_CTX* rows, int32_t n, const TAB_DEF* tab, FIELD_CTX* rec)
{
    // A row outside the array is dropped without a sign to the caller, whose own row counter has
    // already moved on.
    if (n < 0 || n >= ROW_LIMIT)
        return;
    // Has room for a full line and a value text together, so that the cut to the line width can
    // wait until both are in place.
    char work[LINE_SIZE + VALUE_TEXT_SIZE] = "";
    Str_copy_dbcs(work, rec->label_text, LABEL_CHARS);
    int32_t pad = Row_padding_width(tab, rec);
    // The width may come back negative; its size alone is used. A 9-character label with a width
    // of -11 gets 11 blanks and its value starts at offset 20.
    if (pad < 0)
        pad = -pad;
    size_t k = std::strlen(work);
    // Padding stops at the line width, which keeps k inside the buffer however large the width is.
    while (pad-- > 0 && k < static_cast<size_t>(LINE_CHARS))
        work[k++] = ' ';
    work[k] = '\0';
    // The count leaves the last byte of the buffer for the terminator.
    Str_copy_dbcs(work + k, rec->value_text, static_cast<int32_t>(sizeof work - 1 - k));
    Str_copy_dbcs(rec->line, work, LINE_CHARS);
    // The row is a copy, so the caller may go on changing its record for the next row.
    rows[n] = *rec;
}

void Set_label(FIELD_CTX* rec, const char* text) { Str_copy_dbcs(rec->label_text, text, LABEL_CHARS); }
void Set_value(FIELD_CTX* rec, const char* text) { Str_copy_dbcs(rec->value_text, text, VALUE_CHARS); }

// A label that numbers its phrase: the phrase as the format when it holds a place for the number,
// else the phrase, a blank and the number ("Breaker 7").
void Format_number_label(char* out, size_t size, const char* phrase, int32_t number)
{
    // The phrase is used as a format only after this check; a phrase without a place for one
    // integer would not match the argument passed. "Relay %d" with 3 gives "Relay 3", and "Relay"
    // with 3 gives the same through the other branch.
    if (Format_takes_one(phrase, 'd'))
        std::snprintf(out, size, phrase, static_cast<int>(number));
    else
        std::snprintf(out, size, "%s %d", phrase, static_cast<int>(number));
}

// The label of a lighting zone: its entry of the zone-name list, or the edited name when that
// entry is the user-defined one.
void Zone_label(char* out, size_t size, int32_t zone)
{
    // The stored type selects an entry of the zone-name list, and the value of that entry, not the
    // type itself, tells whether the zone has an edited name.
    const int32_t type = Db_getval(lite_zone_name_type, zone);
    if (List_entry_value(LIS_LIGHTING_ZONE, type) == FPH_User_Def_) {
        char name[NAME_SIZE] = "";
        Db_gets(name, lite_zone_edited_name, zone);
        Str_copy_dbcs(out, name, static_cast<int32_t>(size - 1));
        return;
    }
    Str_copy_dbcs(out, List_entry_text(LIS_LIGHTING_ZONE, type), static_cast<int32_t>(size - 1));
}

// One shed or emergency level row of a unit or zone.
void Level_row(FIELD_CTX* rows, int32_t n, const TAB_DEF* tab, DIMS_VECTOR* selection, const char* label,
               uint16_t pnum, int32_t index1, int32_t index2, int32_t value)
{
    // Twelve bytes hold the longest 32-bit number, "-2147483648", with its terminator.
    char number[NUMBER_SIZE];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
    // The value goes in twice, as the text shown and as the number to edit, with LEVEL_MIN and
    // LEVEL_MAX as its limits.
    Add_display_row(rows, n, tab, label, number, "", Put_field_value_plain, nullptr, 0, 0, DKIND_INTEGER, pnum,
                    static_cast<uint16_t>(index1), static_cast<uint16_t>(index2), 1, 0, value, 0.0, LEVEL_MIN,
                    LEVEL_MAX, 1, selection, 0, ACCESS_LEVEL_ROW);
}
}  // namespace

int32_t Gsp_candidate_nodes(int32_t usage, uint8_t* list, int32_t list_size)
{
    // With no list or no room for the count, the list is left untouched and the answer is 0.
    if (!list || list_size < 1)
        return 0;
    // The count is cleared first, so a usage without candidates leaves a valid empty list behind.
    list[0] = 0;
    // Night setback returns before the device-slot filter below, so its nodes need no device slot.
    if (usage == USAGE_NIGHT_SETBACK) {
        Bdpt_list_by_name(list, list_size, BDPT_KIND_GN, nullptr, "RK|SG|AH");
        return list[0];
    }
    if (Assign_parameter(usage) == 0)
        return 0;
    Bdpt_list_by_name(list, list_size, BDPT_KIND_GN, nullptr, "RK|SG");
    int32_t kept = 0;
    // Filters in place: kept never runs ahead of q, so no entry is overwritten before it is read.
    // Nodes 5, 9 and 12 with 9 refused become 5 and 12, with a count of 2.
    for (int32_t q = 1; q <= list[0] && q < list_size; ++q)
        if (Slot_without_rack(list[q]))
            list[++kept] = list[q];
    list[0] = static_cast<uint8_t>(kept);
    return kept;
}

// Row 0 is the editable number of schedules; schedule j follows in row j.
int32_t Dyn_schedule_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    const int32_t c = Db_getval(gsp_count);
    FIELD_CTX rec{};
    rec.selection = selection;
    char text[NAME_SIZE];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(c));
    Set_label(&rec, Phrase_text(FPH_Num_of_schedules));
    Set_value(&rec, text);
    rec.put = Put_field_value;
    rec.display_kind = DKIND_INTEGER;
    rec.value_kind = VK_INT;
    rec.pnum = gsp_count;
    rec.editable = 1;
    rec.refresh = 1;
    rec.ival = c;
    rec.min = 0;
    rec.max = GSP_SCHEDULES;
    rec.access = ACCESS_SCHEDULE_COUNT;
    int32_t n = 0;
    Store_row(rows, n++, tab, &rec);
    // The first row shows the count as stored, while the rows below it are bounded to the
    // schedules the database can hold.
    const int32_t shown = Bounded(c, 0, GSP_SCHEDULES);
    for (int32_t j = 1; j <= shown && n < ROW_LIMIT; ++j) {
        // Clears the record, so that the put callback, limits and edit flag of the count row do
        // not pass to the schedule rows.
        rec = FIELD_CTX{};
        rec.selection = selection;
        rec.pnum = SCHEDULE_ROW_MARK;
        // The parameter field holds the row mark, so the schedule number travels in the value
        // field.
        rec.ival = j;
        char name[NAME_SIZE] = "";
        Db_gets(name, gsp_name, j);
        if (!name[0])
            std::snprintf(name, sizeof name, "%s %d", Phrase_text(FPH_Schedule), static_cast<int>(j));
        Set_label(&rec, name);
        const int32_t usage = Db_getval(gsp_usage, j);
        // The order matters: an unconfirmed schedule reads as disabled whatever its usage, then a
        // defrost schedule shows its start time, and the other usages show their active state.
        if (Db_getval(gsp_confirmed, j) == 0) {
            Set_value(&rec, Phrase_text(FPH_Disabled));
        } else if (usage == USAGE_DEFROST || usage == USAGE_DEFROST_2) {
            Db_gets(text, gsp_def_starttime, j);
            Set_value(&rec, text[0] ? text : Phrase_text(FPH_Not_Sent));
        } else {
            Set_value(&rec, List_entry_text(LIS_FALSE_TRUE_DISABLED, Db_getval(gsp_active, j, ACTIVE_FIRST)));
        }
        Store_row(rows, n++, tab, &rec);
    }
    return n;
}

int32_t Dyn_schedule_node_assign(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    // Without a selection the schedule is 0, which fails the range check and gives no rows.
    const int32_t s = selection ? (*selection)[DK_GSP] : 0;
    if (s < 1 || s > GSP_SCHEDULES)
        return 0;
    const int32_t usage = Db_getval(gsp_usage, s);
    const int32_t assign = Assign_parameter(usage);
    uint8_t nodes[GSP_CANDIDATE_LIST_SIZE];
    const int32_t count = Gsp_candidate_nodes(usage, nodes, sizeof nodes);
    if (assign == 0)
        return 0;
    int32_t n = 0;
    for (int32_t q = 1; q <= count && n < ROW_LIMIT; ++q) {
        const int32_t node = nodes[q];
        FIELD_CTX rec{};
        rec.selection = selection;
        char name[NAME_SIZE];
        Node_name_text(name, sizeof name, BDPT_KIND_GN, node);
        Set_label(&rec, name);
        // The node's parameter holds the number of the schedule it follows, so a node that follows
        // another schedule shows here as not selected.
        const bool selected = Db_getval(assign, DB_IDX_POINT, node) == s;
        Set_value(&rec, Phrase_text(selected ? FPH_Selected : FPH_Not_selected));
        rec.put = web_sched_row_callbacks.gsp_node_assign;
        // Whatever the usage: the client takes this parameter as the mark of a toggling row.
        rec.pnum = octl_gsp_defrost;
        // The node number is in the value field and its position in the candidate list in index2.
        rec.ival = node;
        rec.index2 = static_cast<uint16_t>(q);
        rec.refresh = 1;
        Store_row(rows, n++, tab, &rec);
    }
    return n;
}

int32_t Dyn_demand_limit_levels(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    const int32_t units = Bounded(Db_getval(hvac_num_of_ahu), 0, dim_kind[DK_AH].count);
    // A unit takes three rows but the limit is tested once, at its start: one that starts at row
    // 396 ends with 399 rows in use.
    for (int32_t u = 1; u <= units && n < UNIT_ROW_STOP; ++u) {
        char name[NAME_SIZE] = "";
        Db_gets(name, hvac_unit_name, u);
        Add_display_row(rows, n++, tab, name, "", "", nullptr, nullptr, 0, 0, DKIND_TEXT, 0,
                        static_cast<uint16_t>(u), INDEX_NONE, 0, 0, 0, 0.0, 0, 0, 0, selection, 0, ACCESS_LEVEL_ROW);
        Level_row(rows, n++, tab, selection, Phrase_text(FPH_Shed_level), hvac_demand_limit_level, u, 0,
                  Db_getval(hvac_demand_limit_level, u));
        Level_row(rows, n++, tab, selection, Phrase_text(FPH_Emergency_level), hvac_demand_limit_emer_level, u, 0,
                  Db_getval(hvac_demand_limit_emer_level, u));
    }
    const int32_t zones = Bounded(Db_getval(lite_num_of_zones), 0, dim_kind[DK_LZ].count);
    // A zone has as many relays as its level arrays hold; a stored count above that shows those.
    const int32_t relays_max = dim_kind[DK_ZR].count;
    for (int32_t z = 1; z <= zones && n <= ZONE_ROW_LAST; ++z) {
        char name[NAME_SIZE];
        Zone_label(name, sizeof name, z);
        Add_display_row(rows, n++, tab, name, "", "", nullptr, nullptr, 0, 0, DKIND_TEXT, 0,
                        static_cast<uint16_t>(z), INDEX_NONE, 0, 0, 0, 0.0, 0, 0, 0, selection, 0, ACCESS_LEVEL_ROW);
        const int32_t relays = Db_getval(lite_num_of_relays, z);
        // A zone with one relay gets the plain labels without a number, though its levels are
        // still stored under relay index 1. A zone with no relays shows its name row alone.
        if (relays == 1) {
            Level_row(rows, n++, tab, selection, Phrase_text(FPH_Shed_level), lite_demand_limit_level, z, 1,
                      Db_getval(lite_demand_limit_level, z, 1));
            Level_row(rows, n++, tab, selection, Phrase_text(FPH_Emergency_level), lite_demand_limit_emer_level, z,
                      1, Db_getval(lite_demand_limit_emer_level, z, 1));
            continue;
        }
        const char* shed = Phrase_text(FPH_Relay_PCTd_shed_level);
        const char* emer = Phrase_text(FPH_Relay_PCTd_emergency_level);
        // Each relay adds two rows, so n + 1 is tested: the shed and emergency rows of a relay
        // appear together or not at all.
        for (int32_t r = 1; r <= relays && r <= relays_max && n + 1 < ROW_LIMIT; ++r) {
            char label[LABEL_TEXT_SIZE];
            Format_number_label(label, sizeof label, shed, r);
            Level_row(rows, n++, tab, selection, label, lite_demand_limit_level, z, r,
                      Db_getval(lite_demand_limit_level, z, r));
            Format_number_label(label, sizeof label, emer, r);
            Level_row(rows, n++, tab, selection, label, lite_demand_limit_emer_level, z, r,
                      Db_getval(lite_demand_limit_emer_level, z, r));
        }
    }
    return n;
}

int32_t Dyn_lighting_breakers(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    // No selection counts as panel 0, which picks the other parameter for the breaker rows.
    const int32_t panel = selection ? (*selection)[DK_LP] : 0;
    const uint16_t pnum = panel != 0 ? lite_dererezid_zone : lite_cutler_zone;
    // One record for every breaker: what the relay-name text sets stays until it sets it again.
    FIELD_CTX rec{};
    rec.selection = selection;
    int32_t n = 0;
    for (int32_t b = 1; b <= PANEL_BREAKERS && n < ROW_LIMIT; ++b) {
        char label[LABEL_TEXT_SIZE];
        Format_number_label(label, sizeof label, Phrase_text(FPH_Breaker), b);
        Set_label(&rec, label);
        rec.put = web_sched_row_callbacks.lite_relay_select;
        rec.options = web_sched_row_callbacks.lite_relay_options;
        rec.display_kind = DKIND_LIST_CB;
        rec.value_kind = VK_INT;
        rec.pnum = pnum;
        rec.index2 = static_cast<uint16_t>(b);
        rec.editable = 1;
        rec.min = 0;
        rec.max = RELAY_CHOICE_MAX;
        // The relay name: what the text callback writes (its number too) stays in the record
        // for the next breaker until it writes again.
        rec.value_raw[0] = '\0';
        // Called after the parameter and breaker number are set, since the record is all it is
        // given to tell the breakers apart. With no callback the value stays empty.
        if (web_sched_row_callbacks.lite_relay_name)
            web_sched_row_callbacks.lite_relay_name(&rec);
        Set_value(&rec, rec.value_raw);
        // Set after the callback, so whatever that does to the record cannot change the access of
        // the row.
        rec.access = ACCESS_BREAKER_ROW;
        Store_row(rows, n++, tab, &rec);
    }
    return n;
}

namespace {
// No puts on these rows until the install table runs again.
void Web_sched_row_callbacks_reset() { web_sched_row_callbacks = WEB_SCHED_ROW_CALLBACKS{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/hvac/schedule_rows", Web_sched_row_callbacks_reset};
}  // namespace
