// Writes a row refuses, through write_list as the client sends them, on a plant with two objects
// or more of each kind: a choice past the choices a row lists, a number outside the limits a row
// shows.  Each is answered "Failed" with "Out of range", and the database is read back whole
// (every stored setting of every object, the written object's and its neighbours'): nothing is
// stored.  Values within what a row offers are still stored.
#include "tests/web/selection_steps.h"
#include "tests/web/web_world.h"

#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "tests/support/circuit_plant.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {
using ROW = LIST_ROW;
constexpr const char* USER = " acct=\"3\" auth=\"12345\"";
constexpr const char* OUT_OF_RANGE = "Out of range";
// Rack A holds groups 1 and 2, rack B group 3; their circuit counts.
constexpr int32_t CIRCUITS[3] = {3, 4, 7};
constexpr int32_t ZONES = 3, DRIVES = 2;
// Case sensors of every circuit: a circuit's sensor method row shows with two or more.
constexpr int32_t CASE_SENSORS = 2;
// The first alarm level with an action, and the writes of alarms' limits the walk makes at least
// (the leak detectors' warning and alarm limits, shown in tenths, each below and above).
constexpr int64_t ALARM_LEVEL_ACTION = 2;
constexpr int32_t ALARM_LIMIT_WRITES = 16;
// The display kinds of a row whose value is a choice of its list, and of a number.
constexpr const char* TOKEN_LIST = "4";
constexpr const char* TOKEN_LIST_CB = "5";
constexpr const char* TOKEN_INTEGER = "6";
constexpr const char* TOKEN_REAL = "7";

std::string Num(int64_t v) { return std::to_string(v); }

std::string Operation_of(const std::string& body)
{
    static const std::regex op("<operation>([^<]*)</operation>");
    std::smatch m;
    return std::regex_search(body, m, op) ? m[1].str() : "<no operation>";
}

std::string Message_of(const std::string& body)
{
    static const std::regex message("<message[^>]*>([^<]*)</message>");
    std::smatch m;
    return std::regex_search(body, m, message) ? m[1].str() : "";
}

// The rows that count what the database did rather than hold a setting: its log of refused
// calls and the change counters of the quick refresh (a put refused by its change action counts).
constexpr const char* BOOKKEEPING_ROWS[] = {"erro_", "quik_"};

// Every stored setting of the database (runtime values and bookkeeping left out), row by row.
std::vector<std::vector<uint8_t>> Settings()
{
    std::vector<std::vector<uint8_t>> out(PARM_DEF_COUNT);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        bool bookkeeping = false;
        for (const char* prefix : BOOKKEEPING_ROWS)
            bookkeeping = bookkeeping || std::strncmp(Db_parm_name(i), prefix, std::strlen(prefix)) == 0;
        if (!d.storage || (d.mem_class & MEMC_R) || bookkeeping)
            continue;
        const auto* bytes = static_cast<const uint8_t*>(d.storage);
        out[i].assign(bytes, bytes + static_cast<size_t>(d.elem_size) * Db_parm_elements(i));
    }
    return out;
}

// The settings that differ, by name and element.
std::string Changed(const std::vector<std::vector<uint8_t>>& before, const std::vector<std::vector<uint8_t>>& after)
{
    std::string out;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        if (before[i] == after[i])
            continue;
        const size_t size = std::max<size_t>(parm_def[i].elem_size, 1);
        for (size_t k = 0; k < before[i].size(); k += size)
            if (std::memcmp(&before[i][k], &after[i][k], size) != 0) {
                out += std::string(Db_parm_name(i)) + " element " + Num(static_cast<int64_t>(k / size)) + "; ";
                break;
            }
    }
    return out;
}

// A row of a tab with its choices as the reply lists them (its own, or its list group's).
struct SHOWN_ROW {
    ROW a;
    std::vector<int64_t> choices;
};

class RefusedWrites : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        Plant_two_racks(CIRCUITS);
        pv::refr_num_of_sctn_groups() = 3;
        for (int32_t sg = 1; sg <= 3; ++sg)
            for (int32_t ct = 1; ct <= CIRCUITS[sg - 1]; ++ct)
                Db_putval(CASE_SENSORS, rfct_num_of_sensors_per_circ, sg, ct);
        // Each leak detector reads its sensor: its alarms stand in the leak detectors' alarm list.
        for (int32_t d = 1; d <= 2; ++d)
            ASSERT_NE(Plant_point(glob_leak_detect, d), 0);
        pv::lite_num_of_zones() = ZONES;
        pv::rfct_num_of_drives(0) = pv::rfct_num_of_drives(2) = DRIVES;
    }
    static std::string Read(const PAGE_DEF* page, int32_t slot, const std::string& selection)
    {
        return Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + Num(Page_handle(page)) +
                    "\" index=\"" + Num(slot) + "\"" + selection + USER + "/>");
    }
    // write_list of a row as the reply gave it, with the new value as the client sends it: a real
    // number in "fval", a whole one or a choice in "ival".
    static std::string Write(const PAGE_DEF* page, int32_t slot, const std::string& selection, const ROW& row,
                             const std::string& value)
    {
        std::string attrs;
        for (const char* name : {"enterfunc", "pnum", "bnum", "over", "token", "type", "width", "domain", "units"})
            if (row.count(name))
                attrs += std::string(" ") + name + "=\"" + row.at(name) + "\"";
        const bool real = row.at("token") == TOKEN_REAL || (std::stoi(row.at("type")) & VK_KIND_MASK) == VK_FLOAT;
        const std::string number = real ? " ival=\"" + row.at("iVal") + "\" fval=\"" + value + "\""
                                         : " ival=\"" + value + "\" fval=\"" + row.at("fVal") + "\"";
        return Send("<cmd action=\"write_list\" tableaddress=\"" + Num(Page_handle(page)) + "\" index=\"" + Num(slot) +
                    "\"" + selection + attrs + number + " value=\"" + value + "\" audit2=\"" + row.at("name") + "\"" +
                    USER + "/>");
    }
    // write_list of a row as the reply gave it, its value unchanged, each attribute of `changed`
    // given instead of the row's (left out where it holds no value): the requests a stale page,
    // another tab or a hand-made client sends.
    using ATTRS = std::map<std::string, std::optional<std::string>>;
    static std::string Write_changed(const std::string& selection, const ROW& row, const ATTRS& changed)
    {
        std::map<std::string, std::string> attrs;
        for (const char* name : {"enterfunc", "pnum", "bnum", "over", "token", "type", "width", "domain", "units"})
            if (row.count(name))
                attrs[name] = row.at(name);
        attrs["ival"] = row.at("iVal");
        attrs["fval"] = row.at("fVal");
        attrs["value"] = row.at("value");
        attrs["audit2"] = row.at("name");
        for (const auto& [name, value] : changed) {
            if (value)
                attrs[name] = *value;
            else
                attrs.erase(name);
        }
        std::string text = "<cmd action=\"write_list\"" + selection;
        for (const auto& [name, value] : attrs)
            text += " " + name + "=\"" + value + "\"";
        return Send(text + USER + "/>");
    }
    // The row of a parameter as the first tab of the pages that shows it for the selection gives
    // it: the page, the tab's slot and the row (slot -1 where no tab shows it).
    struct FOUND_ROW {
        const PAGE_DEF* page = nullptr;
        int32_t slot = -1;
        ROW row;
    };
    static FOUND_ROW Shown_row(const std::vector<const PAGE_DEF*>& pages, const std::string& selection, int32_t pnum)
    {
        for (const PAGE_DEF* page : pages)
            for (int32_t s = 0; page && s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s)
                if (page->tabs[s])
                    for (const SHOWN_ROW& r : Editable_rows(Read(page, s, selection)))
                        if (r.a.at("pnum") == Num(pnum))
                            return {page, s, r.a};
        return {};
    }
    // The editable rows of a reply with their choices.
    static std::vector<SHOWN_ROW> Editable_rows(const std::string& body)
    {
        static const std::regex group("<listgroup devicetype=\"([0-9]+)\"[^>]*>(.*?)</listgroup>");
        static const std::regex item("<listitem ([^>]*?)(/>|>(.*?)</listitem>)");
        static const std::regex attr("([a-zA-Z0-9_]+)=\"([^\"]*)\"");
        static const std::regex choice("<listdata [^>]*(?:datavalue|itemindex)=\"(-?[0-9]+)\"");
        const auto choices_of = [](const std::string& text) {
            std::vector<int64_t> out;
            for (auto c = std::sregex_iterator(text.begin(), text.end(), choice); c != std::sregex_iterator(); ++c)
                out.push_back(std::stoll((*c)[1].str()));
            return out;
        };
        std::map<std::string, std::vector<int64_t>> groups;
        for (auto g = std::sregex_iterator(body.begin(), body.end(), group); g != std::sregex_iterator(); ++g)
            groups[(*g)[1].str()] = choices_of((*g)[2].str());
        std::vector<SHOWN_ROW> out;
        for (auto i = std::sregex_iterator(body.begin(), body.end(), item); i != std::sregex_iterator(); ++i) {
            SHOWN_ROW r;
            const std::string attrs = (*i)[1].str();
            for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), attr); a != std::sregex_iterator(); ++a)
                r.a[(*a)[1].str()] = (*a)[2].str();
            if (!r.a.count("editable") || r.a.at("editable") != "1" || !r.a.count("enterfunc") ||
                r.a.at("enterfunc") == "0" || !r.a.count("token"))
                continue;
            r.choices = choices_of((*i)[3].str());
            if (r.choices.empty() && r.a.count("devicetype") && groups.count(r.a.at("devicetype")))
                r.choices = groups.at(r.a.at("devicetype"));
            out.push_back(r);
        }
        return out;
    }
    // A tab's rows as a test needs them before it writes: `prepare` may write rows of the tab
    // (the tab is read again after it).
    using PREPARE = std::function<void(const PAGE_DEF*, int32_t, const std::string&, const std::vector<SHOWN_ROW>&)>;
    using EACH = std::function<void(const PAGE_DEF*, int32_t, const std::string&, const SHOWN_ROW&)>;
    // Every editable row of every tab of the store's pages (read without an object) and of the
    // pages of each object the plant holds two or more of, with the page, slot and selection it
    // was read with.
    static void Each_row(const EACH& f, const PREPARE& prepare = nullptr)
    {
        const WEB_CATALOGUE& c = *web_catalogue;
        struct KIND {
            std::vector<std::string> selections;
            std::vector<const PAGE_DEF*> pages;
        };
        const auto by_number = [](int32_t combo, std::vector<std::pair<int32_t, int32_t>> objects) {
            std::vector<std::string> out;
            for (const auto& [a, b] : objects)
                out.push_back(" nodetype=\"255\" combo=\"" + Num(combo) + "\" arg1=\"" + Num(a) + "\" arg2=\"" + Num(b) +
                              "\" isconfigure=\"1\"");
            return out;
        };
        // A point's own page, by the point's index.
        const auto by_point = [](int32_t combo, uint16_t assign) {
            std::vector<std::string> out;
            for (int32_t n = 1; n <= 2; ++n)
                out.push_back(" nodetype=\"255\" combo=\"" + Num(combo) + "\" arg1=\"0\" bpidx=\"" +
                              Num(Plant_point(assign, n) - 1) + "\" isconfigure=\"1\"");
            return out;
        };
        const std::vector<std::pair<int32_t, int32_t>> two = {{1, 0}, {2, 0}};
        std::vector<KIND> kinds = {
            {by_number(COMBO_CONDENSER, {{1, 0}, {3, 0}}),
             {c.air_condenser[0], c.air_condenser[1], c.evap_condenser[0], c.evap_condenser[1],
              c.water_condenser[0], c.water_condenser[1]}},
            {by_number(COMBO_RACK, two), {c.suction_group[0], c.suction_group[1]}},
            {by_number(COMBO_GROUP, {{1, 0}, {3, 0}}), {c.suction_group[0], c.suction_group[1]}},
            {by_number(COMBO_CIRCUIT, {{1, 1}, {3, 2}}), {c.circuit[0], c.circuit[1]}},
            {by_number(COMBO_HVAC, two), {c.hvac[0], c.hvac[1]}},
            {by_number(COMBO_ZONE, {{1, 0}, {3, 0}}), {c.lighting_zone_page}},
            {by_number(COMBO_METER, two), {c.energy_meter_page}},
            {by_number(COMBO_LEAK, two), {c.leak[0], c.leak[1], c.leak_zone[0], c.leak_zone[1]}},
            {by_number(COMBO_INPUT, two), {c.point_pages[0]}},
            {by_number(COMBO_RELAY, two), {c.point_pages[1]}},
            {by_number(COMBO_SENSOR, two), {c.point_pages[2]}},
            {by_number(COMBO_OUTPUT, two), {c.point_pages[3]}},
            {by_point(COMBO_INPUT_POINT, mis_oi), {c.point_detail_pages[0]}},
            {by_point(COMBO_RELAY_POINT, mis_ro), {c.point_detail_pages[1]}},
            {by_point(COMBO_SENSOR_POINT, mis_si), {c.point_detail_pages[2]}},
            {by_point(COMBO_OUTPUT_POINT, mis_vo), {c.point_detail_pages[3]}},
        };
        // The store's pages, read as the menu opens them: without an object.
        KIND store{{""}, {}};
        for (int32_t p = 0; p < c.page_count; ++p)
            store.pages.push_back(c.pages[p]);
        kinds.push_back(store);
        for (const KIND& k : kinds) {
            for (const std::string& selection : k.selections) {
                std::set<const PAGE_DEF*> seen;
                std::vector<const PAGE_DEF*> pages = k.pages;
                for (size_t n = 0; n < pages.size(); ++n) {
                    const PAGE_DEF* page = pages[n];
                    if (!page || !seen.insert(page).second)
                        continue;
                    for (int32_t s = 0; s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
                        if (page->subpages[s])
                            pages.push_back(page->subpages[s]);
                        if (!page->tabs[s])
                            continue;
                        if (prepare)
                            prepare(page, s, selection, Editable_rows(Read(page, s, selection)));
                        for (const SHOWN_ROW& r : Editable_rows(Read(page, s, selection)))
                            f(page, s, selection, r);
                    }
                }
            }
        }
    }
};
}  // namespace

// Every choice row, sent a choice past the last one its list offers: refused "Out of range",
// nothing stored.  The keypad offers only the list; a number past it stored a code that no text
// names (a circuit's "Sensor method" 11 shown as "?????", a sensor's type past its conversions)
// or, on a point's override row, put the point in manual.
TEST_F(RefusedWrites, EveryChoiceRowRefusesAChoicePastItsList)
{
    int32_t written = 0;
    std::set<std::string> faults;
    Each_row([&](const PAGE_DEF* page, int32_t slot, const std::string& selection, const SHOWN_ROW& r) {
        const std::string& token = r.a.at("token");
        if ((token != TOKEN_LIST && token != TOKEN_LIST_CB) || r.choices.empty())
            return;
        const int64_t past = *std::max_element(r.choices.begin(), r.choices.end()) + 1;
        const auto before = Settings();
        const std::string reply = Write(page, slot, selection, r.a, Num(past));
        const auto after = Settings();
        ++written;
        const std::string where = std::string("tab \"") + Phrase_text(page->tab_labels[slot]) + "\"" + selection + " row \"" +
                                  r.a.at("name") + "\" (" + r.a.at("pnum") + ") choice " + Num(past) + ": ";
        if (Operation_of(reply) != "Failed" || Message_of(reply) != OUT_OF_RANGE)
            faults.insert(where + Operation_of(reply) + " \"" + Message_of(reply) + "\"");
        if (before != after)
            faults.insert(where + "stored " + Changed(before, after));
    });
    EXPECT_GT(written, 200);
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << written << " choice rows:\n" << all;
}

// Every number row that shows its limits, sent a value a tenth (a unit, for a whole number)
// below its minimum and above its maximum: refused "Out of range", nothing stored.  An alarm's
// "Limit" row (0 to 32767 tenths) took -10 and set the alarm at -1.0.
TEST_F(RefusedWrites, EveryNumberRowRefusesWhatItsShownLimitsExclude)
{
    int32_t written = 0, limits = 0;
    std::set<std::string> faults;
    // An alarm's limit shows while the alarm has a level with an action: every alarm of a form is
    // given one first, as a user would.
    const PREPARE alarms_on = [](const PAGE_DEF* page, int32_t slot, const std::string& selection,
                                 const std::vector<SHOWN_ROW>& rows) {
        for (const SHOWN_ROW& r : rows) {
            if (r.a.at("pnum") == Num(list_enable) &&
                std::count(r.choices.begin(), r.choices.end(), ALARM_LEVEL_ACTION) != 0) {
                EXPECT_EQ(Operation_of(Write(page, slot, selection, r.a, Num(ALARM_LEVEL_ACTION))), "Success")
                    << r.a.at("name");
            }
        }
    };
    Each_row([&](const PAGE_DEF* page, int32_t slot, const std::string& selection, const SHOWN_ROW& r) {
        const std::string& token = r.a.at("token");
        if (token != TOKEN_INTEGER && token != TOKEN_REAL)
            return;
        const bool real = token == TOKEN_REAL || (std::stoi(r.a.at("type")) & VK_KIND_MASK) == VK_FLOAT;
        const double step = real ? 0.1 : 1.0;
        const auto beyond = [&](const char* limit, double sign) -> std::string {
            if (!r.a.count(limit))
                return "";
            const double v = std::stod(r.a.at(limit)) + sign * step;
            char text[32];
            std::snprintf(text, sizeof text, real ? "%.1f" : "%.0f", v);
            return text;
        };
        for (const std::string& value : {beyond("showmin", -1.0), beyond("showmax", 1.0)}) {
            if (value.empty())
                continue;
            limits += r.a.at("pnum") == Num(list_setpoint) ? 1 : 0;
            const auto before = Settings();
            const std::string reply = Write(page, slot, selection, r.a, value);
            const auto after = Settings();
            ++written;
            const std::string where = std::string("tab \"") + Phrase_text(page->tab_labels[slot]) + "\"" + selection + " row \"" +
                                      r.a.at("name") + "\" (" + r.a.at("pnum") + ") limits " +
                                      (r.a.count("showmin") ? r.a.at("showmin") : "-") + " to " +
                                      (r.a.count("showmax") ? r.a.at("showmax") : "-") + ", " + value + ": ";
            if (Operation_of(reply) != "Failed" || Message_of(reply) != OUT_OF_RANGE)
                faults.insert(where + Operation_of(reply) + " \"" + Message_of(reply) + "\"");
            if (before != after)
                faults.insert(where + "stored " + Changed(before, after));
        }
    }, alarms_on);
    EXPECT_GT(written, 200);
    EXPECT_GE(limits, ALARM_LIMIT_WRITES) << "alarms' limits written";
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << written << " writes:\n" << all;
}

// A circuit's target takes a case temperature's target, -50.0 to 100.0 degrees F, and shows
// those limits: 500 and -100 are refused and the target stays; 40.0 is stored.
TEST_F(RefusedWrites, CircuitTargetTakesACaseTemperatureTarget)
{
    constexpr int32_t GROUP = 3, CIRCUIT = 2;
    const PAGE_DEF* page = web_catalogue->circuit[0];
    const std::string selection = " nodetype=\"255\" combo=\"" + Num(COMBO_CIRCUIT) + "\" arg1=\"" + Num(GROUP) +
                                  "\" arg2=\"" + Num(CIRCUIT) + "\" isconfigure=\"1\"";
    ASSERT_EQ(Db_putfval(35.0f, rfct_target_temp, GROUP, CIRCUIT), DB_AOK);
    ROW target;
    int32_t slot = -1;
    for (int32_t s = 0; s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS && slot < 0; ++s)
        if (page->tabs[s])
            for (const SHOWN_ROW& r : Editable_rows(Read(page, s, selection)))
                if (slot < 0 && r.a.at("pnum") == Num(rfct_target_temp)) {
                    target = r.a;
                    slot = s;
                }
    ASSERT_GE(slot, 0);
    EXPECT_EQ(target.count("showmin") ? target.at("showmin") : "", "-50.0");
    EXPECT_EQ(target.count("showmax") ? target.at("showmax") : "", "100.0");
    const struct {
        const char* value;
        const char* operation;
        float stored;
    } cases[] = {{"500.0", "Failed", 35.0f}, {"-100.0", "Failed", 35.0f}, {"100.1", "Failed", 35.0f},
                 {"40.0", "Success", 40.0f},  {"-50.0", "Success", -50.0f}};
    for (const auto& c : cases) {
        const std::string reply = Write(page, slot, selection, target, c.value);
        EXPECT_EQ(Operation_of(reply), c.operation) << c.value << ": " << reply;
        if (std::string(c.operation) == "Failed") {
            EXPECT_EQ(Message_of(reply), OUT_OF_RANGE) << c.value;
        }
        EXPECT_FLOAT_EQ(Db_getfval(rfct_target_temp, GROUP, CIRCUIT), c.stored) << c.value;
        EXPECT_FLOAT_EQ(Db_getfval(rfct_target_temp, GROUP, 1), 35.0f) << "the neighbour keeps its target";
    }
    // The Session's write is held to the same limits.
    EXPECT_NE(Db_putfval(500.0f, rfct_target_temp, GROUP, CIRCUIT), DB_AOK);
}

namespace {
// The reason a write is refused that names no row its page shows for the selected object.
constexpr const char* ROW_NOT_SHOWN = "The page does not show this row";
// Circuit AA2 (group 1, circuit 2) and the past-list choice of its "Sensor method" row.
constexpr int32_t AA = 1, AA2 = 2;
constexpr const char* PAST_SENSOR_METHOD = "11";
std::string Circuit_selection(int32_t group, int32_t circuit)
{
    return " nodetype=\"255\" combo=\"" + Num(COMBO_CIRCUIT) + "\" arg1=\"" + Num(group) + "\" arg2=\"" +
           Num(circuit) + "\" isconfigure=\"1\"";
}
}  // namespace

// A write that names no row its page shows for the selected object is refused with the reason
// and stores nothing: without a page (or page 0) nothing said what the row takes, and circuit
// AA2's "Sensor method" took 11, a choice past its list, and a relay's override row took 9 and
// put the relay in manual; a tab without the row (index 0 or another) stored it the same.
TEST_F(RefusedWrites, AWriteNamingNoRowItsPageShowsIsRefused)
{
    const std::string circuit = Circuit_selection(AA, AA2);
    const FOUND_ROW method = Shown_row({web_catalogue->circuit[0], web_catalogue->circuit[1]}, circuit,
                                       rfct_temp_cntl_method);
    ASSERT_GE(method.slot, 0);
    int32_t without = -1;   // a tab of the page that does not show the row
    for (int32_t s = 0; s < static_cast<int32_t>(method.page->tab_count) && s < PAGE_TAB_SLOTS && without < 0; ++s)
        if (method.page->tabs[s] && Find(Rows_of(Read(method.page, s, circuit)), rfct_temp_cntl_method).empty())
            without = s;
    ASSERT_GE(without, 0);
    const int32_t relay = Plant_point(mis_ro, 1);
    ASSERT_NE(relay, 0);
    const std::string relay_selection =
        " nodetype=\"255\" combo=\"" + Num(COMBO_RELAY) + "\" arg1=\"1\" arg2=\"0\" isconfigure=\"1\"";
    const FOUND_ROW over = Shown_row({web_catalogue->point_pages[1]}, relay_selection, digi_override_status);
    ASSERT_GE(over.slot, 0);
    ASSERT_EQ(over.row.at("over"), Num(relay));
    const std::string page = Num(Page_handle(method.page)), slot = Num(method.slot);
    const struct {
        const char* what;
        const FOUND_ROW& row;
        const std::string& selection;
        ATTRS changed;
    } cases[] = {
        {"no page", method, circuit, {{"tableaddress", std::nullopt}, {"index", slot}}},
        {"page 0", method, circuit, {{"tableaddress", "0"}, {"index", slot}}},
        {"no page nor tab", method, circuit, {{"tableaddress", std::nullopt}, {"index", std::nullopt}}},
        {"no page, tab 0", method, circuit, {{"tableaddress", std::nullopt}, {"index", "0"}}},
        {"a tab without the row", method, circuit, {{"tableaddress", page}, {"index", Num(without)}}},
        {"a relay's override, no page", over, relay_selection,
         {{"tableaddress", std::nullopt}, {"index", Num(over.slot)}, {"ival", "9"}, {"value", "9"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATTRS changed = c.changed;
        if (!changed.count("ival"))
            changed["ival"] = changed["value"] = PAST_SENSOR_METHOD;
        const auto before = Settings();
        const std::string reply = Write_changed(c.selection, c.row.row, changed);
        EXPECT_EQ(Operation_of(reply), "Failed") << reply;
        EXPECT_EQ(Message_of(reply), ROW_NOT_SHOWN);
        EXPECT_EQ(Changed(before, Settings()), "") << "nothing stored";
    }
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, relay), 0) << "the relay stays automatic";
    // The row of its page and tab takes what its list offers.
    const int32_t neighbour = Db_getval(rfct_temp_cntl_method, AA, 1);
    const std::string reply = Write_changed(circuit, method.row,
                                            {{"tableaddress", page}, {"index", slot}, {"ival", "1"}, {"value", "1"}});
    EXPECT_EQ(Operation_of(reply), "Success") << reply;
    EXPECT_EQ(Db_getval(rfct_temp_cntl_method, AA, AA2), 1);
    EXPECT_EQ(Db_getval(rfct_temp_cntl_method, AA, 1), neighbour) << "the neighbour keeps its own";
}

// A page read while circuit AA2 had two case sensors shows its "Sensor method"; set to one
// sensor, the circuit hides the row, and the page's write (a stale page) is refused with the
// reason, whatever the choice, and stores nothing.
TEST_F(RefusedWrites, AWriteOfARowHiddenSinceThePageWasReadIsRefused)
{
    const std::string circuit = Circuit_selection(AA, AA2);
    const FOUND_ROW method = Shown_row({web_catalogue->circuit[0], web_catalogue->circuit[1]}, circuit,
                                       rfct_temp_cntl_method);
    ASSERT_GE(method.slot, 0);
    ASSERT_EQ(Db_putval(1, rfct_num_of_sensors_per_circ, AA, AA2), DB_AOK);
    ASSERT_TRUE(Find(Rows_of(Read(method.page, method.slot, circuit)), rfct_temp_cntl_method).empty())
        << "the row hides with one sensor";
    for (const char* choice : {PAST_SENSOR_METHOD, "1"}) {
        SCOPED_TRACE(choice);
        const auto before = Settings();
        const std::string reply =
            Write_changed(circuit, method.row,
                          {{"tableaddress", Num(Page_handle(method.page))}, {"index", Num(method.slot)},
                           {"ival", choice}, {"value", choice}});
        EXPECT_EQ(Operation_of(reply), "Failed") << reply;
        EXPECT_EQ(Message_of(reply), ROW_NOT_SHOWN);
        EXPECT_EQ(Changed(before, Settings()), "") << "nothing stored";
    }
}

// The value weighed is the one stored: a choice row's value sent as a real number ("fval" 11,
// "ival" 1) was weighed by its "ival" and stored from its "fval"; a real-number row's value sent
// whole the reverse.  Each is refused "Out of range" and stores nothing; the row's own kind stores.
TEST_F(RefusedWrites, TheValueWeighedIsTheValueStored)
{
    const std::string circuit = Circuit_selection(AA, AA2);
    const std::vector<const PAGE_DEF*> pages = {web_catalogue->circuit[0], web_catalogue->circuit[1]};
    const FOUND_ROW method = Shown_row(pages, circuit, rfct_temp_cntl_method);
    const FOUND_ROW target = Shown_row(pages, circuit, rfct_target_temp);
    ASSERT_GE(method.slot, 0);
    ASSERT_GE(target.slot, 0);
    ASSERT_EQ(Db_putfval(35.0f, rfct_target_temp, AA, AA2), DB_AOK);
    const int32_t neighbour_method = Db_getval(rfct_temp_cntl_method, AA, 1);
    const float neighbour_target = Db_getfval(rfct_target_temp, AA, 1);
    const std::string real = Num(VK_FLOAT), whole = Num(VK_INT), real_token = TOKEN_REAL;
    const struct {
        const char* what;
        const FOUND_ROW& row;
        ATTRS changed;
        const char* operation;
    } cases[] = {
        {"choice as a real number", method, {{"type", real}, {"fval", "11"}, {"ival", "1"}}, "Failed"},
        {"choice as a real number row's", method, {{"type", real}, {"token", real_token}, {"fval", "11"}, {"ival", "1"}},
         "Failed"},
        {"choice as a real number within the list", method, {{"type", real}, {"fval", "1"}, {"ival", "1"}}, "Failed"},
        {"choice as a text", method, {{"type", Num(VK_TEXT)}, {"value", "11"}, {"ival", "1"}}, "Failed"},
        {"target sent whole", target, {{"type", whole}, {"ival", "500"}, {"fval", "40.0"}}, "Failed"},
        {"target sent whole within its limits", target, {{"type", whole}, {"ival", "40"}, {"fval", "40.0"}}, "Failed"},
        {"choice as the row sends it", method, {{"ival", "1"}, {"fval", "11"}}, "Success"},
        {"target as the row sends it", target, {{"fval", "40.0"}, {"ival", "500"}}, "Success"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATTRS changed = c.changed;
        changed["tableaddress"] = Num(Page_handle(c.row.page));
        changed["index"] = Num(c.row.slot);
        const auto before = Settings();
        const std::string reply = Write_changed(circuit, c.row.row, changed);
        EXPECT_EQ(Operation_of(reply), c.operation) << reply;
        if (std::string(c.operation) == "Failed") {
            EXPECT_EQ(Message_of(reply), OUT_OF_RANGE);
            EXPECT_EQ(Changed(before, Settings()), "") << "nothing stored";
        }
    }
    EXPECT_EQ(Db_getval(rfct_temp_cntl_method, AA, AA2), 1);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_target_temp, AA, AA2), 40.0f);
    EXPECT_EQ(Db_getval(rfct_temp_cntl_method, AA, 1), neighbour_method) << "the neighbour keeps its own";
    EXPECT_FLOAT_EQ(Db_getfval(rfct_target_temp, AA, 1), neighbour_target) << "the neighbour keeps its own";
}

namespace {
std::string Holiday_cmd(const std::string& attrs, int32_t sd, int32_t sm, int32_t ed, int32_t em, int32_t open,
                        int32_t close)
{
    const auto date = [](const char* name, int32_t d, int32_t m) {
        return std::string("<") + name + "><day>" + Num(d) + "</day><month>" + Num(m) + "</month></" + name + ">";
    };
    const auto time = [](const char* name, int32_t hhmm) {
        return std::string("<") + name + "><hour>" + Num(hhmm / 100) + "</hour><minute>" + Num(hhmm % 100) +
               "</minute></" + name + ">";
    };
    return "<cmd compress=\"0\" action=\"write_holiday_sch\"" + std::string(USER) + " " + attrs + "><desc>Holiday</desc>" +
           date("start", sd, sm) + date("end", ed, em) + time("open", open) + time("close", close) + "</cmd>";
}

struct HOLIDAY {
    int32_t sd, sm, ed, em, open, close;
    bool operator==(const HOLIDAY&) const = default;
};

HOLIDAY Holiday_stored(int32_t h)
{
    return {Db_getval(syst_hol_start_day, h), Db_getval(syst_hol_start_month, h), Db_getval(syst_hol_end_day, h),
            Db_getval(syst_hol_end_month, h), Db_getval(syst_hol_open_time, h), Db_getval(syst_hol_close_time, h)};
}

std::string Text(const HOLIDAY& h)
{
    return Num(h.sd) + "/" + Num(h.sm) + " - " + Num(h.ed) + "/" + Num(h.em) + " " + Num(h.open) + "-" + Num(h.close);
}
}  // namespace

// A holiday is refused with its reason, and nothing of it stored, when a date is none its month
// has (day 0 or 32, 31 February, 30 February) or its month none of the year's (0, 13) or the period ends before it starts within one month (15
// to 10 March, which over New Year would hold all the year but four days).  A period over New
// Year (1 December to 1 January), 29 February and hours over midnight (10:00 PM to 6:00 AM) are
// what the control applies: they are stored.  The other holiday keeps its own throughout.
TEST_F(RefusedWrites, AHolidayThatNoCalendarHasIsRefusedWithItsReason)
{
    const HOLIDAY kept{24, 12, 26, 12, 900, 1400}, other{4, 7, 4, 7, 1000, 1500};
    const auto set_up = [&] {
        EXPECT_TRUE(Send(Holiday_cmd("id=\"1\"", kept.sd, kept.sm, kept.ed, kept.em, kept.open, kept.close))
                        .find("error=\"0\"") != std::string::npos);
        EXPECT_TRUE(Send(Holiday_cmd("id=\"2\"", other.sd, other.sm, other.ed, other.em, other.open, other.close))
                        .find("error=\"0\"") != std::string::npos);
    };
    ASSERT_EQ(Db_putval(1, syst_hol_config, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, syst_hol_config, 2), DB_AOK);
    set_up();
    ASSERT_EQ(Holiday_stored(1), kept);
    constexpr int32_t STORED = 0;
    const struct {
        const char* what;
        HOLIDAY sent;
        int32_t error;        // STORED, or the reply's error code
        const char* reason;   // the reply's text
    } cases[] = {
        {"day 0", {0, 3, 5, 3, 900, 1400}, 53, "The holiday's start month has no such day"},
        {"day 32", {32, 3, 5, 4, 900, 1400}, 53, "The holiday's start month has no such day"},
        {"month 13", {1, 13, 5, 3, 900, 1400}, 53, "The holiday's start month must be 1 to 12"},
        {"ends day 0", {1, 3, 0, 4, 900, 1400}, 54, "The holiday's end month has no such day"},
        {"ends month 0", {1, 3, 5, 0, 900, 1400}, 54, "The holiday's end month must be 1 to 12"},
        {"31 February", {31, 2, 5, 3, 900, 1400}, 53, "The holiday's start month has no such day"},
        {"ends 30 February", {1, 2, 30, 2, 900, 1400}, 54, "The holiday's end month has no such day"},
        {"ends 31 April", {1, 4, 31, 4, 900, 1400}, 54, "The holiday's end month has no such day"},
        {"15 to 10 March", {15, 3, 10, 3, 900, 1400}, 54, "The holiday must end after it starts"},
        {"29 February", {29, 2, 1, 3, 900, 1400}, STORED, ""},
        {"1 December to 1 January", {1, 12, 1, 1, 900, 1400}, STORED, ""},
        {"10:00 PM to 6:00 AM", {31, 12, 31, 12, 2200, 600}, STORED, ""},
        {"31 to 31 January, over 24 to 26 December", {31, 1, 31, 1, 800, 1200}, STORED, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_up();
        const HOLIDAY& s = c.sent;
        const std::string reply = Send(Holiday_cmd("id=\"1\"", s.sd, s.sm, s.ed, s.em, s.open, s.close));
        if (c.error == STORED) {
            EXPECT_NE(reply.find("error=\"0\""), std::string::npos) << reply;
            EXPECT_EQ(Text(Holiday_stored(1)), Text(s));
        } else {
            EXPECT_EQ(reply, Xml_reply("<resp error=\"" + Num(c.error) + "\">" + c.reason + "</resp>"));
            EXPECT_EQ(Text(Holiday_stored(1)), Text(kept)) << "nothing stored";
        }
        EXPECT_EQ(Text(Holiday_stored(2)), Text(other));
    }
}

// A holiday's dates written a row at a time on the set-up page: a row that would leave a date
// its month does not have, or a period ending before it starts within one month, is refused
// with the reason and stores nothing; one that leaves the period standing is stored (a start in
// December with the end in March runs over New Year).
TEST_F(RefusedWrites, AHolidayDateRowIsRefusedWhenThePeriodWouldNotStand)
{
    const PAGE_DEF* page = nullptr;
    int32_t slot = -1;
    for (int32_t p = 0; p < web_catalogue->page_count && slot < 0; ++p) {
        const PAGE_DEF* pg = web_catalogue->pages[p];
        for (int32_t s = 0; s < static_cast<int32_t>(pg->tab_count) && s < PAGE_TAB_SLOTS && slot < 0; ++s)
            for (int32_t k = 0; pg->tabs[s] && pg->tabs[s]->items && k < pg->tabs[s]->count; ++k)
                if (pg->tabs[s]->items[k].pnum == syst_hol_start_day) {
                    page = pg;
                    slot = s;
                }
    }
    ASSERT_GE(slot, 0);
    const HOLIDAY base{30, 1, 10, 3, 900, 1400};
    ASSERT_EQ(Db_putval(1, syst_hol_config, 1), DB_AOK);
    const struct {
        const char* what;
        int32_t pnum, value;
        const char* reason;   // null: stored
    } cases[] = {
        {"start day 0", syst_hol_start_day, 0, "The holiday's start month has no such day"},
        {"start month February (30 February)", syst_hol_start_month, 2, "The holiday's start month has no such day"},
        {"end day 32", syst_hol_end_day, 32, OUT_OF_RANGE},
        {"end day 31 (31 March)", syst_hol_end_day, 31, nullptr},
        {"end month January (30 to 10 January)", syst_hol_end_month, 1, "The holiday must end after it starts"},
        {"start month December", syst_hol_start_month, 12, nullptr},
        {"end month April", syst_hol_end_month, 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Send(Holiday_cmd("id=\"1\"", base.sd, base.sm, base.ed, base.em, base.open, base.close))
                      .find("error=\"0\""),
                  std::string::npos);
        ROW row;
        for (const SHOWN_ROW& r : Editable_rows(Read(page, slot, "")))
            if (r.a.at("pnum") == Num(c.pnum) && r.a.at("over") == "1")
                row = r.a;
        ASSERT_FALSE(row.empty());
        const int32_t was = Db_getval(c.pnum, 1);
        const std::string reply = Write(page, slot, "", row, Num(c.value));
        if (c.reason) {
            EXPECT_EQ(Operation_of(reply), "Failed") << reply;
            EXPECT_EQ(Message_of(reply), c.reason);
            EXPECT_EQ(Db_getval(c.pnum, 1), was) << "nothing stored";
        } else {
            EXPECT_EQ(Operation_of(reply), "Success") << reply;
            EXPECT_EQ(Db_getval(c.pnum, 1), c.value);
        }
    }
}

// Alarms > Routing as the menu opens it (the routing page named without an output): its rows
// show the first output's routing and store what they offer there (Delay 5 of 0 to 999, Action 1
// "X", Stop "Ack"), into that output alone, whatever output an earlier request left selected.
// Every such change was refused "Out of range": the page addressed no output.
TEST_F(RefusedWrites, AlarmRoutingFromTheMenuStoresWhatItsRowsOffer)
{
    constexpr int32_t OUTPUT = 1, OTHER = 2, DELAY = 5, CHOICE_X = 1, STOP_ACK = 1;
    const PAGE_DEF* page = web_catalogue->by_name[3];
    ASSERT_NE(page, nullptr);
    const struct {
        const char* what;
        int32_t pnum;
        int32_t value;
        const char* element;   // the element a write stores, the output's first
    } cases[] = {
        {"Delay", acfg_action_dly, DELAY, "acfg_action_dly element 0; "},
        {"Action 1", acfg_action_sel, CHOICE_X, "acfg_action_sel element 0; "},
        {"Stop", acfg_action_stop, STOP_ACK, "acfg_action_stop element 0; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Leave_selection_element(DK_AACMP, OTHER));   // left by an earlier request
        ROW row;
        for (const SHOWN_ROW& r : Editable_rows(Read(page, 0, "")))
            if (r.a.at("pnum") == Num(c.pnum) && row.empty())
                row = r.a;
        ASSERT_FALSE(row.empty());
        ASSERT_TRUE(Leave_selection_element(DK_AACMP, OTHER));
        const auto stored = [&](int32_t output) {
            return c.pnum == acfg_action_sel ? Db_getval(c.pnum, output, 1) : Db_getval(c.pnum, output);
        };
        const int32_t other_was = stored(OTHER);
        const auto before = Settings();
        const std::string reply = Write(page, 0, "", row, Num(c.value));
        EXPECT_EQ(Operation_of(reply), "Success") << reply;
        // The output's element is the parameter's one change (an audit entry, and the relay an
        // output's first routing allocates, come with it).
        const std::string changed = Changed(before, Settings());
        EXPECT_NE(changed.find(c.element), std::string::npos) << changed;
        EXPECT_EQ(stored(OUTPUT), c.value);
        EXPECT_EQ(stored(OTHER), other_was);
    }
}
