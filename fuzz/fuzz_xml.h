// One fuzz input as an XML request through the web's request cycle, in process: the request
// must release every block it took, leave no handler running and no error set, keep the MMI's
// language and log its user out again; anything else stops the fuzzer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/kvars.h"
#include "kernel/util.h"

inline void Fuzz_xml_request(const uint8_t* data, size_t size)
{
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
}
