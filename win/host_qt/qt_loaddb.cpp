/*
 * Puts the Load Database question and the file picker on Qt and hands them to the program as
 * callbacks. The wizard drives its dialog through Load_db_ui, while the buttons, Escape and the
 * close box merely send events back; the dialog goes away when the wizard or a program reset takes
 * it down. The file picker instead holds its caller until it is answered and then returns the
 * chosen paths. On a platform without a visible screen neither opens: the first reports a cancel,
 * the second no files.
 */
#include "win/host_qt/qt_loaddb.h"

#include "host/host_reset.h"
#include "win/host_qt/qt_host.h"
#include "win/loaddb.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {
// These Qt platforms show nothing to a user, so a modal picker would wait for an answer that can't
// come.
bool No_display()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// Dialog 102: the large text, the question under it, OK and Cancel.  It is modal for the user but
// runs no loop of its own, so the unit link and the timers go on while it is open.
class LoadDbDialog : public QDialog {
public:
    LoadDbDialog()
    {
        text.setObjectName(QStringLiteral("text"));
        question.setObjectName(QStringLiteral("question"));
        ok.setObjectName(QStringLiteral("ok"));
        cancel.setObjectName(QStringLiteral("cancel"));
        text.setWordWrap(true);
        ok.setText(QStringLiteral("OK"));
        cancel.setText(QStringLiteral("Cancel"));
        ok.setDefault(true);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(&ok);
        buttons->addWidget(&cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(&text);
        layout->addWidget(&question);
        layout->addLayout(buttons);
        setWindowModality(Qt::ApplicationModal);
        connect(&ok, &QPushButton::clicked, [] { Load_db_dialog_event(LDB_OK); });
        connect(&cancel, &QPushButton::clicked, [] { Load_db_dialog_event(LDB_CANCEL); });
    }
    void Show_texts(const LOAD_DB_DIALOG* d)
    {
        setWindowTitle(QString::fromLatin1(d->caption));
        text.setText(QString::fromLatin1(d->text));
        question.setText(QString::fromLatin1(d->question));
        ok.setEnabled(d->ok_enabled);
    }
    // Escape and the close box cancel; the wizard takes the dialog down.
    void reject() override { Load_db_dialog_event(LDB_CANCEL); }

private:
    // The layout makes these members children of the dialog. They are destroyed before its QWidget
    // base and leave its child list by then, so Qt doesn't delete them again.
    QLabel text, question;
    QPushButton ok, cancel;
};

LoadDbDialog* open_dialog = nullptr;

void Load_db_ui(LOAD_DB_DIALOG* d, int32_t action)
{
    if (No_display()) {
        // No one can answer it: it is cancelled, and says so.
        if (action == LDB_UI_OPEN) {
            std::fprintf(stderr, "[%s] Cancel\n", d->caption);
            Load_db_dialog_event(LDB_CANCEL);
        }
        return;
    }
    switch (action) {
    case LDB_UI_OPEN:
        // Opening while a dialog is still up reuses it with the new texts, so there is never a
        // second one.
        if (!open_dialog)
            open_dialog = new LoadDbDialog;
        open_dialog->Show_texts(d);
        open_dialog->show();
        break;
    case LDB_UI_UPDATE:
        if (open_dialog)
            open_dialog->Show_texts(d);
        break;
    default:
        if (open_dialog) {
            open_dialog->hide();
            // The closing action can come from within a button's clicked signal; deleteLater()
            // keeps the button alive until that signal has returned.
            open_dialog->deleteLater();
            open_dialog = nullptr;
        }
        break;
    }
}

int32_t Load_files_ui(const char* title, const char* directory, char (*out)[DEFINITION_PATH_SIZE], int32_t max)
{
    if (No_display())
        return 0;
    QFileDialog dialog(nullptr, QString::fromLatin1(title), QString::fromLocal8Bit(directory),
                       QStringLiteral("Definition files (*.emf *.edf *.udf *.lst);;Logos (logo.lgo);;"
                                      "Text Update files (tx*.upd);;Text files (*.txt);;All (*)"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (Qt_run_modal(dialog) != QDialog::Accepted)
        return 0;
    const QStringList files = dialog.selectedFiles();
    int32_t n = 0;
    for (const QString& f : files) {
        if (n >= max)
            break;
        // At most max paths are stored, each cut to DEFINITION_PATH_SIZE - 1 bytes and a
        // terminator.
        std::snprintf(out[n++], DEFINITION_PATH_SIZE, "%s", f.toLocal8Bit().constData());
    }
    return n;
}
}  // namespace

void Qt_load_db_install()
{
    Load_db_set_ui(Load_db_ui);
    Load_files_set_ui(Load_files_ui);
}

namespace {
// A dialog left open goes with the program's state.
void Qt_load_db_reset()
{
    // Deleting null does nothing, so a reset without an open dialog needs no test.
    delete open_dialog;
    open_dialog = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/host_qt/qt_loaddb", Qt_load_db_reset};
}  // namespace
