// The fixture of the device library suites: a database at its defaults, the alarm task running,
// and a scratch folder as the working directory (the device directory "./"), so that files
// written there stand beside the built-in archive; and small descriptions built from parts.
#pragma once
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmlog.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "system/devlib.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

class DevLibTest : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        char tmpl[] = "/tmp/qz_devlib_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        Task_system_init();
        Run_all_pending_tasks();
        Install_task(ALRM_ID, Alarm_task);
        for (int i = 0; i < 2; ++i) {
            MSG_BUF* m = nullptr;
            ASSERT_TRUE(Get_buffer(POOL_TASK, &m));
            m->kind = MSG_INITIALIZE;
            m->destination = ALRM_ID;
            ajsend(ALRM_ID, 3, &m);
            Run_all_pending_tasks();
        }
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        EXPECT_EQ(chdir(saved_cwd), 0);
        const std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(rm.c_str()), 0);
        QzDbTest::TearDown();
    }

    // A file in the device directory, with a UTF-8 signature when asked; with `seconds` not 0 its
    // time is set to it (seconds since 1970).
    void Write(const std::string& name, const std::string& text, long seconds = 0, bool signature = false)
    {
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (signature)
            std::fputs("\xEF\xBB\xBF", f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        if (seconds) {
            utimbuf t{seconds, seconds};
            ASSERT_EQ(utime(name.c_str(), &t), 0);
        }
    }

    // The rows of slot s (0-9) that name its device.
    static void Name_slot(int32_t s, const char* id, const char* file, int32_t category = 1, int32_t sub = 0,
                          const char* name = "Device")
    {
        Db_puts(id, octl_generic_device_id, s + 1);
        Db_puts(name, octl_generic_device_name, s + 1);
        Db_puts(file, octl_generic_filename, s + 1);
        Db_putval(category, octl_generic_category, s + 1, 1);
        Db_putval(sub, octl_generic_category, s + 1, 2);
    }

    // The status of device-file alarm index i (225) after the alarm task ran.
    static int32_t File_alarm(int32_t i)
    {
        Run_all_pending_tasks();
        return pv::alms_file_fail_stat(i - 1);
    }

    std::string dir;
    char saved_cwd[1024] = {};
};

// A description built from its parts; each part holds a whole section with its markers.
struct EDF_PARTS {
    int layout = 1;
    std::string model = "TST", version = "010x";
    std::string langs = "<FOREIGN_LANGUAGES> 1, Ger,\n";
    std::string groups = "<GROUPTEXT_SECTION_START>\n2,\n1, 0, Main, Haupt,\n2, 1, Service, Dienst,\n"
                         "<GROUPTEXT_SECTION_END>\n";
    std::string xml;
    std::string fpn2rpn;
    std::string parms = "<PARAMETER_SECTION_START>\n3,\n"
                        "1, 3, 2, 0, 0, 10, 1, M, F, 38.0, -40.0, 100.0, 0, 1, R, Temperature, Temperatur,\n"
                        "2, 0, 0, 1, 0, 11, 1, S, I, 1, 0, 3, 0, 0, W, Mode, Modus,\n"
                        "3, 2, 5, 0, 0, 12, 1, S, F, 2.0, 0.0, 10.0, 1, 1, W, Pressure, Druck,\n"
                        "<PARAMETER_SECTION_END>\n";
    std::string alarms = "<ALARM_SECTION_START>\n2,\n1, 2, Too warm, Zu warm,\n2, 3, Sensor, Fühler,\n"
                         "<ALARM_SECTION_END>\n";
    std::string extra;
    std::string dyn = "<DYN_LIST_START>\n2,\n1, 0, Modes, 3, Off, 0, Auto, 1, On, 2,\n"
                      "1, 1, Modi, 3, Aus, 0, Automatik, 1, Ein, 2,\n<DYN_LIST_END>\n";
    std::string specific = "<DEVICE_SPECIFIC_START>\n<0105_EVAP_CASE_TEMP1> 1\n<0103_EVAP_STATUS_MLC_CODES> 3 0 1 2\n"
                           "<DEVICE_SPECIFIC_END>\n";
    std::string variants;
    std::string head = "Revision: 7.1\n<EDF_FILE_VERSION> 2.1\n";
};

inline std::string Edf(const EDF_PARTS& p)
{
    return "A description for a test.\n" + p.head + "<EDF_FILE_LAYOUT_TYPE> " + std::to_string(p.layout) +
           "\n<BASE_DESCRIPTION_START>\n<BASICINFO_SECTION_START>\n<MODEL> " + p.model + "\n<CATEGORY> 1\n<VERSION> " +
           p.version + "\n" + p.langs + "<BASICINFO_SECTION_END>\n" + p.groups + p.xml + p.fpn2rpn + p.parms +
           p.alarms + p.extra + p.dyn + p.specific + "<BASE_DESCRIPTION_END>\n" + p.variants + "<EDF_EOF>\n";
}
