// Fixture of the screen-engine suites: the MMI suite's fixture, the LCD in text style (the cells
// are kept exactly, no frame), the MMI task in the task table and started by its two start
// messages, as the system monitor starts it.  Keys go in as key messages; what the user would
// see is read back from the cells.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "Mmi/drawtext.h"
#include "Mmi/fieldedit.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/mminames.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "kernel/kernel.h"
#include "tests/Mmi/mmi_test.h"
#include "tests/support/tasks.h"

// Screens of the content the suites walk through.
constexpr MMI_ID SCN_MAIN = 6632;
inline MMI_ID Screen_id(int32_t group, int32_t number)
{
    const int32_t id = Find_screen(group * 10000 + number);
    return id > 0 ? static_cast<MMI_ID>(id) : 0;
}

inline void Mmi_start_task()
{
    Install_task(MMIT_ID, Mmi_task);
    for (int step = 0; step < 2; ++step) {
        MSG_BUF* m = nullptr;
        if (!Get_buffer(POOL_TASK, &m))
            return;
        m->kind = MSG_INITIALIZE;
        ajsend(MMIT_ID, 3, &m);
    }
}

class MmiEngineTest : public MmiTest {
protected:
    void SetUp() override
    {
        MmiTest::SetUp();
        Task_system_init();
        Lcd_init(nullptr);
        Mmi_start_task();
    }

    // A key as the host's LCD window sends it.
    static void Key(int32_t key)
    {
        Send_key_msg(static_cast<uint8_t>(key));
        Run_all_pending_tasks();
    }
    static void Keys(std::initializer_list<int32_t> keys)
    {
        for (int32_t k : keys)
            Key(k);
    }
    static void Click(int32_t code, int32_t row, int32_t col)
    {
        mmi_click_row = static_cast<uint8_t>(row);
        mmi_click_col = static_cast<uint8_t>(col);
        Key(code);
    }
    // The text of a row of cells (icon and blank cells as blanks).
    static std::string Row(int32_t row)
    {
        std::string s;
        for (int32_t c = 0; c < LCD_COLUMNS; ++c) {
            const LCD_CELL& cell = lcd.active->cells[row][c];
            const uint16_t code = cell.code;
            s.push_back(code == 0 || Lcd_is_icon_code(code) || code > 0xFF ? ' ' : static_cast<char>(code));
        }
        return s;
    }
    static uint8_t Attr(int32_t row, int32_t col) { return lcd.active->cells[row][col].attr; }
    static bool Screen_shows(const char* text)
    {
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            if (Row(r).find(text) != std::string::npos)
                return true;
        return false;
    }
    static void Set_auth(int32_t level) { Gl_putval(level, syst_auth_level, Mmi_uconn()); }

    // From the main menu to the alarms menu (a menu entry: it replaces the main menu).
    static void To_alarms_menu() { Keys({KEY_DOWN, KEY_ENTER}); }
    // From the main menu through the store information menu to the manager overrides, with the
    // focus on the hours of the first override: a settings screen whose value is an integer the
    // generic put stores.
    static void To_override_hours()
    {
        ASSERT_EQ(Db_putval(1, movr_number_of_overrides), DB_AOK);
        Keys({KEY_DOWN, KEY_RIGHT, KEY_ENTER, KEY_ENTER, KEY_RIGHT, KEY_RIGHT});
        ASSERT_EQ(current_screen_moi, Screen_id(6, 503));
    }
    static std::string Override_hours() { return Row(OVERRIDE_ROW).substr(OVERRIDE_HOURS_COL, 4); }
    // A screen opened directly, as a member opens it.
    static void Open_screen(int32_t group, int32_t number)
    {
        Screen_goto(Screen_id(group, number));
        Mmi_refresh_screen();
    }
    static constexpr int32_t OVERRIDE_ROW = 5;
    static constexpr int32_t OVERRIDE_HOURS_COL = 28;
};
