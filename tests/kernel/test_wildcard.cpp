// File-name patterns, pattern lists and path joining.
#include "kernel/wildcard.h"
#include "tests/support/fixture.h"

#include <string>

namespace {
using Wildcard = QzTest;
}

// The expected results are 0 for a match, -1 for none and 1 for a name ending in a slash that
// leads on to possible matches. Case and slash direction are ignored, `*` stops at a slash where
// `**` crosses it, and `?` takes exactly one character, a slash included: `a?c` matches `a/c`.
TEST_F(Wildcard, MatchTable)
{
    const struct {
        const char* pattern;
        const char* name;
        int32_t result;
    } cases[] = {
        {"*.edf", "QZC.EDF", 0},
        {"*.edf", "lib/x.edf", -1},
        {"**.edf", "lib/x.edf", 0},
        {"site?.viz", "site1.viz", 0},
        {"site?.viz", "site.viz", -1},
        {"User/*", "User/html", 0},
        {"User/*", "User/html/", -1},
        {"User/*", "User/html/a.htm", -1},
        {"User/**", "User/html/a.htm", 0},
        {"User\\html\\*.HTM", "user/html/index.htm", 0},
        // Directory results: walkers descend into these.
        {"User/html/*.htm", "User/", 1},
        {"a*/c", "ab/", 1},
        {"*", "html/", 1},
        {"?*", "ab/", 1},
        {"a*", "ab/", -1},
        {"*", "html/x", -1},
        {"*", "", 0},
        {"?", "", -1},
        {"x", "", -1},
        {"a?c", "a/c", 0},
        {"*ab", "abab", 0},
        {"*.htm", "a.htm/", -1},
        {"a*c", "abbbc", 0},
        {"a*c", "abcd", -1},
        {"*.htm;*.xml", "x.xml", 0},
        {"*.htm;User/x/*", "User/", 1},
        {"", "a", -1},
        {";", "", -1},
        {"a**", "a/b/c", 0},
        {"**/c", "a/b/c", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wildcard_match(c.pattern, c.name), c.result) << c.pattern << " / " << c.name;
    // A null on either side answers no match, unlike an empty name, which `*` accepts.
    EXPECT_EQ(Wildcard_match(nullptr, "a"), -1);
    EXPECT_EQ(Wildcard_match("*", nullptr), -1);
}

TEST_F(Wildcard, NormalizePatternList)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {" *.htm | *.xml ", "*.htm;*.xml"},
        {"a ;  b|c", "a ;b;c"},   // a blank before a given ';' stays
        {"", ""},
        {"   ", ""},
        {"my file.txt", "my file.txt"},
    };
    for (const auto& c : cases) {
        // The function rewrites its buffer in place, so each literal is copied first. The string
        // keeps its old size, hence the comparison through c_str().
        std::string buf = c.in;
        char* end = Normalize_pattern_list(buf.data());
        EXPECT_STREQ(buf.c_str(), c.out) << c.in;
        // The returned pointer stands on the new terminator: 11 characters in for the first row.
        EXPECT_EQ(end, buf.data() + std::string(c.out).size()) << c.in;
    }
}

// A name that starts with a slash or a drive letter replaces the directory instead of being
// appended.
TEST_F(Wildcard, PathJoin)
{
    const struct {
        const char* dir;
        const char* name;
        bool trailing;
        const char* out;
    } cases[] = {
        {"c:\\data", "x.txt", false, "c:/data/x.txt"},
        {"/User", "/Boot/a", false, "/Boot/a"},
        {"/User", "d:x", false, "d:x"},
        {".", "a", true, "a/"},
        {"", "", false, "./"},
        {"dir/", "sub\\f", false, "dir/sub/f"},
        {"./././x", "y", false, "x/y"},
        {"dir", "", false, "dir/"},
    };
    for (const auto& c : cases) {
        char out[PATH_JOIN_MAX + 1];
        EXPECT_STREQ(Path_join(out, c.dir, c.name, c.trailing), c.out) << c.dir << " + " << c.name;
    }
    // Cut at the limit.
    const std::string dir(300, 'd');
    char out[PATH_JOIN_MAX + 1];
    Path_join(out, dir.c_str(), "x", true);
    // The name and the trailing slash are both lost to the cut. This expectation needs
    // PATH_JOIN_MAX to be at most 300, the length of the directory.
    EXPECT_EQ(std::string(out), std::string(PATH_JOIN_MAX, 'd'));
}
