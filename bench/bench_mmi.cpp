// The MMI's tables and lookups.  Targets: building all tables at start-up (unzip and index the
// eight languages) within 20 ms, with the built-in archive and with language files that fill
// their areas; Phrase_text and Find_screen within 50 ns.  The field editor and the audit trail:
// a stored edit audited in English and German within 50 us, a digit typed with the multi-tap
// picker open to the next frame within 30 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "Mmi/audit.h"
#include "Mmi/drawtext.h"
#include "Mmi/fieldedit.h"
#include "Mmi/msgbox.h"
#include "Mmi/picker.h"
#include "Mmi/keydisp.h"
#include "Mmi/msgline.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitask.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db_gen/parm_table.h"
#include "host/host_clock.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "flash/memfile.h"
#include "flash/unzipx.h"
#include "kernel/kvars.h"
#include "db/dbdevslot.h"
#include "db/dispname.h"
#include "db_gen/display_table.h"
#include "kernel/lang.h"
#include "db/dbput.h"
#include "db/changes/chg_audit.h"
#include "db_gen/pv.h"
#include "bench/bench_engine.h"
#include "tests/Mmi/audit_screen.h"

namespace {

const uint8_t* archive_data = lng_zip_data;
int32_t archive_size = lng_zip_size;

// The program's reader, on the archive the benchmark chose.
int32_t Read_member(const uint8_t*, int32_t, const char* member, char* area, int32_t capacity)
{
    return Unzip_read_member(archive_data, archive_size, member, area, capacity);
}

void Put16(std::string* v, uint32_t x)
{
    v->push_back(static_cast<char>(x & 0xFF));
    v->push_back(static_cast<char>(x >> 8));
}
void Put32(std::string* v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A language file of 4230 texts that fills `bytes` of its area.
std::string Full_file(const char* code, int32_t bytes)
{
    std::string out = std::string(code) + " phrases.tbl 1.566 0 01-01-24 00:00\n";
    out.push_back('\0');
    const int32_t per_text = (bytes - static_cast<int32_t>(out.size())) / 4230 - 1;
    for (int id = 0; id < 4230; ++id) {
        std::string t("Phrase ");
        t += std::to_string(id);
        t += ' ';
        t.resize(static_cast<size_t>(per_text), static_cast<char>('a' + id % 26));
        out += t;
        out.push_back('\0');
    }
    return out;
}

std::string Full_archive()
{
    static const char* const codes[] = {"eng", "spa", "por", "ger", "chi", "dut", "fre", "ita"};
    std::string zip, central;
    for (int lang = 0; lang < 8; ++lang) {
        const std::string data = Full_file(codes[lang], lang == 0 ? LNG_ENG_SIZE - 64
                                                                  : LNG_OTHER_SIZE - 64);
        uLongf packed_size = compressBound(static_cast<uLong>(data.size()));
        std::vector<Bytef> packed(packed_size);
        z_stream zs {};
        deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        zs.avail_in = static_cast<uInt>(data.size());
        zs.next_out = packed.data();
        zs.avail_out = static_cast<uInt>(packed.size());
        deflate(&zs, Z_FINISH);
        packed_size = zs.total_out;
        deflateEnd(&zs);
        const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                   static_cast<uInt>(data.size()));
        const std::string name = std::string(codes[lang]) + ".lng";
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        for (std::string* v : {&zip, &central}) {
            const bool local = v == &zip;
            Put32(v, local ? 0x04034b50 : 0x02014b50);
            if (!local)
                Put16(v, 20);
            Put16(v, 20);
            Put16(v, 0);
            Put16(v, 8);
            Put32(v, 0);
            Put32(v, crc);
            Put32(v, static_cast<uint32_t>(packed_size));
            Put32(v, static_cast<uint32_t>(data.size()));
            Put16(v, static_cast<uint32_t>(name.size()));
            Put16(v, 0);
            if (!local) {
                Put16(v, 0);
                Put16(v, 0);
                Put16(v, 0);
                Put32(v, 0);
                Put32(v, offset);
            }
            *v += name;
        }
        zip.append(reinterpret_cast<const char*>(packed.data()), packed_size);
    }
    const uint32_t central_offset = static_cast<uint32_t>(zip.size());
    zip += central;
    Put32(&zip, 0x06054b50);
    Put32(&zip, 0);
    Put16(&zip, 8);
    Put16(&zip, 8);
    Put32(&zip, static_cast<uint32_t>(central.size()));
    Put32(&zip, central_offset);
    Put16(&zip, 0);
    return zip;
}

void Build_tables(benchmark::State& state)
{
    Mmi_set_lng_reader(Read_member);
    for (auto _ : state) {
        Mmi_tables_reset();
        Mmi_build_tables();
    }
    state.counters["english_texts_read"] = Phrase_text(4229)[0] != '?';
}

void BM_Build_tables_builtin_archive(benchmark::State& state)
{
    archive_data = lng_zip_data;
    archive_size = lng_zip_size;
    Build_tables(state);
}
BENCHMARK(BM_Build_tables_builtin_archive)->Unit(benchmark::kMillisecond);

void BM_Build_tables_full_areas(benchmark::State& state)
{
    static const std::string full = Full_archive();
    archive_data = reinterpret_cast<const uint8_t*>(full.data());
    archive_size = static_cast<int32_t>(full.size());
    Build_tables(state);
    archive_data = lng_zip_data;
    archive_size = lng_zip_size;
}
BENCHMARK(BM_Build_tables_full_areas)->Unit(benchmark::kMillisecond);

void BM_Phrase_text(benchmark::State& state)
{
    Mmi_set_lng_reader(Read_member);
    Mmi_build_tables();
    uint32_t id = 0;
    for (auto _ : state) {
        mmi_lang = static_cast<uint8_t>(id & 7);
        benchmark::DoNotOptimize(Phrase_text(id));
        id = (id + 977) % 4400;
    }
    mmi_lang = 0;
}
BENCHMARK(BM_Phrase_text);

void BM_Find_screen(benchmark::State& state)
{
    std::vector<int32_t> keys;
    for (MMI_ID id = MMI_SCREEN_FIRST; id <= MMI_SCREEN_LAST; ++id)
        keys.push_back(Screen_key(*Screen_record(id)) + (id & 1));   // found and not found
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Find_screen(keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_Find_screen);

// The screen engine.  Targets: a level-5 refresh of a full screen (working copy, enter function,
// every field's condition, get function and value drawn into the cells) within 100 us, and a key
// press to the next frame drawn within 1 ms.  The display is the 16-colour graphic type.
uint8_t engine_frame[LCD_VIDEO_BUF_SIZE];

void Start_engine() { Bench_start_engine(engine_frame, Read_member); }

// The screen with the most fields and texts.
MMI_ID Fullest_screen()
{
    MMI_ID best = MMI_SCREEN_FIRST;
    int32_t most = -1;
    for (MMI_ID id = MMI_SCREEN_FIRST; id <= MMI_SCREEN_LAST; ++id) {
        const SCREEN_DEF* s = Screen_record(id);
        if (s->group == SCREEN_GROUP_DIALOG)
            continue;
        if (s->field_count + s->text_count > most) {
            most = s->field_count + s->text_count;
            best = id;
        }
    }
    return best;
}

void BM_Refresh_level5_full_screen(benchmark::State& state)
{
    Start_engine();
    Screen_show(Fullest_screen());
    for (auto _ : state) {
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        benchmark::DoNotOptimize(lcd.active->cells[2][4]);
    }
    state.counters["fields"] = cur_screen_def.field_count;
}
BENCHMARK(BM_Refresh_level5_full_screen)->Unit(benchmark::kMicrosecond);

// Every row of the screen in use: per row a label, a text field and an integer field read from
// the database, all drawn into the cells as the level-5 refresh draws them after preparing.
void BM_Draw_full_screen(benchmark::State& state)
{
    Start_engine();
    const SCREEN_DEF* keep = current_screen;
    cur_screen_def = *keep;
    constexpr int FIRST_ROW = 1, LAST_ROW = 22;
    int32_t t = 0, f = 0;
    for (int row = FIRST_ROW; row <= LAST_ROW; ++row) {
        screen_texts[t++] = SCREEN_TEXT{static_cast<uint8_t>(row), 0, 12, 0, 0, 0, 100};
        SCREEN_FIELD label{};
        label.row = static_cast<uint8_t>(row);
        label.col = 13;
        label.width = 12;
        label.type = FT_ST;
        label.selectable = 1;
        label.phrase_id = 200;
        SCREEN_FIELD value = label;
        value.col = 28;
        value.width = 8;
        value.type = FT_IN;
        value.justify = 2;
        value.pnum = syst_display_idle_timeout;
        value.get_id = MMI_GET_FIRST;   // the generic field getter
        for (SCREEN_FIELD* x : {&label, &value})
            for (uint8_t& nb : x->nb)
                nb = NO_NEIGHBOUR;
        screen_fields[f++] = label;
        screen_fields[f++] = value;
    }
    cur_screen_def.text_count = static_cast<uint8_t>(t);
    cur_screen_def.field_count = static_cast<uint8_t>(f);
    for (auto _ : state) {
        Mmi_clear_screen();
        Mmi_draw_texts(DRAW_SCREEN_TEXTS);
        Mmi_draw_header();
        Mmi_draw_fields();
        Mmi_draw_message_line();
        benchmark::DoNotOptimize(lcd.active->cells[5][30]);
    }
    state.counters["fields"] = f;
    state.counters["texts"] = t;
}
BENCHMARK(BM_Draw_full_screen)->Unit(benchmark::kMicrosecond);

void BM_Key_to_next_frame(benchmark::State& state)
{
    Start_engine();
    int32_t k = 0;
    for (auto _ : state) {
        Send_key_msg(k++ % 2 ? KEY_UP : KEY_DOWN);
        Run_all_pending_tasks();
        Lcd_refresh_frame();
        benchmark::DoNotOptimize(engine_frame[0]);
    }
}
BENCHMARK(BM_Key_to_next_frame)->Unit(benchmark::kMicrosecond);

// The display names.  A plant with every kind of object the names read configured: racks with
// groups and circuits of several types, a water-cooled condenser with paired fans, HVAC units
// with pre-conditioning coils, lighting zones with relays, a meter with its pulse input named,
// and a generic node with its device slot; each builder runs for its objects number 2.
void Configure_named_plant()
{
    Start_engine();
    const char* racks[] = {"A", "B", "C", "D", "E"};
    for (int32_t r = 0; r < 5; ++r) {
        std::memcpy(pv::refr_racks_id(r), racks[r], 2);
        pv::refr_sctn_grp_index(r, 0) = static_cast<uint8_t>(r + 1);
        pv::rfsg_sctn_grps_id(r) = static_cast<uint8_t>(r);
        pv::rfcd_cond_style(r) = Param_value_member<RFCD_COND_STYLE>(1 + r % 3);
        pv::rfcd_num_of_fans(r) = 6;
        pv::rfcd_air_paired_fans(r) = 1;
        pv::rfcd_evap_num_of_pumps(r) = 2;
        for (int32_t c = 0; c < 40; ++c) {
            pv::raw::rfct_type(r, c) = Param_value_member<RFCT_TYPE>(1 + c % 5);
            pv::raw::rfct_fixture_name_num(r, c) = static_cast<uint8_t>(c % 56);
            pv::raw::rfct_num_of_sensors_per_circ(r, c) = 3;
            pv::raw::rf59_num_of_qzc594s_in_circ(r, c) = 2;
        }
    }
    for (int32_t u = 0; u < 45; ++u) {
        pv::hvac_cntl_mthd(u) = Param_value_member<HVAC_CNTL_MTHD>(u % Param_value_count<HVAC_CNTL_MTHD>);
        pv::hvcl_num_of_cool_stages(u) = 4;
        pv::hvcl_num_precond_coils(u) = 2;
    }
    for (int32_t z = 0; z < 30; ++z) {
        pv::lite_zone_name_type(z) = static_cast<uint8_t>(z);
        pv::lite_num_of_relays(z) = 3;
    }
    pv::rffn_num_of_fans() = 2;
    pv::emon_pulse_input(1) = 12;
    Db_puts("Main Gas", anlg_name, DB_IDX_POINT, 12);
    pv::emon_cnsm_units_type(1) = 1;
    pv::raw::octl_generic_file_idx(1) = 1;
    pv::raw::octl_generic_si_bdpt_alloc(1, 1) = 5;
    std::strcpy(device_slot_names[0].parm_name[4], "Case Temp");
}

void BM_display_names_all(benchmark::State& state)
{
    Configure_named_plant();
    char out[NAME_BUFFER_MIN + 8];
    const int32_t second[3] = {2, 2, 2};
    for (auto _ : state) {
        for (int32_t k = 0; k < DISPLAY_NAME_ROW_COUNT; ++k) {
            Display_name_of(out, Db_parm_index(display_name_rows[k].pnum), second, 3, 15, mmi_lang);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * DISPLAY_NAME_ROW_COUNT);
}
BENCHMARK(BM_display_names_all)->Unit(benchmark::kMicrosecond);
// A stored edit on a settings screen of 20 fields with two header rows and nested tables, audited
// in English and German: the put dispatch from the capture through the put to the entry's last
// block written into the ring.
void BM_Audit_field_change(benchmark::State& state)
{
    Start_engine();
    Gl_putval(0, syst_auth_level, Mmi_uconn());
    Db_putval(1, audt_lang_enabl, LANG_GERMAN + 1);
    Screen_goto(Find_screen(6 * 10000 + 503));   // the manager overrides: a settings screen
    Mmi_refresh_screen();
    Audit_screen_build();
    Call_set_fn(screen_fields[0].set_id);
    int32_t value = 0;
    int64_t blocks = 0;
    for (auto _ : state) {
        const int32_t before = pv::audt_next_bnum();
        field_value.mmi_fld_kind = FV_INT;
        field_value.mmi_fld_value.i = 50 + (value++ & 7);
        global_v_fld = &screen_fields[0];
        edit_mode = EDIT_STORING;
        audit_mode = AUDIT_CHANGE;
        Call_put_fn(AUDIT_SCREEN_PUT_MMI_FLD);
        edit_mode = EDIT_NONE;
        blocks += (pv::audt_next_bnum() - before + AUDIT_BLOCKS) % AUDIT_BLOCKS;
    }
    state.counters["blocks_per_entry"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
    state.counters["fields"] = cur_screen_def.field_count;
}
BENCHMARK(BM_Audit_field_change)->Unit(benchmark::kMicrosecond);

// A digit typed into the authorization dialog's code field with the multi-tap picker open, in the
// 16-colour graphic type: the key message, the dispatch, the editor and the redraw, to the frame.
void BM_Edit_key_multitap(benchmark::State& state)
{
    Start_engine();
    Send_key_msg(KEY_F2);
    Run_all_pending_tasks();
    Send_key_msg('3');
    Run_all_pending_tasks();
    for (auto _ : state) {
        Send_key_msg('3');
        Run_all_pending_tasks();
        Lcd_refresh_frame();
        benchmark::DoNotOptimize(engine_frame[0]);
    }
    state.counters["picker_open"] = Picker_is_open() && picker.mode == 1;
    state.counters["editing"] = edit_mode == EDIT_RUNNING;
}
BENCHMARK(BM_Edit_key_multitap)->Unit(benchmark::kMicrosecond);

}  // namespace
