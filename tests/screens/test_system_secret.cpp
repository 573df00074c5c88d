// The hidden service screen "Secret - General" by keys: the text-update file of each connection,
// read again when the screen is shown and redrawn when it changes; the task-timing figures of the
// priority typed in beside the system's own; and "Clear".
#include <gtest/gtest.h>

#include <string>

#include "Mmi/keycodes.h"
#include "Mmi/mmisvc.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/textupd.h"
#include "db/changes/chg_syst.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t PRIORITIES = 60, CLASSES = 8, SLIPS = 3;
// Elements of a connection's values: the text-update number, the screen shown, the file's time
// and size.
constexpr int32_t UCONN_NUMBER = 1, UCONN_SCREEN = 2, UCONN_TIME = 3, UCONN_SIZE = 4;
constexpr int32_t SCREEN_KEY = 41300;
// Rows of the screen: the first connection's file, the figures of the focused priority (samples,
// delays, the first four classes of its distribution).
constexpr int32_t ROW_FILES = 5, ROW_SAMPLES = 13, ROW_DELAYS = 14, ROW_CLASSES = 16, ROW_READINGS = 18,
                  ROW_SLIPS = 19;

class SecretGeneral : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        syst_services.text_update_fileinfo = Text_update_fileinfo;
    }
    static int32_t Uconn(int32_t connection, int32_t element)
    {
        return Db_getval(syst_uconn_vals, connection, element);
    }
    // The figures of priority p, each told apart by its parameter (hundreds) and p.
    static void Figures(int32_t p)
    {
        pv::prof_current_samples(p - 1) = 100 + p;
        pv::prof_average_samples(p - 1) = 200 + p;
        pv::prof_maximum_samples(p - 1) = 300 + p;
        pv::prof_current_abs_delays(p - 1) = 400 + p;
        pv::prof_average_abs_delays(p - 1) = 500 + p;
        pv::prof_maximum_abs_delays(p - 1) = 600 + p;
        for (int32_t c = 1; c <= CLASSES; ++c)
            pv::prof_delta_distribution(p - 1, c - 1) = 10 * p + c;
    }
    static bool Row_has(int32_t row, const char* text) { return Row(row).find(text) != std::string::npos; }
};

TEST_F(SecretGeneral, TextUpdateFileOfEachConnection)
{
    // A front end on connection 2 installed update file 7 (number 7012), 1234 bytes.
    constexpr int32_t FRONT_END = 2, NUMBER = 7012, SIZE = 1234, INSTALLED = 86400 * 9000;
    ASSERT_EQ(Db_putval(NUMBER, syst_uconn_vals, FRONT_END, UCONN_NUMBER), DB_AOK);
    ASSERT_EQ(Db_putval(INSTALLED, syst_uconn_vals, FRONT_END, UCONN_TIME), DB_AOK);
    ASSERT_EQ(Db_putval(SIZE, syst_uconn_vals, FRONT_END, UCONN_SIZE), DB_AOK);
    Db_putval(1, syst_uconn_vals, Mmi_uconn(), UCONN_TIME);   // stale: no file is installed here

    Open_screen(4, 1300);
    ASSERT_EQ(current_screen_moi, SCN_04_1300);
    EXPECT_TRUE(Screen_shows("Secret - General"));
    // Shown, the screen names itself in its connection's values, which reads the file again.
    EXPECT_EQ(Uconn(Mmi_uconn(), UCONN_SCREEN), SCREEN_KEY);
    EXPECT_EQ(Uconn(Mmi_uconn(), UCONN_TIME), 0);
    EXPECT_EQ(Uconn(Mmi_uconn(), UCONN_SIZE), -1);
    EXPECT_EQ(Row(ROW_FILES).substr(1, 8), "817 None");
    char name[TEXT_UPDATE_NAME_SIZE];
    Text_update_filename(name, NUMBER);
    const std::string front_end = Row(ROW_FILES + FRONT_END - 1);
    EXPECT_EQ(front_end.substr(1, 4 + std::string(name).size()), std::string("46  ") + name) << front_end;
    EXPECT_NE(front_end.find("   1234"), std::string::npos) << front_end;
    EXPECT_EQ(Row(ROW_FILES + 2).substr(1, 8), "46  None");

    // A file's number, time or size changing redraws the screen; the screen element does not.
    const struct {
        int32_t element;
        bool redraw;
    } changes[] = {{UCONN_NUMBER, true}, {UCONN_SCREEN, false}, {UCONN_TIME, true}, {UCONN_SIZE, true}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.element);
        refresh_mode = 0;
        ASSERT_EQ(Db_putval(Uconn(FRONT_END, c.element) + 1, syst_uconn_vals, FRONT_END, c.element), DB_AOK);
        EXPECT_EQ(refresh_mode == REFRESH_REDRAW, c.redraw);
    }
}

TEST_F(SecretGeneral, FiguresOfTheTypedPriorityAndClear)
{
    Figures(5);
    Figures(6);
    pv::prof_number_readings() = 4321;
    pv::prof_delay_ms() = 250;
    for (int32_t k = 1; k <= SLIPS; ++k)
        pv::prof_slip(k - 1) = 70 + k;
    for (int32_t c = 1; c <= CLASSES; ++c)
        pv::prof_slip_distribution(c - 1) = 80 + c;
    pv::prof_num_slip_readings() = 99;
    pv::prof_reset_stats() = 1;

    Open_screen(4, 1300);
    ASSERT_EQ(screen_fields[current_location].pnum, prof_focused_priority) << "the screen starts on the priority";
    EXPECT_FALSE(Row_has(ROW_SAMPLES, "105")) << "no priority focused yet";
    Type("5");
    Key(KEY_ENTER);
    ASSERT_EQ(pv::prof_focused_priority(), 5);
    Mmi_refresh_screen();
    for (const char* figure : {"105", "205", "305"})
        EXPECT_TRUE(Row_has(ROW_SAMPLES, figure)) << figure << ": " << Row(ROW_SAMPLES);
    for (const char* figure : {"405", "505", "605"})
        EXPECT_TRUE(Row_has(ROW_DELAYS, figure)) << figure << ": " << Row(ROW_DELAYS);
    for (const char* figure : {"51", "52", "53", "54"})
        EXPECT_TRUE(Row_has(ROW_CLASSES, figure)) << figure << ": " << Row(ROW_CLASSES);
    EXPECT_TRUE(Row_has(ROW_CLASSES + 1, "58")) << Row(ROW_CLASSES + 1);
    EXPECT_FALSE(Row_has(ROW_SAMPLES, "106"));
    EXPECT_TRUE(Row_has(ROW_READINGS, "4321"));
    EXPECT_TRUE(Row_has(ROW_READINGS, "250"));
    for (const char* figure : {"71", "72", "73"})
        EXPECT_TRUE(Row_has(ROW_SLIPS, figure)) << figure << ": " << Row(ROW_SLIPS);

    // "Clear", above the priority: every figure of every priority.
    Key(KEY_UP);
    ASSERT_EQ(screen_fields[current_location].put_id, PUF_Clear_profiler);
    Key(KEY_ENTER);
    for (int32_t p = 0; p < PRIORITIES; ++p) {
        for (int32_t v : {pv::prof_current_samples(p), pv::prof_average_samples(p), pv::prof_maximum_samples(p),
                          pv::prof_current_abs_delays(p), pv::prof_average_abs_delays(p),
                          pv::prof_maximum_abs_delays(p)})
            ASSERT_EQ(v, 0) << "priority " << p + 1;
        for (int32_t c = 0; c < CLASSES; ++c)
            ASSERT_EQ(pv::prof_delta_distribution(p, c), 0) << "priority " << p + 1;
    }
    for (int32_t k = 0; k < SLIPS; ++k)
        EXPECT_EQ(pv::prof_slip(k), 0);
    for (int32_t c = 0; c < CLASSES; ++c)
        EXPECT_EQ(pv::prof_slip_distribution(c), 0);
    EXPECT_EQ(pv::prof_number_readings(), 0);
    EXPECT_EQ(pv::prof_num_slip_readings(), 0);
    EXPECT_EQ(pv::prof_reset_stats(), 0);
    EXPECT_EQ(pv::prof_delay_ms(), 1000);
    EXPECT_EQ(pv::prof_focused_priority(), 0);
}

}  // namespace
