/*
 * Handles web rows whose change takes more than storing one value. A put function checks the field
 * where needed, writes one or more database parameters, and turns the store status into the reply
 * with Web_put_outcome, or answers Web_put_refused before anything is written. The modem puts and
 * the time put also send a message once their value is stored. The get and label functions fill
 * the same FIELD_CTX for display, the language ones finding their language through
 * Language_of_row. Rows built in web/ reach their puts through callbacks registered at the end.
 */
#include "screens/system/webputs.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "screens/common/worklists.h"
#include "screens/system/sysset.h"
#include "Mmi/phrases.h"
#include "db/dbinfo.h"
#include "http/xmlkey.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"
#include "format/point_formats.h"
#include "host/host_install.h"
#include "web/hvac/schedule_rows.h"
#include "screens/hvac/webputs.h"

#include <cstdio>
#include <iterator>

namespace {
constexpr int32_t HOLIDAYS = DIM_SIZE_HD;
constexpr int32_t SCHEDULES = DIM_SIZE_GSP;
constexpr int32_t ON_TIMES_MAX = 100;
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t MINUTES_PER_HOUR = 60;
constexpr int32_t HHMM_HOUR = 100;
constexpr int32_t TIME_SET_AS_TYPED = '1';
// The clock takes seconds from 1970 to the end of 2099.
constexpr int64_t CLOCK_SECONDS_LAST = 4102444799LL;
constexpr int32_t ETHERNET_EMAIL = 0;
constexpr int32_t PORT_EMAIL = 25;
constexpr int32_t PORT_SERVICE = 3001;
constexpr size_t COPY_TEXT_SIZE = 64;

// Schedule times are stored as hour * 100 + minute, while the arithmetic is done in minutes from
// midnight: 1830 gives 18 * 60 + 30 = 1110.
int32_t Minutes(int32_t hhmm) { return hhmm / HHMM_HOUR * MINUTES_PER_HOUR + hhmm % HHMM_HOUR; }
// The inverse of Minutes. 1440 gives 2400 rather than 0, which lets Put_gsp_spread_times store
// 24:00.
int32_t Hhmm(int32_t minutes) { return minutes / MINUTES_PER_HOUR * HHMM_HOUR + minutes % MINUTES_PER_HOUR; }

// Source first, destination second. Put_ip_backup copies in both directions, so the argument order
// decides which setting is overwritten.
void Copy_text(int32_t from, int32_t to)
{
    char text[COPY_TEXT_SIZE] = "";
    Db_gets(text, from);
    Gl_puts(text, to);
}
void Copy_value(int32_t from, int32_t to) { Gl_putval(Db_getval(from), to); }
}  // namespace

int32_t Put_holiday_count(FIELD_CTX* f)
{
    if (f->ival < 0 || f->ival > HOLIDAYS)
        return Web_put_refused();
    // Writes the whole table, so that lowering the count also clears the higher entries: 3 sets
    // entries 1 to 3 to 1 and the rest to 0. Get_holiday_count gets the number back by counting
    // the nonzero entries.
    for (int32_t h = 1; h <= HOLIDAYS; ++h)
        Gl_putval(h <= f->ival ? 1 : 0, syst_hol_config, h);
    return Web_put_outcome(0);
}

// Keeps the first on-time and spaces the others evenly up to the last. Four times with ends 0600
// and 1800 are 360 and 1080 minutes, so the step is 720 / 3 = 240 and the others become 1000, 1400
// and 1800.
int32_t Put_gsp_spread_times(FIELD_CTX* f)
{
    // Without a selection the schedule becomes 0, which the range check refuses.
    const int32_t gsp = f->selection ? (*f->selection)[DK_GSP] : 0;
    if (gsp < 1 || gsp > SCHEDULES)
        return Web_put_refused();
    const int32_t count = Db_getval(gsp_sched_num, gsp);
    // At least two times are needed, because the step divides by count - 1.
    if (count < 2 || count > ON_TIMES_MAX)
        return Web_put_refused();
    const int32_t first = Minutes(Db_getval(gsp_sched_ontime, gsp, 1));
    int32_t last = Minutes(Db_getval(gsp_sched_ontime, gsp, count));
    if (last < first)
        return Web_put_refused();
    const bool whole_day = last == first;
    // Equal ends stand for a full day. The last time is set one interval before the first comes
    // round again, so the two do not coincide: 4 times from 0600 give 360 + 1440 - 360 = 1440, a
    // step of 1080 / 3 = 360, and the times 1200, 1800 and 2400.
    if (whole_day)
        last = first + MINUTES_PER_DAY - MINUTES_PER_DAY / count;
    const int32_t step = (last - first) / (count - 1);
    int32_t status = 0;
    // Entry 1 is the anchor and stays as it is; the last entry is written too, since a whole-day
    // spread moves it. A failed store does not end the loop, and the latest nonzero status is the
    // one reported.
    for (int32_t i = 2; i <= count; ++i) {
        int32_t m = first + step * (i - 1);
        // A spread over the whole day goes on past midnight into the next morning; 24:00 stays.
        if (whole_day && m > MINUTES_PER_DAY)
            m -= MINUTES_PER_DAY;
        const int32_t st = Gl_putval(Hhmm(m), gsp_sched_ontime, gsp, i);
        if (st != 0)
            status = st;
    }
    return Web_put_outcome(status);
}

int32_t Put_system_time(FIELD_CTX* f)
{
    // The upper limit does not fit a signed 32-bit number, so the comparison is made in 64 bits.
    if (f->ival < 0 || static_cast<int64_t>(f->ival) > CLOCK_SECONDS_LAST)
        return Web_put_refused();
    // The message call is given only the as-typed mark, not the time, so the pending time has to
    // be in place before it.
    pending_system_time = f->ival;
    Send_time_set_msg(TIME_SET_AS_TYPED);
    return Web_put_outcome(0);
}

int32_t Put_ethernet_type(FIELD_CTX* f)
{
    const int32_t port = f->index1;
    if (port < 1 || port > dim_kind[DK_PN].count)
        return Web_put_refused();
    // The type goes first: if it is not accepted, the port number keeps its old value and still
    // matches the old type.
    const int32_t status = Gl_putval(f->ival, comm_ethernet_type, port);
    if (status != 0)
        return Web_put_outcome(status);
    // Changing the type resets the port number to that type's default, 25 for type 0 and 3001 for
    // any other, replacing a number entered by hand.
    return Web_put_outcome(Gl_putval(f->ival == ETHERNET_EMAIL ? PORT_EMAIL : PORT_SERVICE, comm_net_port, port));
}

int32_t Put_ip_backup(FIELD_CTX*)
{
    Copy_text(ethe_default_gateway_stack, ethe_default_gateway);
    Copy_text(ethe_network_mask_stack, ethe_network_mask);
    Copy_text(ethe_master_ipaddr_stack, ethe_master_ip_addr);
    Copy_text(ethe_slave_ipaddr_stack, ethe_slave_ip_addr);
    Copy_text(ethe_domain_name_stack, ethe_domain_name);
    Copy_text(ethe_master_name_stack, ethe_master_name);
    Copy_text(ethe_slave_name_stack, ethe_slave_name);
    Copy_value(ethe_using_dhcp_ornot_stack, ethe_using_dhcp);
    Copy_value(ethe_using_dns_ornot_stack, ethe_using_dns);
    // From here on the copies run the other way, from the plain parameter to its _stack
    // counterpart.
    Copy_value(ethe_use_ext_internet, ethe_use_ext_internet_stack);
    Copy_value(ethe_internet_web_port, ethe_internet_web_port_stack);
    Copy_value(ethe_ftp_port, ethe_ftp_port_stack);
    Copy_text(ethe_internet_ip_addr, ethe_internet_ip_addr_stack);
    return Web_put_outcome(0);
}

// Here index1 holds the parameter number, not an index; the indexes come from the page's
// selection.
int32_t Put_field_value_dims(FIELD_CTX* f)
{
    return Web_put_outcome(Gl_putval(f->ival, static_cast<int32_t>(f->index1), DB_IDX_VECTOR, f->selection));
}

// Here pnum holds the parameter, and index2 supplies an index in addition to the selection.
int32_t Put_field_value_dims_row(FIELD_CTX* f)
{
    return Web_put_outcome(Gl_putval(f->ival, static_cast<int32_t>(f->pnum), DB_IDX_VECTOR_NTH, f->selection,
                             static_cast<int32_t>(f->index2)));
}

int32_t Put_input_point(FIELD_CTX* f) { return Put_field_value_dims(f); }

// ---------------------------------------------------------------------------------------------
// Gets and labels.

namespace {
constexpr int32_t LANGUAGES = 8;
constexpr int32_t LANGUAGE_SLOTS = 5;
constexpr int32_t LANGUAGE_LAST = LANGUAGES - 1;
constexpr const char* LANGUAGE_OFFERED_TEXT = " is already enabled in another slot";
constexpr uint32_t DAY_PHRASES[] = {FPH_Monday, FPH_Tuesday, FPH_Wednesday, FPH_Thursday,
                                    FPH_Friday, FPH_Saturday, FPH_Sunday};

// LANGUAGE_NONE (8) fails this test, so callers can use it to recognise a slot without a language.
bool Valid_language(int32_t lang) { return lang >= 0 && lang < LANGUAGES; }


void Day_label(FIELD_CTX* f, uint32_t phrase, const char* gap)
{
    const int32_t day = f->index2;
    // Days count from 1. An index outside 1 to 7 leaves the name empty instead of reading past the
    // table.
    const char* name = day >= 1 && day <= static_cast<int32_t>(std::size(DAY_PHRASES)) ? Phrase_text(DAY_PHRASES[day - 1]) : "";
    std::snprintf(f->value_raw, sizeof f->value_raw, "%s%s%s", Phrase_text(phrase), gap, name);
}
}  // namespace

// Rows outside slots 1 to 5 take the language shown. Although the field is const, the call can
// change state: a shown language out of range is reset to 0 in its global before it is returned.
int32_t Language_of_row(const FIELD_CTX* f)
{
    if (f->index1 >= 1 && f->index1 <= LANGUAGE_SLOTS)
        return Offered_language(f->index1);
    if (in_xml_request) {
        if (!Valid_language(xml_current_lang))
            xml_current_lang = 0;
        return xml_current_lang;
    }
    if (!Valid_language(mmi_lang))
        mmi_lang = 0;
    return mmi_lang;
}

void Get_language_slot(FIELD_CTX* f)
{
    const int32_t lang = Language_of_row(f);
    f->value_kind = VK_INT;
    f->min = 0;
    // With a parameter, the row shows that parameter's entry for the language; entries count from
    // 1 and languages from 0, hence lang + 1. A slot without a valid language shows 0 and reads no
    // entry.
    if (f->pnum != 0) {
        if (!Valid_language(lang))
            f->ival = 0;
        else if (f->selection)
            f->ival = Db_getval(f->pnum, DB_IDX_VECTOR_NTH, f->selection, lang + 1);
        else
            f->ival = Db_getval(f->pnum, lang + 1);
        f->max = Db_parm_info(DBI_MAX, f->pnum);
        return;
    }
    f->ival = lang;
    f->max = LANGUAGE_LAST;
}

void Label_language_slot(FIELD_CTX* f)
{
    const int32_t lang = Language_of_row(f);
    // The error table is read only for a valid language. In English, slot 2 with error value 3
    // reads "Enabled 2 (Error=3)", and without an error just "Enabled 2".
    const int32_t errors = Valid_language(lang) ? Db_getval(syst_lang_error, lang + 1) : 0;
    if (errors != 0)
        std::snprintf(f->value_raw, sizeof f->value_raw, "%s %d (%s=%d)", Phrase_text(FPH_Enabled),
                      static_cast<int>(f->index1), Phrase_text(FPH_Error), static_cast<int>(errors));
    else
        std::snprintf(f->value_raw, sizeof f->value_raw, "%s %d", Phrase_text(FPH_Enabled), static_cast<int>(f->index1));
}

void Get_holiday_count(FIELD_CTX* f)
{
    int32_t count = 0;
    for (int32_t h = 1; h <= HOLIDAYS; ++h)
        if (Db_getval(syst_hol_config, h) != 0)
            ++count;
    f->ival = count;
    f->value_kind = VK_INT;
    f->min = 0;
    f->max = HOLIDAYS;
}

// Two spaces here and one after "Close" make both English prefixes six characters long, so the day
// names line up.
void Label_open_hours(FIELD_CTX* f) { Day_label(f, FPH_Open, "  "); }
void Label_close_hours(FIELD_CTX* f) { Day_label(f, FPH_Close, " "); }

// ---------------------------------------------------------------------------------------------
// Modem and schedule puts.

namespace {
constexpr uint16_t MODEM_SETUP_CODE = 845;
constexpr uint8_t MODEM_SETUP_TAG = 99;
constexpr int32_t MODEM_BUFFER_STEP_MS = 500;
constexpr size_t INIT_STRING_SIZE = 40;
// The node parameter of each schedule usage (1 to 5), 0 for a usage no node follows.
constexpr int32_t GSP_NODE_PARM[] = {0, octl_gsp_case_lites, octl_gsp_nite_setbk, octl_gsp_start_stop,
                                     octl_gsp_defrost, octl_gsp_defrost};

// Tells the modem task to set the modem up: 0 when told, PUT_MODEM_NOT_TOLD when no buffer came.
int32_t Send_modem_setup()
{
    // Tries before it checks the limit, so there is one more try after the last delay: 21 tries
    // and 20 delays of 500 ms for the 10000 ms limit. The calling task is held up for that time.
    for (int32_t waited = 0;; waited += MODEM_BUFFER_STEP_MS) {
        MSG_BUF* m = nullptr;
        if (Get_buffer(POOL_TASK, &m)) {
            Fill_data_msg(m, static_cast<uint16_t>(this_81_addr << 8 | MODM_ID), nullptr, 0,
                          static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID), MODEM_SETUP_CODE, 0, MODEM_SETUP_TAG,
                          CMD_WRITE, 0);
            Send_task_msg(m);
            return 0;
        }
        if (waited >= MODEM_BUFFER_WAIT_MS)
            return PUT_MODEM_NOT_TOLD;
        Task_delay(0, 0, Ms_to_ticks(MODEM_BUFFER_STEP_MS));
    }
}
}  // namespace

int32_t Put_modem_brand_row(FIELD_CTX* f)
{
    const int32_t status = Gl_putval(f->ival, comm_modem_brand);
    if (status != 0)
        return Web_put_outcome(status);
    return Web_put_outcome(Send_modem_setup());
}

int32_t Put_modem_init_string_row(FIELD_CTX* f)
{
    char text[INIT_STRING_SIZE] = "";
    // The buffer starts zeroed and the bound leaves out its last byte, so the text stays
    // terminated even when the input is longer than 39 characters.
    Str_copy_bounded(text, f->value_raw, sizeof text - 1);
    // Strings are kept per modem brand, in entries from 1 for brands from 0, so the text goes to
    // the entry of the brand stored now.
    const int32_t status = Gl_puts(text, comm_init_string, Db_getval(comm_modem_brand) + 1);
    if (status != 0)
        return Web_put_outcome(status);
    return Web_put_outcome(Send_modem_setup());
}

int32_t Put_gsp_node_assign(FIELD_CTX* f)
{
    const int32_t gsp = Field_selection_dim(f, DK_GSP);
    const int32_t node = f->ival;
    if (gsp < 1 || gsp > SCHEDULES || node < 1 || node > dim_kind[DK_OCTL].count)
        return Web_put_refused();
    const int32_t usage = Db_getval(gsp_usage, gsp);
    // The usage indexes GSP_NODE_PARM below, so it must be within the table; usage 0 has no
    // parameter.
    if (usage < 1 || usage >= static_cast<int32_t>(std::size(GSP_NODE_PARM)))
        return Web_put_refused();
    // Only a node the schedule's controller list offers: the client sends the node itself.
    uint8_t nodes[GSP_CANDIDATE_LIST_SIZE];
    const int32_t count = Gsp_candidate_nodes(usage, nodes, sizeof nodes);
    bool offered = false;
    // The list is read from entry 1; entry 0 is not looked at.
    for (int32_t q = 1; q <= count && !offered; ++q)
        offered = nodes[q] == node;
    if (!offered)
        return Web_put_refused();
    const int32_t pnum = GSP_NODE_PARM[usage];
    // The put is a toggle. If node 12 already follows schedule 3, putting it on schedule 3 stores
    // 0 and releases it; if it follows schedule 5, it moves to 3, since the node's entry holds a
    // single schedule.
    const int32_t now = Db_getval(pnum, DB_IDX_POINT, node);
    return Web_put_outcome(Gl_putval(now == gsp ? 0 : gsp, pnum, DB_IDX_POINT, node));
}

int32_t Put_language_row(FIELD_CTX* f)
{
    const int32_t slot = f->index1 <= LANGUAGE_SLOTS ? f->index1 : 0;
    const int32_t status = Language_row_put(slot, f->pnum, f->selection, f->ival);
    // The message is for slot rows that choose a language, not for parameter rows, and only when a
    // slot other than this one offers it.
    if (status != 0 && slot != 0 && f->pnum == 0 && f->ival != Offered_language(slot) && Language_offered(f->ival)) {
        // A language another slot offers: each language is offered once.
        item_put_msg_kind = MSG_KIND_PLAIN;
        std::snprintf(item_put_msg, sizeof item_put_msg, "%s%s", Language_name(f->ival), LANGUAGE_OFFERED_TEXT);
    }
    if (status == 0 && slot == 0 && f->pnum == 0) {
        // The pages a web user is served follow the display language chosen from the web.
        xml_current_lang = f->ival;
        web_disp_lang = f->ival;
    }
    return Web_put_outcome(status);
}

// The controller rows of a schedule and the breaker rows of a lighting panel (built in web/) put
// through the schedule assignment above and the zone-relay choice of the lighting screens.
extern "C" void Web_sched_row_puts_install()
{
    // The callbacks are passed by position, so their order must match the members of
    // WEB_SCHED_ROW_CALLBACKS.
    Web_set_sched_row_callbacks(
        WEB_SCHED_ROW_CALLBACKS{Put_gsp_node_assign, Put_lite_relay_select, Get_lite_relay_name, Build_lite_relay_options});
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/system/webputs",
                                         Web_sched_row_puts_install};
}  // namespace
