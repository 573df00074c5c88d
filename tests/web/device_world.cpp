/*
 * Builds a small world of field devices and picks values out of replies. The device slots are
 * loaded first; the nodes then refer to a slot and to an owner, which is a database field with two
 * indexes. Points and nodes are stored under their number minus 1, while online status is kept by
 * network address minus 1. The reply readers search plain text and do not parse it, so they suit
 * simple markup.
 */
#include "tests/web/device_world.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "system/devlib.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_device.h"
#include "tests/support/web_device_models.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
constexpr RFCT_TYPE GENERIC_CIRCUIT = RFCT_TYPE_GENERIC;   // rfct_type of a circuit of generic nodes

void Describe(int32_t position, int32_t line, const char* text)
{
    // The reference keeps the array type, so sizeof is 16 and the whole line is cleared. The text
    // must fit in 16 bytes.
    char (&to)[16] = pv::raw::octl_description(position - 1, line - 1);
    std::memset(to, 0, sizeof to);
    std::memcpy(to, text, std::strlen(text));
}

}  // namespace

void WebDevices::SetUp()
{
    WebWorld::SetUp();
    Web_devices_install();
}

void Web_devices_install()
{
    const std::string dir = device_file_dir;
    // A failed load returns from this function at once, so no node is set up on a slot that did
    // not load.
    ASSERT_EQ(Web_device_load(CC_SLOT, dir, "qzcc2.edf", "QZCC2_010x", 1, 1, web_models::Case_controller()), DEV_LOAD_OK);
    ASSERT_EQ(Web_device_load(PACK_SLOT, dir, "qzp2.edf", "QZP2_010x", 2, 0, web_models::Pack()), DEV_LOAD_OK);
    ASSERT_EQ(Web_device_load(DRIVE_SLOT, dir, "qzd102.edf", "QZD-102_010x", 0x22, 0, web_models::Drive()), DEV_LOAD_OK);
    using D = WebDevices;
    D::Gn_node(CC_POSITION, CC_ADDRESS, CC_SLOT, rfgn_addr, CC_SG, CC_CT);
    D::Gn_node(PACK_POSITION, PACK_ADDRESS, PACK_SLOT, rfgn_pack, 1, 0);
    D::Gn_node(DRIVE_POSITION, DRIVE_ADDRESS, DRIVE_SLOT, rfgn_drive, 1, 1);
    // The pack's drive shares the slot of the other drive: same model, but another position,
    // address and owner.
    D::Gn_node(DRIVEPACK_POSITION, DRIVEPACK_ADDRESS, DRIVE_SLOT, rfgn_pack, 2, 0);
    // The case controller serves a circuit of generic nodes; its sections have their own lines.
    pv::raw::rfct_type(CC_SG - 1, CC_CT - 1) = GENERIC_CIRCUIT;
    pv::raw::rfgn_addr(CC_SG - 1, CC_CT - 1, 0) = CC_POSITION;   // a node position, never its address
    Describe(CC_POSITION, 1, "Dairy A");
    Describe(CC_POSITION, 2, "Dairy B");
    Describe(PACK_POSITION, 1, "Rack A");
    Db_puts("Drive A", octl_name, DB_IDX_POINT, DRIVE_POSITION);
}

void WebDevices::Gn_node(int32_t position, int32_t address, int32_t slot, int32_t owner, int32_t dim1, int32_t dim2)
{
    Plant_node(BDPT_KIND_GN, position, address, dim1, dim2);
    // Db_putval takes the position from 1, the pv setters below take it from 0.
    Db_putval(slot, octl_generic_file_idx, DB_IDX_POINT, position);
    pv::set::boot_octl_pnum(position - 1, static_cast<uint16_t>(owner));
    pv::set::boot_octl_dim1(position - 1, static_cast<uint8_t>(dim1));
    pv::set::boot_octl_dim2(position - 1, static_cast<uint8_t>(dim2));
}

int32_t WebDevices::Io_point(int32_t kind, const char* name, int32_t owner, int32_t dim1, int32_t dim2)
{
    const int32_t p = Plant_free_point(Bdpt_kind_from_number(kind));
    const bool digital = kind == Bdpt_kind_number(BDPT_KIND_OI) || kind == Bdpt_kind_number(BDPT_KIND_RO);
    Db_puts(name, digital ? digi_name : anlg_name, DB_IDX_POINT, p);
    if (digital) {
        pv::set::boot_digi_pnum(p - 1, static_cast<uint16_t>(owner));
        pv::set::boot_digi_dim1(p - 1, static_cast<uint8_t>(dim1));
        pv::set::boot_digi_dim2(p - 1, static_cast<uint8_t>(dim2));
    } else {
        pv::set::boot_anlg_pnum(p - 1, static_cast<uint16_t>(owner));
        pv::set::boot_anlg_dim1(p - 1, static_cast<uint8_t>(dim1));
        pv::set::boot_anlg_dim2(p - 1, static_cast<uint8_t>(dim2));
    }
    BDPT_REC rec{};
    Bdpt_lookup(&rec, Bdpt_kind_from_number(kind), p);
    // The plant chose the address, so the node has to be looked up from the point before it can be
    // marked online.
    pv::dbsy_node_status(Bdpt_kind_from_number(kind), rec.node - 1) = 1;
    return p;
}

std::string WebDevices::Where(int32_t kind, int32_t point)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, Bdpt_kind_from_number(kind), point);
    return "nodetype=\"" + std::to_string(kind) + "\" node=\"" + std::to_string(rec.node) + "\" mod=\"" +
           std::to_string(rec.board) + "\" point=\"" + std::to_string(rec.channel) + "\"";
}

void WebDevices::Node_state(int32_t address, int32_t state)
{
    // Takes the network address, not the position: the case controller is 20 here, not 10.
    pv::dbsy_node_status(BDPT_KIND_GN, address - 1) = static_cast<uint8_t>(state);
}

std::string Text_of(const std::string& reply, const std::string& element)
{
    // Closing the name with ">" or a space keeps a search for "item" from stopping at "<items>".
    size_t at = reply.find("<" + element + ">");
    if (at == std::string::npos)
        at = reply.find("<" + element + " ");
    if (at == std::string::npos) {
        if (reply.find("<" + element + "/>") != std::string::npos)
            return "";
        return "<none>";
    }
    const size_t gt = reply.find('>', at);
    if (reply[gt - 1] == '/')
        return "";
    // The text ends at the next "<", so for "<a>12</a>" gt is 2, the next "<" is at 5 and the
    // length is 2.
    return reply.substr(gt + 1, reply.find('<', gt) - gt - 1);
}

std::string Attr_of(const std::string& reply, const std::string& attribute)
{
    const size_t at = reply.find(" " + attribute + "=\"");
    if (at == std::string::npos)
        return "<none>";
    // The 3 covers the leading space, the equals sign and the opening quote.
    const size_t start = at + attribute.size() + 3;
    return reply.substr(start, reply.find('"', start) - start);
}

int32_t Count_of(const std::string& reply, const std::string& text)
{
    int32_t n = 0;
    for (size_t at = reply.find(text); at != std::string::npos; at = reply.find(text, at + 1))
        ++n;
    return n;
}
