/*
 * Lets the user name or pick a database file, and installs that dialog as the one the Db_dialog_
 * functions' side calls for. What is typed, chosen or confirmed is passed to those functions, and
 * their answers, along with the shared db_file_choice and db_dialog_mark, are shown again in the
 * widgets. Edits and list follow each other: typing selects the matching line, and choosing a line
 * fills the edits. The dialog ends with 1 after an accepted OK and with 0 after Cancel, and
 * hwnd_db_dialog goes back to 0 when it is cancelled or destroyed.
 */
#include "win/host_qt/qt_savedlg.h"

#include "win/dbfiles.h"
#include "win/host_qt/qt_host.h"
#include "win/savedlg.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <utility>

namespace {
// The dialog's window number while it is open.
constexpr HOST_WINDOW DB_DIALOG_WINDOW = 101;
constexpr int LIST_COLUMNS = 4;
// Holds an item's whole tab-separated line, by which items are found and handed on.
constexpr int LINE_ROLE = Qt::UserRole;
// A refused edit: a red frame on a pale red ground, and the property "marked" set.
constexpr const char* MARKED_STYLE = "QLineEdit { border: 2px solid #c00000; background: #ffe0e0; }";
constexpr const char* MARKED_PROPERTY = "marked";

class DbFileDialog : public QDialog {
public:
    explicit DbFileDialog(uint32_t mode) : mode(mode), list(std::make_unique<DB_DIALOG_LIST>())
    {
        hwnd_db_dialog = DB_DIALOG_WINDOW;
        DB_DIALOG_TEXTS texts;
        Db_dialog_texts(mode, &texts);
        setWindowTitle(QString::fromLatin1(texts.caption));
        auto* name_label = new QLabel(QStringLiteral("File Name:"));
        auto* desc_label = new QLabel(QStringLiteral("Description:"));
        name.setObjectName(QStringLiteral("name"));
        description.setObjectName(QStringLiteral("description"));
        files.setObjectName(QStringLiteral("files"));
        ok.setObjectName(QStringLiteral("ok"));
        cancel.setObjectName(QStringLiteral("cancel"));
        ok.setText(QStringLiteral("OK"));
        cancel.setText(QStringLiteral("Cancel"));
        ok.setDefault(true);
        const bool save = mode == DB_DIALOG_SAVE;
        if (save) {
            // Only saving takes typed text. In other modes the edits just show what was chosen in
            // the list.
            name.setMaxLength(DB_DIALOG_NAME_MAX);
            description.setMaxLength(DB_DIALOG_DESC_MAX);
        } else {
            name.setReadOnly(true);
            description.setReadOnly(true);
        }
        files.setColumnCount(LIST_COLUMNS);
        files.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Version"), QStringLiteral("Saved"),
                               QStringLiteral("Description")});
        files.setRootIsDecorated(false);
        Db_dialog_fill_list(mode, list.get());
        for (int32_t i = 0; i < list->count; ++i) {
            const QString line = QString::fromLatin1(list->lines[i]);
            auto* item = new QTreeWidgetItem(line.split(QLatin1Char('\t')));
            // The columns hold only the pieces of the line, so the unsplit line is kept with the
            // item for Item_of_line and List_chosen.
            item->setData(0, LINE_ROLE, line);
            files.addTopLevelItem(item);
        }
        auto* grid = new QVBoxLayout(this);
        auto* row1 = new QHBoxLayout;
        row1->addWidget(name_label);
        row1->addWidget(&name);
        row1->addWidget(desc_label);
        row1->addWidget(&description);
        grid->addLayout(row1);
        grid->addWidget(new QLabel(QString::fromLatin1(texts.heading)));
        grid->addWidget(&files);
        grid->addWidget(new QLabel(QString::fromLatin1(texts.directory)));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(&ok);
        buttons->addWidget(&cancel);
        grid->addLayout(buttons);

        name.setText(QString::fromLatin1(db_file_choice.name).toLower());
        description.setText(QString::fromLatin1(db_file_choice.description));
        Select(Db_dialog_find_line(list.get(), db_file_choice.name));

        QObject::connect(&name, &QLineEdit::textEdited, [this](const QString& t) {
            // The name edit takes lower case only.
            if (t != t.toLower()) {
                // setText puts the cursor at the end, so its place is restored: a B typed into
                // "ac" after the a leaves the cursor at 2, not 3. The call emits no textEdited, so
                // this handler does not run again.
                const int at = name.cursorPosition();
                name.setText(t.toLower());
                name.setCursorPosition(at);
            }
            // The rules hear of the edit first, because Edits_changed then shows the mark as they
            // leave it.
            Db_dialog_edited(DBF_NAME);
            Edits_changed();
        });
        QObject::connect(&description, &QLineEdit::textEdited, [this](const QString&) {
            Db_dialog_edited(DBF_DESCRIPTION);
            Edits_changed();
        });
        QObject::connect(&files, &QTreeWidget::itemSelectionChanged, [this] { List_chosen(false); });
        QObject::connect(&files, &QTreeWidget::itemDoubleClicked, [this](QTreeWidgetItem*, int) { List_chosen(true); });
        QObject::connect(&ok, &QPushButton::clicked, [this] { Ok(); });
        QObject::connect(&cancel, &QPushButton::clicked, [this] { Cancel(); });
        if (save) {
            name.setFocus();
            name.selectAll();
        } else
            files.setFocus();
    }

    // Covers the ways out that do not pass through Cancel, such as an accepted OK.
    ~DbFileDialog() override { hwnd_db_dialog = 0; }

protected:
    // Enter and Escape that the focused widget leaves unused go straight to Ok and Cancel,
    // whichever button is the default.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            Ok();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            Cancel();
            return;
        }
        QDialog::keyPressEvent(e);
    }

    // QDialog calls this when the window is closed by its frame, so that way out clears the window
    // number too. Cancel ends with done() and not reject(), which would come back here.
    void reject() override { Cancel(); }

private:
    void Select(int32_t index)
    {
        // Without the block, selecting a line would run List_chosen, which would overwrite the
        // edits while the user is typing in them.
        const QSignalBlocker block(&files);
        files.clearSelection();
        // A negative index means no matching line and leaves the list with nothing selected.
        if (index >= 0) {
            QTreeWidgetItem* item = Item_of_line(index);
            if (item) {
                item->setSelected(true);
                files.setCurrentItem(item);
            }
        }
    }

    // Finds the item by its text and not by its row; of equal lines the first one is taken. The
    // index must lie within the list, and null means that no item carries the line.
    QTreeWidgetItem* Item_of_line(int32_t index)
    {
        const QString line = QString::fromLatin1(list->lines[index]);
        for (int i = 0; i < files.topLevelItemCount(); ++i)
            if (files.topLevelItem(i)->data(0, LINE_ROLE).toString() == line)
                return files.topLevelItem(i);
        return nullptr;
    }

    // Shows the mark the rules keep on the refused edit.
    void Show_mark()
    {
        for (auto [edit, field] : {std::pair{&name, DBF_NAME}, std::pair{&description, DBF_DESCRIPTION}}) {
            const bool marked = db_dialog_mark == field;
            // An edit never marked has no such property, which reads as false. Style sheets are
            // thus set only when the mark really changes.
            if (edit->property(MARKED_PROPERTY).toBool() == marked)
                continue;
            edit->setProperty(MARKED_PROPERTY, marked);
            edit->setStyleSheet(marked ? QString::fromLatin1(MARKED_STYLE) : QString());
        }
    }

    void Edits_changed()
    {
        Show_mark();
        Select(Db_dialog_match(list.get(), name.text().toLatin1().constData(),
                               description.text().toLatin1().constData()));
    }

    void List_chosen(bool double_click)
    {
        const QList<QTreeWidgetItem*> chosen = files.selectedItems();
        // The signal also comes when a selection is taken away, and then there is no line to take.
        if (chosen.isEmpty())
            return;
        Db_dialog_take_line(chosen.first()->data(0, LINE_ROLE).toString().toLatin1().constData());
        if (double_click) {
            Ok();
            return;
        }
        // Filling the edits from code emits no textEdited, so it does not count as a change by the
        // user.
        name.setText(QString::fromLatin1(db_file_choice.name).toLower());
        description.setText(QString::fromLatin1(db_file_choice.description));
    }

    // Passes the edits to the rules and moves the focus to where their answer points. They are
    // also told whether the name edit has the focus, as it does when Enter is pressed there.
    void Ok()
    {
        const bool save = mode == DB_DIALOG_SAVE;
        const DB_DIALOG_OK result = Db_dialog_ok(mode, name.text().toLatin1().constData(),
                                                 description.text().toLatin1().constData(), name.hasFocus());
        Show_mark();
        switch (result) {
        case DBOK_BAD_NAME:
            if (save) {
                name.setFocus();
                name.selectAll();
            } else
                files.setFocus();
            return;
        case DBOK_TO_DESCRIPTION:
        case DBOK_BAD_DESCRIPTION:
            description.setFocus();
            description.selectAll();
            return;
        case DBOK_STAY: return;
        case DBOK_DONE: done(1); return;
        }
    }

    void Cancel()
    {
        hwnd_db_dialog = 0;
        done(0);
    }

    uint32_t mode;
    std::unique_ptr<DB_DIALOG_LIST> list;
    // These widgets are members, yet the layouts make the dialog their parent. Members are
    // destroyed before the QDialog base and leave their parent then, so they are not deleted
    // twice.
    QLineEdit name, description;
    QTreeWidget files;
    QPushButton ok, cancel;
};
}

// The dialog has no parent, so the caller must delete it.
QDialog* Qt_db_dialog_create(uint32_t mode) { return new DbFileDialog(mode); }

void Qt_db_dialog_install()
{
    Db_dialog_set_ui([](uint32_t mode) {
        // Without a display no one can fill the dialog in: it is cancelled, and says so, as a
        // message box there is answered by itself.
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
            DB_DIALOG_TEXTS texts;
            Db_dialog_texts(mode, &texts);
            std::fprintf(stderr, "[%s] Cancel\n", texts.caption);
            hwnd_db_dialog = 0;
            return 0;
        }
        // Lives on the stack, so its destructor has cleared hwnd_db_dialog by the time the caller
        // gets the result.
        DbFileDialog dialog(mode);
        return Qt_run_modal(dialog) == 1 ? 1 : 0;
    });
}
