// A generic node's whole configuration to and from a configuration file (".cfx") in the device
// directory: its alarm actions, its 300 device values, its alarm levels and list and the device
// parameters its SI and OI points publish.  The node is the selection's, its device the
// selection's device file; the file name is mmi_filepath and read_write chooses writing (not 0)
// or reading.
//
// File layout: "<CFG_DEVICE_ID>" with the device's model key and a line feed, then
// "<CFG_FILE_LAYOUT_TYPE>1" and a line feed, then GN_CFG_BINARY_BYTES bytes, numbers least
// significant byte first: 150 alarm actions, 300 values of 4 bytes, 150 x (alarm level, alarm
// list entry of 2 bytes), 16 SI then 16 OI allocations of 2 bytes (0 for a point not assigned).
#pragma once
#include <cstdint>

constexpr int32_t GN_CFG_BINARY_BYTES = 1864;
// The ending of a configuration file's name.
constexpr char CFX_EXTENSION[] = ".cfx";
constexpr int32_t GN_CFG_FILE_MAX = 10000;   // bytes of a configuration file read or written

// Put member: the box that asks whether to go on.
void read_write_voz_qz2();

// The box's key callback: '1' writes or reads, '2' cancels, other keys are ignored.  A file is
// read only when it is whole, of layout 1 and of the node's own device, and its name is a plain
// name; nothing is stored otherwise ("Operation Cancelled").
int32_t Gn_cfg_file_key(int32_t key);

// The file's bytes for node `node` of device slot `slot` (1-10) into out (GN_CFG_FILE_MAX
// bytes): the length, 0 when nothing was built.
int32_t Gn_cfg_build(uint8_t* out, int32_t node, int32_t slot);
// Stores a file's bytes for the node: true when the file was whole, of layout 1 and of the
// slot's device, and was stored; false with nothing stored otherwise.
bool Gn_cfg_store(const uint8_t* data, int32_t size, int32_t node, int32_t slot);
