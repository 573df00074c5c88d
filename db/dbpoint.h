// I/O point addresses and point records.
//
// Every I/O point and field node occupies a slot of its value class; the slot's address, a 16-bit
// value in the address table of its point kind (dbsy_digi_oi_bdpt_num and its siblings), says
// where the point physically is:
//
//   0              assigned, no address yet (not configured)
//   65500 (0xffdc) slot free
//   1-199          a field node: node = value
//   301-1099       a point of an I/O board: node = value % 100, board point = (value - 200) / 100
//   1101-28999     a channel of a remote I/O module ("RCO", kind 20): node = value % 100,
//                  module = value / 100 % 10, device point = value / 1000
//   29101-31695    a channel of an expansion I/O node: node = value % 100, channel =
//                  (value - 29000) / 100 up to 29895, else (value - 30000) / 100 with the
//                  expansion flag
//   33001-60399    a channel of a controller module ("Ctl", kind 21): node = value % 200,
//                  module = value % 1000 / 200 + 10, device point = (value - 32000) / 1000
//   65001-65096    a calculated point ("Cal", kind 22): value % 100
//
// A point record (BDPT_REC) holds an address decoded into these fields.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/dbargs.h"
#include "db/pointkind.h"

// Address values with a meaning of their own.
constexpr uint16_t BDPT_NOT_CONFIGURED = 0;
constexpr uint16_t BDPT_SLOT_FREE = 0xffdc;

// The point kinds (BDPT_KIND_*) are named in db/pointkind.h.

constexpr int32_t BDPT_TEXT_SIZE = 7;

// A decoded point address, 16 bytes.  An invalid record has both kinds 255 and every other field
// 0.
struct BDPT_REC {
    BDPT_KIND kind_asked; // the point kind the caller asked for, 255 for any
    BDPT_KIND kind;       // the kind the address resolved to (see above), 255 invalid
    uint8_t point;        // the point's slot number 1-255, 0 when none owns the address
    uint8_t node;
    uint8_t board;        // board or module
    uint8_t channel;      // board point, channel, device point or calculated point
    uint16_t addr;        // the address value
    uint8_t expansion;    // 1: expansion channel addressed from 30000
    char text[BDPT_TEXT_SIZE];   // the printed address (Bdpt_to_text)
};
static_assert(sizeof(BDPT_REC) == 16);
static_assert(offsetof(BDPT_REC, kind) == 1);
static_assert(offsetof(BDPT_REC, point) == 2);
static_assert(offsetof(BDPT_REC, node) == 3);
static_assert(offsetof(BDPT_REC, board) == 4);
static_assert(offsetof(BDPT_REC, channel) == 5);
static_assert(offsetof(BDPT_REC, addr) == 6);
static_assert(offsetof(BDPT_REC, expansion) == 8);
static_assert(offsetof(BDPT_REC, text) == 9);

// Per I/O kind (OI, RO, SI, VO): the device points of each kind on a 28-point module, and the
// points per node of the three I/O platforms (ecio_legacy_iotype 0 and 2 the board platforms,
// 1 the expansion-module platform) and the expansion modules per group.
constexpr size_t BDPT_IO_KINDS = static_cast<size_t>(BDPT_KIND_BOARD_COUNT);
extern const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> min_devpt;
extern const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> max_devpt;
extern const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> max_qzcpt;
extern const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> max_ecipt;
extern const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> max_cmtpt;
extern const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> max_ecimd;

// Fills the record from point `point`'s address in the address table of `kind` (0-16).  An
// address of 0 gives kind 255 for the I/O kinds 0-3 and the kind itself for node kinds, with no
// node, board or channel (assigned, not configured); any other address gives its fields, without
// range checks.  A kind above 16, point 0, a point beyond the table, a free slot or a value in no
// range gives an invalid record.
void Bdpt_lookup(BDPT_REC* rec, BDPT_KIND kind, int32_t point);

// Fills the record from an address, checking every field against the kind asked (255: any) and,
// for a kind, finding the slot that owns the address: point 0 when no slot of that kind does (or
// the slot the index tables name has another address).  0, 0xffdc, a value in no range, a field
// out of range or a kind the address cannot have give an invalid record.
void Bdpt_decode_addr(BDPT_REC* rec, BDPT_KIND kind, int32_t addr);

// Builds the address of a point from its fields, then fills the record as Bdpt_decode_addr:
//  - module 1-9: RCO channel (node 1-99, device point 1-28); module 10 or 11: controller
//    channel (node 1-199); asked as kind 20 or 21, the kind asked becomes the found point's I/O
//    kind;
//  - else node 0 and channel 1-96: calculated point; asked as 22, the kind asked becomes the
//    point's dbsy_cal_node_type unless that is 255;
//  - else channel 0: node address (node 1-199, node kinds);
//  - else, on the expansion platform: channel 1-8 (the expansion flag for kinds 0 and 2 when the
//    node's ecio_cfg16_chan_typ is 2-4), 9-16 (always the flag), 80-88 for 0-8 without the flag,
//    100-116 for 0-16 with it; the flag is refused on kinds other than 0 and 2;
//  - else a board point (node 1-99, board point 1-8).
void Bdpt_encode_addr(BDPT_REC* rec, BDPT_KIND kind, int32_t node, int32_t board, int32_t channel);

// A node record (address = node 1-199) with the slot from the index table for node kinds.
void Bdpt_set_direct(BDPT_REC* rec, BDPT_KIND kind, int32_t node);

// Writes the record's printed address into its text field.
void Bdpt_to_text(BDPT_REC* rec);

// Point list by tag: fills `list` (list_size bytes: a count, then the point numbers) with the
// slots of `kind` whose 17-character tag contains one of the patterns, sorted.  The pattern text
// is `format` applied to the arguments; a null format takes the first argument as the text itself.
// A leading "#" keeps only slots that have an address; the rest, split at "|", lists substrings,
// none of which means every slot.  Returns 0, 2 (kind outside 0-16) or 3 (pattern longer than
// 100 characters); a failure leaves an empty list.
constexpr int32_t BDPT_PATTERN_MAX = 100;
int32_t Bdpt_list_by_name(uint8_t* list, int32_t list_size, BDPT_KIND kind, const char* format, ...);

// The display name of node slot `node` of `kind` into text (text_size bytes, always
// terminated): RT, CT and CR nodes the name of the HVAC unit they serve, GN nodes their first
// description line, falling back to the kind's name parameter at the node; empty above kind 16.
// Returns text.
char* Node_name_text(char* text, int32_t text_size, BDPT_KIND kind, int32_t node);

// The name of circuit ct (1-based) of suction group sg (1-based, the global group number):
// rfct_name, found through the rack whose group list holds the group; an error text when no
// rack holds it or the circuit is out of range.  Returns text.
char* Node_name_by_type(char* text, int32_t text_size, int32_t sg, int32_t ct);

// The kind's value class (0 analog, 1 digital, 2 node), 255 above 16.
int32_t Point_kind_class(BDPT_KIND kind);
// n when 1 <= n <= the kind's point count, else 0 (0 for kinds above 22).
int32_t Point_num_in_range(BDPT_KIND kind, int32_t n);
// n when 1 <= n <= the points per node of the kind (the I/O kinds by platform), else 0.
int32_t Io_point_in_range(BDPT_KIND kind, int32_t n);
// The device point of the n-th point of I/O kind 0-3 on a module: (n - 1) % 8 + min_devpt; 0 for
// other kinds or n below 1.
int32_t Node_board_slot(BDPT_KIND kind, int32_t n);
// The controller module of a channel: 10 for 1-8, 11 for 9-16, else 0.
int32_t Node_io_module_num(int32_t channel);
// The I/O kind of device point 1-28 ((point - 1) / 8), else 255.
BDPT_KIND Dev_point_kind(int32_t devpt);
// The channel number on module 1-11 of device point 1-28: (point - 1) % 8 + 1, plus 8 on
// module 11; else 0.
int32_t Node_module_point(int32_t module, int32_t devpt);

// Reads the point number held by a point-assignment element (get engine, code 0, byte) into
// rec->point, sets the kind asked to the parameter's point kind and decodes the point with
// Bdpt_lookup.  Returns the get's status.  A selection of several elements reads its first.
int32_t Db_getbp_core(BDPT_REC* rec, int32_t pnum, const DB_ARGS& args);
template <class... A>
inline int32_t Db_getbp(BDPT_REC* rec, int32_t pnum, A&&... idx)
{
    return Db_getbp_core(rec, pnum, Db_args(static_cast<A&&>(idx)...));
}

// The point number of a point-assignment element when the get succeeds and the point has an
// address, else 0.
uint8_t Db_get_assigned_bdpt_core(int32_t pnum, const DB_ARGS& args);
template <class... A>
inline uint8_t Db_get_assigned_bdpt(int32_t pnum, A&&... idx)
{
    return Db_get_assigned_bdpt_core(pnum, Db_args(static_cast<A&&>(idx)...));
}
