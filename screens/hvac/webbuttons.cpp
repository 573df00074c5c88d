// Buttons of the web pages of HVAC units: the fan status cleared, and a generic HVAC node's mode,
// fan and night set-back (the contract of web/engine/item_callbacks.h).
#include "screens/hvac/webputs.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "nodes/gnmsg.h"

#include <cstddef>
#include "web/engine/item_callbacks.h"

namespace {
constexpr int32_t FAN_STATUS_CLEARED = 2;
constexpr int32_t HVAC_MODES[] = {0, 1, 3, 6};   // auto, heating, cooling, off: buttons 1-4
constexpr int32_t HVAC_FANS[] = {0, 1, 2};       // auto, smart, on: buttons 1-3
constexpr int32_t BUTTON_ON = 1;

// The generic HVAC node of the row (hvgn_addr at the selection): its position, 0 for none.
int32_t Hvac_node(const FIELD_CTX* f)
{
    BDPT_REC rec{};
    if (!f->selection || Db_getbp(&rec, hvgn_addr, DB_IDX_VECTOR, f->selection) != DB_AOK || rec.point == 0)
        return 0;
    return rec.point;
}

template <size_t N>
int32_t Node_choice(FIELD_CTX* f, const int32_t (&values)[N], void (*send)(int32_t, int32_t, GN_ORIGIN))
{
    const int32_t node = Hvac_node(f);
    if (!node || f->index2 < 1 || f->index2 > static_cast<int32_t>(N))
        return Web_put_refused();
    send(node - 1, values[f->index2 - 1], GN_BY_SCREEN);
    return Web_put_outcome(0);
}
}  // namespace

int32_t Clear_hvac_fan_status(FIELD_CTX* f)
{
    const int32_t unit = Field_selection_dim(f, DK_AH);
    if (unit < 1)
        return Web_put_refused();
    return Web_put_outcome(Gl_putval(FAN_STATUS_CLEARED, hvac_fan_status, unit));
}

int32_t Gn_hvac_mode_btn(FIELD_CTX* f) { return Node_choice(f, HVAC_MODES, Gn_set_hvac_mode); }

int32_t Gn_hvac_fan_btn(FIELD_CTX* f) { return Node_choice(f, HVAC_FANS, Gn_set_hvac_fan); }

int32_t Gn_hvac_night_setback_btn(FIELD_CTX* f)
{
    const int32_t node = Hvac_node(f);
    if (!node || f->index2 < 1)
        return Web_put_refused();
    Gn_set_hvac_night_setback(node - 1, f->index2 == BUTTON_ON ? 1 : 0);
    return Web_put_outcome(0);
}
