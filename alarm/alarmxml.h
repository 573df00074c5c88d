// XML alarm records over the network: network channels configured for XML send one record per
// log entry over TCP and wait for its acknowledgement.  Comes with the delivery of alarms; until
// then no record is sent and nothing is pending.
#pragma once
#include <cstddef>
#include <cstdint>

// Sends entry e (0 to 249) on network channel 3 to 6; called by the dispatcher.
void Alarm_xml_channel_send(int32_t channel, int32_t entry);
// Every five seconds: the network link check, then the retries.
void Alarm_xml_link_check();
void Alarm_xml_retry();
// Drops every pending record (alarm reset group 1).
void Alarm_xml_clear_pending();
// Marks a change of entry e to report on the channel; true when it marked one.
bool Alarm_xml_mark_changes(int32_t channel, int32_t entry);
// Writes entry e's record for link 0 to 3 into out (size bytes); returns its length.
int32_t Alarm_xml_record(int32_t entry, int32_t link, char* out, size_t size);
