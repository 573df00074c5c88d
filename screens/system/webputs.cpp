#include "screens/system/webputs.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "kernel/kvars.h"
#include "screens/common/worklists.h"
#include "screens/system/sysset.h"
#include "web/itemcb.h"

namespace {
constexpr int32_t HOLIDAYS = 8;
constexpr int32_t SCHEDULES = 100;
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

int32_t Minutes(int32_t hhmm) { return hhmm / HHMM_HOUR * MINUTES_PER_HOUR + hhmm % HHMM_HOUR; }
int32_t Hhmm(int32_t minutes) { return minutes / MINUTES_PER_HOUR * HHMM_HOUR + minutes % MINUTES_PER_HOUR; }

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
    for (int32_t h = 1; h <= HOLIDAYS; ++h)
        Gl_putval(h <= f->ival ? 1 : 0, syst_hol_config, h);
    return Web_put_outcome(0);
}

int32_t Put_gsp_spread_times(FIELD_CTX* f)
{
    const int32_t gsp = f->selection ? (*f->selection)[DK_GSP] : 0;
    if (gsp < 1 || gsp > SCHEDULES)
        return Web_put_refused();
    const int32_t count = Db_getval(gsp_sched_num, gsp);
    if (count < 2 || count > ON_TIMES_MAX)
        return Web_put_refused();
    const int32_t first = Minutes(Db_getval(gsp_sched_ontime, gsp, 1));
    int32_t last = Minutes(Db_getval(gsp_sched_ontime, gsp, count));
    if (last < first)
        return Web_put_refused();
    const bool whole_day = last == first;
    if (whole_day)
        last = first + MINUTES_PER_DAY - MINUTES_PER_DAY / count;
    const int32_t step = (last - first) / (count - 1);
    int32_t status = 0;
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
    if (f->ival < 0 || static_cast<int64_t>(f->ival) > CLOCK_SECONDS_LAST)
        return Web_put_refused();
    pending_system_time = f->ival;
    Send_time_set_msg(TIME_SET_AS_TYPED);
    return Web_put_outcome(0);
}

int32_t Put_ethernet_type(FIELD_CTX* f)
{
    const int32_t port = f->index1;
    if (port < 1 || port > dim_kind[DK_PN].count)
        return Web_put_refused();
    const int32_t status = Gl_putval(f->ival, comm_ethernet_type, port);
    if (status != 0)
        return Web_put_outcome(status);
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
    Copy_value(ethe_use_ext_internet, ethe_use_ext_internet_stack);
    Copy_value(ethe_internet_web_port, ethe_internet_web_port_stack);
    Copy_value(ethe_ftp_port, ethe_ftp_port_stack);
    Copy_text(ethe_internet_ip_addr, ethe_internet_ip_addr_stack);
    return Web_put_outcome(0);
}

int32_t Put_field_value_dims(FIELD_CTX* f)
{
    return Web_put_outcome(Gl_putval(f->ival, static_cast<int32_t>(f->index1), DB_IDX_VECTOR, f->selection));
}

int32_t Put_field_value_dims_row(FIELD_CTX* f)
{
    return Web_put_outcome(Gl_putval(f->ival, static_cast<int32_t>(f->pnum), DB_IDX_VECTOR_NTH, f->selection,
                             static_cast<int32_t>(f->index2)));
}

int32_t Put_input_point(FIELD_CTX* f) { return Put_field_value_dims(f); }
