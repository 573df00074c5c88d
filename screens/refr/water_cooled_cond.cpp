// The hand-written condition members of the e-mail alarm connection: the rows of
// screens/refr/water_cooled.cond.txt marked hand.
#include "db_gen/parm_table.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {
constexpr int32_t ETHERNET_E_MAIL = 0;   // comm_ethernet_type

// The alarm connection's type, or -1 without a connection selected.
int32_t Connection_type()
{
    const int32_t pn = Cf_cur(DK_PN);
    return Cf_in(pn, Cf_count(DK_PN)) ? Cf_at(comm_ethernet_type, pn) : -1;
}
}  // namespace

uint8_t Send_alarm_via_email() { return Connection_type() == ETHERNET_E_MAIL ? 1 : 0; }

uint8_t Send_alarm_via_email_not()
{
    const int32_t type = Connection_type();
    return type >= 0 && type != ETHERNET_E_MAIL ? 1 : 0;
}
