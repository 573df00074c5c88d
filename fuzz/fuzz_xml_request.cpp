// The whole web request cycle on any "xml" variable: parse, request context, dispatch, reply
// (compressed or not); every block is given back and no request is left marked as running.  The
// page engine and the real page catalogue are installed and the plant has racks, suction groups
// and a generic rack, so read_table and read_list reach every page with any combo, index, group,
// page and handle.  At the start every registered put callback is driven once through write_list
// with hostile rows, and delete_files with hostile paths (nothing outside the web folder may go).
#include "db/startup/dbbind.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/pv.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/util.h"
#include "web/engine/page.h"

#include <cstdlib>
#include <string>

extern "C" void Web_page_engine_install();
extern "C" void Web_catalogue_install();
bool Xml_kr_alloc_buffers();

namespace {
void Run(const std::string& xml)
{
    const uint8_t lang = mmi_lang;
    const int32_t before = memalloctimes;
    WEB_CONN conn{};
    conn.xml = xml.data();
    conn.xml_len = xml.size();
    get_xml_data(&conn);
    Web_conn_release(&conn);
    if (memalloctimes != before || in_xml_request != 0 || resp_error != 0 || mmi_lang != lang)
        std::abort();
}

// Every put callback of the catalogue with rows it must refuse or bound: indexes past every
// list, the extreme values, a text that fills its field.
void Sweep_puts()
{
    const char* rows[] = {
        "over=\"65535\" bnum=\"65535\" ival=\"-2147483648\" fval=\"1e300\" token=\"6\" type=\"256\"",
        "over=\"0\" bnum=\"0\" ival=\"2147483647\" token=\"7\" type=\"512\" fval=\"-3276.9\"",
        "over=\"601\" bnum=\"301\" ival=\"5\" token=\"0\" type=\"0\" value=\"../../x\"",
        "over=\"1\" bnum=\"1\" ival=\"1\" token=\"4\" type=\"256\" arg1=\"121\" combo=\"11\" nodetype=\"255\""};
    for (int32_t h = 1; web_catalogue && h <= web_catalogue->put_count; ++h)
        for (const char* row : rows)
            Run("<cmd action=\"write_list\" acct=\"50\" auth=\"93516\" enterfunc=\"" + std::to_string(h) +
                "\" pnum=\"7703\" " + row + "/>");
    const char* files[] = {"filename=\"../../etc/passwd\" directory=\"/User/html\"",
                           "filename=\"x\" directory=\"/\"",
                           "filename=\"site.viz\" directory=\"/User/html/..\"",
                           "filename=\"..\" directory=\"\\\\User\\\\html\"",
                           "filename=\"a/b\" directory=\"/User/html\""};
    for (const char* f : files)
        Run("<cmd action=\"delete_files\" acct=\"50\" auth=\"93516\" type=\"edf\"><file " + std::string(f) +
            "/></cmd>");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Kernel_vars_reset();
        Kernel_reset();
        for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
            Db_set_row_default(row, DB_RESET_PLAIN);
        Db_bind_kernel_vars();
        ok_to_access_db = 1;
        Xml_keywords_init();
        Web_page_engine_install();
        Web_catalogue_install();
        Xml_kr_alloc_buffers();   // the work areas stay for the life of the program
        // Three racks of two suction groups; the third rack has a generic pack controller.
        Db_putval(3, refr_num_of_racks);
        for (int32_t rack = 1; rack <= 3; ++rack)
            Db_putval(2, refr_num_of_sctn_grps_per_rack, rack);
        Db_putval_of<refr_type_of_rack>(REFR_TYPE_OF_RACK_GENERIC, 3);
        started = true;
        Sweep_puts();
    }
    const uint8_t lang = mmi_lang;
    const int32_t before = memalloctimes;
    WEB_CONN conn{};
    conn.xml = reinterpret_cast<const char*>(data);
    conn.xml_len = size;
    get_xml_data(&conn);
    Web_conn_release(&conn);
    if (memalloctimes != before || in_xml_request != 0 || resp_error != 0 || mmi_lang != lang)
        std::abort();
    return 0;
}
