// The request cycle with the request handlers installed, in a world of users, a generic field
// node with a loaded device description and its value, a full alarm log of mixed states and a few
// sensor inputs, logged points of a sensor and of the node's parameter, a case controller of two
// sections serving a circuit, two energy meters, a lighting zone with a relay and a monitoring
// input, and a scratch web folder for the files the requests write: any "xml" variable is parsed,
// dispatched
// and answered; every block is given back, no request is left running, and the MMI language and
// the web user end as they began.
#include "db/authcode.h"
#include "db/startup/dbbind.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/pv.h"
#include "flash/histfiles.h"
#include "host/host_paths.h"
#include "http/hq.h"
#include "fuzz/fuzz_xml.h"
#include "http/webconn.h"
#include "http/webstart.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/util.h"
#include "nodes/devslot.h"
#include "tests/support/alarm_log_fill.h"
#include "tests/support/web_device.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" void Web_request_handlers_install();

namespace {
constexpr int32_t NODE_ADDRESS = 5, NODE_POSITION = 3, SLOT = 1;
constexpr int32_t CC_ADDRESS = 6, CC_POSITION = 4, CC_SLOT = 2;

// A generic node at an address and position, online, naming its device slot.
void Node(int32_t address, int32_t position)
{
    const POINT_KIND_REC& gn = POINT_KIND_DEF[BDPT_KIND_GN];
    Db_putval(BDPT_NOT_CONFIGURED, gn.addr_pnum, DB_IDX_POINT, position);
    Db_putval(address, gn.addr_pnum, DB_IDX_POINT, position);
    static_cast<uint8_t*>(parm_def[Db_parm_index(gn.index_pnum)].storage)[address - 1] = static_cast<uint8_t>(position);
    Db_putval(1, dbsy_node_status, Bdpt_kind_number(BDPT_KIND_GN) + 1, address);
}

// The case controller of two sections (temperatures, statuses and the six services), its node
// serving circuit 1 of suction group 1; meters 1 (the first node, generic) and 2 (an energy-meter
// node); lighting zone 1 with relay output 2; on/off input 1 the circuit's defrost input.
void Build_devices(const std::string& dir)
{
    static const char CC_EDF[] = "Fuzz case controller.\n<EDF_FILE_VERSION> 2.1\n<EDF_FILE_LAYOUT_TYPE> 1\n"
                                 "<BASE_DESCRIPTION_START>\n<BASICINFO_SECTION_START>\n<MODEL> CC2\n<NAME> CC2\n"
                                 "<CATEGORY> 1\n<SUBCATEGORY> 1\n<SECTIONS> 2\n<VERSION> 010x\n"
                                 "<FOREIGN_LANGUAGES> 0,\n<BASICINFO_SECTION_END>\n"
                                 "<GROUPTEXT_SECTION_START>\n0,\n<GROUPTEXT_SECTION_END>\n"
                                 "<XMLNAME_SECTION_START>\n0,\n<XMLNAME_SECTION_END>\n"
                                 "<PARAMETER_SECTION_START>\n5,\n"
                                 "1, 3, 0, 0, 0, 1, 101, S, F, 35.0, -40.0, 250.0, 0, 1, W, Temp 1,\n"
                                 "2, 3, 0, 0, 0, 1, 102, S, F, 35.0, -40.0, 250.0, 0, 1, W, Temp 2,\n"
                                 "3, 0, 0, 0, 0, 1, 103, S, I, 0, 0, 9, 0, 0, R, Status 1,\n"
                                 "4, 0, 0, 0, 0, 1, 104, S, I, 0, 0, 9, 0, 0, R, Status 2,\n"
                                 "5, 0, 0, 0, 0, 1, 105, S, B, 0, 0, 1, 0, 0, W, Service,\n<PARAMETER_SECTION_END>\n"
                                 "<ALARM_SECTION_START>\n0,\n<ALARM_SECTION_END>\n"
                                 "<DYN_LIST_START>\n0,\n<DYN_LIST_END>\n<DEVICE_SPECIFIC_START>\n"
                                 "<0000_MAIN_SWITCH> 5\n<0105_EVAP_CASE_TEMP1> 1\n<0106_EVAP_CASE_TEMP2> 2\n"
                                 "<0109_EVAP_CASE_STATUS1> 3\n<0110_EVAP_CASE_STATUS2> 4\n<0137_EVAP_CASE_DEFROST> 5\n"
                                 "<0121_EVAP_DEFROST_OFF> 5\n<0140_EVAP_CASE_LIGHT> 5\n<0165_EVAP_CLEAN_CTRL> 5\n"
                                 "<0138_EVAP_CASE_NIGHTSB> 5\n<0139_EVAP_CASE_INJECT_ON> 5\n"
                                 "<DEVICE_SPECIFIC_END>\n<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";
    if (Web_device_load(CC_SLOT, dir, "cc2.edf", "CC2_010x", 1, 1, CC_EDF) != DEV_LOAD_OK)
        std::abort();
    Node(CC_ADDRESS, CC_POSITION);
    Db_putval(CC_SLOT, octl_generic_file_idx, DB_IDX_POINT, CC_POSITION);
    pv::set::boot_octl_pnum(CC_POSITION - 1, rfgn_addr);
    pv::set::boot_octl_dim1(CC_POSITION - 1, 1);
    pv::set::boot_octl_dim2(CC_POSITION - 1, 1);
    pv::raw::rfct_type(0, 0) = RFCT_TYPE_GENERIC;
    pv::raw::rfgn_addr(0, 0, 0) = CC_ADDRESS;
    pv::emon_num_of_meters() = 2;
    pv::emon_is_an_emon(0) = EMON_IS_AN_EMON_GENERIC;
    pv::emgn_addr(0) = NODE_POSITION;
    pv::emon_addr(1) = 1;
    pv::lite_num_of_zones() = 1;
    pv::lite_num_of_relays(0) = 1;
    pv::set::lite_zone_relays(0, 0, 2);
    // Digital points share their numbers between inputs and relays: input 1, relay 2.
    constexpr int32_t BOARD_POINT_1 = 301;
    for (const BDPT_KIND k : {BDPT_KIND_OI, BDPT_KIND_RO}) {
        const int32_t point = k == BDPT_KIND_OI ? 1 : 2;
        Db_putval(BDPT_NOT_CONFIGURED, POINT_KIND_DEF[k].addr_pnum, DB_IDX_POINT, point);
        Db_putval(BOARD_POINT_1, POINT_KIND_DEF[k].addr_pnum, DB_IDX_POINT, point);
    }
    pv::set::boot_digi_pnum(0, rfct_mon_defr_oi);
    pv::set::boot_digi_dim1(0, 1);
    pv::set::boot_digi_dim2(0, 1);
}

void Build_world()
{
    Kernel_vars_reset();
    Kernel_reset();
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
        Db_set_row_default(row, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    ok_to_access_db = 1;
    Xml_keywords_init();
    Web_request_handlers_install();
    Db_putval(12345, syst_auth_codes, 1);
    Db_putval(3, syst_acct_codes, 1, 3);
    Db_putval(777, syst_auth_codes, 5);
    Db_putval(9, syst_acct_codes, 5, 1);
    // A generic node at address 5 and its device.
    const POINT_KIND_REC& gn = POINT_KIND_DEF[BDPT_KIND_GN];
    Db_putval(BDPT_NOT_CONFIGURED, gn.addr_pnum, DB_IDX_POINT, NODE_POSITION);
    Db_putval(NODE_ADDRESS, gn.addr_pnum, DB_IDX_POINT, NODE_POSITION);
    static_cast<uint8_t*>(parm_def[Db_parm_index(gn.index_pnum)].storage)[NODE_ADDRESS - 1] = NODE_POSITION;
    Db_putval(1, dbsy_node_status, Bdpt_kind_number(BDPT_KIND_GN) + 1, NODE_ADDRESS);
    // The node's device, loaded from its description; the node names the slot afterwards.
    static const char EDF[] = "Fuzz device.\n<EDF_FILE_VERSION> 2.1\n<EDF_FILE_LAYOUT_TYPE> 1\n"
                              "<BASE_DESCRIPTION_START>\n<BASICINFO_SECTION_START>\n<MODEL> CASE\n<NAME> CASE\n"
                              "<CATEGORY> 32\n<SUBCATEGORY> 0\n<SECTIONS> 0\n<VERSION> 010x\n"
                              "<FOREIGN_LANGUAGES> 0,\n<BASICINFO_SECTION_END>\n"
                              "<GROUPTEXT_SECTION_START>\n0,\n<GROUPTEXT_SECTION_END>\n"
                              "<XMLNAME_SECTION_START>\n3,\nCaseTemp, 1, Case Temperature,\nFans, 2, Fans,\n"
                              "Mode, 3, Mode,\n<XMLNAME_SECTION_END>\n"
                              "<PARAMETER_SECTION_START>\n3,\n"
                              "1, 3, 0, 0, 0, 1, 101, S, F, 35.0, -40.0, 250.0, 0, 1, W, Case Temp,\n"
                              "2, 0, 0, 0, 0, 1, 102, S, B, 0, 0, 1, 0, 0, W, Fans,\n"
                              "3, 0, 0, 1, 0, 1, 103, S, I, 0, 0, 2, 0, 0, W, Mode,\n<PARAMETER_SECTION_END>\n"
                              "<ALARM_SECTION_START>\n0,\n<ALARM_SECTION_END>\n"
                              "<DYN_LIST_START>\n1,\n1, 0, Modes, 3, Off, 0, Auto, 1, Manual, 2,\n<DYN_LIST_END>\n"
                              "<DEVICE_SPECIFIC_START>\n<DEVICE_SPECIFIC_END>\n<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";
    char dir[] = "/tmp/qz_fuzz_web_XXXXXX";
    if (!mkdtemp(dir) || Web_device_load(SLOT, std::string(dir) + "/", "case.edf", "CASE_010x", 0x0020, 0, EDF) != DEV_LOAD_OK)
        std::abort();
    Db_putval(SLOT, octl_generic_file_idx, DB_IDX_POINT, NODE_POSITION);
    pv::set::octl_generic_value(NODE_POSITION - 1, 0, 385);
    Build_devices(std::string(dir) + "/");
    // Sensor inputs 1-5 on board points of node 1, online, and the full log that names them.
    constexpr int32_t SENSORS = 5, BOARD_ADDRESS = 200, BOARD_POINT_STEP = 100, LOG_CURSOR = 40;
    const POINT_KIND_REC& si = POINT_KIND_DEF[BDPT_KIND_SI];
    for (int32_t p = 1; p <= SENSORS; ++p) {
        Db_putval(BDPT_NOT_CONFIGURED, si.addr_pnum, DB_IDX_POINT, p);
        Db_putval(BOARD_ADDRESS + p * BOARD_POINT_STEP + 1, si.addr_pnum, DB_IDX_POINT, p);
        Db_putval(1, anlg_value_type, DB_IDX_POINT, p);
    }
    Db_putval(1, dbsy_node_status, Bdpt_kind_number(BDPT_KIND_SI) + 1, 1);
    Alarm_log_fill_mixed(LOG_CURSOR, 1293840000);
    // The history (its storage and every written web file in the scratch folder) and its query
    // engine: LDP 1 the first sensor, LDP 2 the node's case temperature, both every 60 s.
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir);
    std::snprintf(web_root_dir, sizeof web_root_dir, "%s", dir);
    std::filesystem::create_directories(std::string(dir) + "/html");
    Hist_files_init();
    Hq_init();
    constexpr uint8_t RATE_60 = 3, TENTHS = 2, F2DEGF = 18;
    // The two logged points: the kind, the parameter and its first and third index.
    struct LDP_SEED {
        BDPT_KIND kind;
        int32_t pnum, arg0, arg2;
    };
    constexpr LDP_SEED ldps[2] = {{BDPT_KIND_SI, anlg_current_value, 1, 0},
                                  {BDPT_KIND_GN, octl_generic_value, NODE_POSITION, 1}};
    for (int32_t i = 0; i < 2; ++i) {
        pv::set::hist_ldp_create_time(i, 1000 + i);
        pv::set::hist_ldp_samp_rate(i, RATE_60);
        pv::set::hist_ldp_node_type(i, ldps[i].kind);
        pv::set::hist_ldp_data_type(i, TENTHS);
        pv::set::hist_ldp_param_type(i, F2DEGF);
        pv::set::hist_ldp_param_num(i, static_cast<uint16_t>(ldps[i].pnum));
        pv::set::hist_ldp_param_args(i, 0, static_cast<uint8_t>(ldps[i].arg0));
        pv::set::hist_ldp_param_args(i, 2, static_cast<uint8_t>(ldps[i].arg2));
    }
    pv::hist_num_of_ldps() = 2;
    // Two HVAC units (an air handler with every stage kind and set-back schedules, a generic
    // one), two lighting zones with schedules and relays, two schedules and two holidays.
    Db_putval(2, hvac_num_of_ahu);
    for (int32_t u = 1; u <= 2; ++u)
        Db_putval(1, hvac_ahu_exists, u);
    Db_putval_of<hvac_cntl_mthd>(HVAC_CNTL_MTHD_GENERIC, 2);
    Db_putval(6, hvcl_num_of_cool_stages, 1);
    Db_putval(5, hvht_num_of_aux_heat_stages, 1);
    Db_putval(4, hvht_num_of_htrm_stages, 1);
    Db_putval(1, hvcl_nsetbk_enable, 1);
    Db_putval(8, hvcl_nsetbk_num_of_scheds, 1);
    Db_putval(1, hvdh_type, 1);
    Db_putval(2, lite_num_of_zones);
    Db_putval(8, lite_num_of_scheds, 1);
    Db_putval(6, lite_num_of_relays, 1);
    Db_putval(2, gsp_count);
    Db_putval(4, gsp_usage, 2);
    Db_putval(1, syst_hol_config, 1);
    Db_putval(1, syst_hol_config, 3);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Build_world();
        started = true;
    }
    Fuzz_xml_request(data, size);
    return 0;
}
