// The Open dialog on the offscreen platform, answered as a user answers it: one file chosen comes
// back as its full path, several as their folder followed by their names, Cancel as nothing.
#include "tests/win/qt/qt_fixture.h"
#include "win/host_qt/qt_filedlg.h"
#include "win/winpaths.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
class FileDialogQt : public MainWindowQt {
protected:
    void SetUp() override
    {
        MainWindowQt::SetUp();
        char tmpl[] = "/tmp/qz_filedlg_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = std::filesystem::canonical(tmpl).string();
        for (const char* name : {"a.mot", "b.mot", "c.mot"})
            std::ofstream(dir + "/" + name) << "S0030000FC\n";
        Qt_file_dialog_install();
    }
    void TearDown() override
    {
        Open_file_dialog_install(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        MainWindowQt::TearDown();
    }
    // Runs the dialog over the folder; typed (the file-name field's text) is chosen, an empty
    // text cancels.  The buffer after it.
    std::string Choose(const std::string& typed)
    {
        QTimer::singleShot(0, [typed] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (typed.empty()) {
                d->reject();
                return;
            }
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            // The user's choice replaces the file the dialog opened with.
            for (QAbstractItemView* view : d->findChildren<QAbstractItemView*>())
                if (view->selectionModel())
                    view->clearSelection();
            edit->setText(QString::fromStdString(typed));
            QMetaObject::invokeMethod(d, "accept");
        });
        std::string buffer(4096, '\x7f');
        std::snprintf(buffer.data(), buffer.size(), "%s/a.mot", dir.c_str());
        static const char filter[] = "Motorola files\0*.mot\0All files\0*.*\0";
        Open_file_dialog(buffer.data(), buffer.size(), filter, "Test");
        return buffer;
    }
    std::string dir;
};
}

TEST_F(FileDialogQt, OneSeveralOrNone)
{
    std::string one = Choose("b.mot");
    EXPECT_EQ(std::string(one.c_str()), dir + "/b.mot");

    // In the order the dialog gives them.
    const std::string several = Choose("\"c.mot\" \"a.mot\"");
    const std::string want = dir + std::string(1, '\0') + "c.mot" + std::string(1, '\0') + "a.mot" +
                             std::string(2, '\0');
    EXPECT_EQ(several.substr(0, want.size()), want);

    EXPECT_EQ(Choose("")[0], '\0');
}
