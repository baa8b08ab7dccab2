// The voucher editor and line editor offscreen against the database: numbering and the clean-up
// after "Mégsem", the editor's checks and focus, the line editor's checks, pickers and amount
// split, and change mode.
#include "tests/vouchers/voucher_dialogs_fixture.h"

namespace {

// Two visits share one browser. The first cancels through Button3, the second saves through
// Button2, and both must be offered 42. That holds only if opening and cancelling leave the
// counter at 41.
TEST_F(VoucherDialogs, NewVoucherLeftWithMegsemStoresNothingAndItsNumberComesBack) {
    load(QStringLiteral("UPDATE sorszam SET sJel = '41'"));
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    {
        // The steps stand in the order in which the windows open. The line editor's step runs
        // nested inside the first one, during its click on Button4, so both have run when the
        // browser's click returns.
        ScriptedDialogs script({[&](QDialog& d) {
                                    auto& editor = static_cast<TForm9&>(d);
                                    activate(editor);
                                    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Új bizonylat"));
                                    // The counter stands at 41, so the number offered is 41 + 1 =
                                    // 42.
                                    EXPECT_EQ(editor.Edit4->text(), QStringLiteral("42"));
                                    EXPECT_EQ(editor.Edit8->text(), QString());
                                    EXPECT_EQ(editor.Edit3->text(), fmt::today());
                                    EXPECT_EQ(editor.Edit7->text(), fmt::today());
                                    EXPECT_EQ(editor.Edit5->text(), QStringLiteral("0,00"));
                                    EXPECT_EQ(editor.focusWidget(), editor.Edit1);
                                    // This click returns after the line editor has closed, so the
                                    // totals can be read at once. The line is 1000 on f011, and
                                    // the letter f books it on the upper side: Edit5 shows 1
                                    // 000,00 and Edit9 stays at 0,00.
                                    QTest::mouseClick(editor.Button4, Qt::LeftButton);
                                    EXPECT_EQ(editor.Edit5->text(), QStringLiteral("1 000,00"));
                                    EXPECT_EQ(editor.Edit9->text(), QStringLiteral("0,00"));
                                    QTest::mouseClick(editor.Button3, Qt::LeftButton);
                                    return d.result();
                                },
                                typeLine("f011", "100", "1000")});
        QTest::mouseClick(browser.Button2, Qt::LeftButton);
        EXPECT_EQ(script.ran(), 2u);
    }
    // The number was shown but not used up. The counter moves with a saved voucher, so the next
    // visit can offer 42 again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sJel FROM sorszam")), QStringLiteral("41"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")), QStringLiteral("0"))
        << "a cancelled voucher's lines never reach the books";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM fej")), QStringLiteral("0"));

    {
        // Three windows open this time: the editor, then one line editor for each click on
        // Button4. The second line must balance the first, or the save below would be refused and
        // the editor would stay open.
        ScriptedDialogs script(
            {[&](QDialog& d) {
                 auto& editor = static_cast<TForm9&>(d);
                 activate(editor);
                 EXPECT_EQ(editor.Edit4->text(), QStringLiteral("42"));
                 EXPECT_EQ(editor.DBGrid1->model()->rowCount(), 0) << "the cancelled line is gone";
                 EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")),
                           QStringLiteral("0"));
                 editor.Edit1->insert(QStringLiteral("OTP kivonat 5."));
                 editor.Edit2->insert(QStringLiteral("Közös költség"));
                 QTest::mouseClick(editor.Button4, Qt::LeftButton);
                 QTest::mouseClick(editor.Button4, Qt::LeftButton);
                 EXPECT_EQ(data().ZQ20.row(), 0) << "after a new line the first line is current";
                 // Row 1 is the a021 line, whose partner 101 belongs to Kovács Anna. It is listed
                 // after the f011 line although the list itself was put back on row 0.
                 EXPECT_EQ(editor.DBGrid1->cellText(1, 7), QStringLiteral("Kovács Anna"));
                 EXPECT_EQ(editor.Edit5->text(), QStringLiteral("1 000,00"));
                 EXPECT_EQ(editor.Edit9->text(), QStringLiteral("1 000,00"));
                 // The save passes every check: the text is filled in, both dates are still
                 // today's, and 1 000,00 stands against 1 000,00.
                 QTest::mouseClick(editor.Button2, Qt::LeftButton);
                 return d.result();
             },
             typeLine("f011", "100", "1000"), typeLine("a021", "101", "1000")});
        QTest::mouseClick(browser.Button2, Qt::LeftButton);
        EXPECT_EQ(script.ran(), 3u);
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT sJel FROM sorszam")), QStringLiteral("42"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(fBszam, '/', fEredeti, '/', fSzoveg) FROM fej")),
              QStringLiteral("42/OTP kivonat 5./Közös költség"));
    // Saving also reloads the browser's header list and places it on the new voucher, so the user
    // comes back to what was just entered.
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("42"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 2)
        << "the browser shows the saved voucher's lines";
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Bizonylat\" szerint"));
}

// A refused save leaves the editor open, so one step can walk through the refusals one after
// another, mending one fault each time until the save goes through.
TEST_F(VoucherDialogs, EditorChecksTellAndPutTheFocus) {
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    ScriptedDialogs script({[&](QDialog& d) {
        auto& editor = static_cast<TForm9&>(d);
        activate(editor);
        const QString number = editor.Edit4->text();
        // Presses OK and expects a refusal. The old texts are cleared first, so comparing the
        // whole list also shows that a single message was given and that no later check spoke as
        // well.
        auto ok = [&](const char* expected, QWidget* focus) {
            messages.texts.clear();
            QTest::mouseClick(editor.Button2, Qt::LeftButton);
            EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(expected)});
            EXPECT_EQ(editor.focusWidget(), focus) << expected;
            EXPECT_TRUE(editor.isVisible());
        };
        // The voucher has no lines yet either, but the missing text is told first: the header
        // checks run before the balance check.
        ok("Nincs megadva szöveg!", editor.Edit2);

        editor.Edit2->insert(QStringLiteral("Teszt"));
        editor.Edit3->setFocus();
        editor.Edit3->clear();
        // The date box drops the letter a while typing, so "2010a.05.31" arrives as "2010.05.31".
        QTest::keyClicks(editor.Edit3, QStringLiteral("2010a.05.31"));
        EXPECT_EQ(editor.Edit3->text(), QStringLiteral("2010.05.31"));
        leaveTo(editor.Edit6);
        EXPECT_EQ(editor.Edit6->text(), QStringLiteral("2010.05.31"))
            << "leaving Telj.kelt proposes it";
        leaveTo(editor.Edit7);
        EXPECT_EQ(editor.focusWidget(), editor.Button4)
            << "leaving Kiegy.kelt goes on to the lines";
        // The text is set from code, so no leave check runs on Edit6 and the save has to find the
        // fault. The performance date 2010.05.31 is one day after 2010.05.30.
        editor.Edit6->setText(QStringLiteral("2010.05.30"));
        ok("Teljesítés későbbi mint a kiegyenlítés!", editor.Edit3);

        // Dates never left (as loaded) are checked by the save itself.
        leaveTo(editor.Edit2);
        editor.Edit3->setText(QStringLiteral("2010.02.30"));
        // Both boxes get the same impossible day, so neither is later than the other, and the
        // performance date is the first to be reported.
        editor.Edit6->setText(QStringLiteral("2010.02.30"));
        ok("Hibás a teljesítés dátuma!", editor.Edit3);
        // The refusal left the focus in this box. It gets a real date before the focus moves on,
        // since its leave check would otherwise report the wrong one. Whatever that check copies
        // into Edit6 is overwritten on the line after.
        editor.Edit3->setText(QStringLiteral("2010.05.10"));
        leaveTo(editor.Edit2);
        editor.Edit6->setText(QStringLiteral("2010.5.32"));
        ok("Hibás a kiegyenlités dátuma!", editor.Edit6);
        editor.Edit6->setText(QStringLiteral("2010.05.12"));
        ok("Nincs a bizonylatnak tételsora!", editor.Button4);

        // Lines put straight into the voucher's draft, as the line editor leaves them there.
        load(QStringLiteral(
                 "INSERT INTO voucher_draft (tBszam, toKod, tFosszeg, tAosszeg, tPkod) "
                 "VALUES ('%1', 'f011', 1000, 0, '100'), ('%1', 'a021', 0, 999.99, '100')")
                 .arg(number));
        // 1000 stands against 999.99: a difference of one hundredth is enough to refuse the
        // voucher.
        ok("Alsó-felső összeg nem egyenlő!", editor.Button5);
        // With every amount at zero the two sides are equal, so the equality check alone would let
        // the voucher through. A separate check refuses it.
        load(QStringLiteral("UPDATE voucher_draft SET tFosszeg = 0, tAosszeg = 0"));
        ok("Alsó, felső összeg nulla!", editor.Button5);

        // Exact sums: 0,10 + 0,20 balances 0,30.
        load(QStringLiteral(
                 "DELETE FROM voucher_draft;"
                 "INSERT INTO voucher_draft (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                 "('%1', 'f011', 0.10, 0, '100'), ('%1', 'f012', 0.20, 0, '100'), "
                 "('%1', 'a021', 0, 0.30, '101')")
                 .arg(number));
        // The refusal about zero amounts is still in the list and would spoil the check for
        // silence below.
        messages.texts.clear();
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
        return d.result();
    }});
    QTest::mouseClick(browser.Button2, Qt::LeftButton);
    // One step is enough here because the lines came in by SQL and no line editor was opened.
    EXPECT_EQ(script.ran(), 1u);
    // The header holds the last values put into the boxes, 2010.05.10 and 2010.05.12, which the
    // server gives back in its own date form with hyphens.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(fTkelt, ' ', fKkelt) FROM fej")),
              QStringLiteral("2010-05-10 2010-05-12"));
}

// The settlement date decides the voucher's year: the performance date is copied into it only
// while it is empty or still holds the copy, never over a date typed there. A date that names no
// day is told on leaving either box.
TEST_F(VoucherDialogs, TheSettlementDateFollowsThePerformanceDateUntilTyped) {
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    ScriptedDialogs script({[&](QDialog& d) {
        auto& editor = static_cast<TForm9&>(d);
        activate(editor);
        // Types into a box as a user would. Taking the focus also leaves the box that had it, so
        // that box's leave check runs before the first key. The old text is cleared because typed
        // keys are added to it.
        auto type = [](QLineEdit* box, const char* text) {
            box->setFocus(Qt::TabFocusReason);
            box->clear();
            QTest::keyClicks(box, QString::fromLatin1(text));
        };
        // Both boxes open with today's date, so Edit6 still counts as a copy and takes 2026.12.31
        // when Edit3 is left.
        type(editor.Edit3, "2026.12.31");
        leaveTo(editor.Edit6);
        EXPECT_EQ(editor.Edit6->text(), QStringLiteral("2026.12.31")) << "today's copy follows";
        type(editor.Edit6, "2027.01.05");
        leaveTo(editor.Edit7);
        // Edit6 now holds 2027.01.05, which differs from the earlier performance date 2026.12.31.
        // It is therefore no copy, and the change to 2026.12.30 passes it by.
        type(editor.Edit3, "2026.12.30");
        leaveTo(editor.Edit6);
        EXPECT_EQ(editor.Edit6->text(), QStringLiteral("2027.01.05")) << "a typed date stays";
        // The focus goes out of Edit6 before the box is emptied from code, so its leave check does
        // not meet the empty text.
        leaveTo(editor.Edit1);
        editor.Edit6->clear();
        type(editor.Edit3, "2026.12.29");
        leaveTo(editor.Edit1);
        EXPECT_EQ(editor.Edit6->text(), QStringLiteral("2026.12.29")) << "an empty box takes it";
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();

        // February 2027 has 28 days. The leave check tells this once, brings the focus back to
        // Edit3 and copies nothing to Edit6.
        type(editor.Edit3, "2027.02.30");
        leaveTo(editor.Edit6);
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hibás dátum!")});
        EXPECT_EQ(editor.focusWidget(), editor.Edit3);
        EXPECT_EQ(editor.Edit6->text(), QStringLiteral("2026.12.29")) << "no copy of a wrong date";
        type(editor.Edit3, "2026.12.29");
        type(editor.Edit6, "2027.02.30");
        // Edit3's message is still recorded. Without clearing it the next comparison would find
        // two texts instead of the one from Edit6.
        messages.texts.clear();
        leaveTo(editor.Edit7);
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hibás dátum!")});
        EXPECT_EQ(editor.focusWidget(), editor.Edit6);
        // A real date has to be in the box before the focus leaves, or the leave check would pull
        // the focus back and add a message on the way to Button3.
        editor.Edit6->setText(QStringLiteral("2027.01.05"));
        editor.Edit1->setFocus();
        QTest::mouseClick(editor.Button3, Qt::LeftButton);
        return d.result();
    }});
    QTest::mouseClick(browser.Button2, Qt::LeftButton);
    EXPECT_EQ(script.ran(), 1u);
}

TEST_F(VoucherDialogs, LineEditorChecksPickersAndTheAmountSide) {
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    // Five windows in opening order: the editor, the line editor, the column code picker, and the
    // partner picker twice. The pickers run inside the line editor's step, which itself runs
    // inside the editor's click on Button4.
    ScriptedDialogs script(
        {[&](QDialog& d) {
             auto& editor = static_cast<TForm9&>(d);
             activate(editor);
             QTest::mouseClick(editor.Button4, Qt::LeftButton);
             EXPECT_EQ(editor.DBGrid1->model()->rowCount(), 1);
             // The code finally chosen was a021, so the 1500 is in the lower column (4) and the
             // upper column (3) shows 0,00.
             EXPECT_EQ(editor.DBGrid1->cellText(0, 1), QStringLiteral("a021"));
             EXPECT_EQ(editor.DBGrid1->cellText(0, 3), QStringLiteral("0,00"));
             EXPECT_EQ(editor.DBGrid1->cellText(0, 4), QStringLiteral("1 500,00"));
             EXPECT_EQ(editor.Edit9->text(), QStringLiteral("1 500,00"));
             QTest::mouseClick(editor.Button3, Qt::LeftButton);
             return d.result();
         },
         [&](QDialog& d) {
             auto& line = static_cast<TForm10&>(d);
             activate(line);
             // The counter is set to 0 further down, before the browser's click opens anything, so
             // the voucher number shown here is 0 + 1.
             EXPECT_EQ(line.Edit4->text(), QStringLiteral("1"));
             // A new line opens with the amount "0". Left as it is, it gives the message about a
             // zero amount; the box must be cleared to reach the one about a missing amount.
             EXPECT_EQ(line.Edit2->text(), QStringLiteral("0"));
             auto ok = [&](const char* expected, QWidget* focus) {
                 messages.texts.clear();
                 line.Button2Click();  // as Enter on the button: the focus does not pass through a
                                       // box
                 EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(expected)});
                 EXPECT_EQ(line.focusWidget(), focus) << expected;
             };
             ok("Nincs megadva az oszlopkód!", line.Edit1);
             // The code box drops the x and the A as they are typed: "f1x1A0" becomes "f110".
             QTest::keyClicks(line.Edit1, QStringLiteral("f1x1A0"));
             EXPECT_EQ(line.Edit1->text(), QStringLiteral("f110"));
             // f011 is a registered code, but it was set without leaving the box, so nothing has
             // confirmed it and OK still refuses it.
             line.Edit1->setText(QStringLiteral("f011"));
             ok("Nincs kiválasztva az oszlopkód!", line.Edit1);
             // Leaving the box looks the code up, shows its name and confirms it. The next refusal
             // therefore moves on from the code to the amount.
             leaveTo(line.Edit7);
             EXPECT_EQ(line.Label5->text(), QStringLiteral("Felújítási bank"));
             ok("Az összeg nulla!", line.Edit2);
             line.Edit2->clear();
             ok("Nincs összeg megadva!", line.Edit2);
             QTest::keyClicks(line.Edit2, QStringLiteral("15x00"));
             EXPECT_EQ(line.Edit2->text(), QStringLiteral("1500"));
             // Code and amount are now good, so the empty partner box is what remains to be
             // refused.
             ok("Nincs ilyen partnerkód!", line.Edit7);

             // An unknown code empties the name at once; "OK" refuses it.
             line.Edit1->setFocus();
             line.Edit1->setText(QStringLiteral("f999"));
             leaveTo(line.Edit7);
             EXPECT_EQ(line.Label5->text(), QString());
             ok("Nincs ilyen oszlopkód!", line.Edit1);

             // The pickers: a button for the column code, a double click for the partner.
             QTest::mouseClick(line.Button1, Qt::LeftButton);
             activate(line);  // back from the picker's window
             EXPECT_EQ(line.Edit1->text(), QStringLiteral("a021"));
             // The name is filled in as soon as the picker returns, while the focus is still in
             // the code box and no leave check has run.
             EXPECT_EQ(line.Label5->text(), QStringLiteral("Felújítási bank"));
             EXPECT_EQ(line.focusWidget(), line.Edit1);
             // A picker left with Escape changes nothing; "Kiválaszt" takes the partner.
             line.Edit7->setText(QStringLiteral("10"));
             // The fourth step moves the picker to partner 102 and presses Escape. The incomplete
             // "10" must still be in the box afterwards.
             QTest::mouseDClick(line.Edit7, Qt::LeftButton);
             activate(line);
             EXPECT_EQ(line.Edit7->text(), QStringLiteral("10"));
             EXPECT_EQ(line.focusWidget(), line.Edit7);
             QTest::mouseDClick(line.Edit7, Qt::LeftButton);
             activate(line);
             EXPECT_EQ(line.Edit7->text(), QStringLiteral("101"));
             EXPECT_EQ(line.Label6->text(), QStringLiteral("Béke tér 2."));
             EXPECT_EQ(line.Label7->text(), QStringLiteral("Kovács Anna"));
             EXPECT_EQ(line.focusWidget(), line.Edit7);
             line.Edit7->setText(QStringLiteral("999"));
             leaveTo(line.Edit1);
             EXPECT_EQ(line.Label7->text(), QString()) << "the silent check empties the names";
             // The unknown 999 has to be replaced, since OK refuses it. Leaving the box with 101
             // fills the names in again.
             line.Edit7->setFocus();
             line.Edit7->setText(QStringLiteral("101"));
             leaveTo(line.Edit2);
             EXPECT_EQ(line.Label7->text(), QStringLiteral("Kovács Anna"));
             leaveTo(line.Button3);
             EXPECT_EQ(line.focusWidget(), line.Button2) << "leaving the amount goes on to OK";
             messages.texts.clear();
             QTest::mouseClick(line.Button2, Qt::LeftButton);
             EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
             return d.result();
         },
         [&](QDialog& d) {
             EXPECT_EQ(data().ZQ110.text(QStringLiteral("oKod")), QStringLiteral("a021"))
                 << "no code begins with f999: the first row";
             data().ZQ110.locate(QStringLiteral("oKod"), QStringLiteral("a021"));
             QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
             return d.result();
         },
         [&](QDialog& d) {
             // The current row is moved on purpose before Escape: standing on a row must not be
             // enough to take it.
             data().ZQ30.locate(QStringLiteral("pKod"), QStringLiteral("102"));
             QTest::keyClick(&d, Qt::Key_Escape);
             return d.result();
         },
         [&](QDialog& d) {
             data().ZQ30.locate(QStringLiteral("pKod"), QStringLiteral("101"));
             QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
             return d.result();
         }});
    // Set after the script is built but before the click, which is soon enough because the steps
    // run only when the windows open.
    load(QStringLiteral("UPDATE sorszam SET sJel = '0'"));
    QTest::mouseClick(browser.Button2, Qt::LeftButton);
    EXPECT_EQ(script.ran(), 5u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")), QStringLiteral("0"))
        << "the line was in the voucher shown, and went with it at Mégsem";
}

TEST_F(VoucherDialogs, ChangeModeStoresLineEditsOnlyWithTheBalancedVoucher) {
    // Voucher 5 starts balanced, 1000 against 250 + 750. The dates are given with dots, as the
    // program writes them.
    load(
        QStringLiteral("INSERT INTO fej (fBszam, fEredeti, fSzoveg, fTkelt, fKkelt, fRkelt) VALUES "
                       "('5', 'Eredeti', 'Szöveg', '2010.01.05', '2010.01.06', '2010.01.07');"
                       "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                       "('5', 'f011', 1000, 0, '100'),"
                       " ('5', 'a021', 0, 250, '101'), ('5', 'a021', 0, 750, '100');"));
    // The server hands out tID, so the key is read back by the line's amount instead of being
    // assumed. It later shows that the changed line kept its row.
    const QString secondId = scalar(QStringLiteral("SELECT tID FROM tetelek WHERE tAosszeg = 250"));
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    ScriptedDialogs script(
        {[&](QDialog& d) {
             auto& editor = static_cast<TForm9&>(d);
             activate(editor);
             EXPECT_EQ(editor.windowTitle(), QStringLiteral("Bizonylat módositás"));
             EXPECT_EQ(editor.Edit4->text(), QStringLiteral("5"));
             EXPECT_FALSE(editor.Edit8->text().isEmpty());
             EXPECT_EQ(editor.Edit3->text(), QStringLiteral("2010.01.05"));
             EXPECT_EQ(editor.Edit6->text(), QStringLiteral("2010.01.06"));
             EXPECT_EQ(editor.Edit7->text(), QStringLiteral("2010.01.07"));
             EXPECT_EQ(data().ZQ20.row(), 2) << "the list stands on its last line";
             // Row 1 is the line of 250. Button5 opens the line editor on the current row, where
             // the second step raises it to 300, giving 300 + 750 = 1 050,00 on the lower side.
             data().ZQ20.setRow(1);
             QTest::mouseClick(editor.Button5, Qt::LeftButton);
             EXPECT_EQ(data().ZQ20.text(QStringLiteral("tID")), secondId)
                 << "back on the changed line";
             EXPECT_EQ(editor.Edit9->text(), QStringLiteral("1 050,00"));
             data().ZQ20.last();
             // Asked once, naming the line: "Nem" keeps it, "Igen" takes it out.
             const QString question = QStringLiteral("Törli a(z) a021 tételsort (750 Ft, 100)?");
             messages.answers = {false, true};
             QTest::mouseClick(editor.Button6, Qt::LeftButton);
             EXPECT_EQ(messages.texts, QStringList{question});
             EXPECT_EQ(editor.DBGrid1->model()->rowCount(), 3);
             EXPECT_EQ(editor.Edit9->text(), QStringLiteral("1 050,00"));
             messages.texts.clear();
             QTest::mouseClick(editor.Button6, Qt::LeftButton);
             EXPECT_EQ(messages.texts,
                       (QStringList{question, QStringLiteral("Az tételsor törölve!")}));
             EXPECT_EQ(editor.DBGrid1->model()->rowCount(), 2);
             // The deleted line was the last one, row 2, so the list falls back to row 1. The
             // lower total drops from 1 050,00 to 300,00.
             EXPECT_EQ(data().ZQ20.row(), 1);
             EXPECT_EQ(editor.Edit9->text(), QStringLiteral("300,00"));
             editor.Edit2->setText(QStringLiteral("Nem tárolódik"));
             QTest::mouseClick(editor.Button3, Qt::LeftButton);
             return d.result();
         },
         [&](QDialog& d) {
             auto& line = static_cast<TForm10&>(d);
             activate(line);
             EXPECT_EQ(line.windowTitle(), QStringLiteral("Tételek módositás"));
             EXPECT_EQ(line.Edit5->text(), secondId);
             EXPECT_EQ(line.Edit2->text(), QStringLiteral("250"));
             EXPECT_EQ(line.Label5->text(), QStringLiteral("Felújítási bank"));
             EXPECT_EQ(line.Label6->text(), QStringLiteral("Béke tér 2."));
             EXPECT_EQ(line.Label7->text(), QStringLiteral("Kovács Anna"));
             line.Edit2->setText(QStringLiteral("300"));
             QTest::mouseClick(line.Button2, Qt::LeftButton);
             return d.result();
         }});
    // Taken before the editor opens. Both rounds are measured against it: the cancelled one as a
    // whole, and the saved one up to its refused save.
    const QStringList before = vouchers();
    QTest::mouseClick(browser.Button3, Qt::LeftButton);
    EXPECT_EQ(script.ran(), 2u);
    // "Mégsem" leaves the voucher exactly as it was: the changed and the deleted line too.
    EXPECT_EQ(vouchers(), before);
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 3);

    // The same edits, balanced and saved: stored together, the kept lines under their own keys.
    messages.texts.clear();
    ScriptedDialogs save(
        {[&](QDialog& d) {
             auto& editor = static_cast<TForm9&>(d);
             activate(editor);
             editor.Edit2->setText(QStringLiteral("Javított"));
             data().ZQ20.setRow(1);
             QTest::mouseClick(editor.Button5, Qt::LeftButton);
             data().ZQ20.last();
             QTest::mouseClick(editor.Button6, Qt::LeftButton);
             // Deleting the line has just recorded its own texts, which would stand before the
             // refusal expected next.
             messages.texts.clear();
             QTest::mouseClick(editor.Button2, Qt::LeftButton);
             EXPECT_EQ(messages.texts,
                       QStringList{QStringLiteral("Alsó-felső összeg nem egyenlő!")});
             EXPECT_EQ(vouchers(), before) << "a refused save stores nothing";
             // The upper side still held 1000 against the lower 300. Bringing it down to 300 in
             // the draft balances the voucher, and the editor that is still open can save it.
             load(QStringLiteral("UPDATE voucher_draft SET tFosszeg = 300 WHERE toKod = 'f011'"));
             messages.texts.clear();
             QTest::mouseClick(editor.Button2, Qt::LeftButton);
             EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
             return d.result();
         },
         [&](QDialog& d) {
             auto& line = static_cast<TForm10&>(d);
             activate(line);
             line.Edit2->setText(QStringLiteral("300"));
             QTest::mouseClick(line.Button2, Qt::LeftButton);
             return d.result();
         }});
    QTest::mouseClick(browser.Button3, Qt::LeftButton);
    EXPECT_EQ(save.ran(), 2u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(fSzoveg, ' ', fRkelt) FROM fej")),
              QStringLiteral("Javított 2010-01-07"));
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fSzoveg")), QStringLiteral("Javított"));
    // One a021 line is left, under its old key and with the new amount. A line deleted and
    // inserted again would show another tID, and the removed line of 750 would appear as a second
    // entry.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(tID, ':', tFosszeg, ':', tAosszeg)"
                                    " ORDER BY tID) FROM tetelek WHERE toKod = 'a021'")),
              secondId + QStringLiteral(":0.0000:300.0000"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek")), QStringLiteral("2"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 2);
}

}  // namespace
