// Device descriptions of three models for the web request suites, benchmark and fuzzer: a case
// controller of two sections with its six services, a pack and a drive of the maker's own model
// whose status word sits at device row 287.  Each is a description text for Web_device_load.
#pragma once
#include <cstdint>
#include <string>

// Case controller rows (1-based): temperatures and statuses of both sections, then the services
// (defrost, defrost off, light, main switch, cleaning, night set-back, injection).
constexpr int32_t CC_TEMP1 = 1, CC_TEMP2 = 2, CC_STATUS1 = 3, CC_STATUS2 = 4, CC_DEFROST = 5, CC_DEFROST_OFF = 6,
                  CC_LIGHT = 7, CC_MAIN_SWITCH = 8, CC_CLEAN = 9, CC_NIGHTSB = 10, CC_INJECT = 11;
// Pack rows: suction pressure, its target, the suction status.
constexpr int32_t PACK_SUCT = 1, PACK_TARGET = 2, PACK_STATUS = 3;
// Drive rows: reference frequency, reference percentage, motor current; the status word.
constexpr int32_t DRIVE_HZ = 1, DRIVE_PCT = 2, DRIVE_AMPS = 3, DRIVE_STATUS_ROW = 287, DRIVE_ROWS = 290;

namespace web_models {
// A description with the parameter rows given and the device-specific rows.
// `alarms` is the alarm section's count line and rows (none by default).
inline std::string Edf(const char* model, int32_t category, int32_t subcategory, int32_t sections, const std::string& rows,
                int32_t row_count, const std::string& specific, const std::string& alarms = "0,\n")
{
    return std::string("Device of the device request suites.\nRevision: 1.0\n<EDF_FILE_VERSION> 2.1\n"
                       "<EDF_FILE_LAYOUT_TYPE> 1\n\n<BASE_DESCRIPTION_START>\n<BASICINFO_SECTION_START>\n<MODEL> ") +
           model + "\n<NAME> " + model + "\n<CATEGORY> " + std::to_string(category) + "\n<SUBCATEGORY> " +
           std::to_string(subcategory) + "\n<SECTIONS> " + std::to_string(sections) +
           "\n<VERSION> 010x\n<FOREIGN_LANGUAGES> 0,\n<BASICINFO_SECTION_END>\n\n"
           "<GROUPTEXT_SECTION_START>\n1,\n1, 0, Main,\n<GROUPTEXT_SECTION_END>\n\n"
           "<XMLNAME_SECTION_START>\n0,\n<XMLNAME_SECTION_END>\n\n<PARAMETER_SECTION_START>\n" +
           std::to_string(row_count) + ",\n" + rows +
           "<PARAMETER_SECTION_END>\n\n<ALARM_SECTION_START>\n" + alarms + "<ALARM_SECTION_END>\n\n"
           "<DYN_LIST_START>\n0,\n<DYN_LIST_END>\n\n<DEVICE_SPECIFIC_START>\n" +
           specific + "<DEVICE_SPECIFIC_END>\n<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";
}

// A parameter row: a temperature ('F', degrees F, one decimal), a read-only integer or a switch.
inline std::string Temp_row(int32_t row, const char* name)
{
    return std::to_string(row) + ", 3, 0, 0, 0, 1, " + std::to_string(100 + row) + ", S, F, 35.0, -40.0, 250.0, 0, 1, W, " +
           name + ",\n";
}
inline std::string Int_row(int32_t row, const char* name)
{
    return std::to_string(row) + ", 0, 0, 0, 0, 1, " + std::to_string(100 + row) + ", S, I, 0, 0, 65000, 0, 0, R, " +
           name + ",\n";
}
inline std::string Switch_row(int32_t row, const char* name)
{
    return std::to_string(row) + ", 0, 0, 0, 0, 1, " + std::to_string(100 + row) + ", S, B, 0, 0, 1, 0, 0, W, " + name +
           ",\n";
}
inline std::string Psi_row(int32_t row, const char* name)
{
    return std::to_string(row) + ", 1, 0, 0, 0, 1, " + std::to_string(100 + row) + ", S, F, 20.0, 0.0, 500.0, 0, 1, W, " +
           name + ",\n";
}

inline std::string Case_controller()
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

inline std::string Pack()
{
    const std::string rows = Psi_row(PACK_SUCT, "Suction") + Psi_row(PACK_TARGET, "Target") + Int_row(PACK_STATUS, "Status");
    return Edf("QZP2", 2, 0, 0, rows, PACK_STATUS,
               "<0301_PACK_SUCT_PRESS> 1\n<0302_PACK_SUCT_TARGET> 2\n<0304_PACK_SUCTION_STATUS> 3\n");
}

inline std::string Drive(const std::string& alarms = "0,\n")
{
    std::string rows;
    for (int32_t r = 1; r <= DRIVE_ROWS; ++r)
        rows += Int_row(r, r == DRIVE_STATUS_ROW ? "Status word" : ("Drive value " + std::to_string(r)).c_str());
    return Edf("QZD-102", 0x22, 0, 0, rows, DRIVE_ROWS,
               "<0500_DRIVE_REF_HZ> 1\n<0501_DRIVE_REF_PCT> 2\n<0502_DRIVE_MTR_AMP> 3\n<0511_DRIVE_STATUS_WORD> 287\n",
               alarms);
}
}  // namespace web_models
