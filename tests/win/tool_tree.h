// A source tree for the developer tools' suites: a fresh folder with the given subfolders, the
// process's current directory inside one of them (the tools name their files relative to it:
// "../Database/db.txt", "../mmi/00-0001.scr"), files written and read back, and the recorded
// Session command-line texts and key polls of the run.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/db_fixture.h"
#include "tests/support/mmi_phrases.h"
#include "win/sess_window.h"
#include "win/testtimer.h"

namespace tool_tree {
// The texts the tools put into the Session command line, and the count of key polls (the ESC
// check); the poll whose number is esc_at_poll finds ESC typed.
inline std::vector<std::string> command_texts;
inline int polls = 0;
inline int esc_at_poll = 0;
inline std::function<void()> on_poll;
}

class ToolTreeTest : public QzDbTest {
protected:
    std::string root;   // the tree
    std::string here;   // the current directory during the test
    std::string was;    // the current directory before it

    // Makes the tree with the folders and enters `cwd` (one of them).
    void Make_tree(const std::vector<std::string>& folders, const std::string& cwd)
    {
        char tmpl[] = "/tmp/qz_tooltree_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        for (const std::string& f : folders)
            std::filesystem::create_directories(root + "/" + f);
        if (was.empty())
            was = std::filesystem::current_path().string();
        here = root + "/" + cwd;
        std::filesystem::create_directories(here);
        ASSERT_EQ(chdir(here.c_str()), 0);
    }

    void SetUp() override
    {
        QzDbTest::SetUp();
        Qz_install_phrases();
        tool_tree::command_texts.clear();
        tool_tree::polls = 0;
        tool_tree::esc_at_poll = 0;
        tool_tree::on_poll = nullptr;
        SESSION_WINDOW_SERVICES s{};
        s.set_command_text = [](const char* text) { tool_tree::command_texts.emplace_back(text); };
        s.poll_keys = [] {
            ++tool_tree::polls;
            if (tool_tree::on_poll)
                tool_tree::on_poll();
            if (tool_tree::polls == tool_tree::esc_at_poll)
                session_key = 27;
        };
        Session_set_window_services(s);
    }

    void TearDown() override
    {
        Session_set_window_services(SESSION_WINDOW_SERVICES{});
        if (!was.empty()) {
            EXPECT_EQ(chdir(was.c_str()), 0);
        }
        std::error_code ec;
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
        QzDbTest::TearDown();
    }

    // A file of the tree (path relative to the tree's root).
    void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
        std::ofstream(root + "/" + path, std::ios::binary) << text;
    }
    std::string Read(const std::string& path) const
    {
        std::ifstream in(root + "/" + path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Leaves and removes the tree (a table of cases makes one per case).
    void Remove_tree()
    {
        ASSERT_EQ(chdir(was.c_str()), 0);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    bool Exists(const std::string& path) const { return std::filesystem::exists(root + "/" + path); }
    static std::string Read_file(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// The lines of a text (CR LF or LF ends), without their ends.
inline std::vector<std::string> Lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Compares a text with a reviewed expected file; with QZ_UPDATE_EXPECTED set in the environment
// the file is written from the text instead (to be reviewed before it is committed).
inline void Expect_matches_file(const std::string& text, const std::string& path)
{
    if (std::getenv("QZ_UPDATE_EXPECTED")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no expected file " << path;
    const std::string expected(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text, expected) << "differs from " << path;
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
