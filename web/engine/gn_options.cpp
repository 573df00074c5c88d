// The choice lists of generic-node rows: a device parameter's values, the parameters of a node's
// device (all of them, or the meter's listed ones), and a device's user files.
#include "web/engine/device_types.h"
#include "web/engine/item_callbacks.h"

#include "Mmi/phrases.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"

#include <cstdio>

namespace {
// An option list keeps one entry spare.
constexpr int32_t GN_CHOICES_MAX = OPTION_CHOICES - 1;
// Slots are counted from 0 to 9 in this code, while the device functions take 1 to 10; hence the
// slot + 1 in their calls.
constexpr int32_t SLOTS = 10;
constexpr size_t DIR_NAME_SIZE = 22;

// Run first by each builder, so that an early return leaves an empty list and no choices of an
// earlier row.
void Clear(OPTION_LIST* list)
{
    list->count = 0;
    list->first = 0;
    list->mapped = 0;
}

void Choice_text(OPTION_LIST* list, int32_t k, const char* text)
{
    Str_copy_dbcs(list->texts[k], text, OPTION_TEXT_SIZE - 1);
}

// The parameter-name choices: choice 0, then one per parameter that parm_at gives for 1..n.
template <class F>
void Param_name_choices(FIELD_CTX* f, OPTION_LIST* list, int32_t n, F parm_at)
{
    Clear(list);
    Choice_text(list, 0, Phrase_text(f->pnum == octl_status_overview_val ? FPH_Default : FPH_Not_configured));
    int32_t c = 1;
    // The selection holds the slot from 1. With a value outside 1 to 10 the list keeps choice 0
    // alone.
    const int32_t slot = Field_selection_dim(f, DK_DFILE) - 1;
    // Choice k stands for the k-th parameter, since k and c both start at 1 and advance together.
    if (slot >= 0 && slot < SLOTS)
        for (int32_t k = 1; k <= n && c < GN_CHOICES_MAX; ++k, ++c)
            Dev_parm_name_text(list->texts[c], OPTION_TEXT_SIZE, slot + 1, parm_at(k));
    list->count = static_cast<uint16_t>(c);
}
}  // namespace

void Build_gn_value_options(FIELD_CTX* f, OPTION_LIST* list)
{
    Clear(list);
    // Here the position is the value, 0 for Off and 1 for On, so mapped stays 0.
    if (f->display_kind == DKIND_LIST) {
        Choice_text(list, 0, Phrase_text(FPH_Off));
        Choice_text(list, 1, Phrase_text(FPH_On));
        list->count = 2;
        return;
    }
    // A slot or parameter the row names wrongly gives no choices.
    const int32_t slot = f->domain;
    const int32_t parm = f->index1 + 1;
    if (slot >= SLOTS || parm > Dev_parm_count(slot + 1))
        return;
    const DEVICE_SLOT* d = Dev_slot(slot + 1);
    const DEVICE_PARM* p = Device_parm(d, parm);
    // enum_list counts from 1 and 0 means that the parameter has no value list; without this test
    // the index below would be -1.
    if (!p || p->enum_list == 0 || p->enum_list > DEVICE_ENUM_LISTS)
        return;
    const DEVICE_ENUM& e = d->enums[p->enum_list - 1];
    // The user setting switches both the count and the values to the user's set; the two must come
    // from the same set.
    const bool user = pv::octl_gn_user_enable() != 0;
    int32_t n = user ? e.user_count : e.count;
    // Two limits apply: the size of the value arrays read and the room in the option list.
    if (n > DEVICE_ENUM_VALUES)
        n = DEVICE_ENUM_VALUES;
    if (n > GN_CHOICES_MAX)
        n = GN_CHOICES_MAX;
    for (int32_t k = 0; k < n; ++k) {
        // The device's values need not match the positions, so each is stored beside its text and
        // mapped is set to 1 below.
        list->values[k] = static_cast<int16_t>(user ? e.user_values[k] : e.values[k]);
        Dev_drop_text(list->texts[k], OPTION_TEXT_SIZE, slot + 1, p->enum_list, k);
    }
    list->count = static_cast<uint16_t>(n);
    list->mapped = 1;
}

void Build_gn_param_name_options(FIELD_CTX* f, OPTION_LIST* list)
{
    // The parameter numbers come from the stored list: choice 3 names the parameter held in its
    // entry 3.
    Param_name_choices(f, list, Db_getval(octl_generic_num_param_list),
                       [](int32_t k) { return Db_getval(octl_generic_param_list, k); });
}

void Build_gn_param_name_options2(FIELD_CTX* f, OPTION_LIST* list)
{
    const int32_t slot = Field_selection_dim(f, DK_DFILE);
    // Each parameter of the device is offered, so the choice number is the parameter number.
    Param_name_choices(f, list, Dev_parm_count(slot), [](int32_t k) { return k; });
}

void Build_gn_userfile_options(FIELD_CTX*, OPTION_LIST* list)
{
    Clear(list);
    Choice_text(list, 0, Phrase_text(FPH_None));
    int32_t c = 1;
    // The directory result is kept per connection, numbered from 1; without a connection only None
    // is offered.
    const int32_t n = this_uconn >= 1 ? Db_getval(octl_dir_result_num, this_uconn) : 0;
    for (int32_t k = 1; k <= n && c < GN_CHOICES_MAX; ++k, ++c) {
        char name[DIR_NAME_SIZE] = "";
        Db_gets(name, octl_dir_result, k, this_uconn);
        Choice_text(list, c, name);
    }
    list->count = static_cast<uint16_t>(c);
}
