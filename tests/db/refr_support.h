// Helpers of the refrigeration change-action suites: the recorded services, the phrases of the
// actions by name, and what a test asks of a point assignment.
#pragma once
#include <cstdint>

#include "db/changes/chg_refr.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/db/chg_support.h"

// MMI ids of the phrases the actions show or use.
constexpr int32_t PHRASE_BLANK = 4, PHRASE_CIRCUIT = 78, PHRASE_EXCEEDED = 209, PHRASE_FAILED = 217,
                  PHRASE_PACK = 399;

class RefrTest : public ChgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The point an assignment element holds, 0 for none; the element holds a point that is
    // allocated in its kind's address table.
    template <class... A>
    static int32_t Pt(int32_t pnum, A... idx)
    {
        return Db_getval(pnum, idx...);
    }
    template <class... A>
    static bool Has(int32_t pnum, A... idx)
    {
        return Allocated(pnum, Db_getval(pnum, idx...));
    }
    static bool Allocated(int32_t assign_pnum, int32_t point);
    // Racks 1..n of `groups[r - 1]` groups, through the group counts.
    static void Racks(std::initializer_list<int32_t> groups);
    // The messages shown on the message line since the test began: phrase ids.
    static std::vector<int32_t> Messages();
};
