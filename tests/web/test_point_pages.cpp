// The pages of the miscellaneous points through the requests a client sends (read_status,
// read_list, write_list), on a plant whose objects differ: two points of every kind, each with a
// point number other than its object number and a name of its own.  A relay's or input's own
// point page offers its override as the Service tabs do and takes only those choices; the
// Service tabs' override rows choose the mode in force and show the point's state beside it; a
// point page selected by its point number shows and edits the rows the page selected by the
// object's number does; the Misc set-up tabs of the Configuration page name and edit a point of
// their kind.  Every write is read back, the object named and its neighbour.
#include "tests/web/web_world.h"
#include "tests/support/circuit_plant.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/kind_codes.h"
#include "web/engine/page.h"
#include "web/engine/status_types.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {
using ROW = LIST_ROW;
constexpr const char* USER = " acct=\"3\" auth=\"12345\"";
// The tabs of a point's page.
constexpr int32_t STATUS_TAB = 0, SETTINGS_TAB = 1, SERVICE_TAB = 2;
// digi_override_status: automatic, locked by the controller, overridden by hand, shut down.
constexpr int32_t OVR_AUTO = 0, OVR_LOCKED = 1, OVR_MANUAL = 2, OVR_SHUTDOWN = 3;
// The choices of the override list: auto, manual on, manual off.
constexpr int32_t CHOICE_AUTO = 0, CHOICE_ON = 1, CHOICE_OFF = 2;
// A new point for an assignment parameter, as the Session's PUTVAL gives one.
constexpr int32_t NEW_POINT = 0xFFFF;
// Node types of the points: on/off input, relay, sensor, variable output.
constexpr int32_t NTYPE_OI = 0, NTYPE_RO = 1, NTYPE_SI = 2, NTYPE_VO = 3;

std::string Num(int32_t v) { return std::to_string(v); }

std::string Operation_of(const std::string& body)
{
    static const std::regex op("<operation>([^<]*)</operation>");
    std::smatch m;
    return std::regex_search(body, m, op) ? m[1].str() : "<no operation: " + body.substr(0, 600) + ">";
}

std::string Attr(const ROW& r, const char* name) { return r.count(name) ? r.at(name) : std::string(); }

// The choices (value, text) the listitem of `listindex` offers in a read_list reply.
std::vector<std::pair<std::string, std::string>> Choices_of(const std::string& body, const std::string& listindex)
{
    std::vector<std::pair<std::string, std::string>> out;
    const std::string head = "<listitem listindex=\"" + listindex + "\"";
    const size_t at = body.find(head);
    if (at == std::string::npos)
        return out;
    const size_t end = body.find("</listitem>", at);
    const std::string item = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
    static const std::regex data("<listdata datavalue=\"(-?[0-9]+)\">([^<]*)</listdata>");
    for (auto m = std::sregex_iterator(item.begin(), item.end(), data); m != std::sregex_iterator(); ++m)
        out.emplace_back((*m)[1].str(), (*m)[2].str());
    return out;
}

// The plant's digital point `p` in override `status` and state `value`.
void Digital(int32_t p, int32_t status, int32_t value)
{
    Plant_store(digi_override_status, status, p);
    pv::digi_current_value(p - 1) = static_cast<uint8_t>(value);
    pv::digi_rco_ro_override_status(p - 1) = 0;
}

class PointPages : public PageWorld {
protected:
    // The points of objects 1 and 2 of each kind, by node type.
    int32_t points[4][2] = {};

    void SetUp() override
    {
        PageWorld::SetUp();
        const int32_t circuits[3] = {1, 1, 1};
        Plant_two_racks(circuits);
        // Each kind's objects get new points as the Session's PUTVAL gives them, object 2 first, so
        // that no point number is its object's number; the points have no address yet.
        const int32_t assign[4] = {mis_oi, mis_ro, mis_si, mis_vo};
        const int32_t name[4] = {digi_name, digi_name, anlg_name, anlg_name};
        for (int32_t k = 0; k < 4; ++k) {
            ASSERT_EQ(Db_putval(NEW_POINT, assign[k], 2), 0);
            ASSERT_EQ(Db_putval(NEW_POINT, assign[k], 1), 0);
            for (int32_t o = 1; o <= 2; ++o) {
                points[k][o - 1] = Db_getval(assign[k], o);
                ASSERT_GE(points[k][o - 1], 1);
                ASSERT_EQ(Db_puts(o == 1 ? "First" : "Second", name[k], DB_IDX_POINT, points[k][o - 1]), 0);
            }
        }
    }

    static std::string Read(const PAGE_DEF* page, int32_t slot, const std::string& selection)
    {
        return Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                    Num(static_cast<int32_t>(Page_handle(page))) + "\" index=\"" + Num(slot) + "\"" + selection + "/>");
    }
    // write_list of a row as the reply gave it, with the value text and the number given.
    static std::string Write(const PAGE_DEF* page, int32_t slot, const std::string& selection, const ROW& row,
                             const std::string& value, const std::string& ival)
    {
        std::string attrs;
        for (const char* name : {"enterfunc", "pnum", "bnum", "over", "token", "type", "width", "domain"})
            if (row.count(name))
                attrs += std::string(" ") + name + "=\"" + row.at(name) + "\"";
        return Send("<cmd action=\"write_list\" tableaddress=\"" + Num(static_cast<int32_t>(Page_handle(page))) +
                    "\" index=\"" + Num(slot) + "\"" + selection + attrs + " ival=\"" + ival + "\" fval=\"" +
                    Attr(row, "fVal") + "\" value=\"" + value + "\"" + USER + "/>");
    }
    // A point's own page (the relay's or input's "Config" page a points list links to).
    static std::string Point_link(int32_t point, int32_t stat_pnum)
    {
        return " useparent=\"1\" parentpnum=\"" + Num(stat_pnum) + "\" parentbnum=\"" + Num(point) + "\"";
    }
    // The page of the catalogue whose first tab is labelled `label`, with `tabs` tabs.
    static const PAGE_DEF* Page_labelled(uint16_t label, uint32_t tabs)
    {
        for (int32_t k = 0; k < web_catalogue->page_count; ++k) {
            const PAGE_DEF* p = web_catalogue->pages[k];
            if (p->tab_count == tabs && p->tab_labels[0] == label)
                return p;
        }
        return nullptr;
    }
};
}  // namespace

// A relay's and an on/off input's own point page offer the override as the Service tabs do (Auto,
// Manual On, Manual Off) with the mode in force chosen and the state as its text, and take only
// those choices: 1 is Manual On (never the lock of an oil failure), 2 Manual Off, and the codes
// past them (3 a shutdown) are refused and store nothing.  Each choice taken is the point's own; the other point stays.
TEST_F(PointPages, APointsOwnPageOffersTheOverrideListAndTakesOnlyIt)
{
    const struct {
        const char* kind;
        int32_t ntype;
        int32_t stat_pnum;   // the statistic the points list's link row names the point by
    } kinds[] = {{"relay", NTYPE_RO, digi_stat_last_off_time}, {"on/off input", NTYPE_OI, digi_stat_last_on_time}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const int32_t mine = points[k.ntype][0], other = points[k.ntype][1];
        Digital(mine, OVR_AUTO, 0);
        Digital(other, OVR_MANUAL, 1);
        const PAGE_DEF* page = web_catalogue->point_detail_pages[k.ntype];
        ASSERT_NE(page, nullptr);
        const std::string sel = Point_link(mine, k.stat_pnum);
        const std::string body = Read(page, 0, sel);
        const ROW row = Find(Rows_of(body), digi_override_status);
        ASSERT_FALSE(row.empty()) << body.substr(0, 3000);
        EXPECT_EQ(Attr(row, "token"), Num(DKIND_LIST));
        const std::vector<std::pair<std::string, std::string>> choices = {
            {Num(CHOICE_AUTO), Phrase_text(FPH_Auto)},
            {Num(CHOICE_ON), Phrase_text(FPH_Manual_On)},
            {Num(CHOICE_OFF), Phrase_text(FPH_Manual_Off)}};
        EXPECT_EQ(Choices_of(body, Attr(row, "listindex")), choices);
        EXPECT_EQ(Attr(row, "iVal"), Num(CHOICE_AUTO));
        EXPECT_EQ(Attr(row, "value"), Phrase_text(FPH_Auto_DASH_Off));

        // Codes past the list (3 the shutdown's, 5 the largest the parameter holds): refused,
        // nothing stored.
        for (const int32_t code : {OVR_SHUTDOWN, 5, -1}) {
            SCOPED_TRACE(code);
            EXPECT_EQ(Operation_of(Write(page, 0, sel, row, Num(code), Num(code))), "Failed");
            EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, mine), OVR_AUTO);
            EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, mine), 0);
        }
        // Each choice, read back through the page and the database; the other point stays.
        const struct {
            int32_t choice, status, value;
            uint16_t state;
        } steps[] = {{CHOICE_OFF, OVR_MANUAL, 0, FPH_Manual_Off},
                     {CHOICE_ON, OVR_MANUAL, 1, FPH_Manual_On},
                     {CHOICE_AUTO, OVR_AUTO, 1, FPH_Auto_DASH_On}};
        for (const auto& s : steps) {
            SCOPED_TRACE(s.choice);
            EXPECT_EQ(Operation_of(Write(page, 0, sel, row, choices[s.choice].second, Num(s.choice))), "Success");
            EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, mine), s.status);
            EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, mine), s.value);
            const ROW now = Find(Rows_of(Read(page, 0, sel)), digi_override_status);
            EXPECT_EQ(Attr(now, "iVal"), Num(s.status == OVR_MANUAL ? s.choice : CHOICE_AUTO));
            EXPECT_EQ(Attr(now, "value"), Phrase_text(s.state));
            EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, other), OVR_MANUAL);
            EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, other), 1);
        }
        // A point the controller shut down is not the user's to put in manual: shown, not editable.
        Digital(mine, OVR_SHUTDOWN, 0);
        const ROW shut = Find(Rows_of(Read(page, 0, sel)), digi_override_status);
        EXPECT_EQ(Attr(shut, "value"), Phrase_text(FPH_Off__Shutdown_));
        EXPECT_EQ(Attr(shut, "editable"), "0");
    }
}

// A point that control shut down or locked takes no override from any page: a compressor's output
// shut down (status 3) or locked off on oil failure (1), a relay locked by control, an input shut
// down.  Each page was read while the point ran automatically (its row editable, as a page read
// before the shutdown, or a hand-made request, sends it): every choice written through the point's
// own page (opened from a points list) and through the Service tab is refused with the reason,
// and the point keeps its state; the other point stays as it was.
TEST_F(PointPages, AnOverrideOfAPointControlHoldsIsRefusedWithTheReason)
{
    ASSERT_EQ(Db_putval(1, rfcp_num_of_comp, 1), 0);
    const int32_t compressor = Db_getval(rfcp_outp, 1, 1);
    ASSERT_GE(compressor, 1);
    const std::string service = " nodetype=\"255\" arg1=\"1\" combo=\"" + Num(COMBO_RELAY) + "\" stype=\"" +
                                Num(STYPE_RELAY) + "\" isconfigure=\"0\"";
    const struct {
        const char* what;
        int32_t ntype, point, stat_pnum, status;
        const char* reason;
        bool on_service_tab;   // a misc relay: the relays' Service tab lists it too
    } cases[] = {
        {"compressor shut down", NTYPE_RO, compressor, digi_stat_last_off_time, OVR_SHUTDOWN,
         "Shut down by control: no override", false},
        {"compressor locked off on oil failure", NTYPE_RO, compressor, digi_stat_last_off_time, OVR_LOCKED,
         "Oil failure lockout: clear it first", false},
        {"relay locked by control", NTYPE_RO, points[NTYPE_RO][0], digi_stat_last_off_time, OVR_LOCKED,
         "Locked by control: no override", true},
        {"input shut down", NTYPE_OI, points[NTYPE_OI][0], digi_stat_last_on_time, OVR_SHUTDOWN,
         "Shut down by control: no override", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t other = points[c.ntype][1];
        const PAGE_DEF* page = web_catalogue->point_detail_pages[c.ntype];
        const std::string sel = Point_link(c.point, c.stat_pnum);
        Digital(c.point, OVR_AUTO, 0);
        Digital(other, OVR_MANUAL, 1);
        const ROW own = Find(Rows_of(Read(page, 0, sel)), digi_override_status);
        ASSERT_EQ(Attr(own, "editable"), "1");
        std::vector<std::pair<const PAGE_DEF*, ROW>> rows = {{page, own}};
        if (c.on_service_tab)
            for (const ROW& r : Rows_of(Read(web_catalogue->point_pages[NTYPE_RO], SERVICE_TAB, service)))
                if (Attr(r, "pnum") == Num(digi_override_status) && Attr(r, "over") == Num(c.point))
                    rows.emplace_back(web_catalogue->point_pages[NTYPE_RO], r);
        Digital(c.point, c.status, 0);
        for (const auto& [where, row] : rows) {
            const bool own_page = where == page;
            for (const int32_t choice : {CHOICE_ON, CHOICE_OFF, CHOICE_AUTO}) {
                SCOPED_TRACE(std::string(own_page ? "own page, choice " : "Service tab, choice ") + Num(choice));
                const std::string reply = Write(where, own_page ? 0 : SERVICE_TAB, own_page ? sel : service, row,
                                                Num(choice), Num(choice));
                EXPECT_EQ(Operation_of(reply), "Failed");
                EXPECT_NE(reply.find(std::string(">") + c.reason + "</message>"), std::string::npos) << reply;
                EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, c.point), c.status);
                EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, c.point), 0);
                EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, other), OVR_MANUAL);
                EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, other), 1);
            }
        }
        // Shown as it is, not editable.
        EXPECT_EQ(Attr(Find(Rows_of(Read(page, 0, sel)), digi_override_status), "editable"), "0");
    }
}

// The override rows of the Service tabs choose the mode in force among their own choices and
// show the point's state as their text, whatever the state: a row written back as it was read
// (an untouched Save) is taken and changes nothing, and a choice changes that point alone.
TEST_F(PointPages, ServiceTabOverrideRowsChooseTheModeInForce)
{
    const int32_t mine = points[NTYPE_RO][0], other = points[NTYPE_RO][1];
    const PAGE_DEF* page = web_catalogue->point_pages[NTYPE_RO];
    const std::string sel = " nodetype=\"255\" arg1=\"1\" combo=\"" + Num(COMBO_RELAY) + "\" stype=\"" +
                            Num(STYPE_RELAY) + "\" isconfigure=\"0\"";
    const auto override_row = [&](const std::string& body, int32_t point) {
        for (const ROW& r : Rows_of(body))
            if (Attr(r, "pnum") == Num(digi_override_status) && Attr(r, "over") == Num(point))
                return r;
        return ROW{};
    };
    const struct {
        int32_t status, value;
        int32_t choice;   // the mode in force
        uint16_t state;   // the text beside it
        bool editable;
    } cases[] = {
        {OVR_AUTO, 0, CHOICE_AUTO, FPH_Auto_DASH_Off, true},  {OVR_AUTO, 1, CHOICE_AUTO, FPH_Auto_DASH_On, true},
        {OVR_MANUAL, 1, CHOICE_ON, FPH_Manual_On, true},      {OVR_MANUAL, 0, CHOICE_OFF, FPH_Manual_Off, true},
        {OVR_LOCKED, 0, CHOICE_AUTO, FPH_Off__Locked_, false}, {OVR_SHUTDOWN, 0, CHOICE_AUTO, FPH_Off__Shutdown_, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Phrase_text(c.state)));
        Digital(mine, c.status, c.value);
        Digital(other, OVR_MANUAL, 1);
        const std::string body = Read(page, SERVICE_TAB, sel);
        const ROW row = override_row(body, mine);
        ASSERT_FALSE(row.empty()) << body.substr(0, 3000);
        EXPECT_EQ(Attr(row, "value"), Phrase_text(c.state));
        EXPECT_EQ(Attr(row, "editable"), c.editable ? "1" : "0");
        if (!c.editable)
            continue;
        // The mode in force is one of the row's choices, chosen.
        bool offered = false;
        for (const auto& [value, text] : Choices_of(body, Attr(row, "listindex")))
            offered = offered || value == Attr(row, "iVal");
        EXPECT_TRUE(offered) << "iVal " << Attr(row, "iVal");
        EXPECT_EQ(Attr(row, "iVal"), Num(c.choice));
        // Written back as read: taken, nothing changed.  (A point control locked or shut down
        // is not editable: no override ends a lock.)
        EXPECT_EQ(Operation_of(Write(page, SERVICE_TAB, sel, row, Attr(row, "value"), Attr(row, "iVal"))), "Success");
        EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, mine), c.status);
        EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, mine), c.value);
        // Manual off chosen: this point alone.
        EXPECT_EQ(Operation_of(Write(page, SERVICE_TAB, sel, row, Phrase_text(FPH_Manual_Off), Num(CHOICE_OFF))),
                  "Success");
        EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, mine), OVR_MANUAL);
        EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, mine), 0);
        EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, other), OVR_MANUAL);
        EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, other), 1);
    }
}

// A point page selected by one of the object's points ("nodetype" and the point's number, as the
// device lists hand them out) shows every tab's rows as the page selected by the object's number
// does, each row with the same value, editor and put; a row written through it writes the named
// object, and its neighbour stays.  The points have no address yet, as points a Session gave.
TEST_F(PointPages, APageSelectedByItsPointShowsAndEditsTheRowsOfThePageByNumber)
{
    const struct {
        const char* kind;
        int32_t ntype, stype, combo, name_pnum;
    } kinds[] = {
        {"on/off input", NTYPE_OI, STYPE_INPUT, COMBO_INPUT, digi_name},
        {"relay", NTYPE_RO, STYPE_RELAY, COMBO_RELAY, digi_name},
        {"sensor", NTYPE_SI, STYPE_SENSOR, COMBO_SENSOR, anlg_name},
        {"variable output", NTYPE_VO, STYPE_OUTPUT, COMBO_OUTPUT, anlg_name},
    };
    // What a row shows and how it is edited.
    const char* const columns[] = {"name", "value", "iVal", "units", "editable", "token", "type", "pnum", "bnum",
                                   "over", "domain", "enterfunc", "min", "max"};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const std::string tail = "\" combo=\"" + Num(k.combo) + "\" stype=\"" + Num(k.stype) + "\" isconfigure=\"0\"";
        const std::string by_point = " nodetype=\"" + Num(k.ntype) + "\" bpidx=\"" + Num(points[k.ntype][1]) + tail;
        const std::string by_number = " nodetype=\"255\" arg1=\"2" + tail;
        const std::string strip = Send("<cmd action=\"read_status\"" + by_point + "/>");
        EXPECT_EQ(strip, [&] {
            std::string s = Send("<cmd action=\"read_status\"" + by_number + "/>");
            return std::regex_replace(s, std::regex(by_number), by_point);
        }()) << "the same tabs";
        const PAGE_DEF* page = web_catalogue->point_pages[k.ntype];
        for (const int32_t tab : {STATUS_TAB, SETTINGS_TAB, SERVICE_TAB}) {
            SCOPED_TRACE(tab);
            const std::vector<ROW> a = Rows_of(Read(page, tab, by_point)), b = Rows_of(Read(page, tab, by_number));
            ASSERT_EQ(a.size(), b.size());
            for (size_t r = 0; r < a.size(); ++r)
                for (const char* c : columns)
                    EXPECT_EQ(Attr(a[r], c), Attr(b[r], c)) << "row " << r << " (" << Attr(b[r], "name") << ") " << c;
        }
        // The Settings tab's rows are there, filled and editable; the name written by point is
        // the named object's.
        const std::vector<ROW> rows = Rows_of(Read(page, SETTINGS_TAB, by_point));
        for (const ROW& r : rows) {
            SCOPED_TRACE(Attr(r, "name"));
            if (Attr(r, "pnum") == Num(digi_value_type) || Attr(r, "pnum") == Num(mis_ro_oi_control_point)) {
                EXPECT_NE(Attr(r, "value"), "");
                EXPECT_EQ(Attr(r, "editable"), "1");
            }
        }
        const ROW name = Find(rows, k.name_pnum);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(Attr(name, "value"), "Second");
        EXPECT_EQ(Operation_of(Write(page, SETTINGS_TAB, by_point, name, "Renamed", Attr(name, "iVal"))), "Success");
        char text[32] = "";
        Db_gets(text, k.name_pnum, DB_IDX_POINT, points[k.ntype][1]);
        EXPECT_STREQ(text, "Renamed");
        Db_gets(text, k.name_pnum, DB_IDX_POINT, points[k.ntype][0]);
        EXPECT_STREQ(text, "First");
    }
}

// Configuration > Control > Misc: the Relays, Sensors, On/Off Inputs and Variable Outputs tabs
// name the point of their kind whose rows they show (the plant's first until another is chosen),
// as a read of the same tab with that object does, and their rows edit it: a name saved without
// a choice is the first object's, with object 2 chosen object 2's, the neighbour staying.
TEST_F(PointPages, TheMiscSetUpTabsNameAndEditAPointOfTheirKind)
{
    const PAGE_DEF* setup = Page_labelled(FPH_Relays, 6);
    ASSERT_NE(setup, nullptr);
    const struct {
        const char* kind;
        int32_t slot, ntype, combo, name_pnum;
    } tabs[] = {
        {"relays", 0, NTYPE_RO, COMBO_RELAY, digi_name},
        {"sensors", 1, NTYPE_SI, COMBO_SENSOR, anlg_name},
        {"on/off inputs", 2, NTYPE_OI, COMBO_INPUT, digi_name},
        {"variable outputs", 3, NTYPE_VO, COMBO_OUTPUT, anlg_name},
    };
    static const std::regex chooser("objectname=\"([^\"]*)\" objectcombo=\"([0-9]+)\"");
    ROW shown_names[4];
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.kind);
        const std::string none = Read(setup, t.slot, "");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(none, m, chooser)) << none.substr(0, 600);
        EXPECT_EQ(m[1].str(), "First");
        EXPECT_EQ(m[2].str(), Num(t.combo));
        // The same read with the first object shows the same rows (a point row's node type is the
        // one the request gave: no object, none).
        const std::string first = " combo=\"" + Num(t.combo) + "\" nodetype=\"255\" isconfigure=\"1\" arg1=\"1\"";
        const auto shown = [](std::vector<ROW> rows) {
            for (ROW& r : rows)
                r.erase("nodetype");
            return rows;
        };
        EXPECT_EQ(shown(Rows_of(none)), shown(Rows_of(Read(setup, t.slot, first))));
        const ROW name = Find(Rows_of(none), t.name_pnum);
        ASSERT_FALSE(name.empty()) << none.substr(0, 2000);
        shown_names[t.slot] = name;
        EXPECT_EQ(Attr(name, "value"), "First");

        EXPECT_EQ(Operation_of(Write(setup, t.slot, "", name, "One", Attr(name, "iVal"))), "Success");
        const std::string second = " combo=\"" + Num(t.combo) + "\" nodetype=\"255\" isconfigure=\"1\" arg1=\"2\"";
        const std::string chosen = Read(setup, t.slot, second);
        ASSERT_TRUE(std::regex_search(chosen, m, chooser));
        EXPECT_EQ(m[1].str(), "Second");
        const ROW name2 = Find(Rows_of(chosen), t.name_pnum);
        EXPECT_EQ(Attr(name2, "value"), "Second");
        EXPECT_EQ(Operation_of(Write(setup, t.slot, second, name2, "Two", Attr(name2, "iVal"))), "Success");
        char text[32] = "";
        Db_gets(text, t.name_pnum, DB_IDX_POINT, points[t.ntype][0]);
        EXPECT_STREQ(text, "One");
        Db_gets(text, t.name_pnum, DB_IDX_POINT, points[t.ntype][1]);
        EXPECT_STREQ(text, "Two");
    }
    // A plant without points of a kind: its tab edits nothing, and a save is refused.
    pv::mis_oi_count() = pv::mis_ro_count() = pv::mis_si_count() = pv::mis_vo_count() = 0;
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.kind);
        const std::string none = Read(setup, t.slot, "");
        for (const ROW& r : Rows_of(none))
            EXPECT_NE(Attr(r, "editable"), "1") << Attr(r, "name");
        // The name row as the tab showed it while the kind had points.
        EXPECT_EQ(Operation_of(Write(setup, t.slot, "", shown_names[t.slot], "Ghost", "0")), "Failed");
        char text[32] = "";
        Db_gets(text, t.name_pnum, DB_IDX_POINT, points[t.ntype][0]);
        EXPECT_STREQ(text, "One");
    }
}

// A relay whose point holds a value type none of the relay types (0, as a point allocated by hand
// and never set up holds): its page by the relay's number, by its point's number and the Misc
// Relays tab show the Type row as not set, with the relay types to choose from, and the Control
// Input row as the relay's; a type chosen there is stored at that relay's point alone.
TEST_F(PointPages, ARelayTypeNoneOfTheListIsShownAsNotSetAndChosenThere)
{
    constexpr int32_t TYPE_NONE = 0, TYPE_N_OPEN = 13, TYPE_N_CLOSED = 14;
    const int32_t mine = points[NTYPE_RO][0], other = points[NTYPE_RO][1];
    Plant_store(digi_value_type, TYPE_NONE, mine);
    Plant_store(digi_value_type, TYPE_N_OPEN, other);
    ASSERT_EQ(Db_getval(digi_value_type, DB_IDX_POINT, mine), TYPE_NONE);
    const std::string tail = "\" combo=\"" + Num(COMBO_RELAY) + "\" stype=\"" + Num(STYPE_RELAY) + "\" isconfigure=\"0\"";
    const PAGE_DEF* setup = Page_labelled(FPH_Relays, 6);
    ASSERT_NE(setup, nullptr);
    const struct {
        const char* form;
        const PAGE_DEF* page;
        int32_t tab;
        std::string selection;
    } forms[] = {
        {"by the relay's number", web_catalogue->point_pages[NTYPE_RO], SETTINGS_TAB, " nodetype=\"255\" arg1=\"1" + tail},
        {"by its point's number", web_catalogue->point_pages[NTYPE_RO], SETTINGS_TAB,
         " nodetype=\"" + Num(NTYPE_RO) + "\" bpidx=\"" + Num(mine) + tail},
        {"on the Misc Relays tab", setup, 0, ""},
    };
    const std::vector<std::pair<std::string, std::string>> types = {
        {Num(TYPE_N_OPEN), List_entry_text(LIS_RELAY, TYPE_N_OPEN)},
        {Num(TYPE_N_CLOSED), List_entry_text(LIS_RELAY, TYPE_N_CLOSED)}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        Plant_store(digi_value_type, TYPE_NONE, mine);
        const std::string body = Read(f.page, f.tab, f.selection);
        const ROW type = Find(Rows_of(body), digi_value_type);
        ASSERT_FALSE(type.empty()) << body.substr(0, 3000);
        EXPECT_EQ(Attr(type, "editable"), "1");
        EXPECT_EQ(Attr(type, "value"), Phrase_text(FPH_Not_Set));
        EXPECT_EQ(Choices_of(body, Attr(type, "listindex")), types);
        const ROW input = Find(Rows_of(body), mis_ro_oi_control_point);
        ASSERT_FALSE(input.empty()) << body.substr(0, 3000);
        EXPECT_EQ(Attr(input, "editable"), "1");
        EXPECT_NE(Attr(input, "value"), "");
        EXPECT_EQ(Operation_of(Write(f.page, f.tab, f.selection, type, types[1].second, types[1].first)), "Success");
        EXPECT_EQ(Db_getval(digi_value_type, DB_IDX_POINT, mine), TYPE_N_CLOSED);
        EXPECT_EQ(Db_getval(digi_value_type, DB_IDX_POINT, other), TYPE_N_OPEN);
    }
}
