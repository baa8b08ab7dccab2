// The main menu's "Mentés" and "Visszatöltés" offscreen: the file chosen in the file dialog, the
// question naming the backup's date, "Nem" and "Mégsem" changing nothing.
#include "backup/backup_menu.h"
#include "backup/books_backup.h"
#include "files/paths.h"
#include "patterns/user_messages.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Runs the menu's backup and restore functions against scripted file dialogs, then checks the
// recorded messages, the partner rows and the automatic backups. choose() makes the step that
// answers the file dialog, while the answer to the question is put into messages.answers before
// the call. Each call has its own block, so that its ScriptedDialogs ends before the next one is
// set up.
class BackupMenu : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        paths::setAutomaticBackupDir(dir.filePath(QStringLiteral("mentes")));
        load(QStringLiteral("INSERT INTO partner (pKod, pTulajnev) VALUES ('000101', 'Kő Ödön');"));
    }
    QStringList partners() { return rows(QStringLiteral("SELECT pKod, pTulajnev FROM partner")); }
    // The file dialog answered with the file, or cancelled for an empty one.
    static ScriptedDialogs::Step choose(const QString& title, const QString& file) {
        // Captured by value, because the step runs when the dialog opens, after choose() has
        // returned.
        return [title, file](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), title);
            if (file.isEmpty()) return int(QDialog::Rejected);
            // Typed into the name box, as selectFile() leaves a focused box alone.
            static_cast<QFileDialog&>(d).setDirectory(QFileInfo(file).absolutePath());
            // This is the object name of the name box in Qt's own file dialog; a native dialog
            // would have no such child.
            QLineEdit* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(name, nullptr);
            // EXPECT_NE does not stop the step, and ASSERT cannot be used in a lambda that returns
            // a value, so null is tested again.
            if (name) name->setText(QFileInfo(file).fileName());
            return int(QDialog::Accepted);
        };
    }

    QTemporaryDir dir;
    RecordingMessages messages;
};

TEST_F(BackupMenu, MentesWritesTheChosenFileAndVisszatoltesRestoresItAfterItsQuestion) {
    const QString file = dir.filePath(QStringLiteral("menu.sql"));
    {
        ScriptedDialogs dialogs({choose(QStringLiteral("Mentés"), file)});
        backupBooks(nullptr, data(), messages);
    }
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("A mentés elkészült: ") + file});
    const QStringList before = partners();
    // The row must differ from the backup, or an untouched table and a restored one would look the
    // same.
    load(QStringLiteral("UPDATE partner SET pTulajnev = 'Más';"));
    const QStringList changed = partners();

    // "Mégsem" in the file dialog, then "Nem" to the question: nothing changes.
    messages.texts.clear();
    {
        ScriptedDialogs dialogs({choose(QStringLiteral("Visszatöltés"), QString())});
        restoreBooks(nullptr, data(), messages);
    }
    messages.answers = {false};
    {
        ScriptedDialogs dialogs({choose(QStringLiteral("Visszatöltés"), file)});
        restoreBooks(nullptr, data(), messages);
    }
    const QString question = backup::restoreQuestion(backup::checkBackupFile(file).header);
    // The list was not cleared between the two calls, so a single question also shows that the
    // cancelled dialog led to no message.
    EXPECT_EQ(messages.texts, QStringList{question});
    EXPECT_EQ(partners(), changed);
    // The automatic backup belongs to a restore that goes ahead; neither cancelling nor "Nem"
    // makes one.
    EXPECT_TRUE(backup::automaticBackups(data()).isEmpty());

    messages.texts.clear();
    messages.answers = {true};
    {
        ScriptedDialogs dialogs({choose(QStringLiteral("Visszatöltés"), file)});
        restoreBooks(nullptr, data(), messages);
    }
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts[0], question);
    EXPECT_TRUE(messages.texts[1].startsWith(QStringLiteral("A könyvek visszatöltve")));
    EXPECT_EQ(partners(), before);
    EXPECT_EQ(backup::automaticBackups(data()).size(), 1);
}

TEST_F(BackupMenu, AFailedBackupIsToldAndAForeignFileRefused) {
    // The folder chosen is gone by the time the backup is written.
    const QString gone = dir.filePath(QStringLiteral("eltunt"));
    ASSERT_TRUE(QDir().mkpath(gone));
    {
        const auto chosen = choose(QStringLiteral("Mentés"), gone + QStringLiteral("/x.sql"));
        // choose() needs the folder while it fills in the dialog. The wrapper removes it before
        // handing back the result, so backupBooks receives a path whose folder has just gone.
        ScriptedDialogs dialogs({[&](QDialog& d) {
            const int result = chosen(d);
            QDir(gone).removeRecursively();
            return result;
        }});
        backupBooks(nullptr, data(), messages);
    }
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("A mappa nem létezik.")));

    messages.texts.clear();
    const QString foreign = dir.filePath(QStringLiteral("idegen.sql"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DROP TABLE partner;\n");
    // Closing flushes the buffered bytes; until then restoreBooks could find an empty file.
    f.close();
    {
        ScriptedDialogs dialogs({choose(QStringLiteral("Visszatöltés"), foreign)});
        restoreBooks(nullptr, data(), messages);
    }
    // The refusal is the only text, so no question came before it. The statement in the file would
    // have dropped the table read next.
    EXPECT_EQ(messages.texts, QStringList{backup::foreignFileText(foreign)});
    EXPECT_EQ(partners().size(), 1);
}

}  // namespace
