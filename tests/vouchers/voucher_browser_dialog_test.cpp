// The voucher browser offscreen against the database: following the current voucher, sorting and
// searching, change without a voucher, delete and print.
#include "tests/vouchers/voucher_dialogs_fixture.h"

namespace {

// Drives a real TForm8 window with mouse clicks and keys and checks it from two sides: what its
// grids, label and partner pane show, and where the shared queries stand, ZQ10 on the current
// voucher and ZQ20 on its lines. Where a test needs vouchers, it loads them before the window is
// built, then shows and activates the window before it sends keys. What the window says to the
// user lands in messages.texts, and messages.answers holds the replies to its questions. Printing
// is caught by a preview override, so the request can be examined and rendered to a PDF.
TEST_F(VoucherDialogs, BrowserPanesFollowTheCurrentVoucherHoweverItMoves) {
    // Vouchers 5 and 6 have two lines each with different partners, so it matters which line the
    // partner pane follows: for 5 the first line names 101 and the second 100. Voucher 7 has no
    // lines and covers the empty case.
    load(QStringLiteral(
        "INSERT INTO fej (fBszam, fTkelt, fKkelt, fSzoveg) VALUES ('5', '2010.01.05', "
        "'2010.01.05', 'Öt'),"
        " ('6', '2010.01.06', '2010.01.06', 'Hat'), ('7', '2010.01.07', '2010.01.07', 'Hét');"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES ('5', 'f011', 10, "
        "0, '101'),"
        " ('5', 'a021', 0, 10, '100'), ('6', 'f012', 20, 0, '102'), ('6', 'a022', 0, 20, '100');"));
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    activate(browser);
    EXPECT_EQ(browser.windowTitle(), QStringLiteral("Könyvelés"));
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Bizonylat\" szerint"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 2);
    EXPECT_EQ(browser.DBGrid2->cellText(0, 2), QStringLiteral("Felújítási bank"));
    EXPECT_EQ(browser.DBGrid2->cellText(0, 3), QStringLiteral("10,00"));
    EXPECT_EQ(browser.partnerText(QStringLiteral("pTulajnev")), QStringLiteral("Kovács Anna"))
        << "the partner of the first line";

    clickRow(browser.DBGrid1, 1);
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tBszam")), QStringLiteral("6"));
    EXPECT_EQ(browser.partnerText(QStringLiteral("pKod")), QStringLiteral("102"));
    // The partner shown is also left as the key in the hand-over strings, so a click in the list
    // changes state outside this window as well.
    EXPECT_EQ(handOver().LocateKey, QStringLiteral("102"));

    // The keys move the panes along: voucher 7 has no lines and shows the first partner.
    browser.DBGrid1->setFocus();
    // A key moves the current row without any mouse click, so panes refreshed by clicks alone
    // would still show voucher 6 here.
    QTest::keyClick(browser.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("7"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 0);
    EXPECT_EQ(browser.partnerText(QStringLiteral("pKod")), QStringLiteral("100"));
    QTest::keyClick(browser.DBGrid1, Qt::Key_Up);
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tBszam")), QStringLiteral("6"));
    EXPECT_EQ(browser.partnerText(QStringLiteral("pKod")), QStringLiteral("102"));

    // A search moves the list and the panes with it.
    browser.Edit1->setText(QStringLiteral("5"));
    browser.Button4Click();
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tBszam")), QStringLiteral("5"));
    // Ctrl+End jumps from the first row to the last in one step; the panes must load voucher 7 and
    // not stay on the lines of 5.
    QTest::keyClick(browser.DBGrid1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("7"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 0);

    // The navigator button moves the list through neither a click nor a key in the grid, so it is
    // one more way by which the panes could be left behind.
    QTest::mouseClick(browser.DBNavigator1->button(DBNavigator::First), Qt::LeftButton);
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tBszam")), QStringLiteral("5"));

    // A voucher without lines: no lines, and the first partner.
    clickRow(browser.DBGrid1, 2);
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 0);
    EXPECT_EQ(browser.partnerText(QStringLiteral("pKod")), QStringLiteral("100"));
    EXPECT_EQ(browser.partnerText(QStringLiteral("pTulajTel")), QStringLiteral("+36 1 111 1111"));
}

// Numbers sort by value, a second click on a title sorts downwards (with the header's mark), a
// column that does not sort leaves list and mark alone, and the search takes letters.
TEST_F(VoucherDialogs, BrowserSortsByTitleAndSearchesByNumber) {
    // The vouchers go in unsorted, and their order by number differs from their order by date, so
    // a sort that did nothing or used the wrong column shows up. Only voucher 2 has a line, with
    // partner 102, which makes it recognisable in the partner pane.
    load(QStringLiteral(
        "INSERT INTO fej (fBszam, fTkelt, fKkelt) VALUES ('12', '2010.03.01', '2010.03.01'),"
        " ('1200', '2010.01.01', '2010.01.02'), ('120', '2010.02.01', '2010.02.01'), ('2', "
        "'2009.12.31', '2010.01.01'), ('CS2612', '2010.04.01', '2010.04.01'), ('10', "
        "'2010.05.01', '2010.05.01');"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES ('2', 'f011', 3, 0, "
        "'102');"));
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    activate(browser);
    // Ten years of a large cooperative pass a million vouchers: the key column shows seven digits.
    EXPECT_GE(browser.DBGrid1->columnWidth(6),
              browser.DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("1234567")) + 8);
    // Joins a column as displayed, from the first row to the last, so one comparison checks the
    // order and also that no voucher is lost or doubled by a sort.
    const auto column = [&](int c) {
        QStringList texts;
        for (int r = 0; r < browser.DBGrid1->model()->rowCount(); ++r)
            texts << browser.DBGrid1->cellText(r, c);
        return texts.join(QLatin1Char(' '));
    };
    QHeaderView* header = browser.DBGrid1->horizontalHeader();
    // The header's sort mark as text, for example "1 down" for the second column sorted downwards,
    // or "none" while the header shows no mark. It is compared after the clicks together with the
    // list, because the two could drift apart.
    const auto mark = [&] {
        if (!header->isSortIndicatorShown()) return QStringLiteral("none");
        return QStringLiteral("%1 %2")
            .arg(header->sortIndicatorSection())
            .arg(header->sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral("up")
                                                                    : QStringLiteral("down"));
    };
    // Sorted as plain text this would read 10 12 120 1200 2 CS2612; by value 2 comes first, and
    // the number with letters goes after the plain ones.
    EXPECT_EQ(column(0), QStringLiteral("2 10 12 120 1200 CS2612"));
    EXPECT_EQ(mark(), QStringLiteral("0 up"));
    clickTitle(browser.DBGrid1, 0);
    EXPECT_EQ(column(0), QStringLiteral("CS2612 1200 120 12 10 2"));
    EXPECT_EQ(mark(), QStringLiteral("0 down"));
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Bizonylat\" szerint"));
    // Turning the order round also moves the current voucher to the new first row, here CS2612.
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("CS2612"));

    clickTitle(browser.DBGrid1, 1);
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Teljesítés\" szerint"));
    // By date: 2009.12.31 is voucher 2, then January 1200, February 120, March 12, April CS2612
    // and May 10.
    EXPECT_EQ(column(0), QStringLiteral("2 1200 120 12 CS2612 10"));
    EXPECT_EQ(mark(), QStringLiteral("1 up"));
    // The current voucher was CS2612, which has no lines. Partner 102 can only come from the line
    // of voucher 2, so the panes were loaded again after the sort.
    EXPECT_EQ(browser.partnerText(QStringLiteral("pKod")), QStringLiteral("102"))
        << "a sort follows the first voucher";
    clickTitle(browser.DBGrid1, 1);
    EXPECT_EQ(column(0), QStringLiteral("10 CS2612 12 120 1200 2"));
    EXPECT_EQ(mark(), QStringLiteral("1 down"));
    clickTitle(browser.DBGrid1, 6);
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Teljesítés\" szerint"))
        << "ID does not sort";
    EXPECT_EQ(column(0), QStringLiteral("10 CS2612 12 120 1200 2"));
    EXPECT_EQ(mark(), QStringLiteral("1 down"));
    // After another title, the first click on a title sorts upwards again.
    clickTitle(browser.DBGrid1, 0);
    EXPECT_EQ(mark(), QStringLiteral("0 up"));

    // The search takes letters, without regard to case, and lists by number upwards.
    clickTitle(browser.DBGrid1, 0);
    // The letters are typed key by key because setText would put them in even past a validator
    // that refuses them.
    browser.Edit1->setFocus();
    QTest::keyClicks(browser.Edit1, QStringLiteral("cs26"));
    EXPECT_EQ(browser.Edit1->text(), QStringLiteral("cs26"));
    QTest::mouseClick(browser.Button4, Qt::LeftButton);
    EXPECT_EQ(browser.Label18->text(), QStringLiteral("A lista, \"Bszám\" szerint"));
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("CS2612"));
    // The list was sorted downwards by the second click on the first title just before, so "0 up"
    // shows that the search itself sets the order and the mark.
    EXPECT_EQ(mark(), QStringLiteral("0 up"));
    browser.Edit1->setText(QStringLiteral("12"));
    QTest::mouseClick(browser.Button4, Qt::LeftButton);
    // The search must stop at 12 itself, although 120 and 1200 begin with the same digits. The row
    // below holds 120, which confirms the upward order by value around the hit.
    EXPECT_EQ(data().ZQ10.text(QStringLiteral("fBszam")), QStringLiteral("12"));
    EXPECT_EQ(browser.DBGrid1->cellText(data().ZQ10.row() + 1, 0), QStringLiteral("120"));
    EXPECT_EQ(browser.DBGrid2->model()->rowCount(), 0);

    // Enter moves on like Tab.
    browser.Edit1->setFocus();
    QTest::keyClick(browser.Edit1, Qt::Key_Return);
    // focusWidget() is asked on the window, so the answer does not depend on the window being the
    // active one of the desktop.
    EXPECT_EQ(browser.focusWidget(), browser.Button4);
}

// No voucher is loaded, so the list is empty and both buttons are pressed without a current row.
// Change has to say so in a message, while delete stays silent and does not even ask.
TEST_F(VoucherDialogs, ChangeWithoutAVoucherTellsAndOpensNothing) {
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    // The script is empty and stays in place for both clicks; ran() must still be 0 at the end, so
    // neither button opened a dialog.
    ScriptedDialogs none({});
    QTest::mouseClick(browser.Button3, Qt::LeftButton);
    EXPECT_EQ(
        messages.texts,
        QStringList{QStringLiteral("Hiba az fejsor módosítás Edit-ben való megjelenitésekor!")});
    // Cleared so that the next check sees only what the delete button says.
    messages.texts.clear();
    QTest::mouseClick(browser.Button1, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << "nothing to delete";
    EXPECT_EQ(none.ran(), 0u);
}

// Voucher 5 stands between 4, which has no lines, and 6, which has one, so a delete that hits a
// neighbour or takes too many lines is noticed. The same button is pressed twice, first answered
// with no and then with yes, on an unmoved list.
TEST_F(VoucherDialogs, DeleteAsksNamingTheVoucherShownAndTakesItWithItsLines) {
    load(
        QStringLiteral("INSERT INTO fej (fBszam) VALUES ('4'), ('5'), ('6');"
                       "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                       "('5', 'f011', 10, 0, '101'),"
                       " ('5', 'a021', 0, 10, '101'), ('6', 'f011', 5, 0, '102');"));
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    activate(browser);
    // Moved with the keys: the lines shown and the voucher asked about are the same one.
    browser.DBGrid1->setFocus();
    QTest::keyClick(browser.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(data().ZQ20.text(QStringLiteral("tBszam")), QStringLiteral("5"));
    const QStringList before = vouchers();
    // The reply must be in place before the click, because the question is asked and answered
    // while the click is being handled.
    messages.answers = {false};
    QTest::mouseClick(browser.Button1, Qt::LeftButton);
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Biztosan törli a(z) 5 számú bizonylatot?")});
    EXPECT_EQ(vouchers(), before) << "Nem deletes nothing";

    messages.texts.clear();
    messages.answers = {true};
    QTest::mouseClick(browser.Button1, Qt::LeftButton);
    // The whole list is compared, so the order counts: the question, then the lines, then the
    // header.
    EXPECT_EQ(
        messages.texts,
        (QStringList{QStringLiteral("Biztosan törli a(z) 5 számú bizonylatot?"),
                     QStringLiteral("A sor törlölve!"), QStringLiteral("Az fej sor törlölve!")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tetelek WHERE tBszam = '5'")),
              QStringLiteral("0"));
    // Exactly 4 and 6 remain, in the order of their keys; the rows on either side of the deleted
    // one are untouched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(fBszam ORDER BY fID) FROM fej")),
              QStringLiteral("4,6"));
    EXPECT_EQ(browser.DBGrid1->model()->rowCount(), 2);
    // The list now stands on another voucher, and the panes show that one's lines.
    EXPECT_EQ(data().ZQ20.rowCount() > 0 ? data().ZQ20.text(QStringLiteral("tBszam")) : QString(),
              data().ZQ10.text(QStringLiteral("fBszam")) == QStringLiteral("6")
                  ? QStringLiteral("6")
                  : QString());
}

// Voucher 42 has 600 + 400 = 1000 on one side and 1000 on the other, in three lines. Voucher 41
// has a line of 5 and a text of its own, so anything of it that slips into the print changes a
// sum, the line count or the wording.
TEST_F(VoucherDialogs, PrintsTheCurrentVoucherWithItsSums) {
    load(QStringLiteral(
        "INSERT INTO fej (fBszam, fEredeti, fSzoveg, fTkelt, fKkelt, fRkelt) VALUES "
        "('41', 'Pénztár 3.', 'Vízdíj', '2010.05.01', '2010.05.02', '2010.05.03'),"
        "('42', 'OTP 2010/05', 'Közös költség május', '2010.05.10', '2010.05.12', '2010.05.13');"
        "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES ('41', 'f012', 5, "
        "0, '100'),"
        " ('42', 'f011', 600, 0, '100'), ('42', 'f012', 400, 0, '102'), ('42', 'a021', 0, 1000, "
        "'101');"));
    // The working folder belongs to the whole process, so the old one is kept and put back once
    // the PDF is made. The checks up to there are EXPECTs, which let the test run on to the
    // restoring lines; a failing ASSERT would leave before them.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(VZ_SOURCE_DIR "/site"));
    report::PreparedReport printed;
    report::ReportRequest asked;
    // The override copies the prepared report and its request into two locals captured by
    // reference, so it has to be taken off again before they go out of scope.
    const auto old = report::setPreviewOverride(
        [&](const report::PreparedReport& r, const report::ReportRequest& req) {
            printed = r;
            asked = req;
        });
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    activate(browser);
    // Moved to 42 with the keys: the lines of 41 are in view, yet 42 prints with its own lines.
    browser.DBGrid1->setFocus();
    QTest::keyClick(browser.DBGrid1, Qt::Key_Down);
    QTest::mouseClick(browser.Button6, Qt::LeftButton);
    EXPECT_EQ(asked.templateName, QStringLiteral("bizonylat.frf"));
    // A variable missing from the request becomes a null QVariant with empty text, so it fails as
    // a plain comparison with 1000.
    EXPECT_EQ(asked.variables.value(QStringLiteral("v_Fossz")).value_or(QVariant()).toString(),
              QStringLiteral("1000"));
    EXPECT_EQ(asked.variables.value(QStringLiteral("v_Aossz")).value_or(QVariant()).toString(),
              QStringLiteral("1000"));
    EXPECT_EQ(printed.pages.size(), 1u);

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("bizonylat.pdf"));
    // The PDF is made from the caught request and the database, not from the pages caught in the
    // preview, so the request alone must be enough to produce the report.
    report::renderReportToPdf(data(), asked, pdf);
    report::setPreviewOverride(old);
    QDir::setCurrent(previous);
    const QString text = pdfText(pdf);
    for (const char* expected :
         {"Bizonylatszám: 42", "OTP 2010/05", "Közös költség május", "2010.05.10", "2010.05.12",
          "2010.05.13", "Felújítási bank", "Üzemeltetési bank", "600,00", "400,00", "102",
          "Kiállította", "Ellenőrizte", "Könyvelte"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // This is the text of voucher 41, which must not appear in the print of 42.
    EXPECT_FALSE(text.contains(QStringLiteral("Vízdíj")));
    // Checks the line count and both sums together, with loose spacing between them since text
    // taken from a PDF does not keep column gaps exactly. One line of 41 too many would give 4
    // lines and 1 005,00.
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("Összesen \\(3 tétel\\):\\s+1 000,00\\s+1 000,00"))))
        << text.toStdString();
}

}  // namespace
