// The default value texts of rows and the choice lists of a page.
#include "web/engine/item_callbacks.h"

#include "Mmi/altview.h"
#include "Mmi/fieldval.h"
#include "Mmi/listedit.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db_gen/plant_sizes.h"
#include "mmi_gen/mmi_ids.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "web/engine/device_types.h"
#include "web/engine/web_lists.h"
#include "web/engine/row_helpers.h"
#include "host/host_reset.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int32_t DECIMALS_DEFAULT = 1;
// Value kinds of the floats shown with 2, 3 and 4 decimals.
constexpr uint16_t VK_FLOAT_2 = 0x202;
constexpr uint16_t VK_FLOAT_3 = 0x203;
constexpr uint16_t VK_FLOAT_4 = 0x204;
constexpr uint16_t LIST_ID_FIRST = 7375;
constexpr uint16_t LIST_ID_LAST = 7702;
// A date-and-time row is wider than a time of day.
constexpr int32_t TIME_OF_DAY_WIDTH = 8;
// The layout of a time of day: "hh:mm", with " AM" or " PM" on a 12-hour clock.
constexpr int32_t TIME_OF_DAY_LAYOUT = 8;
constexpr int32_t HHMM = 100;
constexpr int32_t HOURS_PER_DAY = 24;
constexpr int32_t MINUTES_PER_HOUR = 60;
// Days of the week, and the holidays; an on/off mask shows at most this many positions.
constexpr int32_t DAYS_MASK_WIDTH = 7;
constexpr int32_t MASK_WIDTH_MAX = 8;
// The sensor types: the fixed types, then the user's conversions.
constexpr int32_t FIXED_SENSOR_TYPES = 63;
constexpr int32_t ANALOG_SENSOR_FIRST = 1;
constexpr int32_t POINT_FIRST = 1;
constexpr int32_t POINT_LAST = DIM_SIZE_BPIDX;
// The rows that pick their point from the MMI point list or from the node's point list.
constexpr uint16_t FROM_MMI_POINT_LIST = 0;
constexpr uint16_t FROM_NODE_POINT_LIST = 1;
constexpr size_t CONV_NAME_SIZE = 16;
// mis_conv_name holds this many names.
constexpr int32_t CONVERSIONS_MAX = 10;
constexpr size_t LEVEL_NAME_SIZE = 32;

void Set_text(FIELD_CTX* f, const char* text) { Str_copy_dbcs(f->value_raw, text, VALUE_RAW_SIZE - 1); }

}  // namespace

int32_t Float_decimals(uint16_t value_kind)
{
    switch (value_kind) {
    case VK_FLOAT_2: return 2;
    case VK_FLOAT_3: return 3;
    case VK_FLOAT_4: return 4;
    default: return DECIMALS_DEFAULT;
    }
}

uint16_t Float_kind_of_decimals(int32_t decimals)
{
    switch (decimals) {
    case 2: return VK_FLOAT_2;
    case 3: return VK_FLOAT_3;
    case 4: return VK_FLOAT_4;
    default: return VK_FLOAT;
    }
}

namespace {
// The point (1-255) that a sensor-type or input-type row of a point list shows; 0 for none.
int32_t Row_point_number(const FIELD_CTX* f)
{
    int32_t point = 0;
    switch (f->index1) {
    case FROM_MMI_POINT_LIST:
        point = Db_getval(list_mmi_bp, static_cast<int32_t>(f->index2));
        break;
    case FROM_NODE_POINT_LIST:
        point = f->index2 >= 1 ? Db_getval(list_bpindex, static_cast<int32_t>(f->index2)) : 0;
        break;
    default:
        if (f->selection)
            point = Db_getval(static_cast<int32_t>(f->index1), DB_IDX_VECTOR_NTH, f->selection,
                              static_cast<int32_t>(f->index2));
        break;
    }
    return point >= POINT_FIRST && point <= POINT_LAST ? point : 0;
}

// A calculated point has no node address but a calculated-point number.
bool Point_is_calculated(uint8_t value_class, int32_t point)
{
    const DBSY_POINT_REC r = Db_point_info(value_class, point);
    return r.addr == 0 && r.pt != 0;
}

void Conversion_name(char* out, size_t size, int32_t n)
{
    char name[CONV_NAME_SIZE] = "";
    Db_gets(name, mis_conv_name, n);
    std::snprintf(out, size, "%s", name);
}

// The special texts of list rows (steps 1 to 3): calculated points and the user's conversions.
bool Special_list_text(FIELD_CTX* f)
{
    if (f->domain == LIS_ANALOG_SENSOR && f->pnum == anlg_value_type) {
        const int32_t point = Row_point_number(f);
        if (point && Point_is_calculated(VALUE_CLASS_ANALOG, point)) {
            uint8_t row = 0;
            const int32_t code = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point);
            const MMI_ID unit = List_entry_value(LIS_UNITS, code);
            std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s (%s)", Phrase_text(FPH_Calc), unit ? Phrase_text(unit) : "");
            return true;
        }
        if (f->ival > FIXED_SENSOR_TYPES) {
            Conversion_name(f->value_raw, VALUE_RAW_SIZE, f->ival - FIXED_SENSOR_TYPES);
            return true;
        }
    }
    if (f->domain == LIS_ON_OFF_INPUT && f->pnum == digi_value_type) {
        const int32_t point = Row_point_number(f);
        if (point && Point_is_calculated(VALUE_CLASS_DIGITAL, point)) {
            Set_text(f, Phrase_text(FPH_Calc));
            return true;
        }
    }
    return false;
}

void Format_list_row(FIELD_CTX* f)
{
    if (Special_list_text(f))
        return;
    if (f->domain != 0) {
        Row_list_entry_text(f, f->domain);
        return;
    }
    if (f->display_kind == DKIND_LIST) {
        Row_list_entry_text(f, Db_list_id_of(f->pnum, 1));
        return;
    }
    if (f->pnum == syst_auth_kr_level) {
        char name[LEVEL_NAME_SIZE] = "";
        Db_gets(name, syst_auth_kr_level_name, f->ival + 1);
        Set_text(f, name);
        return;
    }
    Type_text_of_put(f);
}

void Format_time_row(FIELD_CTX* f)
{
    DATE_TIME dt{};
    if (f->width > TIME_OF_DAY_WIDTH && f->pnum == syst_current_time) {
        // The clock's time of day is kept as hour x 100 + minute: the date-and-time row of the
        // clock shows the controller's clock itself.
        Get_clock_record(&dt);
    } else if (f->width > TIME_OF_DAY_WIDTH) {
        if (f->ival == 0)
            f->ival = static_cast<int32_t>(Time_to_seconds(nullptr));
        if (Seconds_to_time(&dt, static_cast<uint32_t>(f->ival)) != 0)
            return;   // seconds that do not convert show nothing
    } else {
        const int32_t hour = f->ival / HHMM;
        const int32_t minute = f->ival % HHMM;
        if (f->ival < 0 || hour >= HOURS_PER_DAY || minute >= MINUTES_PER_HOUR)
            return;
        dt.hour = static_cast<uint8_t>(hour);
        dt.minute = static_cast<uint8_t>(minute);
        // A time of day carries its AM or PM on a 12-hour clock whatever width its row has: the
        // narrow layouts the LCD fits into a column drop the mark, and "01:00" would read as one
        // in the morning, which a save then stores.
        Format_date_time(f->value_raw, VALUE_RAW_SIZE, &dt, TIME_OF_DAY_LAYOUT, pv::syst_mmiunits_date(),
                         pv::syst_mmiunits_time());
        return;
    }
    Format_date_time(f->value_raw, VALUE_RAW_SIZE, &dt, f->width, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
}

void Format_mask_row(FIELD_CTX* f)
{
    const MMI_ID phrase = f->domain != 0 ? f->domain : f->width == DAYS_MASK_WIDTH ? FPH_ON_OFF_DAYS : FPH_ON_OFF_HOLIDAYS;
    const int32_t width = f->width > MASK_WIDTH_MAX ? MASK_WIDTH_MAX : f->width;
    FIELD_VALUE v{};
    v.mmi_fld_value.i = f->ival;
    Format_onoff_mask(&v, width, Phrase_text(phrase));
    Set_text(f, v.mmi_fld_text);
}
}  // namespace

int32_t Row_list_entry_text(FIELD_CTX* f, int32_t list_id)
{
    if (const char* text = Web_list_text(list_id, f->ival)) {
        Set_text(f, text);
        return 1;
    }
    if (list_id < LIST_ID_FIRST || list_id > LIST_ID_LAST)
        return 0;
    const MMI_ID phrase = List_entry_value(static_cast<MMI_ID>(list_id), f->ival);
    if (phrase == 0)
        return 0;
    Set_text(f, Phrase_text(phrase));
    return 1;
}

void Format_field_value(FIELD_CTX* f)
{
    char* out = f->value_raw;
    switch (f->display_kind) {
    case DKIND_LIST:
    case DKIND_LIST_CB:
        Format_list_row(f);
        break;
    case DKIND_INTEGER:
        if (f->unit_text[0])
            std::snprintf(out, VALUE_RAW_SIZE, "%d %s", static_cast<int>(f->ival), f->unit_text);
        else
            std::snprintf(out, VALUE_RAW_SIZE, "%d", static_cast<int>(f->ival));
        break;
    case DKIND_FLOAT: {
        const int decimals = Float_decimals(f->value_kind);
        if (f->unit_text[0])
            std::snprintf(out, VALUE_RAW_SIZE, "%-1.*f %s", decimals, f->fval, f->unit_text);
        else
            std::snprintf(out, VALUE_RAW_SIZE, "%-1.*f", decimals, f->fval);
        break;
    }
    case DKIND_POINT: {
        BDPT_REC rec{};
        Bdpt_decode_addr(&rec, POINT_KIND_NONE, static_cast<int16_t>(f->ival));
        Bdpt_to_text(&rec);
        Set_text(f, rec.text);
        break;
    }
    case DKIND_TIME:
        Format_time_row(f);
        break;
    case DKIND_DURATION: {
        // In 64 bits: the most negative value has no 32-bit magnitude.
        const int64_t magnitude = std::llabs(static_cast<int64_t>(f->ival));
        std::snprintf(out, VALUE_RAW_SIZE, "%c%02lld:%02lld", f->ival < 0 ? '-' : '+',
                      static_cast<long long>(magnitude / HHMM), static_cast<long long>(magnitude % HHMM));
        break;
    }
    case DKIND_DAYS:
        Format_mask_row(f);
        break;
    case DKIND_MASKED: {
        std::snprintf(out, VALUE_RAW_SIZE, "%d", static_cast<int>(f->ival));
        for (char* c = out; *c; ++c)
            *c = '*';
        break;
    }
    default:
        break;   // the other kinds show what their get wrote
    }
}

namespace {
void Row_list_source_reset() { row_list_source = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_WEB, "web/engine/row_texts", Row_list_source_reset};
}  // namespace

ROW_LIST_SOURCE row_list_source = nullptr;

int32_t Build_row_option_lists(FIELD_CTX* rows, int32_t count, OPTION_LIST* lists)
{
    // The user's conversion names, read once for all the sensor-type lists of the page.
    char conversions[CONVERSIONS_MAX][CONV_NAME_SIZE];
    bool conversions_read = false;
    const auto conversion = [&](int32_t n) -> const char* {
        if (!conversions_read) {
            for (int32_t c = 0; c < CONVERSIONS_MAX; ++c)
                Conversion_name(conversions[c], CONV_NAME_SIZE, c + 1);
            conversions_read = true;
        }
        return n >= 1 && n <= CONVERSIONS_MAX ? conversions[n - 1] : "";
    };
    int32_t k = 0;
    for (int32_t i = 0; rows && lists && i < count && i < ROW_LIMIT; ++i) {
        FIELD_CTX& f = rows[i];
        if (f.display_kind != DKIND_LIST && f.display_kind != DKIND_LIST_CB)
            continue;
        f.list_index = NO_OPTION_LIST;   // until a list is built for it
        if (k >= OPTION_LISTS)
            continue;   // no room: the row gets no choices
        OPTION_LIST& list = lists[k];
        list.count = 0;
        list.first = 0;
        list.mapped = 0;
        list.row = static_cast<uint16_t>(i);
        if (f.options) {
            // The device-type choices of a web page are asked for by a request of their own.
            if (in_xml_request && f.options == Build_device_type_options)
                continue;
            f.options(&f, &list);
            if (list.count > OPTION_CHOICES)
                list.count = OPTION_CHOICES;
        } else {
            if (f.display_kind == DKIND_LIST_CB)
                continue;
            const int32_t list_id = f.domain != 0 ? f.domain : Db_list_id_of(f.pnum, 1);
            int32_t web_first = 0, web_count = 0;
            if (Web_list_range(list_id, &web_first, &web_count)) {
                list.count = static_cast<uint16_t>(std::min(web_count, static_cast<int32_t>(OPTION_CHOICES)));
                list.first = static_cast<uint16_t>(web_first);
                for (int32_t j = 0; j < list.count; ++j)
                    Str_copy_dbcs(list.texts[j], Web_list_text(list_id, web_first + j), OPTION_TEXT_SIZE - 1);
                f.list_index = static_cast<uint16_t>(k);
                f.list_first = list.first;
                ++k;
                continue;
            }
            const LIST_TABLE* table = nullptr;
            if (list_id >= LIST_ID_FIRST && list_id <= LIST_ID_LAST)
                table = row_list_source ? row_list_source(static_cast<uint16_t>(list_id))
                                        : List_table(static_cast<MMI_ID>(list_id));
            int32_t n = table ? table->count : 0;
            int32_t first = table ? table->first : 0;
            int32_t last_fixed = n - 1;
            if (table && f.domain == LIS_ANALOG_SENSOR) {
                // The sensor types begin at 1 even while the list holds no texts of its own.
                if (table->count == 0)
                    first = ANALOG_SENSOR_FIRST;
                n = pv::mis_conv_count() + FIXED_SENSOR_TYPES;
                last_fixed = FIXED_SENSOR_TYPES - first;
            }
            if (n > OPTION_CHOICES) {
                Alt_view_printf(0, 0, "TOO MANY PHRASELIST ITEMS! %d\n", static_cast<int>(f.domain));
                n = OPTION_CHOICES;
            }
            list.count = static_cast<uint16_t>(n);
            list.first = static_cast<uint16_t>(first);
            for (int32_t j = 0; j < n; ++j) {
                if (j <= last_fixed && j < table->count)
                    Str_copy_dbcs(list.texts[j], Phrase_text(table->phrase[j]), OPTION_TEXT_SIZE - 1);
                else if (j <= last_fixed)
                    list.texts[j][0] = '\0';
                else
                    Str_copy_dbcs(list.texts[j], conversion(j - last_fixed), OPTION_TEXT_SIZE - 1);
            }
        }
        f.list_index = static_cast<uint16_t>(k);
        f.list_first = list.first;
        ++k;
    }
    return k;
}
