/*
 * Signs, checks and issues the cookie that marks a browser as known to an account.
 * Web_device_request_begin parses the incoming value, recomputes its signature and fills the
 * request variables only on a match; Web_device_known and Web_device_row read them.
 * Web_device_issue overwrites the same variables with a fresh id, and Web_device_set_cookie
 * formats them for the reply, so it has to run before Web_device_request_end clears them. These
 * variables have no lock, and nothing can be signed until a reset has made the key.
 */
#include "http/webdevice.h"

#include "db/authcode.h"
#include "host/host_clock.h"
#include "host/host_reset.h"
#include "http/loginlimit.h"
#include "http/websession.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstdio>
#include <cstring>
#include <sys/random.h>

namespace {
const char HEX_DIGITS[] = "0123456789abcdef";
constexpr int HEX_BITS = 4;
constexpr unsigned HEX_MASK = 0xF;
constexpr int DECIMAL = 10;
constexpr size_t ACCOUNT_DIGITS_MAX = 3;

unsigned char key[WEB_DEVICE_KEY_BYTES];
// True only when the whole key was drawn and the context accepted it; Signature and
// Web_device_issue refuse otherwise.
bool key_made = false;
// The HMAC context keyed once with the key: each signature starts it again from its keyed state
// (a copy of two hash states) instead of hashing the key afresh.  Made at the first reset, kept
// for the program's life, keyed again at each reset.
EVP_MAC_CTX* keyed = nullptr;
char digest_name[] = "SHA256";

// The kept context keyed with `key`: false when OpenSSL cannot give one.
bool Key_context()
{
    if (!keyed) {
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        if (!mac)
            return false;
        keyed = EVP_MAC_CTX_new(mac);
        EVP_MAC_free(mac);   // the context holds its own reference
        if (!keyed)
            return false;
    }
    // The length 0 lets OpenSSL measure the digest name itself.
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0),
                                 OSSL_PARAM_construct_end()};
    return EVP_MAC_init(keyed, key, sizeof key, params) == 1;
}

// The new cookies each row's log-ins took (place 0 unused).
WEB_LOGIN_ALLOWANCE mints[AUTH_ROWS + 1];

// The request being handled: its known device (account 0: none) and its row, and whether its
// reply sets a new cookie.
int32_t request_account = 0;
int32_t request_row = 0;
char request_id[WEB_DEVICE_ID_TEXT];
bool request_set = false;

// Upper-case digits are refused, since Hex_of writes lower case only.
bool Is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Writes the high half of each byte first, so 0x3c becomes "3c"; out needs 2 * count + 1 bytes.
void Hex_of(const unsigned char* bytes, size_t count, char* out)
{
    for (size_t k = 0; k < count; ++k) {
        out[2 * k] = HEX_DIGITS[(bytes[k] >> HEX_BITS) & HEX_MASK];
        out[2 * k + 1] = HEX_DIGITS[bytes[k] & HEX_MASK];
    }
    out[2 * count] = '\0';
}

// The signature of the account, row and id as text: "<account>-<row>-<id>" signed with the key.
bool Signature(int32_t account, int32_t row, const char* id, char* out_hex)
{
    if (!key_made)
        return false;
    // Room for 3 account digits, a dash, the row digit, a dash and the 33 bytes of an id with its
    // end: 39 in all.
    char signed_text[ACCOUNT_DIGITS_MAX + 1 + 1 + 1 + WEB_DEVICE_ID_TEXT];
    const int n = std::snprintf(signed_text, sizeof signed_text, "%d-%d-%s", static_cast<int>(account),
                                static_cast<int>(row), id);
    if (n < 0 || static_cast<size_t>(n) >= sizeof signed_text)
        return false;
    unsigned char mac[EVP_MAX_MD_SIZE];
    size_t mac_len = 0;
    // Without a key the context starts again from its keyed state.
    if (EVP_MAC_init(keyed, nullptr, 0, nullptr) != 1 ||
        EVP_MAC_update(keyed, reinterpret_cast<const unsigned char*>(signed_text), static_cast<size_t>(n)) != 1 ||
        EVP_MAC_final(keyed, mac, &mac_len, sizeof mac) != 1 || mac_len != WEB_DEVICE_MAC_BYTES)
        return false;
    Hex_of(mac, WEB_DEVICE_MAC_BYTES, out_hex);
    return true;
}

void Web_device_reset()
{
    // The context is keyed only after a full key was read. A new key makes the cookies signed
    // under the previous one fail their check.
    key_made = getrandom(key, sizeof key, 0) == static_cast<ssize_t>(sizeof key) && Key_context();
    std::memset(mints, 0, sizeof mints);
    request_account = 0;
    request_row = 0;
    request_id[0] = '\0';
    request_set = false;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/webdevice", Web_device_reset};
}  // namespace

void Web_device_of_cookie(const char* cookie_header, char* value)
{
    value[0] = '\0';
    const char* found = nullptr;
    size_t len = 0;
    for (const char* p = cookie_header; Web_cookie_next(&p, WEB_DEVICE_COOKIE, &found, &len);) {
        // An overlong value is passed over and the next cookie of the same name is tried. The
        // longest that fits has 103 characters, leaving one byte for the end.
        if (len < WEB_DEVICE_VALUE_TEXT) {
            std::memcpy(value, found, len);
            value[len] = '\0';
            return;
        }
    }
}

void Web_device_request_begin(const char* value)
{
    // Clearing first means that each early return below leaves the request without a known device.
    Web_device_request_end();
    if (!value || !value[0])
        return;
    // "<account>-<row>-<id>-<signature>": a decimal account of 1 to 3 digits, a row digit, 32 and
    // 64 hex digits.
    const char* dash = std::strchr(value, '-');
    // At most 3 digits keeps the account below 1000, so the sum below cannot overflow.
    if (!dash || dash == value || static_cast<size_t>(dash - value) > ACCOUNT_DIGITS_MAX)
        return;
    int32_t account = 0;
    for (const char* c = value; c < dash; ++c) {
        if (*c < '0' || *c > '9')
            return;
        account = account * DECIMAL + (*c - '0');
    }
    // If the text ends at the dash, the terminator gives a negative row and the test returns
    // before dash[2] is read.
    const int32_t row = dash[1] - '0';
    if (row < 1 || row > AUTH_ROWS || dash[2] != '-')
        return;
    const char* id = dash + 3;
    const char* mac = id + WEB_DEVICE_ID_TEXT;
    // The exact length, 33 + 64 = 97, is tested before the dash at id[32] is read, and mac is read
    // only after that.
    if (account < 1 || account >= WEB_LOGIN_ACCOUNTS || std::strlen(id) != WEB_DEVICE_ID_TEXT + 2 * WEB_DEVICE_MAC_BYTES ||
        id[WEB_DEVICE_ID_TEXT - 1] != '-')
        return;
    for (size_t k = 0; k < WEB_DEVICE_ID_TEXT - 1; ++k)
        if (!Is_hex_digit(id[k]))
            return;
    char id_text[WEB_DEVICE_ID_TEXT];
    std::memcpy(id_text, id, WEB_DEVICE_ID_TEXT - 1);
    id_text[WEB_DEVICE_ID_TEXT - 1] = '\0';
    char expected[2 * WEB_DEVICE_MAC_BYTES + 1];
    // CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not
    // tell how much of a signature matched.
    if (!Signature(account, row, id_text, expected) || CRYPTO_memcmp(expected, mac, 2 * WEB_DEVICE_MAC_BYTES) != 0)
        return;
    request_account = account;
    request_row = row;
    std::memcpy(request_id, id_text, sizeof request_id);
}

void Web_device_request_end()
{
    request_account = 0;
    request_row = 0;
    request_id[0] = '\0';
    request_set = false;
}

const char* Web_device_known(int32_t account)
{
    // The test against 0 keeps a request without a device from matching account 0.
    return request_account != 0 && request_account == account ? request_id : nullptr;
}

int32_t Web_device_row() { return request_account != 0 ? request_row : 0; }

bool Web_device_issue(int32_t account, int32_t row)
{
    // A browser known at this very row keeps its cookie and spends nothing; the same account at
    // another row gets a new one.
    if (Web_device_known(account) && request_row == row)
        return true;
    if (!key_made || account < 1 || account >= WEB_LOGIN_ACCOUNTS || row < 1 || row > AUTH_ROWS)
        return false;
    const uint32_t now = Host_tick_ms();
    WEB_LOGIN_ALLOWANCE& minted = mints[row];
    // Elapsed time is credited before the burst test, or a row that had spent its allowance would
    // stay refused.
    Web_allowance_pay_back(minted, now, WEB_DEVICE_MINT_LEAK_MS);
    unsigned char bytes[WEB_DEVICE_ID_BYTES];
    if (minted.spent >= WEB_DEVICE_MINT_BURST || getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return false;
    // Spent only once the random id was had, so a failed draw costs the row nothing.
    Web_allowance_spend(minted, now, WEB_DEVICE_MINT_BURST);
    // From here on Web_device_known answers with the new id within this same request.
    request_account = account;
    request_row = row;
    Hex_of(bytes, sizeof bytes, request_id);
    request_set = true;
    return true;
}

bool Web_device_value(int32_t account, int32_t row, const char* id, char* out, size_t size)
{
    char mac[2 * WEB_DEVICE_MAC_BYTES + 1];
    if (!Signature(account, row, id, mac))
        return false;
    const int n = std::snprintf(out, size, "%d-%d-%s-%s", static_cast<int>(account), static_cast<int>(row), id, mac);
    return n >= 0 && static_cast<size_t>(n) < size;
}

bool Web_device_set_cookie(char* out, size_t size)
{
    char value[WEB_DEVICE_VALUE_TEXT];
    // Stays -1 when there is no new cookie, which then shares the failure path below.
    int n = -1;
    if (request_set && Web_device_value(request_account, request_row, request_id, value, sizeof value))
        n = std::snprintf(out, size, "%s=%s; Path=/; Max-Age=%u; HttpOnly; SameSite=Strict", WEB_DEVICE_COOKIE, value,
                          static_cast<unsigned>(WEB_DEVICE_LIFE_S));
    // A cut header would carry a broken cookie, so out is emptied instead. The longest text has
    // 169 characters and fits WEB_SET_DEVICE_COOKIE_ROOM (192).
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size)
            out[0] = '\0';
        return false;
    }
    return true;
}
