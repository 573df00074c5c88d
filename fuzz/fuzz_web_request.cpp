// The request cycle with the request handlers installed, in a world of users, a generic field
// node with a loaded device description and its value: any "xml" variable is parsed, dispatched
// and answered; every block is given back, no request is left running, and the MMI language and
// the web user end as they began.
#include "db/authcode.h"
#include "db/dbbind.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/util.h"
#include "nodes/devslot.h"

#include <cstdlib>

extern "C" void Web_request_handlers_install();

namespace {
constexpr int32_t NODE_ADDRESS = 5, NODE_POSITION = 3, SLOT = 1;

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
    Db_putval(1, dbsy_node_status, BDPT_KIND_GN + 1, NODE_ADDRESS);
    Db_putval(SLOT, octl_generic_file_idx, DB_IDX_POINT, NODE_POSITION);
    DEVICE_SLOT* s = Dev_slot_define(SLOT, "CASE_010x", 0x0020, 0);
    Dev_parm_define(SLOT, 1, 'F', 1, DEV_UNIT_DEGF, 0, "Case Temp");
    Dev_parm_define(SLOT, 2, 'B', 0, 0, 0, "Fans");
    static const int32_t values[] = {0, 1, 2};
    static const char* const texts[] = {"Off", "Auto", "Manual"};
    Dev_drop_define(SLOT, 1, 3, values, texts);
    Dev_parm_define(SLOT, 3, 'I', 0, 0, 1, "Mode");
    for (int32_t p = 0; p < 3; ++p) {
        s->parm[p].min = -400;
        s->parm[p].max = 2500;
        s->parm[p].pnum = 1;
        s->parm[p].remote = static_cast<uint16_t>(101 + p);
    }
    Dev_xml_name_define(SLOT, 1, "CaseTemp", "Case Temperature");
    Dev_xml_name_define(SLOT, 2, "Fans", "Fans");
    Dev_xml_name_define(SLOT, 3, "Mode", "Mode");
    Dev_parm_keys_build(SLOT);
    pv::set::octl_generic_value(NODE_POSITION - 1, 0, 385);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Build_world();
        started = true;
    }
    const uint8_t lang = mmi_lang;
    const int32_t before = memalloctimes;
    WEB_CONN conn{};
    conn.xml = reinterpret_cast<const char*>(data);
    conn.xml_len = size;
    get_xml_data(&conn);
    Web_conn_release(&conn);
    if (memalloctimes != before || in_xml_request != 0 || resp_error != 0 || mmi_lang != lang ||
        web_user_index != XML_NO_USER)
        std::abort();
    return 0;
}
