/*
 * Puts the database into a known state for the suites and reports which points are allocated and
 * to whom. The snapshot, census and owner list only read the parameter storage, so they can be
 * taken before and after a change and compared. Qz_point_owner is the writing counterpart: it
 * builds by hand the address, kind and owner records that the others report.
 */
#include "tests/support/db_fixture.h"

#include "db/dbget.h"
#include "db/dbmem.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"

#include <cstring>
#include <string>

void Qz_db_plain_defaults()
{
    // Every row as a clear leaves it: its constant default, or what its default rule gives.
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
}

std::vector<uint8_t> Qz_point_tables()
{
    // The order of the rows fixes the layout of the result, so two snapshots can be compared byte
    // by byte. Each table contributes its element count times its element size.
    std::vector<int32_t> rows = {dbsy_nclass_ntype, boot_anlg_pnum, boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3,
                                 boot_digi_pnum,    boot_digi_dim1, boot_digi_dim2, boot_digi_dim3, boot_octl_pnum,
                                 boot_octl_dim1,    boot_octl_dim2, boot_octl_dim3};
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST))
        rows.push_back(POINT_KIND_DEF[k].addr_pnum);
    std::vector<uint8_t> out;
    for (int32_t pnum : rows) {
        const int32_t di = Db_parm_index(pnum);
        const auto* b = static_cast<const uint8_t*>(parm_def[di].storage);
        out.insert(out.end(), b, b + Db_parm_elements(di) * parm_def[di].elem_size);
    }
    return out;
}

POINT_CENSUS Qz_point_census()
{
    POINT_CENSUS c;
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST)) {
        const int32_t di = Db_parm_index(POINT_KIND_DEF[k].addr_pnum);
        const auto* a = static_cast<const uint16_t*>(parm_def[di].storage);
        // Address tables hold 16-bit entries, one per point, and an entry counts as allocated
        // whenever it differs from the free mark, even if no real address has been given yet.
        for (uint32_t p = 0; p < Db_parm_elements(di); ++p)
            if (a[p] != BDPT_SLOT_FREE)
                ++c.per_kind[k];
        c.total += c.per_kind[k];
    }
    return c;
}

std::ostream& operator<<(std::ostream& os, const POINT_CENSUS& c)
{
    os << "{total " << c.total;
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST))
        if (c.per_kind[k] != 0)
            os << ", " << POINT_KIND_DEF[k].code << ": " << c.per_kind[k];
    return os << "}";
}

std::string Qz_point_owners()
{
    // Each owner parameter is followed directly by its three index parameters, so owner + 1 to
    // owner + 3 address them. New parameters must not be put between them.
    const int32_t owners[3] = {boot_anlg_pnum, boot_digi_pnum, boot_octl_pnum};
    std::string out;
    for (int32_t owner : owners) {
        const int32_t di = Db_parm_index(owner);
        const auto* pnums = static_cast<const uint16_t*>(parm_def[di].storage);
        for (uint32_t p = 0; p < Db_parm_elements(di); ++p) {
            // An owner number of 0 marks a slot that no element owns.
            if (pnums[p] == 0)
                continue;
            const int32_t row = Db_parm_index(pnums[p]);
            // A number that no longer resolves to a parameter is printed as it stands, so a stray
            // owner record still shows in the list.
            out += row < 0 ? std::to_string(pnums[p]) : std::string(Db_parm_name(row));
            out += "(";
            for (int32_t k = 1; k <= 3; ++k) {
                const int32_t ki = Db_parm_index(owner + k);
                out += std::to_string(static_cast<const uint8_t*>(parm_def[ki].storage)[p]);
                out += k < 3 ? "," : ") ";
            }
        }
    }
    return out;
}

void Qz_point_owner(int32_t assign_pnum, int32_t point, std::initializer_list<int32_t> idx)
{
    const PARM_DEF& d = parm_def[Db_parm_index(assign_pnum)];
    const BDPT_KIND kind = d.point_kind;
    // The value class selects the owner table: 0 analogue, 1 digital, 2 field nodes. Anything
    // else, or a point below 1, returns without a change.
    const int32_t cls = d.value_class;
    const int32_t owners[3] = {boot_anlg_pnum, boot_digi_pnum, boot_octl_pnum};
    if (kind > BDPT_KIND_LAST || cls > 2 || point < 1)
        return;
    if (Db_getval(POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, point) == BDPT_SLOT_FREE)
        Db_point_entry_put(BDPT_NOT_CONFIGURED, kind, point);
    // Only an unmarked slot takes the kind; one that is already marked keeps its own.
    if (pv::dbsy_nclass_ntype(cls, point - 1) == BDPT_KIND_INVALID)
        pv::dbsy_nclass_ntype(cls, point - 1) = kind;
    Db_putval(assign_pnum, owners[cls], DB_IDX_POINT, point);
    // Exactly three indexes are stored: {4, 2} is written as 4, 2, 0, and a fourth would be
    // dropped. The zero fill matters when a slot is reused, because indexes of its previous owner
    // would otherwise remain.
    int32_t k = 1;
    for (int32_t i : idx)
        if (k <= 3)
            Db_putval(i, owners[cls] + k++, DB_IDX_POINT, point);
    for (; k <= 3; ++k)
        Db_putval(0, owners[cls] + k, DB_IDX_POINT, point);
}
