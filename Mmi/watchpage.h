// The page model shared by the watch renderers: what a number (a view or a stored parameter)
// shows, where its elements are and how they are laid out in groups, rows and columns.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/watch.h"

struct WATCH_DIM {
    int32_t kind;      // dimension kind; -1 absent
    int32_t count;
    int32_t index;     // the page's index of the kind, within 1 and the count
    int32_t stored;    // a parameter's stored count of this dimension
};

struct WATCH_PAGE {
    int32_t number;
    bool view;           // a view (1 to mem_par_len) rather than a parameter
    int32_t def;         // definition row of a parameter, -1 none
    int32_t row;         // stored row of a parameter, -1 none
    bool match;          // a view, or a parameter whose stored layout is its definition's
    uint32_t base;       // pseudo address of the first element
    uint8_t code;        // value code
    uint8_t size;        // bytes per element (1 for an array's bytes)
    uint8_t elem_size;   // a parameter's stored element size
    uint8_t type_row;
    uint8_t wtype;       // view 1: the WATCH_TYPE index; else WATCH_TYPE_COUNT
    bool pointer;        // values are addresses
    bool variable;       // a view that shows memory (codes 0 to 5 at an address)
    bool array_bytes;    // an array parameter's bytes are the innermost dimension
    uint8_t is;          // a parameter's stored class byte
    int32_t width;       // value width
    WATCH_DIM dim[3];    // grps, rows, cols
};

// Fills the page of a number with the index vector; false when it is neither a view nor a
// stored parameter.
bool Watch_page_setup(WATCH_PAGE* pg, int32_t number, const int32_t* dims);
// The pseudo address of element (g, r, c), 1-based.
uint32_t Watch_element_addr(const WATCH_PAGE& pg, int32_t g, int32_t r, int32_t c);
// A page number's view record, or null.
WATCH_VIEW* Watch_view_of(int32_t number);

// A bounded text being built: appends never pass `cap` characters (the terminator is kept behind
// them), and the newlines written are counted.
struct WATCH_OUT {
    char* buf;
    int32_t cap;
    int32_t len;
    int32_t lines;
    bool full;
};
void Wout_init(WATCH_OUT& o, char* buf, int32_t cap);
void Wout_put(WATCH_OUT& o, const char* text, int32_t n);
void Wout_str(WATCH_OUT& o, const char* text);
void Wout_printf(WATCH_OUT& o, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes n blanks.
void Wout_pad(WATCH_OUT& o, int32_t n);
// The view text as the output of a handler (emptied).
WATCH_OUT Watch_text_out();
// "DB not ready" (and the page stops) while the database cannot be read: true then.
bool Watch_not_ready(WATCH_OUT& o);

// The memory and storage letters of a parameter ("(%c) " or "(%c%c)").
void Watch_class_letters(char* out, size_t size, int32_t pnum);
// The type text of a page ("STR_%d", "ARR_%d", a WATCH_TYPE or DB_TYPE_DEF name), at most 7.
void Watch_type_text(char* out, size_t size, const WATCH_PAGE& pg);
// True while the database can be read.
bool Watch_db_ready();

constexpr uint8_t TYPE_ROW_STRING = 45;
constexpr uint8_t TYPE_ROW_ARRAY = 50;
constexpr int32_t PNUM_PARM_ADDR = 1000;
constexpr int32_t PNUM_PARM_EACHADDR = 4786;
