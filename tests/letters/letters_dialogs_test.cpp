// The dunning letter and voting sheet dialogs offscreen: defaults, the check list filling the
// partner range, the print buttons' reports.
#include "letters/dunning_dialog.h"
#include "letters/voting_dialog.h"

#include "db/db_error.h"
#include "db/query.h"
#include "patterns/user_messages.h"
#include "print/letter_reports.h"
#include "report/report_call.h"
#include "statements/stairwell_ranges.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "values/formats.h"
#include "widgets/date_box.h"
#include "widgets/partner_range.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the tests keep of one previewed report. It is copied while the preview callback runs, so it
// can be examined after the print button has returned.
struct Printed {
    QString templateName;
    report::ReportVariables variables;
    QString text;                  // every placed text of every page
    QMap<QString, QRectF> placed;  // the first placement of each named text
};

// Runs the dialogs in a temporary working directory with their own stairwell list, settings and
// template. Reports do not open a preview: the callback set here appends each one to printed, and
// messages go to the recorder, so a test clicks buttons and then looks at these two.
class LetterDialogs : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Must be read before the directory is changed below, because TearDown returns to it.
        previous_ = QDir::currentPath();
        // The template is copied next to the other files because the current directory will no
        // longer be the one the tests were started from.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VZ_SOURCE_DIR "/site/felszolitas.frf"),
                                work_.filePath(QStringLiteral("felszolitas.frf"))));
        // The higher codes stand first, so a list sorted by code would be noticed. No partner has
        // the code 020099, which gives a range whose end is unknown. The byte F5 is the letter ő
        // in the one-byte Central European encoding of the file.
        writeFile(QStringLiteral("lepcsohazak.txt"),
                  "020001-020099 Kert utca 2.\r\n010001-010002 F\xf5 utca 1.\r\n");
        // The place that the dunning dialog offers as its default.
        writeFile(QStringLiteral("site.ini"), "[letters]\nplace=Eger\n");
        QDir::setCurrent(work_.path());
        // The callback holds a pointer to this fixture, so it must be removed before the fixture
        // is gone; TearDown does that.
        report::setPreviewOverride(
            [this](const report::PreparedReport& r, const report::ReportRequest& req) {
                Printed p{req.templateName, req.variables, {}, {}};
                for (const auto& page : r.pages)
                    for (const auto& item : page.items) {
                        // The line break after each item keeps neighbouring texts apart, and the
                        // order of the items lets a test compare positions within the text.
                        p.text += item.content + QLatin1Char('\n');
                        // An item may have no text object; then only its content is collected. A
                        // name that returns, for example on the next letter, keeps its first
                        // rectangle.
                        if (item.text && !p.placed.contains(item.text->name))
                            p.placed.insert(item.text->name, item.rect);
                    }
                printed.append(p);
            });
        // These figures decide who gets a letter. Partner 010001 is charged 5000 and has 3000
        // posted against it, 010002 is charged 1000 and has 1000 posted, and 020001 is charged
        // 2000 with nothing posted. The charge dates matter too: only that of 010001 falls before
        // March.
        load(
            QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítási "
                           "bank'), ('a07211', 'Üzemeltetési díj');\n"
                           "INSERT INTO partner (pKod, pTulajnev, pCim) VALUES ('010001', 'Kiss "
                           "Anna', 'Fő utca 1. 1/1'),"
                           " ('010002', 'Nagy Béla', 'Fő utca 1. 1/2'), ('020001', 'Tóth Cecília', "
                           "'Kert utca 2.');\n"
                           "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES "
                           "('E1', '2010.02.01', 'a07211', 5000, '010001'),"
                           " ('E2', '2010.03.01', 'a07211', 1000, '010002'), ('E3', '2010.03.01', "
                           "'a021', 2000, '020001');\n"
                           "INSERT INTO fej (fBszam, fKkelt) VALUES ('B17', '2010.02.10');\n"
                           "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('B17', "
                           "'a021', 3000, '010001'), ('B17', 'a021', 1000, '010002')"));
    }
    void TearDown() override {
        report::setPreviewOverride({});
        // The temporary directory is deleted together with the fixture, so the process must not
        // stay inside it.
        QDir::setCurrent(previous_);
    }
    // Writes the bytes unchanged, without line end or encoding conversion. An existing file is
    // replaced, which lets a test put its own stairwell list in place before it creates the
    // dialog.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(work_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A click on an item's text: the release over the list, without touching its box.
    static void releaseOver(QListWidget* list, int row) {
        const QRect r = list->visualItemRect(list->item(row));
        // Five pixels in from the right edge of the row, far from the box at its left end.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(r.right() - 5, r.center().y()));
    }
    // Joined into one line for the failure output, so an unexpected message can be read there.
    QString messageLog() const { return messages.texts.join(QLatin1Char('|')); }
    QTemporaryDir work_;
    QString previous_;
    RecordingMessages messages;
    QList<Printed> printed;
};

TEST_F(LetterDialogs, DunningDialogStartsWithTheDefaults) {
    TForm27 form(nullptr, data(), messages);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Felszólítás"));
    // The expected dates are derived from today, so the test holds in any year.
    const QString year = fmt::today().left(4);
    EXPECT_EQ(form.Edit3->text(), year + QStringLiteral(".01.01"));
    EXPECT_EQ(form.Edit4->text(), fmt::today()) << "nothing dated after the letter is due";
    EXPECT_EQ(form.Edit5->text(), fmt::today());
    EXPECT_TRUE(form.Edit6->text().isEmpty());
    EXPECT_EQ(form.Edit7->text(), QStringLiteral("Eger"));
    // The file's order, not sorted.
    ASSERT_EQ(form.CheckListBox1->count(), 2);
    EXPECT_EQ(form.CheckListBox1->item(0)->text(), QStringLiteral("020001-020099 Kert utca 2."));
    EXPECT_EQ(form.CheckListBox1->item(0)->checkState(), Qt::Unchecked);
    // The blank at the end belongs to the caption.
    EXPECT_EQ(form.Button4->text(), QStringLiteral("Mind "));
    EXPECT_EQ(form.Button7->toolTip(), QStringLiteral("Megjelölt tömb folyószámla nyomtatóra"));
    // Asks the form and not the application, so the check does not depend on the window being
    // active.
    EXPECT_EQ(form.focusWidget(), form.Edit1);
    EXPECT_TRUE(messages.texts.isEmpty()) << messageLog().toStdString();
}

TEST_F(LetterDialogs, MissingStairwellFileGivesAMessageAndAnEmptyList) {
    // Must happen before the dialogs are created, since the list is already expected to be filled
    // or empty right after construction.
    QFile::remove(work_.filePath(QStringLiteral("lepcsohazak.txt")));
    TForm27 letters(nullptr, data(), messages);
    EXPECT_EQ(letters.CheckListBox1->count(), 0);
    TForm26 voting(nullptr, data(), messages);
    EXPECT_EQ(voting.CheckListBox1->count(), 0);
    // Two equal texts, one from each dialog.
    EXPECT_EQ(messages.texts, QStringList(2, statements::stairwellFileMissingText()));
}

TEST_F(LetterDialogs, ReleasingTheMouseOverTheListFillsAndChecksTheRange) {
    TForm27 form(nullptr, data(), messages);
    form.show();
    form.activateWindow();
    form.PageControl1->setCurrentIndex(1);
    // Lets the pending show and layout events run, so that the row rectangles used for the click
    // are the final ones.
    QApplication::processEvents();
    // Kert utca: the from code is known, the to code 020099 is not.
    form.CheckListBox1->item(0)->setCheckState(Qt::Checked);
    releaseOver(form.CheckListBox1, 0);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("020001"));
    // The unknown code still goes into the box; the message tells about it but does not undo the
    // filling.
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("020099"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Tóth Cecília"));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs ilyen partnerkód!")});
    EXPECT_EQ(form.PageControl1->currentIndex(), 1) << "the list stays in front";
    // With both checked the last line wins.
    form.Edit2->setText(QStringLiteral("020001"));
    messages.texts.clear();
    form.PageControl1->setCurrentIndex(1);
    form.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    releaseOver(form.CheckListBox1, 1);
    // The range 010001 to 010002 is lower by code but stands further down in the list, and it is
    // the position that counts.
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("010001"));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("010002"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Kiss Anna"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Fő utca 1. 1/1"));
    EXPECT_EQ(form.Label5->text(), QStringLiteral("Nagy Béla"));
    EXPECT_EQ(form.Label9->text(), QStringLiteral("Fő utca 1. 1/2"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messageLog().toStdString();
}

TEST_F(LetterDialogs, StairwellsTickWhileAPartnerBoxIsEmptyOrWrong) {
    // Both ranges have known codes at each end here, so any message in this test comes from a code
    // the test typed.
    writeFile(QStringLiteral("lepcsohazak.txt"),
              "010001-010002 F\xf5 utca 1.\r\n020001-020001 Kert utca 2.\r\n");
    TForm26 form(nullptr, data(), messages);
    form.show();
    QApplication::setActiveWindow(&form);
    // The focus rules depend on real focus changes, and the application reports a focus widget
    // only while one of its windows is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.PageControl1->setCurrentIndex(1);
    form.Edit7->setFocus(Qt::TabFocusReason);

    // From the empty box into the list: a click and a tick fill the range, nothing is told.
    releaseOver(form.CheckListBox1, 0);
    EXPECT_EQ(QApplication::focusWidget(), form.CheckListBox1);
    // In this dialog the tick alone fills the range; no mouse release follows.
    form.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(form.Edit7->text(), QStringLiteral("020001"));
    EXPECT_EQ(form.Label22->text(), QStringLiteral("Tóth Cecília"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messageLog().toStdString();

    // A wrong code left for the list is not told either; its labels are emptied.
    form.Edit7->setFocus(Qt::MouseFocusReason);
    form.Edit7->setText(QStringLiteral("999999"));
    form.CheckListBox1->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(form.Label22->text().isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty()) << messageLog().toStdString();

    // Leaving it for the other box of the range tells it and sends the focus back, once, also
    // when the other box is wrong as well. (Leaving the list filled the range from it again.)
    form.Edit7->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(form.Edit7->text(), QStringLiteral("020001"));
    form.Edit7->setText(QStringLiteral("999999"));
    form.Edit8->setText(QStringLiteral("888888"));
    // Tab leaves one wrong box for another wrong box. Sending the focus back makes the second box
    // lose it as well, and that must not lead to a second message.
    QTest::keyClick(form.Edit7, Qt::Key_Tab);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs ilyen partnerkód!")});
    EXPECT_EQ(QApplication::focusWidget(), form.Edit7);
    messages.texts.clear();
    form.Edit7->clear();  // an empty box is left untold
    form.Edit8->setFocus(Qt::MouseFocusReason);
    form.Edit7->setText(QStringLiteral("999999"));
    // The same in the other direction: the focus is in the second box, which still holds 888888,
    // and Shift+Tab goes back towards the first one.
    QTest::keyClick(form.Edit8, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs ilyen partnerkód!")});
    EXPECT_EQ(QApplication::focusWidget(), form.Edit8);

    // The run checks both boxes and brings their page forward.
    messages.texts.clear();
    // Now only the second box is wrong, so the run has to stop there and not at the first.
    form.Edit7->setText(QStringLiteral("010001"));
    // The other page is put in front, otherwise the change to the page of the boxes could not be
    // seen.
    form.PageControl1->setCurrentIndex(0);
    form.Button3->click();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs ilyen partnerkód!")});
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit8);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(LetterDialogs, DunningBoxesAreCheckedOnlyWhereTheyMatter) {
    TForm27 form(nullptr, data(), messages);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Enter from the empty partner boxes goes on over the picker buttons, untold.
    EXPECT_EQ(form.Button2->focusPolicy(), Qt::NoFocus);
    form.Edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit2);
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit3);
    EXPECT_TRUE(messages.texts.isEmpty()) << messageLog().toStdString();

    // A wrong code left for the file number (which does not depend on it) or for the other
    // page: untold, its labels emptied.
    form.Edit1->setText(QStringLiteral("1234"));
    // A text is planted in the label, because a label that was empty all along would prove
    // nothing.
    form.Label1->setText(QStringLiteral("régi"));
    form.Edit1->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(form.Edit6, Qt::LeftButton);
    EXPECT_TRUE(form.Label1->text().isEmpty());
    form.Edit1->setFocus(Qt::MouseFocusReason);
    QTabBar* tabs = form.PageControl1->tabBar();
    // Clicks the tab itself as a user would, so the page change comes together with the focus
    // leaving the box.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    EXPECT_TRUE(messages.texts.isEmpty()) << messageLog().toStdString();

    // With nothing ticked the run uses the typed range: checked, its page brought forward.
    form.Button7->click();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs ilyen partnerkód!")});
    // The second page was in front, so the run itself must have switched back to show the box with
    // the wrong code.
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit1);
    EXPECT_TRUE(printed.isEmpty());

    // A picker left with Escape changes nothing; "Kiválaszt" takes the partner.
    form.Edit1->setText(QStringLiteral("010001"));
    // An incomplete code that must survive the cancelled picker unchanged.
    form.Edit2->setText(QStringLiteral("0100"));
    // One handler for each picker that opens, in order: the first leaves with Escape, the second
    // chooses a partner.
    ScriptedDialogs script({[&](QDialog& d) {
                                QTest::keyClick(&d, Qt::Key_Escape);
                                return d.result();
                            },
                            [&](QDialog& d) {
                                // The picker takes the partner on which ZQ30 stands, so the query
                                // is moved there before the button is clicked.
                                data().ZQ30.locate(QStringLiteral("pKod"),
                                                   QStringLiteral("010002"));
                                QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
                                return d.result();
                            }});
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("0100"));
    EXPECT_TRUE(form.Label5->text().isEmpty());
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("010002"));
    EXPECT_EQ(form.Label5->text(), QStringLiteral("Nagy Béla"));
    // Both clicks must have opened a picker; otherwise the unchanged box after the first one would
    // mean nothing.
    EXPECT_EQ(script.ran(), 2u);
}

TEST_F(LetterDialogs, PrintRunsTheLettersOfTheCheckedStairwells) {
    TForm27 form(nullptr, data(), messages);
    form.show();
    // Fixed dates replace the defaults, which depend on today. The letter is dated after the end
    // of the range, so the end stays as typed.
    form.Edit3->setText(QStringLiteral("2010.01.01"));
    form.Edit4->setText(QStringLiteral("2010.12.31"));
    form.Edit5->setText(QStringLiteral("2011.01.15"));
    form.Edit6->setText(QStringLiteral("7/2011"));
    form.Edit7->setText(QStringLiteral("Eger"));
    // Ticks both stairwells; Button5 further down clears the ticks again.
    form.Button4->click();
    form.Button7->click();
    // Two ticked stairwells still give a single report.
    ASSERT_EQ(printed.size(), 1);
    const Printed& p = printed[0];
    EXPECT_EQ(p.templateName, QStringLiteral("felszolitas.frf"));
    EXPECT_EQ(p.variables.value(QStringLiteral("v_hely"))->toString(), QStringLiteral("Eger"));
    EXPECT_EQ(p.variables.value(QStringLiteral("v_kelt"))->toString(),
              QStringLiteral("2011.01.15"));
    EXPECT_EQ(p.variables.value(QStringLiteral("v_keltig"))->toString(),
              QStringLiteral("2010.12.31"));
    EXPECT_EQ(p.variables.value(QStringLiteral("v_iszam"))->toString(), QStringLiteral("7/2011"));
    EXPECT_TRUE(p.text.contains(QStringLiteral("Tisztelt Kiss Anna!")));
    EXPECT_TRUE(p.text.contains(QStringLiteral("Tisztelt Tóth Cecília!")));
    // Partner 010002 lies within a ticked range, but the 1000 charged and the 1000 posted cancel
    // out, so there is no letter.
    EXPECT_FALSE(p.text.contains(QStringLiteral("Nagy Béla")));
    // Kert utca stands first in the check list, yet its letter comes last: the letters do not
    // follow the order of the list.
    EXPECT_LT(p.text.indexOf(QStringLiteral("Kiss Anna")),
              p.text.indexOf(QStringLiteral("Tóth Cecília")));
    // The boxes show the last checked line.
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("010001"));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("010002"));

    // Nothing checked: the range typed on the first page.
    form.Button5->click();
    // The same code at both ends makes a range of one partner.
    form.Edit1->setText(QStringLiteral("020001"));
    form.Edit2->setText(QStringLiteral("020001"));
    form.Button7->click();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed[1].text.contains(QStringLiteral("Tóth Cecília")));
    EXPECT_FALSE(printed[1].text.contains(QStringLiteral("Kiss Anna")));
    EXPECT_TRUE(messages.texts.isEmpty()) << messageLog().toStdString();
}

// A letter dated before the range's end claims nothing dated after the letter: the charges of
// 2010.03.01 are not yet due on 2010.02.15, and the letter says up to which day it counts.
TEST_F(LetterDialogs, ALetterCountsNothingDatedAfterIt) {
    TForm27 form(nullptr, data(), messages);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Edit3->setText(QStringLiteral("2010.01.01"));
    form.Edit5->setFocus(Qt::TabFocusReason);
    form.Edit5->clear();
    QTest::keyClicks(form.Edit5, QStringLiteral("2010.02.15"));
    // Moving on from the letter date is what carries it over to the end of the range, so the date
    // is typed by keys and then left.
    form.Edit6->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form.Edit4->text(), QStringLiteral("2010.02.15")) << "the end follows the letter";

    form.Edit4->setText(QStringLiteral("2010.12.31"));  // a later end typed over it
    form.Button4->click();
    form.Button7->click();
    ASSERT_EQ(printed.size(), 1);
    const Printed& p = printed[0];
    EXPECT_EQ(p.variables.value(QStringLiteral("v_keltig"))->toString(),
              QStringLiteral("2010.02.15"));
    EXPECT_EQ(form.Edit4->text(), QStringLiteral("2010.02.15")) << "the end the letters used";
    // Her charge of 2010.02.01 is before the letter date, and so is the 3000 posted on 2010.02.10,
    // which leaves 2000 open.
    EXPECT_TRUE(p.text.contains(QStringLiteral("Tisztelt Kiss Anna!")));
    EXPECT_FALSE(p.text.contains(QStringLiteral("Tóth Cecília"))) << "her charge is not yet due";
    EXPECT_TRUE(messages.texts.isEmpty()) << messageLog().toStdString();

    // A letter date that names no day cannot say what is due.
    form.Edit5->setText(QStringLiteral("2010.02.30"));
    form.Button7->click();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hibás dátum!")});
    EXPECT_EQ(form.focusWidget(), form.Edit5);
    // Still only the report from before: the wrong date stopped the second run.
    EXPECT_EQ(printed.size(), 1);
}

TEST_F(LetterDialogs, VotingDialogDefaultsAndBars) {
    TForm26 form(nullptr, data(), messages);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Lista készítés"));
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("Cim sor helye"));
    EXPECT_EQ(form.Memo2->toPlainText(), QStringLiteral("Szövegrész helye"));
    EXPECT_EQ(form.Memo3->toPlainText(), letters::defaultAnswerLine());
    QStringList sizes;
    // The boxes are read in the order of their numbers, so each default can be matched to its
    // place in the expected list.
    for (QLineEdit* e : {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5, form.Edit6})
        sizes << e->text();
    EXPECT_EQ(sizes, QStringList({"12", "50", "10", "80", "12", "25"}));
    EXPECT_EQ(form.TrackBar3->minimum(), 8);
    EXPECT_EQ(form.TrackBar4->maximum(), 200);
    EXPECT_EQ(form.TrackBar1->singleStep(), 12);
    // Moving a bar writes the box; typing into the box leaves the bar.
    form.TrackBar2->setValue(120);
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("120"));
    // The bar ends at 200 and could not show 300. It keeps its 80 while the box keeps the larger
    // number, which the print then uses.
    form.Edit4->setText(QStringLiteral("300"));
    EXPECT_EQ(form.TrackBar4->value(), 80);
    EXPECT_EQ(form.Button3->toolTip(), QStringLiteral("OTP -s fálj beolvasása"));
}

TEST_F(LetterDialogs, VotingPrintPlacesTheBlocksFromTheBoxes) {
    TForm26 form(nullptr, data(), messages);
    form.show();
    form.Edit7->setText(QStringLiteral("010001"));
    form.Edit8->setText(QStringLiteral("010002"));
    form.Memo1->setPlainText(QStringLiteral("Közgyűlés"));
    form.Edit2->setText(QStringLiteral("100"));
    form.Edit4->setText(QStringLiteral("300"));  // beyond the bar's range
    form.Button3->click();
    ASSERT_EQ(printed.size(), 1);
    const Printed& p = printed[0];
    EXPECT_EQ(p.templateName, QStringLiteral("lista.frf"));
    EXPECT_EQ(p.placed.value(QStringLiteral("Memo1")), QRectF(48, 48, 700, 100));
    // The second block starts at 173, which is the top 48 plus the height 100 from Edit2 plus a
    // gap of 25. Its height is the 300 from Edit4, not a value cut to the range of the bar.
    EXPECT_EQ(p.placed.value(QStringLiteral("Memo2")), QRectF(48, 173, 700, 300));
    // That is 498, or 25 below the end of the second block at 173 plus 300.
    EXPECT_EQ(p.placed.value(QStringLiteral("Memo3")).top(), 100 + 300 + 98);
    // That is 573; the 25 in the sum equals the default text of Edit6, which this test leaves
    // alone.
    EXPECT_EQ(p.placed.value(QStringLiteral("Memo4")).top(), 100 + 300 + 25 + 148);
    EXPECT_TRUE(p.text.contains(QStringLiteral("Közgyűlés")));
    // This partner got no dunning letter in the other test, but here the range of codes alone
    // decides who is printed.
    EXPECT_TRUE(p.text.contains(QStringLiteral("Nagy Béla")));
    EXPECT_FALSE(p.text.contains(QStringLiteral("Tóth Cecília")));

    // A size that is not a whole number stops the print with an error.
    form.Edit5->setText(QStringLiteral("12,5"));
    // The handler is called directly, because Qt does not support exceptions that pass through its
    // event and signal handling, and the test needs the exception to arrive here.
    EXPECT_THROW(form.Button3Click(), AppError);
    EXPECT_EQ(printed.size(), 1);
}

TEST_F(LetterDialogs, VotingCheckListTickFillsTheRangeLowerLineWins) {
    // The opposite order of the fixture's file, so that the lower line now has the higher codes.
    // It is written before the dialog is created.
    writeFile(QStringLiteral("lepcsohazak.txt"),
              "010001-010002 F\xf5 utca 1.\r\n020001-020001 Kert utca 2.\r\n");
    TForm26 form(nullptr, data(), messages);
    form.show();
    form.activateWindow();
    form.PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    // No mouse is involved up to the last step, so the filling seen here comes from the change of
    // the tick alone.
    form.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(form.Edit7->text(), QStringLiteral("020001"));
    EXPECT_EQ(form.Label22->text(), QStringLiteral("Tóth Cecília"));
    form.CheckListBox1->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(form.Edit7->text(), QStringLiteral("020001"));  // the lower line still wins
    EXPECT_EQ(form.Edit8->text(), QStringLiteral("020001"));
    // Taking a tick away works the range out again, and the remaining ticked line supplies it.
    form.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(form.Edit7->text(), QStringLiteral("010001"));
    EXPECT_EQ(form.Edit8->text(), QStringLiteral("010002"));
    EXPECT_EQ(form.Label24->text(), QStringLiteral("Nagy Béla"));
    // A release over the list without a toggle fills it as well.
    form.Edit7->setText(QStringLiteral("999999"));
    // The first line is still ticked, so the release restores its range over the wrong code typed
    // above.
    releaseOver(form.CheckListBox1, 0);
    EXPECT_EQ(form.Edit7->text(), QStringLiteral("010001"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messageLog().toStdString();
}

}  // namespace
