// The balances dialog (TForm23) offscreen: the boxes from banknyito.txt, the figures of
// "Lekérdez", typed codes, a bad opening balance and a missing file.
#include "ledger/bank_balances_dialog.h"
#include "ledger/bank_balances.h"
#include "patterns/user_messages.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "values/formats.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixture that runs the dialog in a temporary working folder, where it looks for banknyito.txt,
// over a few posted lines. The boxes come in three runs of eight, Edit1-8, Edit9-16 and Edit17-24:
// four codes, the opening balance, then the upper total, the lower total and the balance.
class BalancesDialog : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Kept so that TearDown can leave the temporary folder before it is deleted with the
        // fixture; later tests would otherwise run in a folder that is gone.
        previous_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
        // The first three lines belong to the first group, f011 to the second. f099 is in none of
        // the groups until a test types it into a box.
        load(QStringLiteral(
            "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg) VALUES "
            "('1', 'f012', 30000, 0), ('1', 'f193', 5000, 0), ('1', 'a022', 0, 20000), "
            "('1', 'f011', 70, 0), ('1', 'f099', 1, 0);"));
    }
    void TearDown() override { QDir::setCurrent(previous_); }
    // Must run before the dialog is built. A failed assertion here ends only this helper, not the
    // test that called it.
    void writeFile(const QStringList& lines) {
        QFile f(QDir(work_.path()).filePath(QStringLiteral("banknyito.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
    QTemporaryDir work_;
    QString previous_;
    RecordingMessages messages;
};

TEST_F(BalancesDialog, ShowsTheFileThenComputesTheThreeGroups) {
    // Five entries a group: upper code, lower code, upper code, lower code, opening balance.
    writeFile({"f012", "a022", "f193", "a203", "100000", "f011", "a021", "f192", "a202", "0",
               "f013", "a023", "f191", "a201", "0"});
    TForm23 dialog(nullptr, data(), messages);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Egyenlegek"));
    EXPECT_EQ(child<QGroupBox>(dialog, "GroupBox2")->title(), QStringLiteral("Felújítási"));
    EXPECT_EQ(dialog.Edit5->text(), QStringLiteral("100000"));
    EXPECT_EQ(dialog.Edit12->text(), QStringLiteral("a202"));
    // The results stay empty until the button is pressed.
    EXPECT_TRUE(dialog.Edit8->text().isEmpty());
    EXPECT_EQ(dialog.focusWidget(), dialog.Button3);
    // The nine results (the cash balance too) are read-only boxes whose figures read as plainly
    // as the codes beside them: enabled, in the normal text colour.
    for (QLineEdit* e : {dialog.Edit6, dialog.Edit7, dialog.Edit8, dialog.Edit14, dialog.Edit15,
                         dialog.Edit16, dialog.Edit22, dialog.Edit23, dialog.Edit24}) {
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
        EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
        EXPECT_EQ(e->palette().color(QPalette::Active, QPalette::Text),
                  dialog.Edit1->palette().color(QPalette::Active, QPalette::Text))
            << e->objectName().toStdString();
    }
    EXPECT_FALSE(dialog.Edit1->isReadOnly());
    EXPECT_TRUE(messages.texts.isEmpty());

    QTest::mouseClick(dialog.Button3, Qt::LeftButton);
    // Upper 30000 + 5000 = 35000, lower 20000, balance 100000 + 35000 - 20000 = 115000.
    EXPECT_EQ(QStringList({dialog.Edit6->text(), dialog.Edit7->text(), dialog.Edit8->text()}),
              QStringList({fmt::whole(35000), fmt::whole(20000), fmt::whole(115000)}));
    EXPECT_EQ(dialog.Edit8->text().size(), 7);  // "115 000": grouped by three
    EXPECT_EQ(dialog.Edit16->text(), QStringLiteral("70"));
    EXPECT_EQ(dialog.Edit24->text(), QStringLiteral("0"));

    // A code typed into a box is used; the file stays as it was.
    dialog.Edit17->setText(QStringLiteral("f099"));
    // The third group now finds the single line on f099: 0 + 1 - 0 = 1.
    QTest::mouseClick(dialog.Button3, Qt::LeftButton);
    EXPECT_EQ(dialog.Edit22->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.Edit24->text(), QStringLiteral("1"));
}

TEST_F(BalancesDialog, ABadOpeningStopsAtItsGroupAndAMissingFileGivesTheDefaults) {
    TForm23 dialog(nullptr, data(), messages);
    dialog.show();
    // The missing file is reported once and the dialog still opens, filled with the default codes
    // and zero openings.
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("f012"));
    EXPECT_EQ(dialog.Edit12->text(), QStringLiteral("a202 "));
    EXPECT_EQ(dialog.Edit13->text(), QStringLiteral("0"));

    // Cleared so that the next count covers the click alone.
    messages.texts.clear();
    dialog.Edit13->setText(QStringLiteral("abc"));
    QTest::mouseClick(dialog.Button3, Qt::LeftButton);
    EXPECT_EQ(messages.texts.size(), 1);
    // The groups are worked through in order. The first is finished, 0 + 35000 - 20000 = 15000;
    // the second shows its upper total of 70, because the totals come before the opening is read,
    // but no balance; the third is not reached.
    EXPECT_EQ(dialog.Edit8->text(), fmt::whole(15000));
    EXPECT_EQ(dialog.Edit14->text(), QStringLiteral("70"));
    EXPECT_TRUE(dialog.Edit16->text().isEmpty());
    EXPECT_TRUE(dialog.Edit22->text().isEmpty());
}

}  // namespace
