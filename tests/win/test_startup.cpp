// Product mode and start-up database from the command line.
#include "kernel/kvars.h"
#include "tests/support/fixture.h"
#include "win/console.h"
#include "win/startup.h"

#include <cstring>
#include <string>

namespace {
using Startup = QzTest;

struct MODE_CASE {
    const char* line;
    int32_t type;
    int32_t own;
    int32_t unit;
    int32_t port;
    int32_t instance;
    const char* rest;   // the command line afterwards, blanks trimmed
};

std::string Trimmed(const char* s)
{
    std::string t = s;
    const size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? "" : t.substr(a);
}
}

TEST_F(Startup, UnitFormChoosesTheProduct)
{
    const MODE_CASE cases[] = {
        {"46.3.7.E", 46, 103, 7, 1, 0, ""},
        {"46.3.7.E.2", 46, 103, 7, 1, 2, ""},
        {"  46.0.9.M;HELP", 46, 100, 9, 3, 0, ";HELP"},
        {"46.3.7.L", 46, 103, 7, 0, 0, ""},
        {"46.12.7.E", 81, 0, 0, -1, 0, "46.12.7.E"},
        {"46.3.7.X", 81, 0, 0, -1, 0, "46.3.7.X"},
        {"46.3.7E", 81, 0, 0, -1, 0, "46.3.7E"},
        {"HELP", 81, 0, 0, -1, 0, "HELP"},
    };
    for (const MODE_CASE& c : cases) {
        Kernel_vars_reset();
        this_81_connport = -1;
        g_i46iteration = 0;
        char line[64];
        std::snprintf(line, sizeof line, "%s", c.line);
        Parse_unit_command_line(line);
        EXPECT_EQ(unit_type, c.type) << c.line;
        EXPECT_EQ(this_unit_addr, c.own) << c.line;
        EXPECT_EQ(this_81_addr, c.unit) << c.line;
        EXPECT_EQ(this_81_connport, c.port) << c.line;
        EXPECT_EQ(g_i46iteration, c.instance) << c.line;
        EXPECT_EQ(Trimmed(line), c.rest) << c.line;
    }
    char line[] = "46.3.7.F";
    Parse_unit_command_line(line);
    EXPECT_STREQ(szLcdDesc, "Zuv 817 - Unit 7");
    EXPECT_STREQ(szSesDesc, "Zuv 817 - Unit 7 (SESSION) Conn:F");
}

TEST_F(Startup, StartUpDatabaseIsTakenFromTheCommandLine)
{
    struct DB_CASE {
        const char* line;
        const char* fname;
        const char* rest;
    } cases[] = {
        {"LOAD my site.S81;HELP", "mysite.S81", "HELP"},
        {"load demo;HELP", "demo.S81", "HELP"},
        {"DEMO.S81", "DEMO.S81", ""},
        {"DEMO.s81 HELP", "DEMO.S81", "HELP"},
        {"HELP", "", "HELP"},
    };
    for (const DB_CASE& c : cases) {
        load_fname12[0] = '\0';
        char line[64];
        std::snprintf(line, sizeof line, "%s", c.line);
        Parse_startup_database(line);
        EXPECT_STREQ(load_fname12, c.fname) << c.line;
        EXPECT_EQ(Trimmed(line), c.rest) << c.line;
    }
}
