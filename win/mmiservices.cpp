#include "win/mmiservices.h"

#include "Mmi/altview.h"
#include "Mmi/audit.h"
#include "Mmi/histgraph.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmisvc.h"
#include "Mmi/nodesvc.h"
#include "Mmi/phrases.h"
#include "Mmi/watch.h"
#include "Mmi/refresh.h"
#include "alarm/alarmcheck.h"
#include "flash/dirent.h"
#include "flash/fileio.h"
#include "flash/filetime.h"
#include "flash/histcfg.h"
#include "flash/histcode.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/textread.h"
#include "flash/unzipx.h"
#include "host/host_install.h"
#include "host/host_lcd.h"
#include "host/host_reset.h"
#include "nodes/devslot.h"
#include "db/ioname.h"
#include "nodes/nodereply.h"
#include "system/nodesteps.h"
#include "system/devlib.h"
#include "win/console.h"
#include "win/lcdcolours.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"
#include "win/sess_window.h"
#include "win/settings.h"
#include "win/toollink.h"

namespace {

// The reader of text files: one at a time, the MMI reads its files from the main thread.
TEXT_READER mmi_text_reader;
// The history store's report of the heap the watch view scans.
HIST_HEAP_REPORT heap_report;

void Mmi_services_reset()
{
    mmi_text_reader = TEXT_READER{};
    heap_report = HIST_HEAP_REPORT{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/mmiservices", Mmi_services_reset};

int32_t Text_file_lines(const char* path, MMI_LINE_FN line_fn, void* context)
{
    const FILE_HANDLE h = File_open_mode(path, 0);
    if (h < 0)
        return -1;
    Text_reader_init(&mmi_text_reader, h, nullptr);
    while (Text_read_line(&mmi_text_reader) > 0)
        if (!line_fn(context, mmi_text_reader.line))
            break;
    File_close(h);
    return 0;
}

uint32_t File_time_of(const char* path) { return File_time_unit(path); }
int32_t File_size_of(const char* path) { return File_size(path); }
uint32_t File_stat_of(const char* path, uint32_t* local_time, int32_t* size)
{
    return File_stat_info(path, local_time, size);
}

void* Open_dir(const char* path) { return Dir_open(path); }
const char* Read_dir(void* dir)
{
    const DIR_ENTRY* e = Dir_read(static_cast<DIR_STREAM*>(dir));
    return e ? e->d_name : nullptr;
}
void Close_dir(void* dir) { Dir_close(static_cast<DIR_STREAM*>(dir)); }

int32_t Heap_block(uint8_t* buffer, int32_t heap, int32_t length)
{
    return Hist_curblock_get(buffer, heap, 0, length);
}

void Heap_scan(MMI_HEAP_SCAN* scan, int32_t heap, const uint8_t* bytes, char* text, size_t text_size)
{
    HIST_HEAP_REPORT& report = heap_report;
    report = HIST_HEAP_REPORT{};
    Hist_heap_scan(&report, heap, bytes, text, text_size);
    for (int32_t i = 0; i < MMI_HEAP_LDPS && i < HIST_LDP_MAX; ++i)
        scan->record_at[i] = report.record_at[i];
    scan->data = report.data;
    scan->gap = report.gap;
    scan->records = report.records;
    scan->first_ldp = report.first_ldp;
    scan->final_ldp = report.final_ldp;
}

int32_t Archive_page(uint8_t* page, int32_t number) { return Hist_arcpage_get(page, number); }
int32_t Archive_header(uint8_t* header, int32_t number) { return Hist_archead_get(header, number); }
int32_t Archive_pages() { return max_flash_hist_pages; }

int32_t Check_alarm(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, double value)
{
    return Alarm_check(def, i1, i2, i3, value);
}

// The colours of the view now shown: the main window and the Session window take the new
// background, and the LCD window is drawn again.
void View_switched()
{
    Apply_lcd_colour_scheme();
    Refresh_main_background();
    Refresh_session_background();
    Force_screen_redraw();
}

// In the text display a run coloured with a trace pen that equals the text or background colour
// cannot be seen.
bool Line_colour_hidden(int32_t pen)
{
    static COLORREF* const LINES[] = {&crLine1, &crLine2, &crLine3, &crLine4, &crLine5};
    if (bAmxStyle || pen < 1 || pen > 5)
        return false;
    const COLORREF c = *LINES[pen - 1];
    return c == crFg || c == crBg;
}

}  // namespace

namespace {
// The field-reference tool hears of a value under a data code (the display language).
void Tool_data(int32_t code, int32_t value)
{
    Varnex_send_data(static_cast<uint16_t>(code), static_cast<uint16_t>(value), 0, nullptr);
}

void Tool_phrases() { Varnex_send_phrases(); }

// The display language chosen on the keypad: the settings' language follows, and the menus.
void Language_chosen()
{
    ini_language = mmi_ini_language;
    Retext_menus_for_language();
}
}  // namespace

void Install_mmi_services()
{
    // The phrase archive is read through the ZIP reader.
    Mmi_set_lng_reader(Unzip_read_member);
    Mmi_set_services(MMI_SERVICES{
        Text_file_lines, File_time_of, File_size_of, File_stat_of, File_unlink, Open_dir, Read_dir,
        Close_dir, Heap_block, Heap_scan, Archive_page, Archive_header, Archive_pages,
        Alarm_post_event, Check_alarm, Node_init_step, Gn_init_step, Gn_upload_step, Ct_init_step,
        Gn_case_quick_setup, Octl_store_reply, Dev_load_node_devices, Language_chosen, Tool_data, Tool_phrases});
    Svc_set_display_hooks(SVC_DISPLAY_HOOKS{View_switched, Line_colour_hidden});
    // The grid-edit audit names device parameters as the field nodes' device slots give them.
    Audit_set_services(AUDIT_SERVICES{Device_parm_name});
    // The dynamic lists show point names and the device slots' parameters and drop lists.
    Mmi_set_node_services(MMI_NODE_SERVICES{Get_io_point_name, Dev_parm_count, Dev_parm_name_text,
                                            Dev_drop_count, Dev_drop_text, Dev_humidity_parm});
    // The graph shows logged samples in display units, and decodes the history's reply pages
    // with the history's cursor.
    Lcd_set_hist_value_fn(Hist_value_int);
    Hist_graph_set_decoder(Hist_decode_samples);
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "win/mmiservices", Install_mmi_services};
}

void Link_settings_to_mmi()
{
    shell_mmi.alt_browse_pnum = &alt_browse_pnum;
    shell_mmi.alt_watch_pnum = &alt_watch_pnum;
    shell_mmi.alt_browse_snum = &alt_browse_snum;
    shell_mmi.alt_watch_option = &alt_watch_option;
    shell_mmi.key_seq_alt_shortcut = &key_seq_alt_shortcut;
    shell_mmi.mem_par_len = &mem_par_len;
    shell_mmi.Find_screen = Find_screen;
}
