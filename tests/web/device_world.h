// The field devices of the device request suites: a two-section case controller, a pack, a drive
// of the maker's own model (its status word at device row 287) and the same drive as a pack's,
// each a generic node with its device slot, and helpers that build points and read replies.
#pragma once
#include <cstdint>
#include <string>

#include "tests/support/web_device_models.h"
#include "tests/web/web_world.h"

// Node positions, network addresses and device slots (1-10) of the devices.
constexpr int32_t CC_POSITION = 10, CC_ADDRESS = 20, CC_SLOT = 2;
constexpr int32_t PACK_POSITION = 11, PACK_ADDRESS = 21, PACK_SLOT = 3;
constexpr int32_t DRIVE_POSITION = 12, DRIVE_ADDRESS = 22, DRIVE_SLOT = 4;
constexpr int32_t DRIVEPACK_POSITION = 13, DRIVEPACK_ADDRESS = 23;
// The case controller's circuit.
constexpr int32_t CC_SG = 1, CC_CT = 2;

// Loads the three devices and sets up their nodes (the world's database and server first).
void Web_devices_install();

class WebDevices : public WebWorld {
public:

    // A generic node at position with its address, slot and owner (rfgn_addr, rfgn_pack,
    // rfgn_drive) at the indexes, online.
    static void Gn_node(int32_t position, int32_t address, int32_t slot, int32_t owner, int32_t dim1, int32_t dim2);
    // A point of the kind with an address, a name, owned by pnum at (dim1, dim2).
    static int32_t Io_point(int32_t kind, const char* name, int32_t owner, int32_t dim1, int32_t dim2);
    // The attributes node, mod and point of a point (kind 0-3 or 16).
    static std::string Where(int32_t kind, int32_t point);
    static void Node_state(int32_t address, int32_t state);

protected:
    void SetUp() override;
};

// The text of the first element of that name in a reply ("<none>" when it has none).
std::string Text_of(const std::string& reply, const std::string& element);
// The value of the first attribute of that name ("<none>" when it has none).
std::string Attr_of(const std::string& reply, const std::string& attribute);
// How often a text occurs in a reply.
int32_t Count_of(const std::string& reply, const std::string& text);
