#include "tests/web/device_world.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "system/devlib.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_device.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
constexpr uint8_t GENERIC_CIRCUIT = 6;   // rfct_type of a circuit of generic nodes

// A description with the parameter rows given and the device-specific rows.
std::string Edf(const char* model, int32_t category, int32_t subcategory, int32_t sections, const std::string& rows,
                int32_t row_count, const std::string& specific)
{
    return std::string("Device of the device request suites.\nRevision: 1.0\n<EDF_FILE_VERSION> 2.1\n"
                       "<EDF_FILE_LAYOUT_TYPE> 1\n\n<BASE_DESCRIPTION_START>\n<BASICINFO_SECTION_START>\n<MODEL> ") +
           model + "\n<NAME> " + model + "\n<CATEGORY> " + std::to_string(category) + "\n<SUBCATEGORY> " +
           std::to_string(subcategory) + "\n<SECTIONS> " + std::to_string(sections) +
           "\n<VERSION> 010x\n<FOREIGN_LANGUAGES> 0,\n<BASICINFO_SECTION_END>\n\n"
           "<GROUPTEXT_SECTION_START>\n1,\n1, 0, Main,\n<GROUPTEXT_SECTION_END>\n\n"
           "<XMLNAME_SECTION_START>\n0,\n<XMLNAME_SECTION_END>\n\n<PARAMETER_SECTION_START>\n" +
           std::to_string(row_count) + ",\n" + rows +
           "<PARAMETER_SECTION_END>\n\n<ALARM_SECTION_START>\n0,\n<ALARM_SECTION_END>\n\n"
           "<DYN_LIST_START>\n0,\n<DYN_LIST_END>\n\n<DEVICE_SPECIFIC_START>\n" +
           specific + "<DEVICE_SPECIFIC_END>\n<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";
}

// A parameter row: a temperature ('F', degrees F, one decimal), a read-only integer or a switch.
std::string Temp_row(int32_t row, const char* name)
{
    return std::to_string(row) + ", 3, 0, 0, 0, 1, " + std::to_string(100 + row) + ", S, F, 35.0, -40.0, 250.0, 0, 1, W, " +
           name + ",\n";
}
std::string Int_row(int32_t row, const char* name)
{
    return std::to_string(row) + ", 0, 0, 0, 0, 1, " + std::to_string(100 + row) + ", S, I, 0, 0, 65000, 0, 0, R, " +
           name + ",\n";
}
std::string Switch_row(int32_t row, const char* name)
{
    return std::to_string(row) + ", 0, 0, 0, 0, 1, " + std::to_string(100 + row) + ", S, B, 0, 0, 1, 0, 0, W, " + name +
           ",\n";
}
std::string Psi_row(int32_t row, const char* name)
{
    return std::to_string(row) + ", 1, 0, 0, 0, 1, " + std::to_string(100 + row) + ", S, F, 20.0, 0.0, 500.0, 0, 1, W, " +
           name + ",\n";
}

void Describe(int32_t position, int32_t line, const char* text)
{
    char (&to)[16] = pv::raw::octl_description(position - 1, line - 1);
    std::memset(to, 0, sizeof to);
    std::memcpy(to, text, std::strlen(text));
}

std::string Case_controller()
{
    const std::string rows = Temp_row(CC_TEMP1, "Temp 1") + Temp_row(CC_TEMP2, "Temp 2") + Int_row(CC_STATUS1, "Status 1") +
                             Int_row(CC_STATUS2, "Status 2") + Switch_row(CC_DEFROST, "Defrost") +
                             Switch_row(CC_DEFROST_OFF, "Defrost off") + Switch_row(CC_LIGHT, "Light") +
                             Switch_row(CC_MAIN_SWITCH, "Main switch") + Switch_row(CC_CLEAN, "Cleaning") +
                             Switch_row(CC_NIGHTSB, "Night") + Switch_row(CC_INJECT, "Injection");
    const std::string specific = "<0000_MAIN_SWITCH> 8\n<0105_EVAP_CASE_TEMP1> 1\n<0106_EVAP_CASE_TEMP2> 2\n"
                                 "<0109_EVAP_CASE_STATUS1> 3\n<0110_EVAP_CASE_STATUS2> 4\n<0137_EVAP_CASE_DEFROST> 5\n"
                                 "<0121_EVAP_DEFROST_OFF> 6\n<0140_EVAP_CASE_LIGHT> 7\n<0165_EVAP_CLEAN_CTRL> 9\n"
                                 "<0138_EVAP_CASE_NIGHTSB> 10\n<0139_EVAP_CASE_INJECT_ON> 11\n";
    return Edf("QZCC2", 1, 1, 2, rows, CC_INJECT, specific);
}

std::string Pack()
{
    const std::string rows = Psi_row(PACK_SUCT, "Suction") + Psi_row(PACK_TARGET, "Target") + Int_row(PACK_STATUS, "Status");
    return Edf("QZP2", 2, 0, 0, rows, PACK_STATUS,
               "<0301_PACK_SUCT_PRESS> 1\n<0302_PACK_SUCT_TARGET> 2\n<0304_PACK_SUCTION_STATUS> 3\n");
}

std::string Drive()
{
    std::string rows;
    for (int32_t r = 1; r <= DRIVE_ROWS; ++r)
        rows += Int_row(r, r == DRIVE_STATUS_ROW ? "Status word" : "Drive value");
    return Edf("QZD-102", 0x22, 0, 0, rows, DRIVE_ROWS,
               "<0500_DRIVE_REF_HZ> 1\n<0501_DRIVE_REF_PCT> 2\n<0502_DRIVE_MTR_AMP> 3\n<0511_DRIVE_STATUS_WORD> 287\n");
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
    ASSERT_EQ(Web_device_load(CC_SLOT, dir, "qzcc2.edf", "QZCC2_010x", 1, 1, Case_controller()), DEV_LOAD_OK);
    ASSERT_EQ(Web_device_load(PACK_SLOT, dir, "qzp2.edf", "QZP2_010x", 2, 0, Pack()), DEV_LOAD_OK);
    ASSERT_EQ(Web_device_load(DRIVE_SLOT, dir, "qzd102.edf", "QZD-102_010x", 0x22, 0, Drive()), DEV_LOAD_OK);
    using D = WebDevices;
    D::Gn_node(CC_POSITION, CC_ADDRESS, CC_SLOT, rfgn_addr, CC_SG, CC_CT);
    D::Gn_node(PACK_POSITION, PACK_ADDRESS, PACK_SLOT, rfgn_pack, 1, 0);
    D::Gn_node(DRIVE_POSITION, DRIVE_ADDRESS, DRIVE_SLOT, rfgn_drive, 1, 1);
    D::Gn_node(DRIVEPACK_POSITION, DRIVEPACK_ADDRESS, DRIVE_SLOT, rfgn_pack, 2, 0);
    // The case controller serves a circuit of generic nodes; its sections have their own lines.
    pv::raw::rfct_type(CC_SG - 1, CC_CT - 1) = GENERIC_CIRCUIT;
    pv::raw::rfgn_addr(CC_SG - 1, CC_CT - 1, 0) = CC_ADDRESS;
    Describe(CC_POSITION, 1, "Dairy A");
    Describe(CC_POSITION, 2, "Dairy B");
    Describe(PACK_POSITION, 1, "Rack A");
    Db_puts("Drive A", octl_name, DB_IDX_POINT, DRIVE_POSITION);
}

void WebDevices::Gn_node(int32_t position, int32_t address, int32_t slot, int32_t owner, int32_t dim1, int32_t dim2)
{
    Plant_node(BDPT_KIND_GN, position, address, dim1, dim2);
    Db_putval(slot, octl_generic_file_idx, DB_IDX_POINT, position);
    pv::set::boot_octl_pnum(position - 1, static_cast<uint16_t>(owner));
    pv::set::boot_octl_dim1(position - 1, static_cast<uint8_t>(dim1));
    pv::set::boot_octl_dim2(position - 1, static_cast<uint8_t>(dim2));
}

int32_t WebDevices::Io_point(int32_t kind, const char* name, int32_t owner, int32_t dim1, int32_t dim2)
{
    const int32_t p = Plant_free_point(kind);
    const bool digital = kind == BDPT_KIND_OI || kind == BDPT_KIND_RO;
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
    Bdpt_lookup(&rec, kind, p);
    pv::dbsy_node_status(kind, rec.node - 1) = 1;
    return p;
}

std::string WebDevices::Where(int32_t kind, int32_t point)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    return "nodetype=\"" + std::to_string(kind) + "\" node=\"" + std::to_string(rec.node) + "\" mod=\"" +
           std::to_string(rec.board) + "\" point=\"" + std::to_string(rec.channel) + "\"";
}

void WebDevices::Node_state(int32_t address, int32_t state)
{
    pv::dbsy_node_status(BDPT_KIND_GN, address - 1) = static_cast<uint8_t>(state);
}

std::string Text_of(const std::string& reply, const std::string& element)
{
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
    return reply.substr(gt + 1, reply.find('<', gt) - gt - 1);
}

std::string Attr_of(const std::string& reply, const std::string& attribute)
{
    const size_t at = reply.find(" " + attribute + "=\"");
    if (at == std::string::npos)
        return "<none>";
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
