// XML alarm records over the network: a network channel (3 to 6) of the XML type sends each log
// entry as one record over a TCP connection to a receiving server and waits for the server's
// acknowledgement naming the record's reference number (<ack ref="41"/>).  Unconfirmed records
// are retried on the five-second clock, every acfg_xmlrcv_retry_dly seconds, until
// acfg_xmlrcv_retry_count retries have failed; the entry then counts as delivered.  A record in
// flight blocks its channel.
//
// Nothing here waits long: the connection is polled on the host clock and given up after
// ALARM_XML_CONNECT_TIMEOUT_MS, sends and reads never block (a server that sends nothing leaves
// the record pending), and every text of a record is escaped, so that the document stays
// well-formed whatever the names hold.  A record longer than its buffer has its texts shortened,
// never the document cut.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t ALARM_XML_LINKS = 4;                 // link k serves channel k + 3
constexpr int32_t ALARM_XML_RECORD_SIZE = 2048;        // the record and its terminator
constexpr int32_t ALARM_XML_REPLY_MAX = 32;            // bytes of a reply held at most
constexpr int32_t ALARM_XML_CONNECT_TIMEOUT_MS = 2000;
constexpr int32_t ALARM_XML_RETRY_FOREVER = 2147483647;

// One network link.
struct ALARM_XML_LINK {
    int32_t configured;        // 1 while the channel is of the XML type and the link is set up
    int32_t pending;           // 1 while a record waits for its acknowledgement or a retry
    int32_t ref_in_flight;     // reference number of the entry last sent
    int32_t entry_in_flight;   // log index of the entry last sent
    int32_t state;             // 0 closed, 2 connected
    int32_t socket;            // connection handle, -1 none
    uint32_t server_addr;      // network byte order
    uint16_t server_port;
    uint8_t addr_valid;        // comm_phone_number held an IPv4 address
    int32_t fail_time;         // seconds since 1970 of the last failed attempt
    int32_t retries_left;      // ALARM_XML_RETRY_FOREVER: unlimited
    uint8_t reply[ALARM_XML_REPLY_MAX + 4];
    int32_t reply_count;
    int32_t attempts;          // sends of the record in flight (xmitNum)
};
extern ALARM_XML_LINK alarm_xml_links[ALARM_XML_LINKS];

// Link states.
constexpr int32_t ALARM_XML_CLOSED = 0;
constexpr int32_t ALARM_XML_CONNECTED = 2;

// Sends entry e (0 to 249) on network channel 3 to 6; called by the dispatcher.  Nothing while a
// record of the channel is pending, while a call or run is under way, or before the link is set up.
void Alarm_xml_channel_send(int32_t channel, int32_t entry);
// Every five seconds: the network link check, then the retries.
void Alarm_xml_link_check();
void Alarm_xml_retry();
// Drops every pending record (alarm reset group 1).
void Alarm_xml_clear_pending();
// Marks a change of entry e to report on the channel; true when it marked one.
bool Alarm_xml_mark_changes(int32_t channel, int32_t entry);
// Writes entry e's record for link 0 to 3 into out (size bytes, at most ALARM_XML_RECORD_SIZE
// used) and terminates it; returns its length (0 for a bad entry, link or buffer).
int32_t Alarm_xml_record(int32_t entry, int32_t link, char* out, size_t size);

// Internal steps, exposed for tests: one attempt to send entry e on link k (1 when it was sent and
// acknowledged within the read); reading the reply of link k (1 when a matching acknowledgement
// has arrived); taking received bytes into the reply buffer and parsing it (as the read does with
// what it receives); the parse of the reply held: 1 matching, 0 incomplete so far, -1 malformed,
// -2 another reference.
int32_t Alarm_xml_send_entry(int32_t link, int32_t entry);
int32_t Alarm_xml_read_reply(int32_t link);
int32_t Alarm_xml_reply_take(int32_t link, const uint8_t* data, int32_t length);
int32_t Alarm_xml_ack_parse(int32_t link);

// The links back to their start (open connections closed).
void Alarm_xml_reset();
