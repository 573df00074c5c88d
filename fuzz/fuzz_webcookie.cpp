// Cookie headers come from any client: the session id and the device cookie are read from any
// bytes, the device cookie's signature checked; a cookie the program signed itself is known, and
// the same cookie with any byte of the input in place of one of its own is not (unless unchanged).
#include "host/host_reset.h"
#include "http/loginlimit.h"
#include "http/webdevice.h"
#include "http/websession.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (Reset_all(), true);   // the signing key, made at start
    (void)started;
    const std::string header(reinterpret_cast<const char*>(data), size);
    char id[WEB_SESSION_ID_TEXT];
    Web_session_id_of_cookie(header.c_str(), id);
    if (std::strlen(id) != 0 && std::strlen(id) != WEB_SESSION_ID_TEXT - 1)
        std::abort();
    char value[WEB_DEVICE_VALUE_TEXT];
    Web_device_of_cookie(header.c_str(), value);
    if (std::strlen(value) >= WEB_DEVICE_VALUE_TEXT)
        std::abort();
    Web_device_request_begin(value);
    for (int32_t account = 0; account <= WEB_LOGIN_ACCOUNTS; ++account)
        if (Web_device_known(account) && (account < 1 || account >= WEB_LOGIN_ACCOUNTS))
            std::abort();
    if (Web_device_row() < 0 || Web_device_row() > AUTH_ROWS)
        std::abort();
    Web_device_request_end();

    // A value the program signs is known to its account alone; one byte changed, it is nobody's.
    constexpr int32_t ACCOUNT = 50, ROW = 7;
    char own[WEB_DEVICE_VALUE_TEXT];
    if (!Web_device_value(ACCOUNT, ROW, "0123456789abcdef0123456789abcdef", own, sizeof own))
        return 0;
    Web_device_request_begin(own);
    if (!Web_device_known(ACCOUNT) || Web_device_known(ACCOUNT + 1) || Web_device_row() != ROW)
        std::abort();
    Web_device_request_end();
    if (size >= 2) {
        const size_t at = data[0] % std::strlen(own);
        const char was = own[at];
        own[at] = static_cast<char>(data[1]);
        Web_device_request_begin(own);
        if (own[at] != was && own[at] != '\0' && Web_device_known(ACCOUNT))
            std::abort();
        Web_device_request_end();
    }
    return 0;
}
