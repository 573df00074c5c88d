// The contents of the committed ZIP fixtures, rebuilt as tests/flash/data/make_fixtures.py
// builds them.
#pragma once
#include <string>

inline std::string Fixture_member(const std::string& name)
{
    std::string s;
    if (name == "device.lst")
        return "a.edf\r\nlib/b.edf\r\n";
    if (name == "a.edf") {
        for (int i = 0; i < 200; ++i)
            s += "line " + std::to_string(i) + " of a.edf\r\n";
        return s;
    }
    if (name == "lib/b.edf") {
        for (int i = 0; i < 5000; ++i)
            s.push_back(static_cast<char>((i * 7) % 251));
        return s;
    }
    if (name == "hello.txt")
        return "Hello, world\n";
    if (name == "data.bin") {
        for (int i = 0; i < 3000; ++i)
            s.push_back(static_cast<char>((i * 13) % 256));
        return s;
    }
    if (name == "raw.bz2") {
        for (int i = 0; i < 100; ++i)
            s += "bzip2 ";
        return s;
    }
    if (name == "one.txt") {
        for (int i = 0; i < 50; ++i)
            s += "one\n";
        return s;
    }
    if (name == "two.bin") {
        for (int i = 0; i < 256; ++i)
            s.push_back(static_cast<char>(i));
        return s;
    }
    if (name == "x1")
        return "x";
    return "";
}
