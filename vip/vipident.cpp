// Sub-codes 1, 8, 9, 10, 39 and 40: the controller's identity, the current authorisation level,
// the check of a user's access code and account, the service contacts and the clock.
#include <cstdio>
#include <cstdlib>

#include "db/authcode.h"
#include "db/dbmem.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "kernel/datetime.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/worklists.h"
#include "screens/system/sysset.h"
#include "vip/vipcommon.h"
#include "vip/viphandlers.h"
#include "vip/vipnames.h"

namespace {
constexpr int32_t NAME_WORK = 64;
constexpr uint16_t CHECK_LEN = 8;          // sub-code 9: five code digits, three account digits
constexpr int32_t CODE_AT = 8, ACCOUNT_AT = 13, ACCOUNT_END = 16;
constexpr int32_t CONTACTS = 4;
constexpr uint16_t CONTACT_LEN = 1;
constexpr uint16_t CLOCK_SECONDS_LEN = 0;  // sub-code 39 asks for seconds with an empty payload
constexpr uint16_t TIME_SECONDS_LEN = 4;   // sub-code 40 sends seconds in four bytes
constexpr uint16_t DATE_FORM_REPLY = 14;   // sub-code 40: after the six date bytes, from byte 0
constexpr int32_t CENTURY_PIVOT = 70;      // years below it are of the 21st century
constexpr uint8_t CENTURY_20 = 20, CENTURY_19 = 19;
constexpr int32_t KEY_SET = '1';

// Sub-code 1: the database version, the store name and the unit name.
void Vip_version(VIP_REQUEST* r)
{
    char store[NAME_WORK], unit[NAME_WORK];
    VIP_TEXT t = Vip_text(r->frame, VIP_HEADER, 1);
    t.Add("version<%06d> store<%s> unit<%s>", sram.version, Vip_fixed_text(store, sizeof store, pv::syst_store_name()),
          Vip_fixed_text(unit, sizeof unit, pv::syst_qzc81_name()));
    r->reply_len = static_cast<uint16_t>(t.len + 1);
}

// Sub-code 8: the current authorisation level and its name.
void Vip_auth_level(VIP_REQUEST* r)
{
    const int32_t level = pv::syst_auth_level(0);
    VIP_TEXT t = Vip_text(r->frame, VIP_HEADER, 1);
    t.Add("auth:%d %s", level, Vip_list_text(LIS_AUTH, level));
    r->reply_len = static_cast<uint16_t>(t.len + 1);
}

// Leading decimal digits of frame bytes [from, end).
int32_t Digits(const uint8_t* f, int32_t from, int32_t end)
{
    int32_t v = 0;
    for (int32_t i = from; i < end && f[i] >= '0' && f[i] <= '9'; ++i)
        v = v * 10 + (f[i] - '0');
    return v;
}

// Sub-code 9: which level and account place an access code and account number give.
void Vip_auth_check(VIP_REQUEST* r)
{
    if (r->payload_len != CHECK_LEN)
        return;
    uint8_t* f = r->frame;
    const int32_t account = Digits(f, ACCOUNT_AT, ACCOUNT_END);
    const int32_t code = Digits(f, CODE_AT, ACCOUNT_AT);
    const uint16_t found = Auth_code_lookup(code, account);
    VIP_TEXT t = Vip_text(f, VIP_HEADER, VIP_HEADER + 1);
    t.Add("auth:%02d%02d", found >> AUTH_ROW_SHIFT, found & 0xFF);
    r->reply_len = static_cast<uint16_t>(VIP_HEADER + t.len + 1);
    if (Vip_debug())
        PcPrintf("VIP %s\n", t.Text());
}

// Sub-code 10: name, phone and address of service contact 1 to 4.
void Vip_contact(VIP_REQUEST* r)
{
    const int32_t n = r->frame[VIP_HEADER];
    if (r->payload_len != CONTACT_LEN || n < 1 || n > CONTACTS)
        return;
    char name[NAME_WORK], phone[NAME_WORK], address[NAME_WORK];
    VIP_TEXT t = Vip_text(r->frame, VIP_HEADER + 1, VIP_HEADER + 2);
    t.Add("name:%s\nphon:%s\naddr:%s\n", Vip_fixed_text(name, sizeof name, pv::comm_contact_name(n - 1)),
          Vip_fixed_text(phone, sizeof phone, pv::comm_contact_phone(n - 1)),
          Vip_fixed_text(address, sizeof address, pv::comm_contact_address(n - 1)));
    r->reply_len = static_cast<uint16_t>(VIP_HEADER + 1 + t.len + 1);
}

// Sub-code 39: the clock, in seconds or as a date.
void Vip_clock_read(VIP_REQUEST* r)
{
    uint8_t* p = r->frame + VIP_HEADER;
    if (r->payload_len == CLOCK_SECONDS_LEN) {
        Vip_put32(p, static_cast<uint32_t>(pv::syst_current_tot_sec()));
        p[4] = pv::syst_dst_active();
        r->reply_len = 5;
        return;
    }
    const int32_t hhmm = pv::syst_current_time();
    p[0] = pv::syst_current_day();
    p[1] = pv::syst_current_month();
    p[2] = static_cast<uint8_t>(pv::syst_current_year() % 100);
    p[3] = static_cast<uint8_t>(hhmm / 100);
    p[4] = static_cast<uint8_t>(hhmm % 100);
    p[5] = pv::syst_dst_active();
    r->reply_len = 6;
}

// Sub-code 40: sets the clock from seconds or from a date.  A date that is no date, or a time of
// 0 in seconds, sends no time set: the clock would jump to 1970 (the reply stays as it is).
void Vip_clock_set(VIP_REQUEST* r)
{
    const uint8_t* p = r->frame + VIP_HEADER;
    bool valid = false;
    if (r->payload_len == TIME_SECONDS_LEN) {
        pending_system_time = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
        valid = pending_system_time != 0;
        r->reply_len = TIME_SECONDS_LEN;
    } else {
        DATE_TIME dt{};
        dt.day = p[0];
        dt.month = p[1];
        dt.year = p[2];
        dt.hour = p[3];
        dt.minute = p[4];
        dt.second = p[5];
        dt.century = p[2] < CENTURY_PIVOT ? CENTURY_20 : CENTURY_19;
        valid = Check_date_time(&dt);
        pending_system_time = static_cast<int32_t>(Time_to_seconds(&dt));
        r->reply_len = DATE_FORM_REPLY;
    }
    if (valid)
        Send_time_set_msg(KEY_SET);
    else
        pending_system_time = 0;
}
}  // namespace

void Vip_ident_install()
{
    Vip_set_handler(VIP_SUB_VERSION, Vip_version);
    Vip_set_handler(VIP_SUB_AUTH_LEVEL, Vip_auth_level);
    Vip_set_handler(VIP_SUB_AUTH_CHECK, Vip_auth_check);
    Vip_set_handler(VIP_SUB_CONTACT, Vip_contact);
    Vip_set_handler(VIP_SUB_CLOCK_READ, Vip_clock_read);
    Vip_set_handler(VIP_SUB_CLOCK_SET, Vip_clock_set);
}
