// The information dialog from the browser, through the real server on the loopback: the
// information page, the audit trail and the calculated points, one device element per line.
#include "tests/web/web_world.h"

#include "Mmi/audit.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {
std::string Info(const std::string& attrs)
{
    // The attributes are pasted in as they come, so an empty string sends a request with no
    // info_index at all.
    return "<cmd action=\"read_info\" compress=\"0\" " + attrs + "/>";
}
std::string One(const std::string& reply, const std::string& name)
{
    const std::regex re("<" + name + "(?: [^>]*)?>([^<]*)</" + name + ">");
    std::smatch m;
    return std::regex_search(reply, m, re) ? std::string(m[1]) : "<none>";
}
// The value of every attribute of that name, in order.
std::vector<std::string> Attrs(const std::string& reply, const std::string& attribute)
{
    std::vector<std::string> out;
    // The leading space makes the name match whole: a search for "title" does not hit inside
    // "atitle".
    const std::regex re(" " + attribute + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(reply.begin(), reply.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}
int32_t Count(const std::string& reply, const std::string& text)
{
    int32_t n = 0;
    // Each search starts one character after the last hit, so overlapping occurrences would be
    // counted too.
    for (size_t at = reply.find(text); at != std::string::npos; at = reply.find(text, at + 1))
        ++n;
    return n;
}

class WebReadInfo : public WebWorld {};

TEST_F(WebReadInfo, TheInformationPageByDefault)
{
    // A missing index, 0, one past the known pages and a negative one all answer the information
    // page.
    for (const char* attrs : {"", "info_index=\"0\"", "info_index=\"7\"", "info_index=\"-1\""}) {
        const std::string r = Ask(Info(attrs));
        EXPECT_EQ(One(r, "title"), Phrase_text(FPH_Information)) << attrs << r;
        const int32_t lines = Count(r, "<device><name ");
        EXPECT_GT(lines, 0);
        EXPECT_EQ(One(r, "total"), std::to_string(lines));
        EXPECT_EQ(static_cast<int32_t>(Attrs(r, "indent").size()), lines) << "every line has its indent";
        EXPECT_TRUE(Attrs(r, "atitle").empty()) << "only audit lines carry their title flag";
    }
}

TEST_F(WebReadInfo, AuditLinesCarryTheirTitleFlag)
{
    // The two empty texts must not become lines of their own, and the new entry comes first: its
    // title line is flagged "1", the two lines below it "0".
    Audit_text_entry("First line", "Second line", "Third line", "", "");
    const std::string r = Ask(Info("info_index=\"1\""));
    EXPECT_EQ(One(r, "title"), Phrase_text(FPH_Audit_Trail)) << r;
    const std::vector<std::string> titles = Attrs(r, "atitle");
    // Stops the test here if fewer than three lines came, because the next check reads up to
    // begin() + 3.
    ASSERT_GE(titles.size(), 3u) << r;
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 3), (std::vector<std::string>{"1", "0", "0"}));
    EXPECT_EQ(Attrs(r, "indent").size(), titles.size());
    EXPECT_EQ(One(r, "total"), std::to_string(titles.size()));
}

TEST_F(WebReadInfo, TheCalculationPage)
{
    const std::string r = Ask(Info("info_index=\"2\""));
    EXPECT_EQ(One(r, "title"), Phrase_text(FPH_Calculations)) << r;
    // The total must match the device elements really sent.
    EXPECT_EQ(One(r, "total"), std::to_string(Count(r, "<device><name ")));
}
}  // namespace
