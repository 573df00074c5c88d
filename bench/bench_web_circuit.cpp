// The circuit form of the web client through the request cycle without the network:
// read_circuit of an own-I/O circuit of 15 case sensors, each with its four case temperature
// alarm slots configured, an electric defrost of 12 starts a day and temperature control by
// solenoid (target: 200 us or less).
#include "bench/bench_world.h"

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "tests/support/circuit_plant.h"

#include <benchmark/benchmark.h>
#include "bench/bench_xml.h"

#include <cstdio>
#include <string>

namespace {
constexpr int32_t SENSORS = 15, DEFROSTS = 12, SLOTS_PER_SENSOR = 4;
constexpr int32_t DEFROST_ELECTRIC = 4, CONTROL_SOLENOID = 1;

void BM_read_circuit_15_sensors(benchmark::State& state)
{
    std::fclose(stderr);   // the request cycle's trace line would dominate
    bench_world::Fresh_world(0, 1293840000, "bench_web_circuit");
    Xml_keywords_init();
    constexpr int32_t g = 1, c = 1;
    // Rack 1 with its first suction group and one circuit, configured through puts.
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(1, rfct_num_of_circuits, g);
    Db_putval(SENSORS, rfct_num_of_sensors_per_circ, g, c);
    Db_putval(CONTROL_SOLENOID, rfct_temp_cntl_enabl, g, c);
    Db_putval(DEFROST_ELECTRIC, rfct_defr_type, g, c);
    Db_putval(DEFROSTS, rfct_defr_num_per_day, g, c);
    for (int32_t d = 1; d <= DEFROSTS; ++d)
        Db_putval((d * 2 - 1) * 100 + 15, rfct_defr_start_time, g, c, d);
    const int32_t slot_parms[SLOTS_PER_SENSOR] = {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual,
                                                  almr_lo_case_dual};
    int32_t slot = 0;
    for (int32_t t = 1; t <= SENSORS; ++t) {
        if (Db_getval(rfct_case_temp, g, c, t) == 0)
            Plant_point(rfct_case_temp, g, c, t);
        for (int32_t parm : slot_parms) {
            Db_putval(slot, parm, g, c, t);
            Db_putval(2, acfg_enable, slot + 1);
            Db_putfval(40.0 + t, acfg_setpoint, slot + 1);
            Db_putval(30, acfg_time_count, slot + 1);
            ++slot;
        }
    }
    const std::string request =
        "<cmd action=\"read_circuit\" rack_id=\"1\" suction_id=\"1\" circuit_id=\"1\" units=\"SI\" compress=\"0\"/>";
    std::string reply;
    bench_xml::Ask(request, &reply);
    // Never time a refusal: the last sensor's last alarm and the last defrost must be there.
    if (reply.find("<alarm sensor_num=\"15\"><almhi_limit") == std::string::npos ||
        reply.find("almlo_dur_dual") == std::string::npos || reply.find("<defrost num=\"12\">") == std::string::npos) {
        state.SkipWithError("the request was refused or incomplete");
        return;
    }
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
    bench_xml::Time_request(state, request);
}
BENCHMARK(BM_read_circuit_15_sensors)->Unit(benchmark::kMicrosecond);
}  // namespace
