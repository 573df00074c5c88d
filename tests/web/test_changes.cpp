// Every changing request of the web client checked against its user threshold: refused below it
// with error 15 and nothing changed (database and audit trail byte for byte as before), admitted
// at its lowest row with the change made and one entry " (via Web/XML)".
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Every parameter's storage, except the level the last check found, which a check records also
// for a user it refuses, and the counts of parameter uses the profiler keeps.
std::vector<uint8_t> Database_snapshot()
{
    std::vector<uint8_t> bytes;
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const PARM_DEF& d = parm_def[row];
        if (!d.storage || d.pnum == syst_xml_auth_acct_level || d.pnum == quik_prc)
            continue;
        const size_t n = static_cast<size_t>(Db_parm_elements(row)) * d.elem_size;
        const auto* p = static_cast<const uint8_t*>(d.storage);
        bytes.insert(bytes.end(), p, p + n);
    }
    return bytes;
}

// The names of the parameters whose bytes differ between two snapshots.
std::string Changed_rows(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::string names;
    size_t at = 0;
    for (int32_t row = 0; row < PARM_DEF_COUNT && at < a.size(); ++row) {
        const PARM_DEF& d = parm_def[row];
        if (!d.storage || d.pnum == syst_xml_auth_acct_level || d.pnum == quik_prc)
            continue;
        const size_t n = static_cast<size_t>(Db_parm_elements(row)) * d.elem_size;
        if (at + n <= a.size() && at + n <= b.size() && !std::equal(a.begin() + at, a.begin() + at + n, b.begin() + at))
            names += std::string(Db_parm_name(row)) + " ";
        at += n;
    }
    return names;
}

struct CHANGE {
    const char* name;
    std::string request;    // with USER where the user's attributes go
    std::string above;      // the user of the first row above the threshold
    std::string lowest;     // the user of the lowest admitted row
    int32_t (*changed)();   // the changed value, to compare with want
    int32_t want;
};

std::string With_user(std::string request, const std::string& user)
{
    const size_t at = request.find("USER");
    return request.replace(at, 4, user);
}

int32_t Setpoint() { return pv::octl_generic_value(NODE_POSITION - 1, PARM_SETPOINT - 1); }
int32_t Store_name_first()
{
    char name[20] = {};
    Db_gets(name, syst_store_name);
    return name[0];
}
}  // namespace

TEST_F(WebWorld, EveryChangeIsCheckedAgainstItsThreshold)
{
    // Users of rows 2, 6 and 7 besides the world's.
    Db_putval(222, syst_auth_codes, 2);
    Db_putval(2, syst_acct_codes, 2, 1);
    Db_putval(666, syst_auth_codes, 6);
    Db_putval(6, syst_acct_codes, 6, 1);
    Db_putval(7777, syst_auth_codes, 7);
    Db_putval(7, syst_acct_codes, 7, 1);
    const std::string row1 = "acct=\"3\" auth=\"12345\"", row2 = "acct=\"2\" auth=\"222\"",
                      row6 = "acct=\"6\" auth=\"666\"", row7 = "acct=\"7\" auth=\"7777\"";
    const CHANGE changes[] = {
        {"write_val", "<cmd action=\"write_val\" USER><val nodetype=\"16\" node=\"5\" tag=\"Setpoint\" set=\"40.0\"/></cmd>",
         row2, row1, Setpoint, 400},
        {"write_unit", "<cmd action=\"write_unit\" USER><store_name>Q</store_name></cmd>", row7, row6,
         Store_name_first, 'Q'},
    };
    for (const CHANGE& c : changes) {
        for (const std::string& user : {std::string(), c.above}) {
            const std::vector<uint8_t> before = Database_snapshot();
            EXPECT_EQ(Send(With_user(c.request, user)), Xml_reply("<resp error=\"15\">Error in User Authorization</resp>"))
                << c.name << " " << user;
            const std::vector<uint8_t> after = Database_snapshot();
            EXPECT_TRUE(after == before) << c.name << " " << user << ": " << Changed_rows(before, after);
        }
        const int32_t entries = Audit_entries();
        EXPECT_NE(Send(With_user(c.request, c.lowest)).find(" error=\"0\""), std::string::npos) << c.name;
        EXPECT_EQ(c.changed(), c.want) << c.name;
        EXPECT_EQ(Audit_entries(), entries + 1) << c.name;
        const std::vector<std::string> rows = Newest_audit_rows();
        ASSERT_FALSE(rows.empty()) << c.name;
        const std::string suffix = " (via Web/XML)";
        EXPECT_EQ(rows[0].substr(rows[0].size() - suffix.size()), suffix) << c.name;
    }
}
