/*
 * Gives the refrigeration tests a fixture whose phrase lookups come from a fixed table and whose
 * service calls are recorded. SetUp installs the table after the base fixture is ready, and
 * TearDown takes it out before the base is torn down. The helpers then build racks through
 * ordinary puts and read back point allocations and recorded messages.
 */
#include "tests/db/refr_support.h"

#include <cstring>

#include "db/dbphrase.h"

namespace {
struct NAMED_PHRASE {
    const char* name;
    uint32_t id;
    const char* text;
};
constexpr NAMED_PHRASE PHRASES[] = {
    {"BLANK", PHRASE_BLANK, ""},
    {"Circuit", PHRASE_CIRCUIT, "Circuit"},
    {"Exceeded_concurrent_defrost_limit", PHRASE_EXCEEDED, "Exceeded concurrent defrost limit!"},
    {"Failed_to_auto_configure_circuit_", PHRASE_FAILED, "Failed to auto-configure circuit(s)"},
    {"Pack_PERCENT_D", PHRASE_PACK, "Pack %d"},
};

const DB_TEXT_SERVICES phrase_services{
    [](uint32_t id, int32_t) -> const char* {
        for (const NAMED_PHRASE& p : PHRASES)
            if (p.id == id)
                return p.text;
        return "?";
    },
    [](uint32_t, int32_t) -> uint32_t { return 0; },
    [](const char* name) -> uint32_t {
        for (const NAMED_PHRASE& p : PHRASES)
            if (std::strcmp(p.name, name) == 0)
                return p.id;
        return 0;
    },
};
}  // namespace

void RefrTest::SetUp()
{
    ChgTest::SetUp();
    Record_services();
    Db_set_text_services(&phrase_services);
}

void RefrTest::TearDown()
{
    Db_set_text_services(nullptr);
    ChgTest::TearDown();
}

bool RefrTest::Allocated(int32_t assign_pnum, int32_t point)
{
    if (point == 0)
        return false;
    // The assignment's definition names its point kind, and that kind's address table tells
    // whether the slot is taken.
    const PARM_DEF& d = parm_def[Db_parm_index(assign_pnum)];
    return Db_getval(POINT_KIND_DEF[d.point_kind].addr_pnum, DB_IDX_POINT, point) != BDPT_SLOT_FREE;
}

void RefrTest::Racks(std::initializer_list<int32_t> groups)
{
    int32_t r = 1;
    // Racks({2, 1}) gives rack 1 two groups and rack 2 one; a failed put ends this helper, not the
    // calling test.
    for (int32_t n : groups)
        ASSERT_EQ(Db_putval(n, refr_num_of_sctn_grps_per_rack, r++), DB_AOK);
}

std::vector<int32_t> RefrTest::Messages()
{
    std::vector<int32_t> out;
    for (const SVC_CALL& c : Calls("mmi_message_phrase"))
        out.push_back(c.args[0]);
    return out;
}
