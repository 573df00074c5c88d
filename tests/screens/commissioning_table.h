// The commissioning key table (tests/screens/commissioning_keys.txt): one step a line, the step's
// name, its keys and the texts the LCD shows after them, separated by "|".  The screen suite
// replays it against the plant model; the program's script (tests/win) types the same keys into
// the real program.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Mmi/keycodes.h"

struct COMMISSION_KEY {
    int32_t key;        // an LCD key code, or 0 for a pause
    int32_t pause_ms;   // with key 0: the milliseconds the pause lasts
};

struct COMMISSION_STEP {
    int32_t line;                       // line number in the table
    std::string name;                   // the step's name; "@start", "@run", "@warm" are actions
    std::string argument;               // of an action: its number as written
    std::vector<COMMISSION_KEY> keys;
    std::vector<std::string> shows;     // texts the LCD must show after the keys
    std::vector<std::string> hides;     // texts ("!text") no row of the LCD may show after them
    std::string error;                  // a key the table names that the keypad has not
};

namespace commissioning {

inline std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

inline std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t end = s.find(sep, at);
        parts.push_back(Trim(s.substr(at, end == std::string::npos ? std::string::npos : end - at)));
        if (end == std::string::npos)
            return parts;
        at = end + 1;
    }
}

// A key of the table as the LCD gets it; false for a name the keypad has not.
inline bool Key_of(const std::string& token, COMMISSION_KEY* out)
{
    struct NAMED {
        const char* name;
        int32_t key;
    };
    static constexpr NAMED NAMED_KEYS[] = {
        {"Enter", KEY_ENTER}, {"Esc", KEY_ESC},     {"Home", KEY_HOME},  {"Up", KEY_UP},
        {"Down", KEY_DOWN},   {"Left", KEY_LEFT},   {"Right", KEY_RIGHT}, {"PgUp", KEY_PGUP},
        {"PgDn", KEY_PGDN},   {"F1", KEY_F1},       {"F2", KEY_F2},       {"F3", KEY_F3},
        {"F4", KEY_F4},       {"KP+", KEY_TOGGLE},  {"KP-", KEY_TOGGLE},  {"Next", KEY_NEXT},
        {"Prev", KEY_PREVIOUS}, {"Del", KEY_DELETE},
    };
    // A digit, or a letter of a name, is its own character.
    const bool letter = token.size() == 1 && ((token[0] >= 'A' && token[0] <= 'Z') || (token[0] >= 'a' && token[0] <= 'z'));
    if (letter || (token.size() == 1 && token[0] >= '0' && token[0] <= '9')) {
        *out = {token[0], 0};
        return true;
    }
    if (token.size() > 1 && token[0] == '+' && token.find_first_not_of("0123456789", 1) == std::string::npos) {
        *out = {0, std::stoi(token.substr(1))};
        return true;
    }
    for (const NAMED& n : NAMED_KEYS)
        if (token == n.name) {
            *out = {n.key, 0};
            return true;
        }
    return false;
}

// The table's steps in order; comment lines ("#") and blank lines are skipped.
inline std::vector<COMMISSION_STEP> Read_table(const char* path)
{
    std::vector<COMMISSION_STEP> steps;
    std::ifstream in(path);
    std::string line;
    for (int32_t n = 1; std::getline(in, line); ++n) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        const std::vector<std::string> cols = Split(t, '|');
        COMMISSION_STEP step;
        step.line = n;
        const std::vector<std::string> head = Split(cols[0], ' ');
        step.name = head[0];
        step.argument = head.size() > 1 ? head.back() : "";
        if (cols.size() > 1 && !cols[1].empty())
            for (const std::string& token : Split(cols[1], ',')) {
                COMMISSION_KEY k{};
                if (Key_of(token, &k))
                    step.keys.push_back(k);
                else
                    step.error = token;
            }
        if (cols.size() > 2)
            for (const std::string& check : Split(cols[2], ';')) {
                const bool hidden = !check.empty() && check.front() == '!';
                const std::string text = hidden ? check.substr(1) : check;
                if (text.empty())
                    continue;
                (hidden ? step.hides : step.shows)
                    .push_back(text.front() == '"' && text.size() > 1 && text.back() == '"' ? text.substr(1, text.size() - 2)
                                                                                            : text);
            }
        steps.push_back(step);
    }
    return steps;
}

}  // namespace commissioning
