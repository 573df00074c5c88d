// A meter's kWh as each place shows it: a pulse meter counted by the controller, a kW-input meter
// integrated over time and a generic meter node read from the node all give true kWh in the
// node's stored reading, the LCD's meter list, the history of the reading and the web's meter
// reply.
#include <gtest/gtest.h>

#include <string>

#include "control/energy/emon_meter.h"
#include "db/changes/chg_refr_util.h"
#include "db/pointkind.h"
#include "flash/histcfg.h"
#include "flash/histtask.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "Mmi/phrases.h"
#include "web/engine/page_requests.h"
#include "tests/screens/getters_test.h"
#include "tests/support/web_test.h"

namespace {

constexpr int32_t METER = 1;
constexpr int32_t EM_NODE = 12, EM_ADDRESS = 30;       // the counted meter's node
constexpr int32_t GN_POSITION = 14, GN_ADDRESS = 24;   // the generic meter's node
constexpr int32_t SLOT_MS = 15000;                     // the meter pass's slot
constexpr int32_t HIST_RATE = 1;

class MeterKwh : public Getters {
protected:
    void SetUp() override
    {
        Getters::SetUp();
        Xml_keywords_init();
        Xml_request_reset();
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Db_putval(METER, emon_num_of_meters);
    }
    // A meter the controller counts, at its node, with a window of one slot's samples.
    static void Counted(EMON_IS_AN_EMON type)
    {
        Plant_node(BDPT_KIND_EM, EM_NODE, EM_ADDRESS, 0, 0);
        Db_putval_of<emon_is_an_emon>(type, METER);
        Chg_store_direct(emon_addr, EM_NODE, METER);
        Db_putval(15, emon_sample_window_time, METER);
        Db_putval(EMON_NO_READING, emon_last_sample, METER);
    }
    // The LCD's meter list line of the meter.
    std::string Lcd_line()
    {
        Page(1, 15);
        Field(0, 0, METER);
        return Text(GEF_Get_EMON_name_and_status);
    }
    // The "kwh" element of the web's meter list.
    static std::string Web_kwh()
    {
        const std::string body = Request_xml("<cmd action=\"read_meters\" compress=\"0\"/>");
        const size_t at = body.find("<kwh>");
        return at == std::string::npos ? body : body.substr(at + 5, body.find("</kwh>") - at - 5);
    }
    // The history's sample of the node's kWh reading, as the history shows it.
    static double Hist_kwh()
    {
        if (Hist_ldp_create(octl_emon_acc_kwh, Bdpt_kind_number(BDPT_KIND_EM), HIST_RATE, EM_NODE, 0, 0, 1, 0) != 1)
            return -1.0;
        int32_t raw = 0, deadband = 0;
        uint8_t type = 0;
        Hist_read_value(&raw, &type, &deadband, 0);
        return Hist_value_float(raw, 1);
    }
};

enum METER_KIND { PULSE, KW_INPUT, GENERIC };

class MeterKinds : public MeterKwh, public testing::WithParamInterface<METER_KIND> {};

// 1.5 kWh: 5 pulses of 300 Wh, 60 kW for six 15-s slots (250 Wh each), or a generic node's
// reading of 1.5 kWh (the node keeps tenths).
TEST_P(MeterKinds, OneAndAHalfKwhReadsOneAndAHalfEverywhere)
{
    switch (GetParam()) {
    case PULSE: {
        Counted(EMON_IS_AN_EMON_PULSE);
        Db_putval(300, emon_watt_hours_per_pulse, METER);
        const int32_t input = Plant_point(emon_pulse_input, METER);
        ASSERT_NE(input, 0);
        Plant_store(anlg_count, 1000, input);
        Emon_meter_pass();   // the first reading counts nothing
        Plant_store(anlg_count, 1005, input);
        Advance(SLOT_MS);
        Emon_meter_pass();
        break;
    }
    case KW_INPUT: {
        Counted(EMON_IS_AN_EMON_ECI_KW);
        const int32_t input = Plant_point(emon_eci_kw_input, METER);
        ASSERT_NE(input, 0);
        Plant_set_anlg(input, 60.0f);
        for (int32_t slot = 0; slot < 6; ++slot) {
            Emon_meter_pass();
            Advance(SLOT_MS);
        }
        break;
    }
    case GENERIC:
        Plant_node(BDPT_KIND_GN, GN_POSITION, GN_ADDRESS, 0, 0);
        Db_putval_of<emon_is_an_emon>(EMON_IS_AN_EMON_GENERIC, METER);
        pv::emgn_addr(METER - 1) = GN_POSITION;
        pv::set::octl_generic_value(GN_POSITION - 1, 0, 15);
        break;
    }
    if (GetParam() != GENERIC) {
        EXPECT_EQ(pv::emon_total_consumption(METER - 1, 0), 1);
        EXPECT_EQ(pv::emon_total_consumption(METER - 1, 1), 500);
        EXPECT_FLOAT_EQ(Db_getfval(octl_emon_acc_kwh, DB_IDX_POINT, EM_NODE), 1.5f);
        EXPECT_NEAR(Hist_kwh(), 1.5, 1e-6);
    }
    const std::string line = Lcd_line();
    EXPECT_NE(line.find(" 1.5 " + std::string(Phrase_text(FPH_kwh))), std::string::npos) << line;
    EXPECT_EQ(Web_kwh(), "1.50");
}

std::string Kind_name(const testing::TestParamInfo<METER_KIND>& info)
{
    static const char* const NAMES[] = {"Pulse", "KwInput", "Generic"};
    return NAMES[info.param];
}

INSTANTIATE_TEST_SUITE_P(Meters, MeterKinds, testing::Values(PULSE, KW_INPUT, GENERIC), Kind_name);

}  // namespace
