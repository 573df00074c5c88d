// Row values and choice lists as a browser gets them: read_list through the web server on the
// loopback, on a catalogue of rows whose gets leave only numbers.
#include "tests/web/web_world.h"
#include "tests/support/web_test.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/device_types.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Each getter in this group stands in for a stored value: it fills the context with a number and
// its kind and leaves no value text, so the text the tests look for has to be made later from the
// row's display kind and list. Relay_type leaves 14, which the type row must turn into "N-Closed".
void Relay_type(FIELD_CTX* f)
{
    f->ival = 14;
    f->value_kind = VK_INT;
}
// Only fval is set, which is why the row is expected with iVal 0. The value 12.3456 must come out
// rounded to three decimals, as 12.346, with the unit kept in its own attribute.
void Pressure(FIELD_CTX* f)
{
    f->fval = 12.3456;
    f->value_kind = 0x203;
    std::snprintf(f->unit_text, sizeof f->unit_text, "psi");
}
// The last two digits are the part after the colon: -130 reads "-01:30", not the "-02:10" that 130
// minutes would give.
void Offset(FIELD_CTX* f)
{
    f->ival = -130;
    f->value_kind = VK_INT;
}
void Code(FIELD_CTX* f)
{
    f->ival = 1234;
    f->value_kind = VK_INT;
}
// A bit for each day, Sunday lowest: 5 is binary 101, so bits 0 and 2 give "S-T----".
void Days(FIELD_CTX* f)
{
    f->ival = 5;
    f->value_kind = VK_INT;
}
// Lies past the 63 fixed sensor types, so its text can come only from the conversion names: 65 -
// 63 = 2, the second one.
void Sensor(FIELD_CTX* f)
{
    f->ival = 65;
    f->value_kind = VK_INT;
}
void Zero(FIELD_CTX* f) { f->value_kind = VK_INT; }

SCREEN_ITEM Item(uint16_t label, uint8_t kind, uint16_t list, uint16_t pnum, ITEM_TEXT_FN get,
                 ITEM_LIST_FN options = nullptr, uint8_t width = 0)
{
    SCREEN_ITEM i{};
    i.label_phrase = label;
    i.width = width;
    i.display_kind = kind;
    i.domain = list;
    i.pnum = pnum;
    i.get = get;
    i.put = Put_field_value;
    i.options = options;
    i.editable = 1;
    return i;
}

// These live at namespace scope because the catalogue reaches them through raw pointers: catalogue
// to pages, page to tabs, tabs to the vectors' data. SetUp refills them for each test.
std::vector<SCREEN_ITEM> value_items, list_items;
TAB_DEF value_tab, list_tab;
PAGE_DEF page;
const PAGE_DEF* pages[1];
const ITEM_PUT_FN puts[] = {Put_field_value};
WEB_CATALOGUE catalogue;

class WebRows : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        value_items = {
            Item(FPH_Type, DKIND_LIST, LIS_RELAY, digi_value_type, Relay_type),
            Item(FPH_Pressure, DKIND_FLOAT, 0, syst_mmiunits_pres, Pressure),
            Item(FPH_Delay, DKIND_DURATION, 0, syst_mmiunits_pres, Offset),
            Item(FPH_Name, DKIND_MASKED, 0, syst_mmiunits_pres, Code),
            Item(FPH_Days, DKIND_DAYS, 0, syst_mmiunits_pres, Days, nullptr, 7),
            // A device-type row, then a list row that takes the list slot it leaves.
            Item(FPH_Status, DKIND_LIST_CB, 0, DEVFAM_HVAC, Zero, Build_device_type_options),
            Item(FPH_Settings, DKIND_LIST, LIS_OFF_ON, syst_mmiunits_pres, Zero),
            Item(FPH_Service, DKIND_LIST, LIS_ANALOG_SENSOR, anlg_value_type, Sensor),
        };
        // Index 7 is the Service row by its place in the list above; a row inserted before it
        // moves this index.
        value_items[7].index1 = 1;   // the point of the node list's entry 0: none
        list_items.assign(120, Item(FPH_Name, DKIND_LIST, LIS_OFF_ON, syst_mmiunits_pres, Zero));
        // Takes data() after the vector is filled. Adding rows later could reallocate it and leave
        // the tab pointing at freed memory.
        value_tab = TAB_DEF{static_cast<uint16_t>(value_items.size()), 0, 1, 0, value_items.data(), nullptr, 0,
                            nullptr, nullptr, 0, 40};
        list_tab = TAB_DEF{120, 0, 1, 0, list_items.data(), nullptr, 0, nullptr, nullptr, 0, 40};
        // The tab order is what a request's "index" picks: 0 reads value_items, 1 reads
        // list_items.
        page = PAGE_DEF{2, {&value_tab, &list_tab}, {}, {FPH_Status, FPH_Settings}, {0, 0}};
        pages[0] = &page;
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        catalogue.puts = puts;
        catalogue.put_count = 1;
        Web_set_catalogue(&catalogue);
        // A failure here ends SetUp and gtest skips the test body, though TearDown still runs.
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        pv::mis_conv_count() = 2;
        Db_puts("Brine", mis_conv_name, 1);
        Db_puts("Glycol", mis_conv_name, 2);
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    // The reply body, inflated when it came compressed.
    static std::string Read(const std::string& xml)
    {
        const std::string body = Ask(xml);
        // The search is held to position 0, so this is a prefix test: plain XML is returned as it
        // is and anything else is inflated.
        return body.rfind("<?xml", 0) == 0 ? body : Gunzip(body);
    }
    // The closing quote is left out of the search, so the label matches as a prefix and the first
    // such row wins. Returns the row from its opening tag up to its closing tag, or an empty
    // string when no row matches.
    static std::string Row(const std::string& body, const std::string& label)
    {
        const size_t at = body.find("name=\"" + label);
        if (at == std::string::npos)
            return "";
        const size_t start = body.rfind("<listitem", at);
        return body.substr(start, body.find("</listitem>", at) - start);
    }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};
}  // namespace

TEST_F(WebRows, ValuesAndChoicesOfTheRows)
{
    const std::string body = Read("<cmd action=\"read_list\" tableaddress=\"1\" index=\"0\"/>");
    const std::string type = Row(body, "Type");
    EXPECT_NE(type.find("value=\"N-Closed\""), std::string::npos) << body.substr(0, 1500);
    EXPECT_NE(type.find("<listdata datavalue=\"13\">N-Open</listdata>"), std::string::npos) << type;
    EXPECT_NE(type.find("<listdata datavalue=\"14\">N-Closed</listdata>"), std::string::npos) << type;
    // The index is the choice's place counted from 0, not its value: 14 follows 13, so it is 1.
    EXPECT_NE(type.find("itemindex=\"1\""), std::string::npos) << type;
    // The unit once, beside the number.
    EXPECT_NE(Row(body, "Pressure").find("value=\"12.346\" iVal=\"0\" units=\"psi\""), std::string::npos)
        << Row(body, "Pressure");
    EXPECT_NE(Row(body, "Delay").find("value=\"-01:30\""), std::string::npos) << Row(body, "Delay");
    EXPECT_NE(Row(body, "Name").find("value=\"****\""), std::string::npos) << Row(body, "Name");
    EXPECT_NE(Row(body, "Days").find("value=\"S-T----\""), std::string::npos) << Row(body, "Days");
    // The device-type row names its family without choices; the next list row has its own.
    const std::string device = Row(body, "Status");
    EXPECT_NE(device.find("devicetype=\"3\""), std::string::npos) << device;
    EXPECT_EQ(device.find("<listdata"), std::string::npos) << device;
    const std::string off_on = Row(body, "Settings");
    EXPECT_EQ(Count(off_on, "<listdata "), 2) << off_on;
    // The sensor types: 63 fixed, then the two conversions by name; value 65 is the second.
    const std::string sensor = Row(body, "Service");
    EXPECT_NE(sensor.find("value=\"Glycol\""), std::string::npos) << sensor;
    EXPECT_EQ(Count(sensor, "<listdata "), 65) << sensor.substr(0, 400);
    EXPECT_NE(sensor.find("<listdata datavalue=\"64\">Brine</listdata>"), std::string::npos);
    EXPECT_NE(sensor.find("<listdata datavalue=\"65\">Glycol</listdata>"), std::string::npos);

    // In German.
    const std::string ger = Read("<cmd action=\"read_list\" lang=\"ger\" tableaddress=\"1\" index=\"0\"/>");
    const std::string typ = Row(ger, "Typ").empty() ? Row(ger, "Type") : Row(ger, "Typ");
    EXPECT_NE(typ.find(">Schließer</listdata>"), std::string::npos) << typ;
    EXPECT_NE(typ.find(">Öffner</listdata>"), std::string::npos) << typ;
    // The language changes the texts but not the order, so value 14 keeps index 1.
    EXPECT_NE(typ.find("itemindex=\"1\""), std::string::npos) << typ;
}

TEST_F(WebRows, AHundredListsAPage)
{
    const std::string body = Read("<cmd action=\"read_list\" tableaddress=\"1\" index=\"1\"/>");
    EXPECT_EQ(Count(body, "<listitem "), 120);
    // 100 rows with their two choices; the other 20 without.
    EXPECT_EQ(Count(body, "<listdata "), 200);
    // A row past the hundredth loses its index together with its choices, though the row itself is
    // still sent.
    EXPECT_EQ(Count(body, "itemindex="), 100);
}
