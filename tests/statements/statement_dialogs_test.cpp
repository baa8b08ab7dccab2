// The statement dialogs offscreen: runs, totals and colours, the print buttons' reports, the
// disabling of a stale print, the check lists and the group runs.
#include "statements/arrears_dialog.h"
#include "statements/block_statement_dialog.h"
#include "statements/partner_statement_dialog.h"

#include "db/query.h"
#include "patterns/user_messages.h"
#include "report/report_call.h"
#include "statements/work_ledger.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "widgets/date_box.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// One finished print as the preview hook in SetUp saw it, copied out so a test can check it after
// the report objects are gone.
struct Printed {
    QString templateName;
    bool landscape = false;
    QMap<QString, QVariant> variables;
    QString text;  // every placed text of every page
};

// Gives each test its own database rows, its own working folder and a preview hook that records
// prints instead of showing them. Tests click a form's buttons, then read its boxes, messages and
// printed.
class StatementDialogs : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Taken before the first ASSERT: a failed ASSERT leaves SetUp at once, yet TearDown still
        // runs and needs a folder to go back to.
        previous_ = QDir::currentPath();
        const QDir site(QStringLiteral(VZ_SOURCE_DIR "/site"));
        // The dialogs run with work_ as the current folder, so the report templates have to lie
        // there beside the stairwell file.
        for (const QString& f : site.entryList({QStringLiteral("*.frf")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(site.filePath(f), work_.filePath(f)));
        QFile stairs(work_.filePath(QStringLiteral("lepcsohazak.txt")));
        ASSERT_TRUE(stairs.open(QIODevice::WriteOnly));
        // Written with 020001 first on purpose: a check list that shows 010001 on top has sorted
        // the file. \xf5 is "ő" in Windows-1250, and the space after it ends the hex escape.
        stairs.write("020001-020099 Kert utca 2.\r\n010001-010036 F\xf5 utca 1.\r\n");
        stairs.close();
        QDir::setCurrent(work_.path());
        // The hook captures this and appends to printed, so it must not outlive the fixture;
        // TearDown puts an empty one in its place.
        report::setPreviewOverride(
            [this](const report::PreparedReport& r, const report::ReportRequest& req) {
                Printed p{req.templateName, req.landscape, {}, {}};
                // A variable the report request does not carry is left out of the map. A test that
                // reads it then gets an invalid QVariant, which turns into an empty text or 0 and
                // fails the comparison.
                for (const char* v : {"v_F", "v_A", "v_E", "v_melyik", "v_kelttol", "v_keltig",
                                      "v_pkodtol", "v_pkodig", "v_a021"})
                    if (auto x = req.variables.value(QString::fromLatin1(v)))
                        p.variables.insert(QString::fromLatin1(v), *x);
                // The line end after each item keeps a text search from matching across two
                // neighbouring items.
                for (const auto& page : r.pages)
                    for (const auto& item : page.items) p.text += item.content + QLatin1Char('\n');
                printed.append(p);
            });
        // The figures the tests expect come from these rows. 010001 is charged 3000 + 2000 and
        // pays 4000, balance -1000; 010002 is charged 1000 and pays nothing; 020001 is charged 500
        // and pays 900, balance 400. A new row here shifts the expected totals below.
        load(QStringLiteral(
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítási bank'), ('a07211', "
            "'Üzemeltetési díj');\n"
            "INSERT INTO partner (pKod, pTulajnev, pCim, pm2, pFo, pFeluj, pUzem) VALUES"
            " ('010001', 'Kiss Anna', 'Fő utca 1. 1/1', 60, 2, 50, 100), ('010002', 'Nagy Béla', "
            "'Fő utca 1. 1/2', 40, 1, 50, 100),"
            " ('020001', 'Tóth Cecília', 'Kert utca 2.', 70, 3, 10, 20);\n"
            "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES ('E1', "
            "'2010.02.01', 'a07211', 3000, '010001'),"
            " ('E2', '2010.03.01', 'a021', 2000, '010001'), ('E3', '2010.03.01', 'a07211', 1000, "
            "'010002'),"
            " ('E4', '2010.03.01', 'a021', 500, '020001');\n"
            "INSERT INTO fej (fBszam, fKkelt) VALUES ('B17', '2010.02.10');\n"
            "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('B17', 'a021', 4000, "
            "'010001'),"
            " ('B17', 'a021', 900, '020001')"));
    }
    // The current folder is changed back before work_ is destroyed with the fixture, so the
    // process does not stay in a folder that is being removed.
    void TearDown() override {
        report::setPreviewOverride({});
        QDir::setCurrent(previous_);
    }
    // Covers all of 2010, and so every charge and payment that SetUp loads.
    static void setDates(QLineEdit* from, QLineEdit* to) {
        from->setText(QStringLiteral("2010.01.01"));
        to->setText(QStringLiteral("2010.12.31"));
    }
    // Compares with pure red only, so a false result means "not red" and says nothing about which
    // other colour is in use.
    static bool red(QLineEdit* e) { return e->palette().color(QPalette::Text) == QColor(Qt::red); }

    RecordingMessages messages;
    // In the order of the previews, so printed[1] is the second print of the test, whichever
    // button made it.
    QVector<Printed> printed;
    QTemporaryDir work_;
    QString previous_;
};

TEST_F(StatementDialogs, PartnerStatementRunColourAndPrint) {
    TForm21 form(nullptr, data(), messages);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Partner folyószámla"));
    EXPECT_FALSE(form.Button4->isEnabled());
    // Only month and day are compared, so the test does not depend on the year the form fills in.
    EXPECT_EQ(form.Edit3->text().right(6), QStringLiteral(".01.01"));
    form.Edit1->insert(QStringLiteral("010001"));
    setDates(form.Edit3, form.Edit4);
    form.Button3->click();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
    // Charges 3000 + 2000, payments 4000; the balance is payments less charges, 4000 - 5000 =
    // -1000, so arrears are negative and shown in red.
    EXPECT_EQ(form.Edit5->text(), QStringLiteral("5 000"));
    EXPECT_EQ(form.Edit6->text(), QStringLiteral("4 000"));
    EXPECT_EQ(form.Edit7->text(), QStringLiteral("-1 000"));
    EXPECT_TRUE(red(form.Edit7));
    // One row for each booking of the partner: the charges E1 and E2 and the payment in B17.
    EXPECT_EQ(data().ZQ90.rowCount(), 3);
    ASSERT_TRUE(form.Button4->isEnabled());
    form.Button4->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].templateName, QStringLiteral("Folyoszla.frf"));
    EXPECT_EQ(printed[0].variables.value(QStringLiteral("v_E")).toString(),
              QStringLiteral("Hátralék: -1 000"));
    EXPECT_EQ(printed[0].variables.value(QStringLiteral("v_kelttol")).toString(),
              QStringLiteral("2010.01.01"));
    EXPECT_TRUE(printed[0].text.contains(QStringLiteral("Kiss Anna")));

    // A change of an input empties the totals and the grid and takes back the print.
    form.Edit4->setText(QStringLiteral("2010.06.30"));
    // Setting the text alone must do this, with no new run: otherwise the print would still show
    // figures for the old dates.
    EXPECT_TRUE(form.Edit5->text().isEmpty());
    EXPECT_FALSE(form.Button4->isEnabled());
    EXPECT_FALSE(data().ZQ90.isOpen());

    // Another partner with a positive balance: normal colour.
    form.Edit1->setText(QStringLiteral("020001"));
    form.Button3->click();
    // 900 paid less 500 charged. The end date is still 2010.06.30 here, but both bookings are from
    // before it. The red of the run before must be gone as well.
    EXPECT_EQ(form.Edit7->text(), QStringLiteral("400"));
    EXPECT_FALSE(red(form.Edit7));
}

// Runs once without trouble, then makes the copying of payments fail and checks that neither the
// single runs nor the group run leave figures or a print behind.
TEST_F(StatementDialogs, AFailedCopyShowsNoFiguresAndPrintsNothing) {
    TForm21 statement(nullptr, data(), messages);
    statement.show();
    statement.Edit1->insert(QStringLiteral("010001"));
    setDates(statement.Edit3, statement.Edit4);
    statement.Button3->click();
    // The print has to be enabled by a good run first, or the later check that it is disabled
    // would prove nothing.
    ASSERT_TRUE(statement.Button4->isEnabled());

    // Every payment fails its copy: the charges alone would read as arrears. A temporary table
    // takes no trigger: the runs work on the books' own work ledger meanwhile.
    const ScratchAside books(data());
    // Only rows with a positive mAosszeg are refused, so the charges still get in and the run
    // breaks off half filled. From here to the DROP only EXPECT is used: a failed check then does
    // not skip the DROP and leave the trigger on the books' own table.
    data().execute(QStringLiteral(
        "CREATE TRIGGER test_fail BEFORE INSERT ON munka FOR EACH ROW BEGIN IF NEW.mAosszeg > 0 "
        "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'teszt'; END IF; END"));
    // A failed run gives two messages in this order: the copy that failed, then the run as a
    // whole.
    const QStringList failed{QStringLiteral("Hiba: Az INSERT tetelek -böl -> munka -ba "),
                             statements::runFailedText()};
    statement.Button3->click();
    EXPECT_EQ(messages.texts, failed);
    EXPECT_TRUE(statement.Edit5->text().isEmpty());
    EXPECT_TRUE(statement.Edit7->text().isEmpty());
    EXPECT_FALSE(statement.Button4->isEnabled()) << "the last run's print is taken back";

    messages.texts.clear();
    const FailingCodeSums failingSums(data(), QStringLiteral("mAosszeg > 0"));
    TForm24 arrears(nullptr, data(), messages);
    arrears.show();
    arrears.Edit1->insert(QStringLiteral("010001"));
    arrears.Edit9->insert(QStringLiteral("020001"));
    setDates(arrears.Edit3, arrears.Edit4);
    arrears.Button4->click();
    // Checks both stairwell lines, so a group run that went on after its first failure would add a
    // third pair of messages.
    arrears.Button3->click();
    arrears.Button7->click();  // the group run ends at its first line
    data().execute(QStringLiteral("DROP TRIGGER test_fail"));
    // One pair from the single run and one from the group run, which stops at the first of its two
    // lines.
    EXPECT_EQ(messages.texts, failed + failed);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(StatementDialogs, PartnerStatementRefusalsPutTheFocusBack) {
    TForm21 form(nullptr, data(), messages);
    form.show();
    form.activateWindow();
    form.Edit1->insert(QStringLiteral("010001"));
    form.Edit3->setText(QStringLiteral("2010.05.01"));
    form.Edit4->setText(QStringLiteral("2010.04.30"));
    form.Button3Click();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Kezdő dátum nagyobb a vég dátumnál!")});
    // focusWidget() gives the child of this window that last took the focus, even if the window
    // itself is not the active one, so the check also holds offscreen.
    EXPECT_EQ(form.focusWidget(), form.Edit3);
    setDates(form.Edit3, form.Edit4);
    form.Edit1->setText(QStringLiteral("1234"));
    form.Button3Click();
    // The messages are not cleared between the two refusals, so only the last one belongs to this
    // run.
    EXPECT_EQ(messages.texts.last(), QStringLiteral("Nincs ilyen partnerkód!"));
    EXPECT_EQ(form.focusWidget(), form.Edit1);
    EXPECT_FALSE(form.Button4->isEnabled());
}

// The arrears list and the block page send a refused run back to the box of the input at fault.
TEST_F(StatementDialogs, RangeRefusalsPutTheFocusOnTheirBox) {
    // Both forms go through the same cases; the table below maps each form's differently numbered
    // boxes to the same roles, for example the to partner is Edit9 on one and Edit2 on the other.
    TForm24 arrears(nullptr, data(), messages);
    TForm22 block(nullptr, data(), messages);
    const struct {
        QDialog* form;
        QLineEdit *fromPartner, *toPartner, *from, *to;
        QPushButton* run;
    } pages[] = {
        {&arrears, arrears.Edit1, arrears.Edit9, arrears.Edit3, arrears.Edit4, arrears.Button4},
        {&block, block.Edit1, block.Edit2, block.Edit3, block.Edit4, block.Button3},
    };
    // Each case has a single fault, so the message and the box do not depend on the order in which
    // a form checks its inputs. The to date is 2010.04.30 throughout, which only the first case's
    // from date passes.
    const struct {
        const char *fromPartner, *toPartner, *from;
        int box;  // 0 the from partner, 1 the to partner, 2 the from date
        const char* message;
    } cases[] = {
        {"010001", "010002", "2010.05.01", 2, "Kezdő dátum nagyobb a vég dátumnál!"},
        {"1234", "010002", "2010.01.01", 0, "Nincs ilyen partnerkód!"},
        {"010001", "0100", "2010.01.01", 1, "Nincs ilyen partnerkód!"},
    };
    for (const auto& p : pages) {
        p.form->show();
        for (const auto& c : cases) {
            SCOPED_TRACE(p.form->objectName().toStdString() + " " + c.message);
            messages.texts.clear();
            p.fromPartner->setText(QString::fromLatin1(c.fromPartner));
            p.toPartner->setText(QString::fromLatin1(c.toPartner));
            p.from->setText(QString::fromLatin1(c.from));
            p.to->setText(QStringLiteral("2010.04.30"));
            // Moves the focus away from the boxes first; otherwise a box left focused by an
            // earlier case could make the check pass.
            p.run->setFocus();
            p.run->click();
            EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(c.message)});
            // In the order of the box numbers in the cases: box 1, for "0100", picks toPartner.
            QLineEdit* const boxes[] = {p.fromPartner, p.toPartner, p.from};
            EXPECT_EQ(p.form->focusWidget(), boxes[c.box]);
        }
        p.form->hide();
    }
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(StatementDialogs, ArrearsSingleAndGroupRuns) {
    TForm24 form(nullptr, data(), messages);
    form.show();
    EXPECT_TRUE(form.RadioButton2->isChecked());
    ASSERT_EQ(form.CheckListBox1->count(), 2);
    EXPECT_TRUE(form.CheckListBox1->item(0)->text().startsWith(QStringLiteral("010001")));
    // The second line of the file comes first in the list, which shows the sorting, and its 0xF5
    // byte has been read as "ő".
    EXPECT_EQ(form.CheckListBox1->item(0)->text(), QStringLiteral("010001-010036 Fő utca 1."));

    form.Edit1->insert(QStringLiteral("010001"));
    form.Edit9->insert(QStringLiteral("020001"));
    setDates(form.Edit3, form.Edit4);
    form.RadioButton3->setChecked(true);
    form.Button4->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].templateName, QStringLiteral("FolyoszlaT.frf"));
    EXPECT_EQ(printed[0].variables.value(QStringLiteral("v_melyik")).toString(),
              QStringLiteral("(Túlfizetéses és hátralékos együtt) "));
    // The single run spans all three partners: charges 5000 + 1000 + 500 = 6500, payments 4000 +
    // 900 = 4900.
    EXPECT_EQ(printed[0].variables.value(QStringLiteral("v_F")).toDouble(), 6500);
    EXPECT_EQ(printed[0].variables.value(QStringLiteral("v_A")).toDouble(), 4900);
    EXPECT_TRUE(printed[0].text.contains(QStringLiteral("Tóth Cecília")));

    // Mind, then Egyiksem: nothing printed.
    form.Button3->click();
    form.Button5->click();
    form.Button7->click();
    EXPECT_EQ(printed.size(), 1);

    // Two checked lines: two previews in list order, each with its own range.
    form.Button3->click();
    form.Button7->click();
    ASSERT_EQ(printed.size(), 3);
    // The range comes from the checked line, not from the boxes: "010001-010036 Fő utca 1." gives
    // 010001 and 010036, although the boxes held 010001 and 020001.
    EXPECT_EQ(printed[1].variables.value(QStringLiteral("v_pkodtol")).toString(),
              QStringLiteral("010001"));
    EXPECT_EQ(printed[1].variables.value(QStringLiteral("v_pkodig")).toString(),
              QStringLiteral("010036"));
    EXPECT_EQ(printed[2].variables.value(QStringLiteral("v_pkodtol")).toString(),
              QStringLiteral("020001"));
    EXPECT_TRUE(printed[2].text.contains(QStringLiteral("Tóth Cecília")));
    EXPECT_FALSE(printed[2].text.contains(QStringLiteral("Kiss Anna")));
    // The group run writes each line's range into the boxes, so the last line's range is what
    // stays there.
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("020001"));
    EXPECT_EQ(form.Edit9->text(), QStringLiteral("020099"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(StatementDialogs, ArrearsWithoutTheStairwellFileShowsAnEmptyList) {
    // The file must go before the form is made: the constructor already loads the list, and the
    // form is never shown here.
    QFile::remove(work_.filePath(QStringLiteral("lepcsohazak.txt")));
    TForm24 form(nullptr, data(), messages);
    EXPECT_EQ(form.CheckListBox1->count(), 0);
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST_F(StatementDialogs, BlockFiguresAndGroupPrint) {
    TForm22 form(nullptr, data(), messages);
    form.show();
    // No "tombfoly.txt" in the working folder: said once, the default codes stand in.
    EXPECT_EQ(messages.texts, QStringList{statements::blockCodesMissingText()});
    // Cleared so that the check at the end of the test covers the runs alone.
    messages.texts.clear();
    EXPECT_EQ(form.Edit14->text(), QStringLiteral("a021"));
    EXPECT_EQ(form.Edit17->text(), QStringLiteral("a07111"));
    form.Edit1->insert(QStringLiteral("010001"));
    form.Edit2->insert(QStringLiteral("010002"));
    setDates(form.Edit3, form.Edit4);
    form.Button3->click();
    // a07211 sorts between a021 and f31, so the operating charges count as charged too.
    EXPECT_EQ(form.Edit5->text(), QStringLiteral("6000"));
    // Payments of 010001 only, as 010002 paid nothing: 4000 - 6000 = -2000. All of it is booked on
    // a021, so Edit7 takes the whole sum and Edit8 stays 0.
    EXPECT_EQ(form.Edit6->text(), QStringLiteral("4000"));
    EXPECT_EQ(form.Edit13->text(), QStringLiteral("-2000"));
    EXPECT_TRUE(red(form.Edit13));
    EXPECT_EQ(form.Edit7->text(), QStringLiteral("4000"));
    EXPECT_EQ(form.Edit8->text(), QStringLiteral("0"));
    // The pm2 values 60 + 40 = 100. The two sums below match 100 x 50 (pFeluj) x 12 = 60000 and
    // 100 x 100 (pUzem) x 12 = 120000 for the twelve months of the range.
    EXPECT_EQ(form.Edit9->text(), QStringLiteral("100"));
    EXPECT_EQ(form.Edit10->text(), QStringLiteral("60000"));
    EXPECT_EQ(form.Edit18->text(), QStringLiteral("120000"));

    form.Edit4->setText(QStringLiteral("2010.06.30"));
    for (QLineEdit* e : {form.Edit5, form.Edit6, form.Edit13, form.Edit7, form.Edit8, form.Edit9,
                         form.Edit10, form.Edit18})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();

    // A later run with a balance of 0 or more takes the normal colour.
    form.Edit4->setText(QStringLiteral("2010.12.31"));
    form.Edit1->setText(QStringLiteral("020001"));
    form.Edit2->setText(QStringLiteral("020001"));
    form.Button3->click();
    // 900 paid less 500 charged for 020001 alone.
    EXPECT_EQ(form.Edit13->text(), QStringLiteral("400"));
    EXPECT_FALSE(red(form.Edit13));

    // Group print with no line checked: nf emptied, an empty table.
    form.Button7->click();
    // Unlike the arrears group run, this one prints even with nothing checked, as a table without
    // rows.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].landscape);
    EXPECT_EQ(printed[0].templateName, QStringLiteral("CsopTomb.frf"));
    EXPECT_EQ(data().ZQ81.rowCount(), 0);

    form.Button4->click();
    form.Button7->click();
    ASSERT_EQ(printed.size(), 2);
    // One row for each checked line, in list order, in a single print; the arrears list makes a
    // print for each line instead.
    ASSERT_EQ(data().ZQ81.rowCount(), 2);
    EXPECT_EQ(data().ZQ81.textAt(0, QStringLiteral("nEredeti")), QStringLiteral("010001"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("020001"));
    // The boxes keep the last line's run: the range 020001-020099 holds one charge, 500.
    EXPECT_EQ(form.Edit5->text(), QStringLiteral("500"));
    EXPECT_TRUE(printed[1].text.contains(QStringLiteral("Tömb folyószámla")));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
}

}  // namespace
