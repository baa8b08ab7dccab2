// Choosing the backup file and showing the outcome.
#include "backup/backup_menu.h"

#include "backup/books_backup.h"
#include "db/db_error.h"
#include "db/tdata.h"
#include "widgets/dialog_kit.h"
#include "widgets/gui_messages.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

// The file dialogs for saving and for restoring both offer this filter.
const QString kFilter = QStringLiteral("Mentések (*.sql);;Minden fájl (*)");

// The wait cursor while the work runs, the normal one over every box.
class BusyMessages : public UserMessages {
  public:
    // The boxes are held by reference, so they must outlive this object.
    explicit BusyMessages(UserMessages& boxes) : boxes_(boxes) {}
    // Restores the cursor however the scope is left, also when an exception passes through.
    ~BusyMessages() override { idle(); }
    void busy() {
        // Qt stacks override cursors, so the flag lets one push be matched by one pop even when
        // busy() is called twice.
        if (!busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
        busy_ = true;
    }
    void message(const QString& text) override {
        idle();
        boxes_.message(text);
    }
    bool confirm(const QString& text) override {
        idle();
        return boxes_.confirm(text);
    }
    bool ask(const QString& text) override {
        idle();
        const bool yes = boxes_.ask(text);
        // A yes lets the long work go on, so the wait cursor returns once the box has closed.
        // After a no the normal cursor stays.
        if (yes) busy();
        return yes;
    }

  private:
    void idle() {
        if (busy_) QApplication::restoreOverrideCursor();
        busy_ = false;
    }
    UserMessages& boxes_;
    bool busy_ = false;
};

}  // namespace

void backupBooksFromMenu(QWidget* parent, TData& data) {
    GuiMessages boxes(parent);
    backupBooks(parent, data, boxes);
}

void restoreBooksFromMenu(QWidget* parent, TData& data) {
    GuiMessages boxes(parent);
    restoreBooks(parent, data, boxes);
}

void backupBooks(QWidget* parent, TData& data, UserMessages& boxes) {
    const QString file = chooseFile(
        parent,
        {QStringLiteral("Mentés"), QStringLiteral("BackupSaveDialog"), kFilter,
         QStringLiteral("sql"), QDir::homePath(),
         QStringLiteral("%1-%2.sql")
             .arg(data.databaseName(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))),
         true});
    if (file.isEmpty()) return;
    // Tested here because writeBackup itself does not look for pipes and devices.
    if (const QString text = backup::notAFileText(file); !text.isEmpty()) {
        boxes.message(text);
        return;
    }
    BusyMessages messages(boxes);
    messages.busy();
    try {
        backup::writeBackup(data, file);
        messages.message(
            QStringLiteral("A mentés elkészült: %1").arg(QDir::toNativeSeparators(file)));
    } catch (const AppError& e) {
        messages.message(e.text());
    }
}

void restoreBooks(QWidget* parent, TData& data, UserMessages& boxes) {
    const QStringList automatic = backup::automaticBackups(data);
    // The list runs oldest first, so its last entry is the newest backup, and the dialog starts in
    // that file's folder.
    const QString start =
        automatic.isEmpty() ? QDir::homePath() : QFileInfo(automatic.constLast()).absolutePath();
    const QString file =
        chooseFile(parent, {QStringLiteral("Visszatöltés"), QStringLiteral("BackupOpenDialog"),
                            kFilter, QString(), start, QString(), false});
    if (file.isEmpty()) return;
    // busy() is not called here: the checks run under the normal cursor until the user answers yes
    // to the restore question.
    BusyMessages messages(boxes);
    try {
        backup::restoreBackup(data, messages, file);
    } catch (const DbError& e) {
        messages.message(e.text());
    }
}
