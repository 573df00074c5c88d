// History from the web: the texts of logged data points (LDPs) and their samples, the page of
// samples that read_history answers, the LDP lists of read_history_cfg and
// read_monitor_history_cfg, and the query requests that drive the history query engine
// (http/hq.h), whose run lives here because it reads the history store and the point tables.
//
// LDPs are numbered 1 to 600 (row = number - 1).  An LDP's address bytes a0, a1, a2
// (hist_ldp_param_args) are read only after their ranges are checked: a node outside 1-120 or a
// device row outside its slot reads as a point without a device ("cfgx", "not cfg").
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/dbpoint.h"
#include "http/hq.h"
#include "http/xmldoc.h"
#include "http/xmlkey.h"

// The sample-rate code (1-11) of a period: the first rate not shorter; 11 above 43200 s and for
// 0 or negative periods.
int32_t Hist_rate_code(int32_t seconds);
// The time the child element of `element` gives by its children year (two digits, century 20),
// month, day, hour, minute and second; 0 when the child or one of the six is missing, not a
// number, or out of its range.
uint32_t Xml_parse_date_time(XML_NODE* element, const char* child);

// The text of a mark (below -2,000,000,000): " Susp", " OffLn", " *****", " -----"; the text
// stays as it was for -2,000,000,001.
void Xml_hist_special_text(char* text, size_t size, int32_t raw);
// The display text of one sample of LDP 1-600; the result is 1 only for a two-state sample.
uint8_t Xml_hist_sample_text(char* text, size_t size, int32_t ldp, int32_t raw);
// A sample in tenths of an analog LDP (data types 2 and 15) as a value in the units of `mode`
// (0 US, 1 SI, 2 the display's); any other LDP gives the raw value.
float Hist_sample_to_float(int32_t raw, int32_t ldp, uint8_t mode);
// The unit of an LDP's samples as a text of the request's language (UTF-8) and as a unit name
// (name may be null); both empty for an LDP outside 1-600 or not in use.
void Xml_hist_unit_text(char* text, size_t size, char* name, size_t name_size, int32_t ldp);
// The display name of a logged point, in UTF-8 (at most size - 1 bytes).
char* Xml_hist_point_name(char* text, size_t size, BDPT_KIND kind, int32_t pnum, const uint8_t args[3]);

// The LDP (1-600) that logs the point of rec (kind and point number) and, for a generic node,
// the device parameter the request names ("tag", or "cid" and "vid"); for other kinds also the
// parameter "pnum" when given.  0 when none.  *tag_index receives the XML-name place of "tag"
// (-1 none).
int32_t Xml_hist_ldp_find(const BDPT_REC* rec, const XML_ARG* args, int32_t* tag_index);
// The page of samples of LDP row 0-599 that read_history answers, under element: the samples
// written, -1 when the LDP cannot be read or the request's start time is not a time.
int32_t Xml_history_samples(XML_NODE* element, int32_t ldp_row, const XML_ARG* args);

// The generic node's device slot (0-9) and device parameter (1-based) an LDP logs; 0 (slot -1)
// when the LDP is not a generic node's, the node has no loaded slot or the slot no such row.
int32_t Hist_ldp_device_parm(int32_t ldp, int32_t* slot);
// An analog LDP kept as a whole number (leak detector, parts per million, a roof-top unit's CO2).
bool Hist_ldp_whole_analog(int32_t ldp);
// The point kind logged point `row` (0-based) records: the table keeps it as the kind's number.
BDPT_KIND Hist_ldp_kind(int32_t row);
// The data types of a logged point's samples (hist_ldp_data_type): a byte, tenths in 16 or 32 bits.
constexpr uint8_t DATA_BYTE = 0, DATA_TENTHS = 2, DATA_TENTHS32 = 15;

// The query run: starts and computes a query (0, 25 or 26).
int32_t Hq_start_query(const HQ_REQUEST* request, uint32_t* query_id, bool file_mode);
void Hq_run_query();
// Status byte of a mark, and a valid sample as it goes on the wire.
uint8_t Hq_gap_status(int32_t v);
int32_t Hq_wire_value(int32_t v, int32_t ldp_row, int32_t units);

// The request handlers.
uint8_t Xml_read_history(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_history_cfg(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_monitor_history_cfg(XML_NODE* root, XML_ARG* args);
uint8_t Xml_start_history_query(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_query_status(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_query_data(XML_NODE* root, XML_ARG* args);
