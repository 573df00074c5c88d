// The controller's end of the file commands with names too long for its paths: a peer name that
// would make a path longer than the controller holds touches no file, where cutting the path
// would have deleted or moved another file of the device-file folder.
#include "kernel/msgbuf.h"
#include "nodes/devslot.h"
#include "system/filecmd.h"
#include "tests/support/fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The longest path the file commands hold, terminator included.
constexpr size_t FCMD_PATH_SIZE = 600;
constexpr size_t COMPONENT = 200;   // a folder name well inside a file system's limit

class FileCmdServer : public QzTest {
protected:
    std::string root;
    std::string folder;   // the device-file folder, with its closing '/'
    void SetUp() override
    {
        QzTest::SetUp();
        char tmpl[] = "/tmp/qz_fcmd_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        folder = root + "/" + std::string(COMPONENT, 'd') + "/";
        fs::create_directories(folder);
        ASSERT_LT(folder.size(), sizeof device_file_dir);
        std::snprintf(device_file_dir, sizeof device_file_dir, "%s", folder.c_str());
    }
    void TearDown() override
    {
        device_file_dir[0] = '\0';
        fs::remove_all(root);
        QzTest::TearDown();
    }
    // A file of the folder whose full path takes every byte of the longest path but the
    // terminator, made afresh: its name relative to the folder.
    std::string Victim_name()
    {
        const size_t room = FCMD_PATH_SIZE - 1 - folder.size();
        std::string sub = std::string(COMPONENT, 's') + "/";
        std::string name = sub + std::string(room - sub.size(), 'v');
        fs::create_directories(folder + sub);
        std::ofstream(folder + name) << "keep";
        return name;
    }
    // One start record from a front end, as its DBIF hands it on.
    int32_t Request(uint8_t state, const std::string& names)
    {
        MSG_BUF m{};
        m.command = CMD_WRITE;
        m.destination = 100 << 8;
        m.payload[0] = state;
        const size_t n = names.size() < FCMD_DATA_MAX ? names.size() : FCMD_DATA_MAX;
        m.payload[2] = static_cast<uint8_t>(n >> 8);
        m.payload[3] = static_cast<uint8_t>(n);
        std::memcpy(m.payload + FCMD_HEADER, names.data(), n);
        m.length = static_cast<uint16_t>(FCMD_HEADER + n);
        const int32_t r = Fcmd_server(&m);
        Fcmd_close(FCE_TIMEOUT);   // the peer goes no further
        return r;
    }
};

}  // namespace

TEST_F(FileCmdServer, APeerNameTooLongForThePathTouchesNoOtherFile)
{
    const std::string victim = Victim_name();
    const std::string longer = victim + "-another-file";
    ASSERT_LT(longer.size() + 1, static_cast<size_t>(FCMD_DATA_MAX));
    struct CASE {
        const char* what;
        uint8_t state;
        std::string names;
    } const cases[] = {
        {"delete", FC_DELETE_START, longer + '\0'},
        {"rename", FC_RENAME_START, longer + '\0' + "moved" + '\0'},
        {"write", FC_WRITE_START, longer + '\0'},
    };
    for (const CASE& c : cases) {
        ASSERT_EQ(Victim_name(), victim);
        Request(c.state, c.names);
        EXPECT_TRUE(fs::exists(folder + victim)) << c.what;
        EXPECT_FALSE(fs::exists(folder + "moved")) << c.what;
        std::ifstream in(folder + victim);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "keep") << c.what;
    }
    // Every file but the victim and its folder: nothing was made beside it.
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

TEST_F(FileCmdServer, ANameThatFitsIsStillServed)
{
    std::ofstream(folder + "a.txt") << "x";
    Request(FC_RENAME_START, std::string("a.txt") + '\0' + "b.txt" + '\0');
    EXPECT_TRUE(fs::exists(folder + "b.txt"));
    Request(FC_DELETE_START, std::string("b.txt") + '\0');
    EXPECT_FALSE(fs::exists(folder + "b.txt"));
}
