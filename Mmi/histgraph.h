// The history trend graph and statistics screens: the MMI's side of the page and statistics
// requests.  Up to five logged data points ("pens") are shown as a trend graph (the graph screen,
// group 10 number 502, with hist_disp_graph_num_of_samples samples per pen; the short graph, 501,
// with 12) and as a statistics table (group 10 number 100).  The screens do not read the history
// themselves: the MMI task asks the unit-link task of the controller it is attached to with one
// request per pen (code 900 pages, 901 statistics), and decodes the replies into each pen's
// sample buffer (hist_disp_sample_buf), which the graph drawing and the screens' fields show.
//
// A pen's last reply page is kept in hist_disp_page_buf; its 16-byte header doubles as the pen's
// request header (request time, begin, end, LDP, rate, state).  Pen states: 0 idle, 1 request to
// send, 2 request sent, 3 and 4 the reply's status (complete, older pages exist).  The
// statistics keep their header in samples 3 to 6 of the pen's sample buffer and their three
// values in samples 0 to 2.  Each pen has a sequence number 0 to 9, stepped before each request,
// which with the request time lets only the newest answer count.
//
// The samples of a reply page are decoded by the history's cursor, which sits beside the MMI: the
// program installs it (Hist_graph_set_decoder); while none is installed a page reads as no data.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

constexpr int32_t HIST_PENS = 5;
constexpr int32_t HIST_PEN_SAMPLES = 60;
constexpr int32_t HIST_SHORT_GRAPH_SAMPLES = 12;
constexpr uint8_t HIST_PEN_IDLE = 0;
constexpr uint8_t HIST_PEN_TO_SEND = 1;
constexpr uint8_t HIST_PEN_SENT = 2;
constexpr int32_t HIST_PEN_SEQUENCES = 10;
constexpr uint32_t HIST_STATS_SPAN = 86400;        // the statistics cover 24 hours
constexpr int32_t HIST_STATS_HEADER_SAMPLE = 3;    // first sample of the statistics header
constexpr int32_t HIST_BUFFER_TRIES = 20;          // tries for a request buffer, 500 ms apart
constexpr uint8_t HIST_REQUEST_MODE = 3;           // message mode of the requests
constexpr int32_t HIST_NOW_LAG = 5;                // seconds the window's "now" lies behind

// The screens, by group and number.
constexpr uint8_t HIST_SCREEN_GROUP = 10;
constexpr uint16_t HIST_SCREEN_STATS = 100;
constexpr uint16_t HIST_SCREEN_SHORT_GRAPH = 501;
constexpr uint16_t HIST_SCREEN_GRAPH = 502;

// Field types of the statistics screen's value fields: the analog forms (minimum, maximum,
// average and the fourth), turned into the digital forms (on-minutes, share, switch-ons and the
// fourth) when every pen logs an on/off point.
constexpr uint8_t HIST_STATS_FIELD_ANALOG_FIRST = 18;
constexpr uint8_t HIST_STATS_FIELD_ANALOG_LAST = 21;
constexpr uint8_t HIST_STATS_FIELD_DIGITAL_FIRST = 13;

// Sequence number of each pen's last request.
extern uint8_t hist_pen_seq[HIST_PENS];

// Decodes the samples of a reply page (HIST_PAGE_SIZE bytes) at first, first + step, ... (count of
// them) with a cursor at the rate index and data type.
using HIST_DECODE_FN = void (*)(const uint8_t* page, uint8_t rate, uint8_t data_type, uint32_t first,
                                uint32_t step, int32_t count, int32_t* out);
void Hist_graph_set_decoder(HIST_DECODE_FN decode);

// Init function of the two graph screens: fills the pens for the window and starts requests.
void Hist_graph_retrieve();
// Sends one page request per pen that needs one; the MMI's history timer calls it too.
void Hist_graph_request();
// A page reply (code 900): 3 when the screen is to be redrawn (all pens answered, or a bad
// reply), else 0.
int32_t Hist_graph_page_reply(const MSG_BUF* msg);
// The real-time check, run before each periodic refresh of a graph screen: keeps the graph on
// the latest window.
void Hist_graph_refresh_check();
// Init function of the statistics screen: asks for the 24 hours from the window's start.
void Hist_stats_retrieve();
// A statistics reply (code 901).
void Hist_stats_reply(const MSG_BUF* msg);

// The screens' init functions (screen ids of their content): the graph screens install the
// real-time check and fetch the samples; the statistics screen asks for its values.  Both clear
// the message line unless a screen is being entered.
void Retrieve_history_samples();
void Retrieve_history_stats();

// Whether a graph screen (either) or the short graph screen is shown.
bool Hist_graph_shown();
bool Hist_short_graph_shown();

void Histgraph_reset();
