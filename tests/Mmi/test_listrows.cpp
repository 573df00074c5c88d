// List-valued parameters: each carries the screen list that names its values, the trace shows
// the value's list text, and a list field without a list of its own takes the parameter's.
#include <string>

#include "Mmi/mmiid.h"
#include "Mmi/mmitables.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "host/host_console.h"
#include "tests/Mmi/mmi_test.h"

namespace {
constexpr uint8_t TYPE_ROW_BLISTS = 5;
}  // namespace

TEST_F(MmiTest, EveryListValuedParameterHasAListThatNamesEachOfItsValues)
{
    int32_t rows = 0;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        if (d.type_row != TYPE_ROW_BLISTS)
            continue;
        ++rows;
        const uint16_t id = Db_list_id_of(d.pnum, 1);
        const LIST_TABLE* list = List_table(id);
        ASSERT_NE(list, nullptr) << d.pnum << " list " << id;
        for (int32_t v = d.min_value; v <= d.max_value; ++v) {
            EXPECT_TRUE(v >= list->first && v < list->first + list->count) << d.pnum << " value " << v;
            EXPECT_STRNE(List_entry_text(id, v), Phrase_text(0)) << d.pnum << " value " << v;
        }
    }
    EXPECT_GE(rows, 5);
    EXPECT_EQ(Db_list_id_of(syst_auth_level, 1), 7500);
    EXPECT_STREQ(List_entry_text(Db_list_id_of(syst_auth_level, 1), 7), "View Only");
    EXPECT_EQ(Db_list_id_of(digi_value_type, 1), 7452);
    EXPECT_EQ(Db_list_id_of(rfct_defr_type, 1), 7398);
}

TEST_F(MmiTest, TheTraceShowsTheListTextOfEachValue)
{
    Set_db_error_report_level(100);   // every parameter is watched at 100 by default
    ASSERT_EQ(Db_putval(1, rfct_defr_type, 2, 4), DB_AOK);
    Console();
    EXPECT_EQ(Db_getval(rfct_defr_type, 2, 4), 1);
    const std::string line = Console();
    EXPECT_NE(line.find("GEIV(1310,2,4) = 1(Hot Gas)"), std::string::npos) << line;
    // Several values: each with its text.
    ASSERT_EQ(Db_putval(4, rfct_defr_type, 2, 5), DB_AOK);
    uint8_t kinds[2] = {};
    Console();
    EXPECT_EQ(Db_getb(kinds, rfct_defr_type, 2, 0xfffe, 4, 5), DB_AOK);
    const std::string two = Console();
    EXPECT_NE(two.find(") = 1(Hot Gas) 4(Electric)"), std::string::npos) << two;
}
