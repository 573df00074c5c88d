// Watch views: twenty numbered developer pages that show raw internal state (memory at an address,
// the MMI's selection vector, the storage directory, the stored database header and rows, the
// heap and flash cache, field-node values, the history store, the task stack and table), and the
// page renderer that shows either a view (numbers 1 to 20) or a stored database parameter (1000
// and up) on the Browse param and Watch param service screens, in the Session console and, as one
// line, in the normal view's header.
//
// Memory is shown through 32-bit pseudo addresses in two regions, never through host pointers:
// "Static RAM" is the database memory at its virtual addresses (the stored image's own), and
// "Dynamic RAM" lays the program variables of the registry and the database's working storage one
// after another from DYN_RAM_BASE.  Only bytes that one of them holds are ever read.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- Pages and selections.
constexpr int32_t WATCH_VIEW_COUNT = 20;
extern const uint8_t mem_par_len;               // the views: numbers 1 to mem_par_len
constexpr int32_t WATCH_KIND_COUNT = 241;       // dimension kinds 0 to 240
constexpr int32_t WATCH_DB_KINDS = 227;         // kinds below this are the database's
constexpr int32_t WATCH_PARM_FIRST = 1000;
constexpr int32_t WATCH_DEFAULT_PARM = 4941;    // what an invalid number is replaced by

extern int32_t alt_browse_pnum;
extern int32_t alt_watch_pnum;
extern int32_t alt_browse_snum;
extern int32_t alt_browse_dim[WATCH_KIND_COUNT];
extern int32_t alt_watch_dim[WATCH_KIND_COUNT];

// Extra dimension kinds.
enum WATCH_KIND : int32_t {
    WK_PKGRP = 227, WK_PKROW = 228, WK_PKCOL = 229, WK_DBDIM = 230, WK_MILLE = 231, WK_HPAGE = 232,
    WK_STACK = 233, WK_QUEUE = 234, WK_FMASK = 235, WK_FILE = 236, WK_CENTU = 237, WK_ACT = 238,
    WK_FBLOC = 239, WK_VIEWS = 240,
};
// The count and name of a dimension kind (a database kind below 227, an extra kind from 227 on);
// 1 and "" outside.
int32_t Watch_kind_count(int32_t kind);
const char* Watch_kind_name(int32_t kind);

// ---- Element types of view 1 and the registry.
enum WATCH_TYPE_INDEX : uint8_t {
    WT_BYTE = 0, WT_CHAR = 1, WT_SBYTE = 2, WT_WORD = 3, WT_SWORD = 4, WT_FLOAT2 = 5, WT_FLOAT4 = 6,
    WT_DWORD = 7, WT_INT = 8, WT_POINTER = 9, WATCH_TYPE_COUNT = 10,
};
struct WATCH_TYPE_REC {
    const char* name;
    uint8_t code;    // value code 0 to 5
    uint8_t size;
    uint8_t width;
};
extern const WATCH_TYPE_REC WATCH_TYPE[WATCH_TYPE_COUNT];

// Value codes.
constexpr uint8_t WV_BYTE = 0, WV_WORD = 1, WV_TENTHS = 2, WV_SWORD = 3, WV_LONG = 4, WV_TEXT = 5,
                  WV_ARRAY = 6, WV_ROWS = 123, WV_PAGE = 124;

// ---- The views.
using WATCH_FN = void (*)(int32_t i1, int32_t i2, int32_t i3);
struct WATCH_VIEW {
    WATCH_FN handler;        // views 3 to 20
    uint32_t address;        // views 1 and 2: the pseudo address of the first element
    char line1[23];
    char line2[15];
    char line3[15];
    char line4[15];
    char colhdr[41];
    uint8_t code;            // value code; view 1: its WATCH_TYPE index
    uint8_t size;
    uint8_t listed;          // slots (from the last backwards) listed in the value text
    uint8_t width;
    uint8_t kinds[3];        // grps, rows, cols (0 empty)
    uint8_t steps[3];        // page steps of grps, rows, cols
};
extern WATCH_VIEW watch_views[WATCH_VIEW_COUNT];

// The text every handler writes: 18 lines of 160 characters, each with its newline.
constexpr int32_t WATCH_TEXT_LINES = 18;
constexpr int32_t WATCH_TEXT_COLS = 160;
constexpr int32_t WATCH_TEXT_SIZE = WATCH_TEXT_LINES * (WATCH_TEXT_COLS + 1);
extern char watch_text[WATCH_TEXT_SIZE + 1];
extern uint8_t watch_stop;
extern WATCH_FN watch_page_fn;

// ---- Memory regions and the registry.
constexpr uint32_t DYN_RAM_BASE = 0x00400000u;
struct WATCH_REGION {
    uint32_t first;
    uint32_t last;
};
extern WATCH_REGION peek_static;    // "Static RAM"
extern WATCH_REGION peek_dynamic;   // "Dynamic RAM"
// The pseudo address of a byte the regions hold; 0 for any other.
uint32_t Watch_pseudo_addr(const void* p);
// True when the len bytes from addr lie in one region.
bool Watch_in_region(uint32_t addr, uint32_t len);
// Copies len bytes from addr: false (out zeroed) unless every byte is held by a region.
bool Watch_peek(uint32_t addr, void* out, uint32_t len);

constexpr int32_t VAR_REGISTRY_MAX = 1000;
constexpr int32_t VAR_REGISTRY_RECORDS = 421;
constexpr uint16_t VAR_DIM_MAX = 9999;
struct VAR_ENTRY {
    uint32_t address;
    const char* name;
    uint16_t dims[3];
    uint8_t type;            // WATCH_TYPE index
    uint8_t ndims;           // 0 to 3
};
// The registry, ended by a record with address 0 (addresses filled by Watch_registry_init).
extern VAR_ENTRY var_registry[VAR_REGISTRY_RECORDS];
extern int32_t bo_index;
extern uint16_t bo_len;
extern uint16_t bo_dimstart[VAR_REGISTRY_MAX][3];
extern uint16_t bo_prevname[VAR_REGISTRY_MAX], bo_nextname[VAR_REGISTRY_MAX];
extern uint16_t bo_prevaddr[VAR_REGISTRY_MAX], bo_nextaddr[VAR_REGISTRY_MAX];
extern uint16_t bo_firstname, bo_finalname, bo_firstaddr, bo_finaladdr;
// The name shown on view 1 (empty after a hand-typed address; "*" in front after a hand change).
extern char bo_shown_name[48];

void Watch_registry_init();
// The counts of the peek kinds PKGRP, PKROW, PKCOL (0 to 9999; a kind not in use counts 1).
void Watch_set_peek_counts(const int32_t counts[3]);
// Selects registry variable i for view 1 (start address, type, dimensions, page indexes).
void Watch_select_variable(int32_t i);

// ---- Rendering.
// Rewrites the dynamic texts of views 3, 6, 19 and 20.
void Watch_view_titles(int32_t view, const int32_t* dims);
// The one-line value of a parameter or view: "number[indexes]=values", at most max_len
// characters and its terminator.
void Watch_value_text(char* out, int32_t number, int32_t max_len, const int32_t* dims);
// Renders one page (see the file comment): the paging step of the focused field.  focus -1 none,
// 0 the number, 1-3 indexes, 4-6 counts, 7 start address, 8 type, 9 name.
int32_t Svc_param_browser(char* out, int32_t focus, const char* title, int32_t number,
                          int32_t max_lines, int32_t width, int32_t out_size, int32_t* dims);
// The label of one index of a dimension kind: writes it and answers the ":" fill it asks for.
int32_t Watch_dim_label(char* out, size_t out_size, uint8_t* heading_flag, int32_t number,
                        int32_t kind, int32_t index, int32_t label_width, int32_t value_width,
                        int32_t heading, int32_t g, int32_t r, int32_t c);
// The parameter list: a service page's (with dims) or the full table (dims null).
void Svc_db_table_dump(char* out, const int32_t* dims, int32_t number, int32_t max_lines,
                       int32_t out_size);
// The dimension text of a stored row.
void Db_dims_text(char* out, size_t out_size, int32_t def_index, int32_t row);
// Blanks every character of watch_text that is not printable and ends each line with a newline.
void Watch_text_clean();

// The views' handlers.
void Watch_ffs_dir(int32_t mask, int32_t first, int32_t action);
void Watch_ffs_volume(int32_t, int32_t, int32_t);
void Watch_flash_blocks(int32_t, int32_t, int32_t);
void Watch_sram_header(int32_t, int32_t, int32_t);
void Watch_parm_def_row(int32_t, int32_t row, int32_t);
void Watch_db_heap(int32_t, int32_t, int32_t);
void Watch_flash_cache(int32_t, int32_t, int32_t);
void Watch_rtc_io(int32_t, int32_t node, int32_t);
void Watch_rtc_values(int32_t, int32_t node, int32_t);
void Watch_rtc_targets(int32_t, int32_t node, int32_t);
void Watch_case_node_values(int32_t, int32_t node, int32_t);
void Watch_dm_update(int32_t, int32_t node, int32_t);
void Watch_hist_disp_header(int32_t page, int32_t line, int32_t);
void Watch_hist_heap(int32_t heap, int32_t ldp, int32_t hundreds);
void Watch_hist_pages(int32_t thousands, int32_t page, int32_t position);
void Watch_hist_page_headers(int32_t thousands, int32_t page, int32_t);
void Watch_task_stack(int32_t, int32_t stack, int32_t queue);
void Watch_task_table(int32_t, int32_t task, int32_t);

// The file masks of view 3 (for its titles).
struct WATCH_FILE_MASK {
    const char* label;
    const char* subdir;     // "" none
    const char* patterns;
};
constexpr int32_t WATCH_MASK_COUNT = 8;
extern const WATCH_FILE_MASK watch_file_masks[WATCH_MASK_COUNT];
constexpr int32_t WATCH_ACTION_COUNT = 3;
extern const char* const watch_file_actions[WATCH_ACTION_COUNT];

// ---- The Browse param and Watch param pages' numbers and keys.
// A number is valid when it is a view or a parameter the stored database holds.
bool Watch_number_valid(int32_t number);
// The next or previous number (dir +1 / -1), wrapping between the views and the stored rows.
int32_t Watch_number_step(int32_t number, int32_t dir);
// The number of the next or previous group (PgDn +1 / PgUp -1).
int32_t Watch_number_group(int32_t number, int32_t dir);
// The page's three dimensions of a number: kind (-1 absent) and count of grps, rows and cols.
void Watch_number_dims(int32_t number, int32_t kinds[3], int32_t counts[3]);
// A key on one of fields 1 to 9 of a page (its number and vector); true when taken.
bool Watch_field_key(int32_t field, int32_t key, int32_t number, int32_t* dims);
// The history heap view's cached scan is read afresh on its next page.
void Watch_hist_forget();

void Watch_reset();
void Watch_mem_reset();
void Watchhist_reset();
