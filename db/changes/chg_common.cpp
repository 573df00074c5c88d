/*
 * Gives change actions their common tools: turning a count change into allocate or free puts,
 * setting point rows and elements, and sending a written value to the front ends. Elements go
 * through the put family where its point form reaches them; otherwise the bytes are written in
 * place, and the use count and heap copy are then updated by separate calls. The count helpers all
 * derive direction and range from the old and new value in the same callback record, so they agree
 * with each other.
 */
#include "db/changes/chg_common.h"

#include <cstring>

#include "db/dbget.h"
#include "db/dbheap.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"

uint32_t chg_link_notify_dropped = 0;

namespace {
void Chg_common_reset() { chg_link_notify_dropped = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_common", Chg_common_reset};

// The link notification's payload: the value's type, the parameter, three indexes, the value.
constexpr int NOTIFY_TYPE = 0;
constexpr int NOTIFY_PNUM = 2;
// Three 16-bit indexes at offsets 6, 8 and 10 end exactly where the value begins.
constexpr int NOTIFY_INDEXES = 6;
constexpr int NOTIFY_VALUE = 12;
constexpr uint16_t NOTIFY_NUMBER_LENGTH = NOTIFY_VALUE + 4;
constexpr uint8_t NOTIFY_MODE = 1;
constexpr float TENTHS = 10.0f;

MSG_BUF* Notify_buffer()
{
    // With 100 tries of 100 ms, the calling task can be held here for about ten seconds.
    for (int32_t tries = 0; tries < LINK_NOTIFY_TRIES; ++tries) {
        MSG_BUF* m = nullptr;
        if (Get_buffer(POOL_TASK, &m))
            return m;
        Task_delay(0, 0, Ms_to_ticks(LINK_NOTIFY_WAIT_MS));
    }
    return nullptr;
}

void Put16(uint8_t* p, int32_t v)
{
    // Keeps the low 16 bits only, so 70000 would go out as 4464; memcpy allows an unaligned
    // target.
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, sizeof w);
}

// A humidity or dewpoint sensor count: one allocate or free put per sensor, the sensor in the
// vector's humidity-sensor entry.
void Sensor_puts(PARM_CB_ARGS* args, int32_t point_pnum)
{
    if (args->written == 0)
        return;
    // Works on a copy, so the caller's selection vector keeps its own sensor index while the other
    // dimensions carry over.
    DIMS_VECTOR v = args->dims ? *args->dims : DIMS_VECTOR{};
    const int32_t op = Point_op_for_count(args);
    for (int32_t s = Count_range_first(args); s <= Count_range_last(args); ++s) {
        // A count written as 0 over 0 gives the range 0 to 0, and sensors are numbered from 1.
        if (s < 1)
            continue;
        v[DK_HS] = s;
        Db_putval(op, point_pnum, DB_IDX_VECTOR, &v);
    }
}

// The count idiom on a sensor parameter of the unit (AH, HS).
DB_STATUS Unit_sensor_count(PARM_CB_ARGS* args, int32_t point_pnum)
{
    if (args->written != 0)
        Db_putval(Point_op_for_count(args), point_pnum, Chg_dim(args, DK_AH), DB_IDX_RANGE,
                  Count_range_first(args), Count_range_last(args));
    return DB_AOK;
}

// Writes element `flat` of a row with the value narrowed to the element as stored (texts and
// records are filled with its low byte, a text ended with a zero), posting a heap row's copy.
void Write_element(int32_t di, uint32_t flat, int32_t value)
{
    // Callers must pass a valid row and a flat index inside it; both row writers check their
    // ranges beforehand.
    const PARM_DEF& d = parm_def[di];
    uint8_t* e = static_cast<uint8_t*>(d.storage) + flat * d.elem_size;
    if (d.elem_type == DB_STRING || d.elem_type == DB_ARRAY) {
        std::memset(e, value & 0xFF, d.elem_size);
        if (d.elem_type == DB_STRING)
            e[d.elem_size - 1] = 0;
    } else if (d.elem_size == 1) {
        e[0] = static_cast<uint8_t>(value);
    } else if (d.elem_size == 2) {
        Put16(e, value);
    } else {
        std::memcpy(e, &value, sizeof value);
    }
    Db_heap_store_element(di, flat);
}

// Element (i1, i2, i3), 1-based, written directly; nothing outside the row's dimensions.
void Element_set_direct(int32_t di, int32_t i1, int32_t i2, int32_t i3, int32_t value)
{
    const PARM_DEF& d = parm_def[di];
    const int32_t idx[3] = {i1, i2, i3};
    // Builds a row-major index: in a 4 x 3 x 2 row, element (2, 3, 1) goes through 1 and 5 to 10.
    // Only the first num_dims indexes are looked at, so callers may fill the rest with 1.
    uint32_t flat = 0;
    for (int k = 0; k < d.num_dims; ++k) {
        const int32_t n = dim_kind[d.dim_kind[k]].count;
        if (idx[k] < 1 || idx[k] > n)
            return;
        flat = flat * static_cast<uint32_t>(n) + static_cast<uint32_t>(idx[k] - 1);
    }
    Write_element(di, flat, value);
    Db_count_parm_use(d.pnum);
}

// Every element of point p's row (the flat elements from (p - 1) times the row length on)
// written directly with the value.
void Row_set_direct(int32_t pnum, int32_t point, int32_t value)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0 || parm_def[di].num_dims == 0)
        return;
    const PARM_DEF& d = parm_def[di];
    const uint32_t points = dim_kind[d.dim_kind[0]].count;
    if (point < 1 || static_cast<uint32_t>(point) > points)
        return;
    // With 20 points and 120 elements a row has 6, and point 3 covers flat elements 12 to 17.
    const uint32_t row = Db_parm_elements(di) / points;
    for (uint32_t k = 0; k < row; ++k)
        Write_element(di, static_cast<uint32_t>(point - 1) * row + k, value);
    // The use is counted once for the whole row, while the heap copy was posted element by
    // element.
    Db_count_parm_use(pnum);
}
}  // namespace

int32_t Chg_old_num(const PARM_CB_ARGS* args)
{
    int32_t v;
    std::memcpy(&v, args->old_value, sizeof v);
    return v;
}

int32_t Chg_new_num(const PARM_CB_ARGS* args) { return static_cast<int32_t>(args->new_value); }

// Since indexes start at 1, the 0 returned without a vector fails the callers' range checks.
int32_t Chg_dim(const PARM_CB_ARGS* args, int kind) { return args->dims ? (*args->dims)[kind] : 0; }

int32_t Point_op_for_count(const PARM_CB_ARGS* args)
{
    return Chg_new_num(args) < Chg_old_num(args) ? DB_POINT_FREE : DB_POINT_ALLOCATE;
}

int32_t Count_range_first(const PARM_CB_ARGS* args)
{
    const int32_t o = Chg_old_num(args), n = Chg_new_num(args);
    if (n > o)
        return o + 1;
    // An unchanged count of 3 gives the range 3 to 3, not an empty one, and Point_op_for_count
    // then chooses allocate.
    return n < o ? n + 1 : n;
}

int32_t Count_range_last(const PARM_CB_ARGS* args)
{
    const int32_t o = Chg_old_num(args), n = Chg_new_num(args);
    return n > o ? n : o;
}

DB_STATUS Service_mode_guard(PARM_CB_ARGS* args)
{
    return (args->written != 0 && back_door_open == 0) ? DB_VAL : DB_AOK;
}

void Notify_link_of_put(PARM_CB_ARGS* args)
{
    // Entry 0 of the selection vector tells which call made the write. Without this test a value
    // received over the unit link would be sent back out.
    if (unit_type != UNIT_TYPE_CONTROLLER || Chg_dim(args, 0) == DB_CALL_GL_HBPUT)
        return;
    // Checked before a buffer is taken, so this return has none to give back.
    if (args->def_index < 0 || args->def_index >= PARM_DEF_COUNT)
        return;
    const PARM_DEF& d = parm_def[args->def_index];
    MSG_BUF* m = Notify_buffer();
    if (!m) {
        ++chg_link_notify_dropped;
        return;
    }
    // Clears whatever the pool buffer held, so indexes the parameter doesn't have go out as 0.
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_DATA;
    m->code = LINK_NOTIFY_CODE;
    // Unit in the high byte, task in the low one: unit 3 gives 3 * 256 + 201 = 969.
    m->source = static_cast<uint16_t>(this_unit_addr * 256 + LINK_NOTIFY_SOURCE_TASK);
    m->destination = LINK_NOTIFY_DESTINATION;
    Msg_set_port_mode(m, 0, NOTIFY_MODE);
    m->command = CMD_UNIT;
    uint8_t* p = m->payload;
    Put16(p + NOTIFY_PNUM, d.pnum);
    // There is room for three indexes; a fourth would land on the value at offset 12.
    for (int k = 0; k < d.num_dims; ++k)
        Put16(p + NOTIFY_INDEXES + 2 * k, Chg_dim(args, d.dim_kind[k]));
    if (d.elem_type == DB_FLOAT) {
        p[NOTIFY_TYPE] = DB_FLOAT;
        // Float parameters arrive here as tenths, so 725 is sent as 72.5.
        const float f = static_cast<float>(Chg_new_num(args)) / TENTHS;
        std::memcpy(p + NOTIFY_VALUE, &f, sizeof f);
        m->length = NOTIFY_NUMBER_LENGTH;
    } else if (d.elem_type == DB_STRING || d.elem_type == DB_ARRAY) {
        p[NOTIFY_TYPE] = d.elem_type;
        // The length follows the element, 32 for a text of 20 bytes, and the element has to fit in
        // the payload behind offset 12.
        std::memcpy(p + NOTIFY_VALUE, args->new_bytes, d.elem_size);
        m->length = static_cast<uint16_t>(NOTIFY_VALUE + d.elem_size);
    } else {
        p[NOTIFY_TYPE] = DB_INT;
        const int32_t v = Chg_new_num(args);
        std::memcpy(p + NOTIFY_VALUE, &v, sizeof v);
        m->length = NOTIFY_NUMBER_LENGTH;
    }
    Send_task_msg(m);
}

void Chg_stored_directly(int32_t pnum, uint32_t element)
{
    Db_count_parm_use(pnum);
    Db_heap_store_element(Db_parm_index(pnum), element);
}

void Chg_stored_row_directly(int32_t pnum)
{
    Db_count_parm_use(pnum);
    const int32_t di = Db_parm_index(pnum);
    // One post covers the whole row, and rows not kept in the heap need none.
    if (di >= 0 && (parm_def[di].store_class & STORC_HEAP))
        Db_heap_post(di);
}

void Chg_point_row_default(int32_t pnum, int32_t point)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    if (parm_def[di].num_dims == 1)
        Db_putdefault(pnum, DB_IDX_POINT, point);
    else
        Row_set_direct(pnum, point, parm_def[di].default_value);
}

void Chg_point_row_value(int32_t pnum, int32_t point, int32_t value)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    if (parm_def[di].num_dims == 1)
        Db_putval(value, pnum, DB_IDX_POINT, point);
    else
        Row_set_direct(pnum, point, value);
}

void Chg_element_default(int32_t pnum, int32_t i1, int32_t i2, int32_t i3)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    const PARM_DEF& d = parm_def[di];
    if (d.point_role != POINT_ROLE_INDEXED) {
        Db_putdefault(pnum, i1, i2, i3);
        return;
    }
    // Element (4, 1, 1) goes through the put family and runs the change action; (4, 2, 1) is
    // written directly and runs none.
    if (d.num_dims == 1 || (i2 <= 1 && i3 <= 1)) {
        Db_putdefault(pnum, DB_IDX_POINT, i1);
        return;
    }
    Element_set_direct(di, i1, i2, i3, d.default_value);
}

void Chg_point_element_put(int32_t pnum, int32_t point, int32_t j, int32_t value)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    // A j of 0 or less is treated as the first element.
    if (parm_def[di].num_dims == 1 || j <= 1)
        Db_putval(value, pnum, DB_IDX_POINT, point);
    else
        Element_set_direct(di, point, j, 1, value);
}

int32_t Text_is_blank(const char* text)
{
    // Only spaces are skipped, so a tab counts as text. The text must be terminated.
    while (*text == ' ')
        ++text;
    return *text == '\0' ? 1 : 0;
}

DB_STATUS Chg_hvac_num_zone_sensors(PARM_CB_ARGS* args) { return Unit_sensor_count(args, hvac_zone_temp); }
DB_STATUS Chg_hvac_num_retn_sensors(PARM_CB_ARGS* args) { return Unit_sensor_count(args, hvac_return_air_snsr); }
DB_STATUS Chg_hvac_num_supp_sensors(PARM_CB_ARGS* args) { return Unit_sensor_count(args, hvac_supply_air_snsr); }

DB_STATUS Chg_hvac_num_humi_sensors(PARM_CB_ARGS* args)
{
    Sensor_puts(args, glob_inside_humidity);
    return DB_AOK;
}

DB_STATUS Chg_hvac_num_dept_sensors(PARM_CB_ARGS* args)
{
    Sensor_puts(args, glob_dewpoint_sensor);
    return DB_AOK;
}

DB_STATUS Chg_rfct_dewpoint_method(PARM_CB_ARGS* args)
{
    constexpr int32_t METHOD_HUMIDITY = 1, METHOD_DEWPOINT = 2;
    if (args->written == 0)
        return DB_AOK;
    const int32_t method = Chg_new_num(args);
    int32_t used = 0, other = 0;
    if (method == METHOD_HUMIDITY) {
        used = hvac_num_humi_sensors;
        other = hvac_num_dept_sensors;
    } else if (method == METHOD_DEWPOINT) {
        used = hvac_num_dept_sensors;
        other = hvac_num_humi_sensors;
    } else {
        return DB_AOK;
    }
    // The chosen method needs at least one sensor of its kind, and a count above 0 is kept. Method
    // 1 with 0 humidity and 2 dewpoint sensors ends with 1 and 0 if hvac_num_of_ahu is 0, else
    // with 1 and 2.
    if (Db_getval(used) == 0)
        Db_putval(1, used);
    if (pv::hvac_num_of_ahu() == 0)
        Db_putval(0, other);
    return DB_AOK;
}

DB_STATUS Chg_rfsg_close_evaps_status(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Notify_link_of_put(args);
    return DB_AOK;
}
