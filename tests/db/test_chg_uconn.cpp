// The connection table's change action: the count of connected units, the unit addresses of the
// exchange, the values cleared with a freed slot, and a front end whose own slot is freed.
#include "db/changes/chg_uconn.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/support/db_fixture.h"

namespace {
int exits = 0;
int Count_exit()
{
    ++exits;
    return 0;
}

class ChgUconn : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Chg_uconn_set_exit(Count_exit);
        exits = 0;
    }
};
}  // namespace

TEST_F(ChgUconn, EveryWriteRecountsTheUnits)
{
    EXPECT_EQ(pv::syst_num_of_connected_units(), 1);
    EXPECT_EQ(Db_putval(20, syst_uconn_info, 2), DB_AOK);
    EXPECT_EQ(Db_putval(41, syst_uconn_info, 3), DB_AOK);
    EXPECT_EQ(pv::syst_num_of_connected_units(), 3);
    pv::syst_uconn_vals(2, 0) = 5;
    pv::syst_connect_origin(2) = 4;
    pv::syst_software_time(2) = 77;
    EXPECT_EQ(Db_putval(255, syst_uconn_info, 3), DB_AOK);
    EXPECT_EQ(pv::syst_num_of_connected_units(), 2);
    EXPECT_EQ(pv::syst_uconn_vals(2, 0), 0);
    EXPECT_EQ(pv::syst_connect_origin(2), 0);
    EXPECT_EQ(pv::syst_software_time(2), 0);
    // The same value again still recounts (here after a direct write behind the database's back).
    pv::syst_uconn_info(1) = 255;
    EXPECT_EQ(Db_putval(255, syst_uconn_info, 3), DB_AOK);
    EXPECT_EQ(pv::syst_num_of_connected_units(), 1);
    EXPECT_EQ(exits, 0);
}

TEST_F(ChgUconn, TheSlotOfThisExchangeSetsItsAddresses)
{
    this_uconn = 1;
    EXPECT_EQ(Db_putval(4, syst_uconn_info, 1), DB_AOK);
    EXPECT_EQ(this_81_addr, 4);
    EXPECT_EQ(this_unit_addr, 4);
    unit_type = 46;
    this_uconn = 3;
    EXPECT_EQ(Db_putval(3 * 20 + 2, syst_uconn_info, 3), DB_AOK);   // unit 102 on the modem
    EXPECT_EQ(this_unit_addr, 102);
    EXPECT_EQ(this_81_connport, 3);
    EXPECT_EQ(Db_putval(80, syst_uconn_info, 3), DB_AOK);           // unit 100 on the local port
    EXPECT_EQ(this_81_connport, 0);
    // A front end whose own slot is freed ends; another slot freed does not end it.
    EXPECT_EQ(Db_putval(255, syst_uconn_info, 2), DB_AOK);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(Db_putval(255, syst_uconn_info, 3), DB_AOK);
    EXPECT_EQ(exits, 1);
}
