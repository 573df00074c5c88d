// The whole web request cycle on any "xml" variable: parse, request context, dispatch, reply
// (compressed or not); every block is given back and no request is left marked as running.
#include "db/dbbind.h"
#include "db/dbreset.h"
#include "db/parmdef.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/util.h"

#include <cstdlib>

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
        started = true;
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
