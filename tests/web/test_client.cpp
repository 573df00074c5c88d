// The browser client written into the web folder at start: missing files and older copies of the
// client are written, a file of the same name without the client's mark is left alone.
#include "web/engine/client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
std::string Embedded(const char* name)
{
    for (int32_t k = 0; k < web_client_file_count; ++k)
        if (std::string(web_client_files[k].name) == name)
            return std::string(reinterpret_cast<const char*>(web_client_files[k].data), web_client_files[k].size);
    return "";
}
}  // namespace

TEST(WebClient, WritesMissingAndOldCopiesAndLeavesOtherFilesAlone)
{
    char pattern[] = "/tmp/qz_client_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    // The page, its style, its icon and its modules, each written.
    for (const char* name : {"index.htm", "app.css", "favicon.svg", "main.js", "api.js", "router.js", "rows.js"})
        ASSERT_NE(Embedded(name), "") << name;
    EXPECT_EQ(Web_client_write(dir.c_str()), web_client_file_count);
    EXPECT_EQ(Read(dir / "index.htm"), Embedded("index.htm"));
    EXPECT_EQ(Read(dir / "main.js"), Embedded("main.js"));
    // Nothing changed: nothing written.
    EXPECT_EQ(Web_client_write(dir.c_str()), 0);
    // An older copy of the client (its mark on the first line) is replaced; a technician's own
    // page and a file that carries the mark only further down are kept.
    Write(dir / "main.js", std::string("// ") + web_client_mark + " (older)\nold();\n");
    Write(dir / "index.htm", "<html>our own page</html>\n");
    Write(dir / "app.css", std::string("body {}\n/* ") + web_client_mark + " */\n");
    Write(dir / "notes.txt", "keep\n");
    EXPECT_EQ(Web_client_write(dir.c_str()), 1);
    EXPECT_EQ(Read(dir / "main.js"), Embedded("main.js"));
    EXPECT_EQ(Read(dir / "index.htm"), "<html>our own page</html>\n");
    EXPECT_EQ(Read(dir / "app.css"), std::string("body {}\n/* ") + web_client_mark + " */\n");
    EXPECT_EQ(Read(dir / "notes.txt"), "keep\n");
    // A folder that cannot be written: the failure is reported.
    EXPECT_EQ(Web_client_write((dir / "missing" / "deeper").c_str()), -1);
    fs::remove_all(dir);
}
