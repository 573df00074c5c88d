/*
 * Finds definition rows by parameter number, turns relative selectors into real parameter numbers
 * through the point-kind table, and puts names to status and call codes. Lookups by number go
 * through Db_parm_index, and a negative result has to be caught before it indexes parm_def. The
 * topology helpers scan the refr and rfct accessors to move between racks, suction groups,
 * circuits and subcoolers, with 1-based numbers outside, 0-based indices inside and 0 for none.
 * The locking functions share db_semaphore, which the registered reset sets back to 0, and each
 * lock call needs its matching unlock.
 */
#include "db/parmdef.h"

#include "db/dbmem.h"
#include "db/pointkind.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "host/host_reset.h"

int32_t db_semaphore = 0;

namespace {
// Also the fault count of the generated accessors (db_gen/pv.h).
void Parmdef_reset()
{
    // Db_lock and Db_unlock read 0 as "no semaphore", so after a reset they do nothing until a new
    // id is stored here.
    db_semaphore = 0;
    pv::index_faults = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/parmdef", Parmdef_reset};
}

namespace {
// The status code is the index, so the order must follow DB_STATUS. The array bound catches a
// surplus entry but not a missing one, which would leave a null pointer at the end.
const char* const status_names[DB_STATUS_COUNT] = {
    "AOK", "AOKDON", "PNUM", "DIM", "OFFS", "TYPE", "VAL", "BYTES", "BPCNFG", "BPALLO",
    "BPPNUM", "GLPUT", "BUFLEN", "LSTLEN", "LSTORD", "FILE", "LDFMT", "CRITER", "DB",
};

// Storage of a point kind's index table, null when the table is not defined.
uint8_t* Index_table(int32_t pnum)
{
    const int32_t idx = Db_parm_index(pnum);
    // The sign test covers both kinds of failure, the plain -1 and a complemented insertion point.
    return idx < 0 ? nullptr : static_cast<uint8_t*>(parm_def[idx].storage);
}

constexpr uint8_t G = 1;   // flag set
}  // namespace

const char* Db_status_name(int32_t code)
{
    return code >= 0 && code < DB_STATUS_COUNT ? status_names[code] : "?";
}

int32_t Db_parm_index(int32_t pnum)
{
    if (pnum < PNUM_MAP_FIRST)
        return -1;
    // The complement encodes an insertion point behind the last row. Complementing keeps the
    // result negative even for insertion point 0, since ~0 is -1.
    if (pnum > PNUM_MAP_LAST)
        return ~PARM_DEF_COUNT;
    // The map starts at PNUM_MAP_FIRST: with 1000 there, parameter 4741 reads entry 3741. The
    // entry itself may be negative for an undefined number, so being within the range does not
    // prove that a row exists.
    return PNUM_MAP[pnum - PNUM_MAP_FIRST];
}

const char* Db_parm_name(int32_t def_index)
{
    const PARM_DEF& d = parm_def[def_index];
    // Offsets count from the start of the row's own list, so the split row must match the point
    // where the names were divided; otherwise the offset lands in the wrong text.
    return (def_index < PARM_NAME_SPLIT_ROW ? parm_names1 : parm_names2) + d.name_off;
}

uint32_t Db_parm_elements(int32_t def_index)
{
    const PARM_DEF& d = parm_def[def_index];
    // Starting at 1 gives a parameter without dimensions one element. Dimension counts of 5 and 40
    // give 200.
    uint32_t n = 1;
    for (int k = 0; k < d.num_dims; ++k)
        n *= dim_kind[d.dim_kind[k]].count;
    return n;
}

void Db_count_parm_use(int32_t pnum)
{
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return;
    const int32_t idx = Db_parm_index(pnum);
    // The index is tested first because quik_prl takes it as a subscript.
    if (idx < 0 || pv::quik_prl(idx) == 0)
        return;
    // The count stops at 65535 instead of going on, so a heavily used parameter does not fall back
    // to a low figure.
    if (pv::quik_prc(idx) != 0xffff)
        ++pv::quik_prc(idx);
}

const ARRAY_LAYOUT* Db_array_layout(int32_t pnum)
{
    const int32_t idx = Db_parm_index(pnum);
    // The ext pointer means different things for different rows, so the cast below is valid only
    // once the element type is known to be DB_ARRAY.
    if (idx < 0 || parm_def[idx].elem_type != DB_ARRAY)
        return nullptr;
    return static_cast<const ARRAY_LAYOUT*>(parm_def[idx].ext);
}

// The index tables' storage is looked up in parm_def, which is constant-initialised and so ready
// before this table is filled.
const BDPT_KIND_TABLE<POINT_KIND_REC, POINT_KIND_COUNT> POINT_KIND_DEF = {{
    {"OI", Index_table(4741), 4701, 4721, 4607, 4606, 4741, 1, 99, 0x410},
    {"RO", Index_table(4742), 4702, 4722, 4607, 4606, 4742, 1, 99, 0x408},
    {"SI", Index_table(4743), 4703, 4723, 4554, 4553, 4743, 0, 99, 0x410},
    {"VO", Index_table(4744), 4704, 4724, 4554, 4553, 4744, 0, 99, 0x404},
    {"59X", Index_table(4745), 4705, 4725, 4654, 4657, 4745, 2, 99, 0x300},
    {"RT", Index_table(4746), 4706, 4726, 4654, 4657, 4746, 2, 99, 0x300},
    {"EM", Index_table(4747), 4707, 4727, 4654, 4657, 4747, 2, 99, 0x300},
    {"LP", Index_table(4748), 4708, 4728, 4654, 4657, 4748, 2, 99, 0x300},
    {"RX", Index_table(4749), 4709, 4729, 4654, 4657, 4749, 2, 99, 0x300},
    {"CM", Index_table(4750), 4710, 4730, 4654, 4657, 4750, 2, 99, 0x300},
    {"JT", Index_table(4751), 4711, 4731, 4654, 4657, 4751, 2, 99, 0x300},
    {"DM", Index_table(4752), 4712, 4732, 4654, 4657, 4752, 2, 99, 0x300},
    {"CT", Index_table(4753), 4713, 4733, 4654, 4657, 4753, 2, 99, 0x300},
    {"DC", Index_table(4754), 4714, 4734, 4654, 4657, 4754, 2, 99, 0x300},
    {"CH", Index_table(4755), 4715, 4735, 4654, 4657, 4755, 2, 99, 0x300},
    {"CR", Index_table(4756), 4716, 4736, 4654, 4657, 4756, 2, 99, 0x300},
    {"GN", Index_table(4757), 4717, 4737, 4654, 4657, 4757, 2, 199, 0x300},
    {"--", Index_table(4758), 0, 0, 0, 0, 4758, 255, 0, 0x800},
    {"--", Index_table(4759), 0, 0, 0, 0, 4759, 255, 0, 0x800},
    {"--", Index_table(4760), 0, 0, 0, 0, 4760, 255, 0, 0x800},
    {"RCO", Index_table(4761), 0, 0, 0, 0, 4761, 255, 99, 0x11c},
    {"Ctl", Index_table(4762), 0, 0, 0, 0, 4762, 255, 199, 0x21c},
    {"Cal", Index_table(4763), 0, 0, 0, 0, 4763, 255, 0, 0x560},
}};

// Works in two steps: first_index gives the kind, then pnum picks a column of that kind's row.
// Selector 2 with first index 2 takes the SI row and returns its value parameter 4554; selector 4
// with the same index returns 4743.
int32_t Db_resolve_selector(int32_t pnum, int32_t first_index)
{
    if (pnum < 0 || pnum > 4)
        return pnum;
    // The call's first index argument is a kind's number, or a parameter number above them.
    BDPT_KIND kind = BDPT_KIND_INVALID;
    // A number above 255 or below 0 converts to kind 254, and 17 to 255 convert to kinds above
    // BDPT_KIND_LAST. So 4743 fails this test and is tried as a parameter number below.
    if (const BDPT_KIND asked = Bdpt_kind_from_number(first_index); asked <= BDPT_KIND_LAST) {
        kind = asked;
    } else if (first_index >= 0) {
        const int32_t idx = Db_parm_index(first_index);
        if (idx >= 0 && parm_def[idx].point_kind <= BDPT_KIND_LAST)
            kind = parm_def[idx].point_kind;
    }
    // The selector goes back as it came. Being below PNUM_MAP_FIRST, it then yields -1 from
    // Db_parm_index, so a later lookup sees an undefined parameter.
    if (kind == BDPT_KIND_INVALID)
        return pnum;
    // Both paths above admit only kinds up to BDPT_KIND_LAST, which keeps the unchecked table
    // index in range and away from the rows whose parameter numbers are 0.
    const POINT_KIND_REC& k = POINT_KIND_DEF[kind];
    // The position in this array is the selector number, so its order is part of the calling
    // convention and is independent of the field order in the record.
    const uint16_t named[5] = {k.addr_pnum, k.tag_pnum, k.value_pnum, k.name_pnum, k.index_pnum};
    return named[pnum];
}

// Flags in order: get, single value, global, forced, assigned-point check, configured-point
// check.
constexpr DB_CALL_NAME_REC DB_CALL_NAME[DB_CALL_COUNT] = {
    {DB_CALL_GET,          "Db_get", "GET ", G, 0, 0, 0, 0, 0},
    {DB_CALL_GETB,         "Db_getb", "GETB", G, 0, 0, 0, 0, 0},
    {DB_CALL_GETW,         "Db_getw", "GETW", G, 0, 0, 0, 0, 0},
    {DB_CALL_GETF,         "Db_getf", "GETF", G, 0, 0, 0, 0, 0},
    {DB_CALL_GETT,         "Db_gett", "GETT", G, 0, 0, 0, 0, 0},
    {DB_CALL_GETI,         "Db_geti", "GETI", G, 0, 0, 0, 0, 0},
    {DB_CALL_GETS,         "Db_gets", "GETS", G, 0, 0, 0, 0, 0},
    {DB_CALL_GETA,         "Db_geta", "GETA", G, 0, 0, 0, 0, 0},
    {DB_CALL_GETS_IN_LANG, "Db_gets_in_lang", "GESL", G, 0, 0, 0, 0, 0},
    {DB_CALL_AGETB,        "Db_agetb", "AGEB", G, 0, 0, 0, G, 0},
    {DB_CALL_AGETF,        "Db_agetf", "AGEF", G, 0, 0, 0, G, 0},
    {DB_CALL_AGETI,        "Db_ageti", "AGEI", G, 0, 0, 0, G, 0},
    {DB_CALL_CGETB,        "Db_cgetb", "CGEB", G, 0, 0, 0, G, G},
    {DB_CALL_CGETF,        "Db_cgetf", "CGEF", G, 0, 0, 0, G, G},
    {DB_CALL_CGETI,        "Db_cgeti", "CGEI", G, 0, 0, 0, G, G},
    {DB_CALL_GETVAL,       "Db_getval", "GEIV", G, G, 0, 0, 0, 0},
    {DB_CALL_GETFVAL,      "Db_getfval", "GEFV", G, G, 0, 0, 0, 0},
    {DB_CALL_GETBP,        "Db_getbp", "GEBP", G, 0, 0, 0, 0, 0},
    {DB_CALL_PUT,          "Db_put", "PUT ", 0, 0, 0, 0, 0, 0},
    {DB_CALL_PUTB,         "Db_putb", "PUTB", 0, 0, 0, 0, 0, 0},
    {DB_CALL_PUTW,         "Db_putw", "PUTW", 0, 0, 0, 0, 0, 0},
    {DB_CALL_PUTF,         "Db_putf", "PUTF", 0, 0, 0, 0, 0, 0},
    {DB_CALL_PUTT,         "Db_putt", "PUTT", 0, 0, 0, 0, 0, 0},
    {DB_CALL_PUTI,         "Db_puti", "PUTI", 0, 0, 0, 0, 0, 0},
    {DB_CALL_PUTS,         "Db_puts", "PUTS", 0, 0, 0, 0, 0, 0},
    {DB_CALL_PUTA,         "Db_puta", "PUTA", 0, 0, 0, 0, 0, 0},
    {DB_CALL_PUTVAL,       "Db_putval", "PIV ", 0, G, 0, 0, 0, 0},
    {DB_CALL_PUTFVAL,      "Db_putfval", "PFV ", 0, G, 0, 0, 0, 0},
    {DB_CALL_FORCEVAL,     "Db_forceval", "PFRC", 0, G, 0, 0, 0, 0},
    {DB_CALL_PUTDEFAULT,   "Db_putdefault", "PDEF", 0, G, 0, 0, 0, 0},
    {DB_CALL_GL_HBPUT,     "Gl_hbput", "PGHB", 0, 0, G, 0, 0, 0},
    {DB_CALL_GL_PUT,       "Gl_put", "PGL ", 0, 0, G, 0, 0, 0},
    {DB_CALL_GL_PUTB,      "Gl_putb", "PGLB", 0, 0, G, 0, 0, 0},
    {DB_CALL_GL_PUTW,      "Gl_putw", "PGLW", 0, 0, G, 0, 0, 0},
    {DB_CALL_GL_PUTF,      "Gl_putf", "PGLF", 0, 0, G, 0, 0, 0},
    {DB_CALL_GL_PUTT,      "Gl_putt", "PGLT", 0, 0, G, 0, 0, 0},
    {DB_CALL_GL_PUTI,      "Gl_puti", "PGLI", 0, 0, G, 0, 0, 0},
    {DB_CALL_GL_PUTS,      "Gl_puts", "PGLS", 0, 0, G, 0, 0, 0},
    {DB_CALL_GL_PUTA,      "Gl_puta", "PGLA", 0, 0, G, 0, 0, 0},
    {DB_CALL_GL_PUTVAL,    "Gl_putval", "PGIV", 0, G, G, 0, 0, 0},
    {DB_CALL_GL_PUTFVAL,   "Gl_putfval", "PGFV", 0, G, G, 0, 0, 0},
    {DB_CALL_P81_PUT,      "81_put", "P81 ", 0, 0, G, G, 0, 0},
    {DB_CALL_P81_PUTB,     "81_putb", "P81B", 0, 0, G, G, 0, 0},
    {DB_CALL_P81_PUTW,     "81_putw", "P81W", 0, 0, G, G, 0, 0},
    {DB_CALL_P81_PUTF,     "81_putf", "P81F", 0, 0, G, G, 0, 0},
    {DB_CALL_P81_PUTT,     "81_putt", "P81T", 0, 0, G, G, 0, 0},
    {DB_CALL_P81_PUTI,     "81_puti", "P81I", 0, 0, G, G, 0, 0},
    {DB_CALL_P81_PUTS,     "81_puts", "P81S", 0, 0, G, G, 0, 0},
    {DB_CALL_P81_PUTA,     "81_puta", "P81A", 0, 0, G, G, 0, 0},
    {DB_CALL_P81_PUTVAL,   "81_putval", "P8IV", 0, G, G, G, 0, 0},
    {DB_CALL_P81_PUTFVAL,  "81_putfval", "P8FV", 0, G, G, G, 0, 0},
};

namespace {
// Db_call_name and Db_call_row index the table directly by code, so a misplaced row would give a
// call another call's name and flags. A row missing at the end is zero-filled and fails on its
// code.
constexpr bool Call_rows_in_code_order()
{
    for (int c = 0; c < DB_CALL_COUNT; ++c)
        if (DB_CALL_NAME[c].code != c || DB_CALL_NAME[c].name == nullptr)
            return false;
    return true;
}
static_assert(Call_rows_in_code_order(), "every call-name row stands at its own call code");
// Codes up to DB_CALL_GETBP are gets; forced puts are global.
constexpr bool Call_flags_consistent()
{
    for (int c = 0; c < DB_CALL_COUNT; ++c) {
        const DB_CALL_NAME_REC& r = DB_CALL_NAME[c];
        // A get may be neither global nor forced, and the configured check comes only together
        // with the assigned one: DB_CALL_AGETB sets the assigned check alone, DB_CALL_CGETB both.
        if ((r.get != 0) != (c <= DB_CALL_GETBP) || (r.forced && !r.global) ||
            (r.get && (r.global || r.forced)) || (r.configured_check && !r.assigned_check))
            return false;
    }
    return true;
}
static_assert(Call_flags_consistent(), "call-name flags: gets first, forced puts are global");
}

const char* Db_call_name(int32_t code)
{
    return code >= 0 && code < DB_CALL_COUNT ? DB_CALL_NAME[code].name : "Db_????";
}

int32_t Nth_existing_rack(int32_t n)
{
    if (n <= 0)
        return 0;
    for (int32_t rack = 1; rack <= 5; ++rack) {
        // The countdown runs only for racks that exist, because the left operand is tested first.
        // With racks 2 and 4 present and n = 2, rack 2 lowers n to 1 and rack 4 lowers it to 0, so
        // 4 is returned.
        if (pv::refr_rack_exists(rack - 1) && --n == 0)
            return rack;
    }
    return 0;
}

int32_t Node_type_group(int32_t n)
{
    // Empty slots hold 0, so a search for group 0 would otherwise match the first rack with a free
    // slot.
    if (n <= 0)
        return 0;
    for (int32_t rack = 1; rack <= 5; ++rack)
        for (int32_t slot = 1; slot <= 5; ++slot)
            if (pv::refr_sctn_grp_index(rack - 1, slot - 1) == n)
                return rack;
    return 0;
}

int32_t Sctn_grp_of_rack_slot(const DIMS_VECTOR* dims, int32_t slot)
{
    // The vector's RK entry must already be set. Rack 0 means none and would become index -1,
    // hence the range check before the access.
    const int32_t rack = (*dims)[DK_RK];
    if (rack < 1 || rack > 5 || slot < 1 || slot > 5)
        return 0;
    return pv::refr_sctn_grp_index(rack - 1, slot - 1);
}

// For a suction group, n is a slot within the selected rack, not a group number: with RK = 2 and n
// = 3 the result is whatever group stands in slot 3 of rack 2. RK therefore has to be resolved
// before SG. Other kinds keep n unchanged.
int32_t Map_dim_index(int32_t kind, const DIMS_VECTOR* dims, int32_t n)
{
    if (kind == DK_RK)
        return Nth_existing_rack(n);
    if (kind == DK_SG)
        return Sctn_grp_of_rack_slot(dims, n);
    return n;
}

void Set_rack_from_sctn_grp(PARM_CB_ARGS* args)
{
    DIMS_VECTOR& dims = *args->dims;
    const int32_t sg = dims[DK_SG];
    // Cleared before the search, so a group found in no rack leaves 0 and not the rack of an
    // earlier selection.
    dims[DK_RK] = 0;
    if (sg <= 0)   // no suction group: an empty slot must not match it
        return;
    for (int32_t rack = 1; rack <= 5; ++rack) {
        for (int32_t slot = 1; slot <= 5; ++slot) {
            if (pv::refr_sctn_grp_index(rack - 1, slot - 1) == sg) {
                dims[DK_RK] = rack;
                return;
            }
        }
    }
}

void Set_dims_from_subcooler(PARM_CB_ARGS* args)
{
    DIMS_VECTOR& dims = *args->dims;
    const int32_t sc = dims[DK_SC];
    for (int32_t sg = 1; sc > 0 && sg <= 5; ++sg) {   // no subcooler matches no circuit
        for (int32_t ct = 1; ct <= 40; ++ct) {
            // Groups are searched in ascending order, and circuits in ascending order within each
            // group, so a subcooler named by several circuits resolves to the lowest group first,
            // then the lowest circuit.
            if (pv::rfct_subc_index(sg - 1, ct - 1) == sc) {
                dims[DK_CT] = ct;
                dims[DK_SG] = sg;
                // SG must be stored before this call, which reads it to find the rack. RK can
                // still end as 0 when no rack holds the group.
                Set_rack_from_sctn_grp(args);
                return;
            }
        }
    }
    dims[DK_CT] = 0;
    dims[DK_SG] = 0;
    dims[DK_RK] = 0;
}

// Without a semaphore the lock counts as taken, so database work can run before one is created. A
// false result means it was not obtained, and the caller must then not give it back; DB_LOCK keeps
// track of this in its held flag.
bool Db_lock()
{
    if (db_semaphore == 0)
        return true;
    return Sem_take(db_semaphore) == 0;
}

void Db_unlock()
{
    if (db_semaphore != 0)
        Sem_give(db_semaphore);
}

bool Db_lock_all()
{
    // The semaphore comes first, so that any wait for it happens outside the critical section. The
    // critical section is entered whatever the outcome; the result speaks only for the semaphore.
    const bool taken = Db_lock();
    Enter_critical();
    return taken;
}

void Db_unlock_all()
{
    // Undoes Db_lock_all in reverse order, so the critical section has ended before the semaphore
    // is given.
    Leave_critical();
    Db_unlock();
}
