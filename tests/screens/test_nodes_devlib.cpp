// A generic case controller whose description comes from the built-in device archive, as the
// evaporator list shows it: the node is given its device slot by a put, as the Session or the
// node screens do, and its case temperature shows in the display units with the device's
// decimals.
#include <gtest/gtest.h>

#include <string>

#include "db/dbput.h"
#include "db/dbdevslot.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "screens/refr/get_evap.h"
#include "tests/screens/getters_test.h"

namespace {

constexpr int32_t NODE = 7, ADDRESS = 21;
constexpr int32_t CIRCUIT_GENERIC = 6;

class DevlibEvaporators : public Getters {
protected:
    static std::string Line(int32_t entry)
    {
        char out[FV_TEXT_SIZE];
        return Format_evaporator_line(out, sizeof out, entry);
    }
};

TEST_F(DevlibEvaporators, TheArchivedCaseControllerIsListedInDisplayUnits)
{
    Rack(1, CIRCUIT_GENERIC);
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 1;
    Node(BDPT_KIND_GN, NODE, ADDRESS, 0);
    pv::raw::rfgn_addr(0, 0, 0) = NODE;
    // Before the node has a device, the circuit has no evaporator to list.
    Init(ENF_Prepare_evaporator_list);
    EXPECT_EQ(evap_num - 1, 0);

    Db_puts("QZ2CC303_010x", octl_generic_device_id, 1);
    Db_puts("qz2cc303.edf", octl_generic_filename, 1);
    ASSERT_EQ(Db_putval(1, octl_generic_file_idx, DB_IDX_POINT, NODE), DB_AOK);
    ASSERT_EQ(device_slot_alarms[0].loaded, 1);
    EXPECT_EQ(pv::octl_generic_value(NODE - 1, device_slot[0].case_temp1 - 1), 380);

    Init(ENF_Prepare_evaporator_list);
    ASSERT_EQ(evap_num - 1, 1);
    Metric(false);
    const std::string fahrenheit = Line(1);
    EXPECT_NE(fahrenheit.find(" 38.0"), std::string::npos) << fahrenheit;
    Metric(true);
    const std::string celsius = Line(1);
    EXPECT_NE(celsius.find("  3.3"), std::string::npos) << celsius;
}

}  // namespace
