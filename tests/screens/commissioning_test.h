// Fixture of the commissioning suites: a key table (commissioning_table.h) replayed key by key at
// the pace of the real program's typist, with the plant of the suite taking a step every simulated
// second.  A suite gives its plant's second (`Plant_tick`) and the simulator's part of the steps
// whose names start with "@" (`Act`).  QZ_COMMISSIONING_TRACE set prints the LCD after every step.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Mmi/scrstack.h"
#include "tests/screens/commissioning_table.h"
#include "tests/screens/screen_texts_check.h"
#include "tests/screens/screens_test.h"

class CommissioningTest : public ScreensTest {
protected:
    static constexpr int32_t MS_PER_SECOND = 1000;
    // The real program's key pace (its typist's) and the pause after a step's keys (its script's).
    static constexpr int32_t KEY_PACE_MS = 50, STEP_PAUSE_MS = 400;

    void SetUp() override
    {
        ScreensTest::SetUp();
        trace = std::getenv("QZ_COMMISSIONING_TRACE") != nullptr;
    }

    // One simulated second of the suite's plant.
    virtual void Plant_tick() = 0;
    // The simulator's part of a step named "@...": false when the suite has no such action.
    virtual bool Act(const COMMISSION_STEP& step) = 0;
    // Before a step's keys are typed.
    virtual void Before_keys() {}

    // Time passes: the clock moves, and the plant takes a step for every whole second.
    void Elapse(int32_t ms)
    {
        Advance(ms);
        for (elapsed_ms += ms; elapsed_ms >= MS_PER_SECOND; elapsed_ms -= MS_PER_SECOND)
            Plant_tick();
    }
    void Pause(int32_t ms)
    {
        for (int32_t t = 0; t < ms; t += MS_PER_SECOND)
            Elapse(std::min(MS_PER_SECOND, ms - t));
    }
    static std::string Lcd()
    {
        std::string s;
        for (int32_t r = 0; r < LCD_ROWS; ++r) {
            char n[8];
            std::snprintf(n, sizeof n, "%2d|", r);
            s += n + Row(r) + "|\n";
        }
        return s;
    }
    void Replay(const COMMISSION_STEP& step)
    {
        SCOPED_TRACE(testing::Message() << "line " << step.line << " (" << step.name << ")");
        ASSERT_TRUE(step.error.empty()) << "no such key: " << step.error;
        if (!step.name.empty() && step.name[0] == '@') {
            ASSERT_TRUE(Act(step)) << "no such action";
        }
        if (!step.keys.empty())
            Before_keys();
        // The keys come at the pace the real program's typist keeps, and the step ends after the
        // pause its script leaves before reading the LCD: whatever the screens do a moment after
        // a key (a list field's focus moving on, a value's field handing the focus to the next
        // row) happens here as it does there.
        for (const COMMISSION_KEY& k : step.keys) {
            if (k.key == 0) {
                Pause(k.pause_ms);
            } else {
                Key(k.key);
                Elapse(KEY_PACE_MS);
            }
        }
        if (!step.keys.empty())
            Elapse(STEP_PAUSE_MS);
        if (trace)
            std::printf("--- line %d %s: screen %d field %d\n%s", step.line, step.name.c_str(), current_screen_moi,
                        current_location, Lcd().c_str());
        for (const std::string& text : step.shows)
            EXPECT_TRUE(Screen_shows(text.c_str())) << "the LCD does not show \"" << text << "\" on screen "
                                                    << current_screen_moi << "\n" << Lcd();
        for (const std::string& text : step.hides)
            EXPECT_FALSE(Screen_shows(text.c_str())) << "the LCD shows \"" << text << "\" on screen "
                                                     << current_screen_moi << "\n" << Lcd();
        text_check::Check_screen_texts("screen " + std::to_string(current_screen_moi));
    }
    // Every step of the table in order, until one fails fatally.
    void Replay_table(const char* path)
    {
        const std::vector<COMMISSION_STEP> steps = commissioning::Read_table(path);
        ASSERT_FALSE(steps.empty()) << path;
        for (const COMMISSION_STEP& step : steps) {
            Replay(step);
            if (HasFatalFailure())
                return;
        }
    }

    int32_t elapsed_ms = 0;   // time passed since the plant's last step
    bool trace = false;
};
