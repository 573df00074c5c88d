// The Open dialog on Qt: opened in the directory of the given file with its name, the filter
// entry that matches it chosen; Cancel leaves an empty buffer.  One chosen file comes back as its
// full path; several as their directory followed by their names, each ended by a NUL, and an
// empty name (names that do not fit the buffer are left out).  Also the folder picker of the web's
// folder request.
#include "win/host_qt/qt_filedlg.h"

#include "win/host_qt/qt_host.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/browsedir.h"
#include "win/winpaths.h"

#include <QFileDialog>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t PATH_TEXT = 512;

void Qt_open_file_dialog(char* file, size_t size, const char* filter, const char* title)
{
    char directory[PATH_TEXT], name[PATH_TEXT];
    Split_path(file, directory, name, sizeof directory);
    QStringList filters;
    for (const char* p = filter; p && *p;) {
        const char* patterns = p + std::strlen(p) + 1;
        QString list = QString::fromLocal8Bit(patterns);
        list.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QString::fromLocal8Bit(p) + QStringLiteral(" (") + list + QLatin1Char(')');
        if (!*patterns)
            break;
        p = patterns + std::strlen(patterns) + 1;
    }
    QFileDialog dialog(Qt_lcd_view() ? Qt_lcd_view()->window() : nullptr, Lcd_text_qstring(title ? title : ""),
                       QString::fromLocal8Bit(directory));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(filters);
    const int32_t index = Find_filter_index(filter, name);
    if (index > 0 && index <= filters.size())
        dialog.selectNameFilter(filters.at(index - 1));
    dialog.selectFile(QString::fromLocal8Bit(name));
    file[0] = '\0';
    if (Qt_run_modal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.size() == 1 || size < 2) {
        std::snprintf(file, size, "%s", chosen.first().toLocal8Bit().constData());
        return;
    }
    std::memset(file, 0, size);
    char first_dir[PATH_TEXT], first_name[PATH_TEXT];
    Split_path(chosen.first().toLocal8Bit().constData(), first_dir, first_name, sizeof first_dir);
    size_t at = 0;
    const auto append = [&](const char* text) {
        const size_t n = std::strlen(text) + 1;
        if (at + n + 1 > size)   // room for the text, its NUL and the closing empty name
            return false;
        std::memcpy(file + at, text, n);
        at += n;
        return true;
    };
    if (!append(first_dir))
        return;
    for (const QString& path : chosen) {
        char directory_of[PATH_TEXT], name_of[PATH_TEXT];
        Split_path(path.toLocal8Bit().constData(), directory_of, name_of, sizeof directory_of);
        if (!append(name_of))
            break;
    }
}

// The folder picker: file-system folders only, no owner window.
bool Qt_pick_folder(const char* start, const char* title, char* out, size_t size)
{
    QFileDialog dialog(nullptr, QString::fromLocal8Bit(title), QString::fromLocal8Bit(start));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (Qt_run_modal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().first();
    if (chosen.isEmpty())
        return false;
    const QByteArray bytes = chosen.toLocal8Bit();
    const int n = std::snprintf(out, size, "%s", bytes.constData());
    return n > 0 && static_cast<size_t>(n) < size;
}
}

void Qt_file_dialog_install()
{
    Open_file_dialog_install(Qt_open_file_dialog);
    Browse_set_services(BROWSE_SERVICES{Qt_pick_folder});
}
