// The Carrier unit screens' members, with the selector messages captured where the I/O network
// task takes them: "Init" rows, the status screen's periodic read and the result shown.
#include <string>
#include <vector>

#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "screens/hvac/carrier_screens.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

// UNIT is both the selected unit and the index under which hvcr_addr holds NODE_POS. That position
// in turn is mapped to network address NODE_ADDR, so a send needs both links.
constexpr int32_t UNIT = 2, NODE_POS = 11, NODE_ADDR = 52;
constexpr uint16_t CARRIER_CODE = 879;

class CarrierScreens : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        cur_dim[DK_AH] = UNIT;
        pv::syst_io_network_status() = 255;
        // Capture has to be on before a member runs, because Selectors() reads nothing but the
        // captured messages.
        Plant_capture_node_msgs();
        Plant_set_address(BDPT_KIND_CR, NODE_POS, NODE_ADDR);
        Plant_store(hvcr_addr, NODE_POS, UNIT);
        node_req.busy = NODE_REQ_IDLE;
    }
    // Takes the captured messages and keeps the one-byte payloads sent under CARRIER_CODE. The
    // tests rely on each call returning only what was sent since the last one; otherwise the
    // refresh loop below would record every call after the first.
    static std::vector<uint8_t> Selectors()
    {
        std::vector<uint8_t> s;
        for (const NODE_MSG& m : Plant_take_node_msgs())
            if (m.code == CARRIER_CODE && m.payload.size() == 1)
                s.push_back(m.payload[0]);
        return s;
    }
    static std::string Message() { return msg_line.text; }
};

}  // namespace

TEST_F(CarrierScreens, InitRowsSendTheirSelectorsAndReportWhatWent)
{
    // Row 3 stands for the rows without a selector; its purpose 0 is never compared.
    const struct {
        int row;
        std::vector<uint8_t> sent;
        uint8_t purpose;
    } cases[] = {{1, {1}, NODE_REQ_INIT}, {2, {2}, NODE_REQ_COMMAND}, {3, {}, 0}};
    for (const auto& c : cases) {
        // Emptied for each case, so a success text from the row before cannot be taken for this
        // row's result.
        msg_line.text[0] = 0;
        Focus(0, 0, static_cast<uint16_t>(c.row));
        Send_carrier_msg();
        EXPECT_EQ(Selectors(), c.sent) << c.row;
        if (!c.sent.empty()) {
            EXPECT_EQ(node_req.purpose, c.purpose);
            EXPECT_NE(Message().find("Operation Successful"), std::string::npos) << Message();
        } else {
            EXPECT_EQ(Message(), "") << "other rows send and show nothing";
        }
    }
    // Without a node nothing goes, and the screen says so.
    Plant_store(hvcr_addr, 0, UNIT);
    // Row 1 again, which sent selector 1 above, so the missing node position is the only
    // difference.
    Focus(0, 0, 1);
    Send_carrier_msg();
    EXPECT_TRUE(Selectors().empty());
    EXPECT_NE(Message().find("Operation Failed"), std::string::npos) << Message();
}

TEST_F(CarrierScreens, StatusAskedOnEntryAndEveryFifteenthRefresh)
{
    std::vector<int> asked_at;
    for (int call = 0; call < 32; ++call) {
        refresh_mode = call == 0 ? REFRESH_ENTER : REFRESH_PERIODIC;
        Read_carrier_status();
        // Read on every pass, so that a request is counted at the call that made it.
        const std::vector<uint8_t> s = Selectors();
        if (!s.empty()) {
            EXPECT_EQ(s, std::vector<uint8_t>{9});
            asked_at.push_back(call);
        }
        if (call == 0) {
            EXPECT_NE(Message().find("Carrier"), std::string::npos) << Message();
        }
        if (call == 5) {
            EXPECT_EQ(Message().find("Carrier"), std::string::npos) << "the wait text goes at the 5th: " << Message();
        }
    }
    // Calls run from 0 to 31, which takes in the entry and two full periods of 15; the next
    // request would come at 45.
    EXPECT_EQ(asked_at, (std::vector<int>{0, 15, 30}));
    ASSERT_NE(refresh_hook, nullptr);
}
