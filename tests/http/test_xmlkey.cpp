#include "tests/support/web_test.h"

#include "db/dbget.h"
#include "http/xmlkey.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
class XmlKey : public WebTest {
protected:
    // The context of a root carrying these attributes.
    static void Context_of(const char* xml)
    {
        XML_DOC* doc = Xml_parse_text(xml);
        Xml_clear_args(xml_args, xml_common_clear_list);
        ASSERT_EQ(Xml_load_args(&doc->root, xml_args), 1);
        Xml_set_request_context(xml_args);
        mmi_lang = static_cast<uint8_t>(xml_current_lang);
        Xml_free(doc);
    }
};
}

TEST_F(XmlKey, TableIsCountedSortedAndSearched)
{
    EXPECT_EQ(xml_keyword_count, XML_KEYWORD_RECORDS);
    for (int k = 1; k < xml_keyword_count; ++k)
        ASSERT_LE(std::strcmp(xml_keywords[k - 1].name, xml_keywords[k].name), 0) << k;
    EXPECT_EQ(xml_keywords[xml_keyword_count].name[0], '\0');
    struct {
        const char* name;
        int32_t code;
    } cases[] = {
        {"abort_query", 191}, {"type", 117}, {"zzz", -1}, {"~", -1}, {"", -1}, {"action", 16},
        {"circuit_id", 488}, {"cmd", 1}, {"acct", 81}, {"read_webversion", 204}, {"Action", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Xml_keyword_code(c.name), c.code) << c.name;
    EXPECT_EQ(Xml_keyword_code(nullptr), -1);
    // Every record is found by its own name.
    for (int k = 0; k < xml_keyword_count; ++k)
        ASSERT_EQ(Xml_keyword_code(xml_keywords[k].name), xml_keywords[k].code) << xml_keywords[k].name;
}

TEST_F(XmlKey, TableHoldsTheVocabulary)
{
    // The vocabulary as the web clients know it: code and name, in code order ("type" twice).
    const std::string vocabulary =
        "1 cmd, 2 resp, 3 val, 16 action, 17 lang, 18 date_format, 19 time_format, 20 units, 21 "
        "num_only, 22 valid_only, 23 force_auth, 24 daylight_savings, 25 range, 26 offset, 27 "
        "num_scheds, 28 sch_type, 29 relay, 30 humidity, 32 nodetype, 33 node, 34 vid, 35 cid, 36 "
        "field, 37 name, 38 min, 39 max, 40 default, 41 all, 42 tag, 43 set, 44 nodetype_monitor, 45 "
        "node_monitor, 46 mod_monitor, 47 point_monitor, 48 only, 49 time, 50 before, 51 after, 52 "
        "current, 53 newest, 54 oldest, 55 expanded, 56 day, 57 ahindex, 58 new, 59 month, 60 week, 61 "
        "hour, 62 minute, 63 year, 64 id, 65 addr, 66 mod, 67 point, 68 sect, 80 getauth, 81 acct, 82 "
        "auth, 83 filenameextension, 84 directory, 85 user, 86 password, 96 active, 97 attr, 98 "
        "casetemp, 99 classname, 100 cleardate, 101 cleartime, 102 dec, 103 rev, 104 device, 105 group, "
        "106 lightstatus, 107 model, 108 occurdate, 109 occurtime, 110 ref, 111 result, 112 rw, 113 "
        "state, 114 status, 115 storename, 116 total, 117 type, 117 type, 118 unitname, 119 unitnumber, "
        "120 version, 121 sample_rate, 122 starttime, 123 sample_number, 124 arg1, 125 arg2, 126 arg3, "
        "127 filename, 128 start_point, 129 hist_index, 130 target_filename, 131 compress, 132 "
        "averaged_over, 133 start_epoch, 134 stop_epoch, 135 query_id, 136 width, 137 iotype, 138 "
        "cooling, 139 aux_heat, 140 heat_reclaim, 141 heating, 142 page, 143 hist_file, 144 acked, 146 "
        "any, 147 alarm_detail, 149 alarm_summary, 150 unacked, 151 false, 152 polling, 153 read_val, "
        "154 read_device, 155 read_devices, 156 read_input, 157 read_inputs, 158 read_relay, 159 "
        "read_relays, 160 read_sensor, 161 read_sensors, 162 read_device_summary, 163 read_var_out, 164 "
        "read_var_outs, 165 read_units, 166 true, 167 schedule_detail, 168 schedule_summary, 169 "
        "read_holidays, 170 read_generic_alarms, 171 read_device_alarms, 172 read_history, 173 "
        "read_history_cfg, 174 read_device_history_cfg, 175 read_device_schedules, 176 read_sys_notes, "
        "177 set_defrost, 178 set_light, 179 set_main_switch, 180 set_cleaning, 181 set_shutdown, 182 "
        "set_night_setback, 183 read_device_params, 184 read_device_value, 185 read_device_group, 186 "
        "alarm_detail_group, 187 read_monitor, 188 start_history_query, 189 read_query_status, 190 "
        "read_query_data, 191 abort_query, 192 read_viz_value, 193 read_directory, 194 "
        "check_update_status, 195 read_software, 196 get_users, 197 bpidx, 198 read_date_time, 199 "
        "read_parm_versions, 200 read_parm_info, 201 device_id, 202 read_dyn_list_info, 203 "
        "check_db_upload_status, 204 read_webversion, 205 clear_alarms, 206 read_report, 207 "
        "read_generic, 208 read_menu_groups, 209 read_alarm_relays, 210 read_meters, 211 "
        "read_monitor_summary, 212 read_monitor_detail, 213 write_schedule_times, 214 "
        "write_holiday_sch, 215 optimization, 216 read_monitor_history_cfg, 217 read_viz_file, 218 "
        "read_store_schedule, 219 write_store_schedule, 220 read_hvac_unit, 221 read_lighting_zone, 222 "
        "set_zone_override, 223 set_store_time, 224 write_digi_op, 225 write_val, 226 write_alarm_ack, "
        "227 write_sys_notes, 228 op_mode, 230 operation, 231 write_alarm_clear, 232 write_hvac_unit, "
        "234 write_hvac_setback, 235 write_lighting_zone, 236 write_unit, 237 set_offset, 238 "
        "read_meter, 239 set_din_lang, 240 update_code, 241 save_database, 242 load_database, 243 "
        "force_reset, 244 description, 248 clear_prof_stats, 250 set_inhibit, 256 list_name, 257 "
        "table_name, 320 get_list, 321 system_configure, 322 auth_configure, 323 time_configure, 324 "
        "comm_configure, 325 alarmsys_configure, 326 mis_configure, 327 control_configure, 328 "
        "suction_configure, 329 condenser_configure, 330 evaporator_configure, 331 schedule_configure, "
        "332 hvac_configure, 333 light_configure, 334 energy_configure, 335 set_monitor_point, 336 "
        "read_list, 337 index, 338 tableaddress, 339 configuretype, 340 listtabname, 341 combo, 342 "
        "listindex, 343 isconfigure, 344 listcombo, 345 old_cfgtype, 346 listgroup, 347 read_info, 348 "
        "info_index, 349 calptindex, 350 domain, 352 write_list, 353 enterfunc, 354 pnum, 355 bnum, 356 "
        "over, 357 token, 358 ival, 359 fval, 360 value, 361 parentpnum, 362 parentbnum, 363 "
        "parentgroup, 364 parentlistindex, 365 useparent, 366 authtype, 367 authtypetab, 368 "
        "read_status, 369 stype, 370 read_kr_device_value, 371 singlecfg, 372 write_language, 373 "
        "write_history, 374 read_ffs_files, 375 delete_ffs_files, 376 set_dialogbox, 377 "
        "read_ftp_status, 384 read_table, 385 evap, 386 evap_generic, 387 alarms, 388 alarm_route, 389 "
        "setup_misc_ro, 390 setup_misc_oi, 391 setup_misc_si, 392 setup_misc_vo, 393 configure, 394 "
        "filemanagement, 395 messages, 396 alarm_status, 397 read_hvac_service, 398 read_hvacs, 399 "
        "set_hvac_service, 400 read_refrigeration, 401 read_hvac, 402 read_lighting, 403 read_misc, 404 "
        "read_schedule, 405 read_others, 406 read_points_oi, 407 read_points_ro, 408 read_points_si, "
        "409 read_points_vo, 410 read_device_type_evap, 411 read_device_type_rack, 412 "
        "read_device_type_hvac, 413 read_device_type_meter, 414 read_device_type_drive, 416 audit1, 417 "
        "audit2, 418 audit3, 419 audit4, 420 rename_file, 421 delete_files, 422 read_database_parms, "
        "432 sim_write_misc_value, 433 sim_enable_task, 434 win_savedatabase, 435 win_loaddatabase, 436 "
        "caltable, 437 win_opendirectory, 438 win_update_viz_status, 439 sim_read_task, 464 taskname, "
        "480 read_suction_group, 481 set_suction_group, 482 read_condenser, 483 set_condenser, 484 "
        "read_circuit, 485 set_circuit, 486 suction_id, 487 rack_id, 488 circuit_id";
    std::vector<std::pair<int32_t, std::string>> want;
    std::istringstream in(vocabulary);
    std::string item;
    while (std::getline(in, item, ',')) {
        std::istringstream words(item);
        int32_t code = 0;
        std::string name;
        words >> code >> name;
        want.emplace_back(code, name);
    }
    std::vector<std::pair<int32_t, std::string>> have;
    for (int k = 0; k < xml_keyword_count; ++k)
        have.emplace_back(xml_keywords[k].code, xml_keywords[k].name);
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    EXPECT_EQ(want.size(), static_cast<size_t>(XML_KEYWORD_RECORDS));
    EXPECT_EQ(have, want);
}

// The codes the handlers name read the attribute of their name: a code mistyped in the enum reads
// another attribute of the request.
TEST_F(XmlKey, NamedCodesAreTheirKeywords)
{
    struct NAMED {
        int32_t code;
        const char* name;
    };
    static constexpr NAMED NAMES[] = {
        {XK_LIST_NAME, "list_name"},     {XK_TABLE_NAME, "table_name"},
        {XK_GROUP, "group"},             {XK_PAGE, "page"},
        {XK_BPIDX, "bpidx"},             {XK_TABLEADDRESS, "tableaddress"},
        {XK_CONFIGURETYPE, "configuretype"}, {XK_COMBO, "combo"},
        {XK_ISCONFIGURE, "isconfigure"}, {XK_OLD_CFGTYPE, "old_cfgtype"},
        {XK_CALPTINDEX, "calptindex"},   {XK_PARENTPNUM, "parentpnum"},
        {XK_PARENTBNUM, "parentbnum"},   {XK_PARENTGROUP, "parentgroup"},
        {XK_PARENTLISTINDEX, "parentlistindex"}, {XK_USEPARENT, "useparent"},
        {XK_STYPE, "stype"},             {XK_IOTYPE, "iotype"},
        {XK_TYPE, "type"},               {XK_WIDTH, "width"},
        {XK_DOMAIN, "domain"},           {XK_ENTERFUNC, "enterfunc"},
        {XK_PNUM, "pnum"},               {XK_BNUM, "bnum"},
        {XK_OVER, "over"},               {XK_TOKEN, "token"},
        {XK_IVAL, "ival"},               {XK_FVAL, "fval"},
        {XK_AUDIT1, "audit1"},           {XK_AUDIT2, "audit2"},
        {XK_AUDIT3, "audit3"},           {XK_AUDIT4, "audit4"},
        {XK_INDEX, "index"},             {XK_VALUE, "value"},
        {XK_NODETYPE, "nodetype"},       {XK_UNITS, "units"},
        {XK_ARG1, "arg1"},               {XK_ARG3, "arg3"},
        {XK_SYSTEM_CONFIGURE, "system_configure"}, {XK_LISTTABNAME, "listtabname"},
        {XK_LISTINDEX, "listindex"},             {XK_LISTCOMBO, "listcombo"},
        {XK_LISTGROUP, "listgroup"},             {XK_AUTHTYPETAB, "authtypetab"},
        {XK_READ_LIST, "read_list"},             {XK_WRITE_LIST, "write_list"},
        {XK_READ_STATUS, "read_status"},         {XK_READ_KR_DEVICE_VALUE, "read_kr_device_value"},
        {XK_READ_TABLE, "read_table"},           {XK_EVAP, "evap"},
        {XK_EVAP_GENERIC, "evap_generic"},       {XK_ALARMS, "alarms"},
        {XK_ALARM_ROUTE, "alarm_route"},         {XK_CONFIGURE, "configure"},
        {XK_FILEMANAGEMENT, "filemanagement"},   {XK_MESSAGES, "messages"},
        {XK_ALARM_STATUS, "alarm_status"},       {XK_CALTABLE, "caltable"},
        {XK_RANGE, "range"},                     {XK_OFFSET, "offset"},
        {XK_NUM_SCHEDS, "num_scheds"},           {XK_SCH_TYPE, "sch_type"},
        {XK_HUMIDITY, "humidity"},               {XK_NEW, "new"},
        {XK_MONTH, "month"},                     {XK_WEEK, "week"},
        {XK_HOUR, "hour"},                       {XK_MINUTE, "minute"},
        {XK_YEAR, "year"},                       {XK_ID, "id"},
        {XK_STATUS, "status"},                   {XK_DIRECTORY, "directory"},
        {XK_SAMPLE_RATE, "sample_rate"},         {XK_STARTTIME, "starttime"},
        {XK_FILENAME, "filename"},               {XK_START_POINT, "start_point"},
        {XK_HIST_INDEX, "hist_index"},           {XK_AVERAGED_OVER, "averaged_over"},
        {XK_START_EPOCH, "start_epoch"},         {XK_STOP_EPOCH, "stop_epoch"},
        {XK_QUERY_ID, "query_id"},               {XK_HIST_FILE, "hist_file"},
        {XK_OPTIMIZATION, "optimization"},       {XK_DESCRIPTION, "description"},
        {XK_INFO_INDEX, "info_index"},           {XK_SINGLECFG, "singlecfg"},
        {XK_TASKNAME, "taskname"},               {XK_SCHEDULE_DETAIL, "schedule_detail"},
        {XK_SCHEDULE_SUMMARY, "schedule_summary"}, {XK_READ_HOLIDAYS, "read_holidays"},
        {XK_READ_DEVICE_ALARMS, "read_device_alarms"}, {XK_READ_HISTORY, "read_history"},
        {XK_READ_HISTORY_CFG, "read_history_cfg"}, {XK_READ_DEVICE_HISTORY_CFG, "read_device_history_cfg"},
        {XK_READ_DEVICE_SCHEDULES, "read_device_schedules"}, {XK_READ_SYS_NOTES, "read_sys_notes"},
        {XK_SET_DEFROST, "set_defrost"},         {XK_SET_LIGHT, "set_light"},
        {XK_SET_MAIN_SWITCH, "set_main_switch"}, {XK_SET_CLEANING, "set_cleaning"},
        {XK_SET_SHUTDOWN, "set_shutdown"},       {XK_SET_NIGHT_SETBACK, "set_night_setback"},
        {XK_READ_DEVICE, "read_device"},         {XK_READ_DEVICES, "read_devices"},
        {XK_READ_DEVICE_PARAMS, "read_device_params"}, {XK_READ_DEVICE_VALUE, "read_device_value"},
        {XK_READ_DEVICE_GROUP, "read_device_group"}, {XK_READ_MONITOR, "read_monitor"},
        {XK_START_HISTORY_QUERY, "start_history_query"}, {XK_READ_QUERY_STATUS, "read_query_status"},
        {XK_READ_QUERY_DATA, "read_query_data"}, {XK_READ_VIZ_VALUE, "read_viz_value"},
        {XK_READ_DIRECTORY, "read_directory"},   {XK_CHECK_UPDATE_STATUS, "check_update_status"},
        {XK_READ_SOFTWARE, "read_software"},     {XK_GET_USERS, "get_users"},
        {XK_CHECK_DB_UPLOAD_STATUS, "check_db_upload_status"}, {XK_READ_REPORT, "read_report"},
        {XK_READ_GENERIC, "read_generic"},       {XK_READ_METERS, "read_meters"},
        {XK_READ_MONITOR_SUMMARY, "read_monitor_summary"}, {XK_READ_MONITOR_DETAIL, "read_monitor_detail"},
        {XK_WRITE_SCHEDULE_TIMES, "write_schedule_times"}, {XK_WRITE_HOLIDAY_SCH, "write_holiday_sch"},
        {XK_READ_MONITOR_HISTORY_CFG, "read_monitor_history_cfg"}, {XK_READ_VIZ_FILE, "read_viz_file"},
        {XK_READ_STORE_SCHEDULE, "read_store_schedule"}, {XK_WRITE_STORE_SCHEDULE, "write_store_schedule"},
        {XK_READ_HVAC_UNIT, "read_hvac_unit"},   {XK_READ_LIGHTING_ZONE, "read_lighting_zone"},
        {XK_SET_ZONE_OVERRIDE, "set_zone_override"}, {XK_SET_STORE_TIME, "set_store_time"},
        {XK_WRITE_DIGI_OP, "write_digi_op"},     {XK_WRITE_SYS_NOTES, "write_sys_notes"},
        {XK_WRITE_HVAC_UNIT, "write_hvac_unit"}, {XK_WRITE_HVAC_SETBACK, "write_hvac_setback"},
        {XK_WRITE_LIGHTING_ZONE, "write_lighting_zone"}, {XK_READ_METER, "read_meter"},
        {XK_SET_DIN_LANG, "set_din_lang"},       {XK_UPDATE_CODE, "update_code"},
        {XK_SAVE_DATABASE, "save_database"},     {XK_LOAD_DATABASE, "load_database"},
        {XK_FORCE_RESET, "force_reset"},         {XK_CLEAR_PROF_STATS, "clear_prof_stats"},
        {XK_SET_INHIBIT, "set_inhibit"},         {XK_SET_MONITOR_POINT, "set_monitor_point"},
        {XK_READ_INFO, "read_info"},             {XK_WRITE_LANGUAGE, "write_language"},
        {XK_WRITE_HISTORY, "write_history"},     {XK_SET_DIALOGBOX, "set_dialogbox"},
        {XK_READ_FTP_STATUS, "read_ftp_status"}, {XK_READ_HVAC_SERVICE, "read_hvac_service"},
        {XK_READ_HVACS, "read_hvacs"},           {XK_SET_HVAC_SERVICE, "set_hvac_service"},
        {XK_READ_HVAC, "read_hvac"},             {XK_READ_LIGHTING, "read_lighting"},
        {XK_READ_MISC, "read_misc"},             {XK_READ_SCHEDULE, "read_schedule"},
        {XK_READ_OTHERS, "read_others"},         {XK_READ_POINTS_OI, "read_points_oi"},
        {XK_READ_POINTS_RO, "read_points_ro"},   {XK_READ_POINTS_SI, "read_points_si"},
        {XK_READ_POINTS_VO, "read_points_vo"},   {XK_READ_DEVICE_TYPE_EVAP, "read_device_type_evap"},
        {XK_READ_DEVICE_TYPE_RACK, "read_device_type_rack"}, {XK_READ_DEVICE_TYPE_HVAC, "read_device_type_hvac"},
        {XK_READ_DEVICE_TYPE_METER, "read_device_type_meter"}, {XK_READ_DEVICE_TYPE_DRIVE, "read_device_type_drive"},
        {XK_RENAME_FILE, "rename_file"},         {XK_DELETE_FILES, "delete_files"},
        {XK_SIM_WRITE_MISC_VALUE, "sim_write_misc_value"}, {XK_SIM_ENABLE_TASK, "sim_enable_task"},
        {XK_WIN_SAVEDATABASE, "win_savedatabase"}, {XK_WIN_LOADDATABASE, "win_loaddatabase"},
        {XK_WIN_OPENDIRECTORY, "win_opendirectory"}, {XK_WIN_UPDATE_VIZ_STATUS, "win_update_viz_status"},
        {XK_SIM_READ_TASK, "sim_read_task"},     {XK_READ_SUCTION_GROUP, "read_suction_group"},
        {XK_SET_SUCTION_GROUP, "set_suction_group"}, {XK_READ_CONDENSER, "read_condenser"},
        {XK_SET_CONDENSER, "set_condenser"},     {XK_READ_CIRCUIT, "read_circuit"},
        {XK_SET_CIRCUIT, "set_circuit"},
    };
    for (const NAMED& n : NAMES)
        EXPECT_EQ(Xml_keyword_code(n.name), n.code) << n.name;
}

TEST_F(XmlKey, ArgumentsLoadAndClear)
{
    XML_DOC* doc = Xml_parse_text("<cmd action=\"read_val\" lang=\" e  \" units=\"\" ahindex=\"x\"/>");
    ASSERT_EQ(Xml_load_args(&doc->root, xml_args), 1);
    EXPECT_STREQ(xml_args[XK_LANG].text, " e");   // trailing blanks go, leading ones stay
    EXPECT_EQ(xml_args[XK_UNITS].set, 1);           // empty but given
    EXPECT_STREQ(xml_args[XK_UNITS].text, "");
    xml_args[XK_CMD].set = 1;                        // not in the common list
    EXPECT_EQ(Xml_clear_args(xml_args, xml_common_clear_list), 24);
    EXPECT_EQ(xml_args[XK_LANG].set, 0);
    EXPECT_EQ(xml_args[XK_AHINDEX].set, 0);
    EXPECT_EQ(xml_args[XK_CMD].set, 1);
    Xml_free(doc);

    // A name that is no keyword, or a value too long for its slot, fails the load.
    doc = Xml_parse_text("<cmd lang=\"e\" foo=\"1\"/>");
    EXPECT_EQ(Xml_load_args(&doc->root, xml_args), 0);
    EXPECT_EQ(xml_args[XK_LANG].set, 1);   // loaded before the failure
    Xml_free(doc);
    const std::string long_value = "<cmd name=\"" + std::string(280, 'n') + "\"/>";
    doc = Xml_parse_text(long_value.c_str());
    EXPECT_EQ(Xml_load_args(&doc->root, xml_args), 0);
    Xml_free(doc);
    EXPECT_EQ(Xml_load_args(nullptr, xml_args), 0);
}

TEST_F(XmlKey, RequestContextFromTheRootAttributes)
{
    mmi_lang = LANG_FRENCH;
    struct {
        const char* xml;
        uint8_t lang;
    } langs[] = {
        {"<cmd lang=\"GER\"/>", LANG_GERMAN}, {"<cmd lang=\"x\"/>", LANG_ENGLISH},
        {"<cmd lang=\"german\"/>", LANG_FRENCH}, {"<cmd lang=\"Sp\"/>", LANG_SPANISH},
        {"<cmd lang=\"\"/>", LANG_FRENCH}, {"<cmd/>", LANG_FRENCH}, {"<cmd lang=\"xyz\"/>", LANG_ENGLISH},
    };
    for (const auto& c : langs) {
        Context_of(c.xml);
        EXPECT_EQ(xml_lang, c.lang) << c.xml;
        EXPECT_EQ(xml_current_lang, LANG_FRENCH) << c.xml;
    }
    const auto own_time = static_cast<uint8_t>(Db_getval(syst_mmiunits_time));
    const auto own_date = static_cast<uint8_t>(Db_getval(syst_mmiunits_date));
    Context_of("<cmd time_format=\"7\" date_format=\"5\" units=\"SI\" version=\"3\"/>");
    EXPECT_EQ(xml_time_format, own_time);
    EXPECT_EQ(xml_date_format, 5);
    EXPECT_EQ(xml_units, XML_UNITS_SI);
    EXPECT_EQ(xml_versioninfo, 1);
    Context_of("<cmd time_format=\"1\" date_format=\"6\" units=\"us\"/>");
    EXPECT_EQ(xml_time_format, 1);
    EXPECT_EQ(xml_date_format, own_date);
    EXPECT_EQ(xml_units, XML_UNITS_US);
    Context_of("<cmd units=\"metric\"/>");
    EXPECT_EQ(xml_units, XML_UNITS_DISPLAY);
    Context_of("<cmd/>");
    EXPECT_EQ(xml_units, XML_UNITS_DISPLAY);
    // A format that is no whole number counts as one out of range: the controller's own (a number
    // is never cut to a byte: 257 is not 1).
    ASSERT_NE(own_time, 1);
    ASSERT_NE(own_date, 1);
    for (const char* bad : {"1x", "257", "", " ", "1.0", "+1", "0x1", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        Context_of((std::string("<cmd time_format=\"") + bad + "\" date_format=\"" + bad + "\"/>").c_str());
        EXPECT_EQ(xml_time_format, own_time);
        EXPECT_EQ(xml_date_format, own_date);
    }
    Context_of("<cmd time_format=\" 1\" date_format=\"2 \"/>");
    EXPECT_EQ(xml_time_format, 1);
    EXPECT_EQ(xml_date_format, 2);
}

TEST_F(XmlKey, WeekdayMask)
{
    struct {
        const char* text;
        const char* alphabet;
        int32_t ok;
        uint8_t mask;
    } cases[] = {
        {"MTWRF", "SMTWRFA", 1, 62}, {"SA", "SMTWRFA", 1, 65}, {"S-x A", "SMTWRFA", 1, 65},
        {"", "SMTWRFA", 1, 0}, {"MM", "SMTWRFA", 0, 0xEE}, {"123456789", "12345678", 0, 0xEE},
        {"18", "12345678", 1, 0x81}, {"1", "123456789", 0, 0xEE},
    };
    for (const auto& c : cases) {
        uint8_t mask = 0xEE;
        EXPECT_EQ(Xml_weekday_mask(c.text, c.alphabet, &mask), c.ok) << c.text;
        EXPECT_EQ(mask, c.mask) << c.text;
    }
}
