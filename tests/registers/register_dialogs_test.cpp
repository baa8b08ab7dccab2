// The partner and column-code dialogs offscreen: key filters, Enter as Tab, the pickers, the
// editors' checks and saves, the rules for used codes.
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/column_code_editor_dialog.h"
#include "registers/column_code_list_dialog.h"
#include "registers/column_code_register.h"
#include "registers/partner_editor_dialog.h"
#include "registers/partner_list_dialog.h"
#include "registers/partner_register.h"
#include "report/report_call.h"
#include "tests/report/report_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "widgets/code_boxes.h"
#include "widgets/db_grid.h"
#include "widgets/dialog_kit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// ASSERT_TRUE leaves only this helper when the file can't be opened; the calling test goes on. The
// bytes reach the disk when f goes out of scope and closes.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

// Four partners and three column codes, with a single voucher line that uses partner 101 and code
// a021. These two are the "used" ones in the tests below; the others may be changed or deleted.
// Codes 101 and 1011, and a02 and a021, begin alike on purpose, so a lookup that matched only the
// beginning would show.
class RegisterDialogs : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        load(
            QStringLiteral("INSERT INTO partner (pKod, pCim, pTulajnev, pm2, pFo, pMemo) VALUES "
                           "('100', 'Akác u. 1.', 'Bíró Béla', 40, 1, NULL), ('101', 'Béke tér "
                           "2.', 'Kovács Anna', 53.37, 2, 'Kulcs a portán'),"
                           " ('1011', 'Cser u. 3.', 'kovács Ödön', 61, 3, NULL), ('102', 'Dió u. "
                           "4.', 'Ács Éva', 70, 4, NULL);"
                           "INSERT INTO oszlopkod (oKod, oMegn, oSor, oOszlop) VALUES ('a021', "
                           "'Befizetés', '2', '2'),"
                           " ('a02', 'Rövid', '2', '1'), ('f011', 'Lakbér', '1', '1');"
                           "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('1', "
                           "'a021', 100, '101');"));
    }
    RecordingMessages messages;
};

TEST_F(RegisterDialogs, KeyFiltersAndEnterAsTabInThePartnerEditor) {
    // The editor takes no mode argument; the mode travels in the shared hand-over. It is set
    // before the editor is built.
    handOver().DialogMode = partners::kNewMode;
    TForm5 editor(nullptr, data(), messages);
    editor.show();
    // Qt gives keyboard focus only inside the active window, and offscreen no window manager
    // activates one, so the test does it before it checks where the focus is.
    QApplication::setActiveWindow(&editor);
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* result;
    };
    // Each box has its own filter. Edit1 and Edit11 keep digits only, so "3,5" becomes "35". Edit8
    // also keeps hyphens. Edit7 ends up with a single x. Edit10 and Edit12 turn a point into a
    // comma but do not count separators, so "12,5.0" becomes "12,5,0". Edit2 takes the text as it
    // is.
    const Case cases[] = {{editor.Edit1, "1a2", "12"},
                          {editor.Edit7, "axXb", "x"},
                          {editor.Edit8, "1177-3a0 6", "1177-306"},
                          {editor.Edit10, "12,5.0", "12,5,0"},
                          {editor.Edit12, "201450.50", "201450,50"},
                          {editor.Edit11, "3,5", "35"},
                          {editor.Edit2, "Fo u. 1.", "Fo u. 1."}};
    for (const Case& c : cases) {
        // Some boxes start filled, Edit10 with "0" for a new partner, so they are emptied before
        // typing.
        c.box->clear();
        c.box->setFocus();
        QTest::keyClicks(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.result)) << c.typed;
    }
    // Edit1 still holds "12" from the loop. Backspace must get past the digit filter and leave
    // "1".
    editor.Edit1->setFocus();
    QTest::keyClick(editor.Edit1, Qt::Key_Backspace);
    EXPECT_EQ(editor.Edit1->text(), QStringLiteral("1"));
    QTest::keyClick(editor.Edit1, Qt::Key_Return);
    EXPECT_EQ(editor.focusWidget(), editor.Edit2) << "Enter moves on";
    EXPECT_EQ(editor.Edit1->text(), QStringLiteral("1"));
    QTest::keyClick(editor.Edit2, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(editor.focusWidget(), editor.Edit1) << "Shift+Enter moves back";
    // Enter in a dialog would normally press the default button. Here it must only move the focus
    // and leave the editor open.
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(RegisterDialogs, PartnerPickerPositionsAndHandsBackTheCurrentRow) {
    struct Case {
        const char* key;
        const char* shown;
    };
    // An empty key and an unknown one, "9", both open the list on 100. "101" and "1011" must each
    // find their own row, although one is the beginning of the other.
    const Case cases[] = {{"", "100"}, {"101", "101"}, {"1011", "1011"}, {"9", "100"}};
    for (const Case& c : cases) {
        QLineEdit box;
        box.setText(QString::fromUtf8(c.key));
        QString shownWhenOpen;
        // "Mégsem" leaves the box as it was; "Kiválaszt" takes the row the list stands on.
        ScriptedDialogs script(
            {[&](QDialog& d) {
                 // The row is read while the list is open and before any click, so it shows where
                 // the key alone has placed the list.
                 shownWhenOpen = data().ZQ30.text(QStringLiteral("pKod"));
                 QTest::mouseClick(child<QPushButton>(d, "Button5"), Qt::LeftButton);
                 return d.result();
             },
             [&](QDialog& d) {
                 // The second opening accepts at once without choosing a row, so the picker hands
                 // back the row on which it opened.
                 QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
                 return d.result();
             }});
        // Each call opens one dialog and uses up one script step, in order. This first call is the
        // cancelled one: it returns an empty optional and must not touch the box.
        EXPECT_FALSE(pickPartner(nullptr, data(), messages, &box).has_value()) << c.key;
        EXPECT_EQ(shownWhenOpen, QString::fromUtf8(c.shown)) << c.key;
        EXPECT_EQ(box.text(), QString::fromUtf8(c.key)) << c.key;
        const auto picked = pickPartner(nullptr, data(), messages, &box);
        ASSERT_TRUE(picked.has_value()) << c.key;
        // The box takes the code of the row, not the text it held before. With "9" in the box it
        // ends up as "100".
        EXPECT_EQ(box.text(), QString::fromUtf8(c.shown)) << c.key;
        EXPECT_EQ(picked->code, box.text());
    }
    QLineEdit box;
    box.setText(QStringLiteral("101"));
    ScriptedDialogs script({[&](QDialog& d) {
        auto& list = static_cast<TForm3&>(d);
        EXPECT_EQ(child<QLabel>(d, "Row_pTulajnev")->text(), QStringLiteral("Kovács Anna"));
        EXPECT_EQ(list.Memo->toPlainText(), QStringLiteral("Kulcs a portán"));
        // The small initial "á" must still find "Ács Éva", and the letters must switch the list to
        // owner order, which the label shows.
        list.Edit1->insert(QStringLiteral("ács"));  // the search runs as the text changes
        EXPECT_EQ(list.Label6->text(), partners::kByOwner);
        QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
        return d.result();
    }});
    // An empty default stands in if nothing was picked, so a failed pick shows up as wrong texts
    // below and not as access to an empty optional.
    const auto picked =
        pickPartner(nullptr, data(), messages, &box).value_or(lookup::PartnerDescription{});
    EXPECT_EQ(box.text(), QStringLiteral("102"));
    EXPECT_EQ(picked.name, QStringLiteral("Ács Éva"));
    // The description holds finished texts with their units: the stored 70 becomes "70 m2" and the
    // 4 residents "4 fő".
    EXPECT_EQ(picked.area, QStringLiteral("70 m2"));
    EXPECT_EQ(picked.residents, QStringLiteral("4 fő"));
}

TEST_F(RegisterDialogs, CodeChecksSilentAndAnnounced) {
    QLineEdit box;
    box.setText(QStringLiteral("999"));
    EXPECT_FALSE(checkPartnerBox(data(), &box, CodeCheck::Silent, messages).has_value());
    EXPECT_TRUE(messages.texts.isEmpty()) << "the silent check says nothing";
    // The same unknown code gives the same empty result in both modes; only the message differs.
    EXPECT_FALSE(checkPartnerBox(data(), &box, CodeCheck::Announced, messages).has_value());
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs ilyen partnerkód!")});
    box.setText(QStringLiteral("101"));
    const auto found = checkPartnerBox(data(), &box, CodeCheck::Announced, messages);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, QStringLiteral("Kovács Anna"));
    box.setText(QStringLiteral("a02"));
    // "a02" must match as a whole code. A match on its beginning could return "Befizetés", the
    // name of a021.
    EXPECT_EQ(checkColumnCodeBox(data(), &box, CodeCheck::Silent, messages).value_or(QString()),
              QStringLiteral("Rövid"));
}

TEST_F(RegisterDialogs, NewPartnerThroughTheListAndEditor) {
    TForm3 list(nullptr, data(), messages);
    list.show();
    // The step runs inside the click on the list's button further down, because the modal editor
    // holds that click until it is closed. It has to be set up before the click.
    ScriptedDialogs script({[&](QDialog& d) {
        auto& editor = static_cast<TForm5&>(d);
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Partner"));
        EXPECT_EQ(editor.Edit10->text(), QStringLiteral("0"));
        QTest::keyClicks(editor.Edit1, QStringLiteral("1012"));
        editor.Edit2->insert(QStringLiteral("Fenyő u. 5."));  // QTest types ASCII only
        // The owner's name is still missing at this first save. The editor must name the gap, put
        // the focus on the box to fill and stay open.
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs megadva a tulajdonos neve!")});
        EXPECT_EQ(editor.focusWidget(), editor.Edit3);
        EXPECT_TRUE(editor.isVisible());
        // The test goes on in the same editor, so the code and address typed earlier must have
        // survived the refused save.
        editor.Edit3->insert(QStringLiteral("Őri Ünige"));
        // setText passes by the key filter, so the amount is given with the decimal comma that the
        // box itself would hold.
        editor.Edit10->setText(QStringLiteral("48,25"));
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
        return d.result();
    }});
    QTest::mouseClick(list.Button2, Qt::LeftButton);
    EXPECT_EQ(script.ran(), 1u);
    // The count is still the one from the refused save: the second, complete save said nothing.
    EXPECT_EQ(messages.texts.size(), 1);
    // The typed code is free and kept; the list lands on it.
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pKod")), QStringLiteral("1012"));
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pTulajnev")), QStringLiteral("Őri Ünige"));
    EXPECT_EQ(list.DBGrid1->model()->rowCount(), 5);
}

TEST_F(RegisterDialogs, ChangingAUsedPartnerWarnsAndKeepsItsCode) {
    TForm3 list(nullptr, data(), messages);
    list.show();
    // The list shows the shared query ZQ30, so moving the query moves the list's current row, and
    // that is the row its buttons act on.
    data().ZQ30.locate(QStringLiteral("pKod"), QStringLiteral("101"));
    // Kept outside the step so that it can be checked after the editor has gone.
    bool locked = false;
    ScriptedDialogs script({[&](QDialog& d) {
        auto& editor = static_cast<TForm5&>(d);
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Partner módositás"));
        EXPECT_EQ(editor.Edit10->text(), QStringLiteral("53,37"));
        locked = editor.Edit1->isReadOnly();
        editor.Edit5->setText(QStringLiteral("+36 1 234 5678"));
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
        return d.result();
    }});
    QTest::mouseClick(list.Button3, Qt::LeftButton);
    // The whole change gives this one message. It warns and does not refuse: the new telephone
    // number is stored, while the code box is read-only, so the voucher line that names 101 still
    // finds its partner.
    EXPECT_EQ(messages.texts, QStringList{partners::kInUse});
    EXPECT_TRUE(locked);
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pKod")), QStringLiteral("101"));
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pTulajTel")), QStringLiteral("+36 1 234 5678"));

    // Delete refuses the used partner without a question; an unused one goes after one.
    messages.texts.clear();
    QTest::mouseClick(list.Button4, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{partners::kInUse});
    data().ZQ30.locate(QStringLiteral("pKod"), QStringLiteral("102"));
    const QString question = QStringLiteral("Törli a(z) 102 partnert (Ács Éva)?");
    messages.texts.clear();
    // The answers are used up in order: the first click on delete is answered no, the second yes.
    // They are set only now, because deleting the used partner 101 must not ask anything.
    messages.answers = {false, true};
    QTest::mouseClick(list.Button4, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{question});
    EXPECT_EQ(lookup::partnerCount(data(), QStringLiteral("102")), 1);
    // After "no" all four partners are still there, and the current row is still 102, so the
    // second click asks about the same partner.
    EXPECT_EQ(list.DBGrid1->model()->rowCount(), 4);
    messages.texts.clear();
    QTest::mouseClick(list.Button4, Qt::LeftButton);
    EXPECT_EQ(messages.texts, (QStringList{question, QStringLiteral("A partner sor törlölve!")}));
    EXPECT_EQ(lookup::partnerCount(data(), QStringLiteral("102")), 0);
}

TEST_F(RegisterDialogs, ATakenCodeIsRefusedWithTheFocusOnTheCodeBox) {
    // A snapshot of both tables with every column, in the order of their ids, so a refused save
    // that changed anything at all would show up as a difference.
    const auto books = [&] {
        return rows(QStringLiteral("SELECT * FROM partner ORDER BY pID")) +
               rows(QStringLiteral("SELECT * FROM oszlopkod ORDER BY oID"));
    };
    // The lambda below captures this list by reference. When a later step changes the books on
    // purpose, expected must be taken again.
    QStringList expected = books();
    // Types the code into the editor's code box, saves, and expects the refusal on that box.
    auto refusedOn = [&](QLineEdit* code, QPushButton* ok, const QString& typed,
                         const QString& message) {
        code->clear();
        QTest::keyClicks(code, typed);
        messages.texts.clear();
        // The focus is first moved off the code box. Otherwise the check that the refusal puts it
        // there would pass even if the editor did nothing.
        ok->setFocus();
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{message}) << typed.toStdString();
        EXPECT_EQ(code->window()->focusWidget(), code) << typed.toStdString();
        EXPECT_TRUE(code->window()->isVisible());
        EXPECT_EQ(books(), expected) << typed.toStdString();
    };
    TForm3 partnersList(nullptr, data(), messages);
    partnersList.show();
    data().ZQ30.locate(QStringLiteral("pKod"), QStringLiteral("102"));
    ScriptedDialogs changeScript({[&](QDialog& d) {
        auto& editor = static_cast<TForm5&>(d);
        editor.PageControl1->setCurrentIndex(1);  // the refusal brings the data page back
        // Partner 102 is changed to 1011, which another partner holds. The same refusal must come
        // in change mode as in new mode.
        refusedOn(editor.Edit1, editor.Button2, QStringLiteral("1011"), partners::kAlreadyExists);
        EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
        // After the refusal the editor is still open and has no result of its own, so the step
        // supplies the rejection.
        return int(QDialog::Rejected);
    }});
    QTest::mouseClick(partnersList.Button3, Qt::LeftButton);
    EXPECT_EQ(changeScript.ran(), 1u);

    ScriptedDialogs newScript({[&](QDialog& d) {
        auto& editor = static_cast<TForm5&>(d);
        // Address and owner are filled in first, so the code is the only thing left for the save
        // to refuse.
        editor.Edit2->insert(QStringLiteral("Fenyő u. 5."));
        editor.Edit3->insert(QStringLiteral("Őri Ünige"));
        refusedOn(editor.Edit1, editor.Button2, QStringLiteral("100"), partners::kAlreadyExists);
        // An empty code box takes the next free code.
        editor.Edit1->clear();
        messages.texts.clear();
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
        // The same editor saves without a message once the taken code has been cleared, so an
        // earlier refusal leaves nothing behind.
        EXPECT_TRUE(messages.texts.isEmpty())
            << messages.texts.join(QLatin1Char('|')).toStdString();
        return d.result();
    }});
    QTest::mouseClick(partnersList.Button2, Qt::LeftButton);
    EXPECT_EQ(newScript.ran(), 1u);
    // The code given is one above the highest number, 1011 + 1 = 1012. The gap at 103 is not used.
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pKod")), QStringLiteral("1012"));
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pTulajnev")), QStringLiteral("Őri Ünige"));

    // The new partner has changed the books. Without a fresh snapshot the refusals for the column
    // codes would be compared with the old state and fail.
    expected = books();
    TForm6 codes(nullptr, data(), messages);
    codes.show();
    data().ZQ110.locate(QStringLiteral("oKod"), QStringLiteral("f011"));
    ScriptedDialogs codeScript({[&](QDialog& d) {
                                    auto& editor = static_cast<TForm7&>(d);
                                    // f011 appears on no voucher line, so its code box can be
                                    // typed in, and the refusal comes from a02 being taken.
                                    refusedOn(editor.Edit1, editor.Button2, QStringLiteral("a02"),
                                              columncodes::kAlreadyExists);
                                    return int(QDialog::Rejected);
                                },
                                [&](QDialog& d) {
                                    auto& editor = static_cast<TForm7&>(d);
                                    // Name, row and column are valid, so only the taken code can
                                    // stop this save.
                                    editor.Edit2->insert(QStringLiteral("Másik"));
                                    QTest::keyClicks(editor.Edit3, QStringLiteral("1"));
                                    QTest::keyClicks(editor.Edit4, QStringLiteral("1"));
                                    refusedOn(editor.Edit1, editor.Button2, QStringLiteral("a021"),
                                              columncodes::kAlreadyExists);
                                    return int(QDialog::Rejected);
                                }});
    // The first step expects the editor in change mode and the second in new mode, so Button3 has
    // to be clicked before Button2.
    QTest::mouseClick(codes.Button3, Qt::LeftButton);
    QTest::mouseClick(codes.Button2, Qt::LeftButton);
    EXPECT_EQ(codeScript.ran(), 2u);
}

TEST_F(RegisterDialogs, AnUnstorableTextIsRefusedWithTheFocusOnItsBox) {
    // Taken before the editor opens and compared at the end, to show that neither refused save
    // left a partial row.
    const QStringList before = rows(QStringLiteral("SELECT * FROM partner ORDER BY pID"));
    TForm3 partnersList(nullptr, data(), messages);
    partnersList.show();
    ScriptedDialogs script({[&](QDialog& d) {
        auto& editor = static_cast<TForm5&>(d);
        editor.Edit2->insert(QStringLiteral("Fenyő u. 5."));
        editor.Edit3->insert(QStringLiteral("Petrov Иван"));  // pasted: no key filter on names
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
        // The message names the field and the first character that can't be stored: of "Иван" it
        // shows only the И.
        EXPECT_EQ(messages.texts,
                  QStringList{QStringLiteral("A tulajdonos neve: a(z) И karakter nem tárolható.")});
        EXPECT_EQ(editor.focusWidget(), editor.Edit3);
        // With the name corrected, the save gets as far as the note. The á in "Iván" can be
        // stored, so accented Latin letters are not refused along with the Cyrillic ones.
        editor.Edit3->setText(QStringLiteral("Petrov Iván"));
        editor.Memo1->setPlainText(QStringLiteral("Díj: 5 €"));
        messages.texts.clear();
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
        EXPECT_EQ(messages.texts,
                  QStringList{QStringLiteral("A feljegyzés: a(z) € karakter nem tárolható.")});
        // The note is on the second page. The refusal must turn to that page, or the focus would
        // be on a box the user can't see.
        EXPECT_EQ(editor.PageControl1->currentIndex(), 1);
        EXPECT_EQ(editor.focusWidget(), editor.Memo1);
        EXPECT_TRUE(editor.isVisible());
        return int(QDialog::Rejected);
    }});
    QTest::mouseClick(partnersList.Button2, Qt::LeftButton);
    EXPECT_EQ(script.ran(), 1u);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM partner ORDER BY pID")), before);
}

TEST_F(RegisterDialogs, ColumnCodeListSortsSearchesAndEdits) {
    // The code to start from is passed through the hand-over, which is filled before the list is
    // built. The list must open on a02 and not just on its first row.
    handOver().ColumnKey = QStringLiteral("a02");
    TForm6 list(nullptr, data(), messages);
    list.show();
    EXPECT_EQ(data().ZQ110.text(QStringLiteral("oKod")), QStringLiteral("a02"));
    EXPECT_EQ(
        list.Label6->text(),
        QStringLiteral(
            "A lista, kód szerint (Rendezéshez klikk  a \"Kód\" \"Megnevezés\"  oszlop fejlécre)"));
    // In code order the search goes by the beginning of the code, so one "f" is enough to reach
    // f011.
    QTest::keyClicks(list.Edit1, QStringLiteral("f"));
    EXPECT_EQ(data().ZQ110.text(QStringLiteral("oKod")), QStringLiteral("f011"));
    // The signal is sent directly in place of a mouse click on the header. Sorting by name also
    // moves the list from f011 to its new first row, "Befizetés".
    Q_EMIT list.DBGrid1->titleClicked(1, QStringLiteral("oMegn"), false);
    EXPECT_EQ(list.Label6->text(), QStringLiteral("Oszlopkod lista, megnevezés szerint"));
    EXPECT_EQ(data().ZQ110.text(QStringLiteral("oMegn")), QStringLiteral("Befizetés"));

    ScriptedDialogs script({[&](QDialog& d) {
                                auto& editor = static_cast<TForm7&>(d);
                                // The filter keeps the leading letter and the digits: the x and
                                // the z are dropped and "f12" is left.
                                QTest::keyClicks(editor.Edit1, QStringLiteral("f1x2z"));
                                EXPECT_EQ(editor.Edit1->text(), QStringLiteral("f12"));
                                editor.Edit2->insert(QStringLiteral("Közös költség"));
                                // The "a" must be dropped here too; the stored row number is
                                // checked as "4" after the save.
                                QTest::keyClicks(editor.Edit3, QStringLiteral("4a"));
                                QTest::keyClicks(editor.Edit4, QStringLiteral("5"));
                                QTest::mouseClick(editor.Button2, Qt::LeftButton);
                                return d.result();
                            },
                            [&](QDialog& d) {
                                auto& editor = static_cast<TForm7&>(d);
                                EXPECT_TRUE(editor.Edit1->isReadOnly())
                                    << "a used code keeps its text";
                                QTest::mouseClick(editor.Button3, Qt::LeftButton);
                                return d.result();
                            }});
    QTest::mouseClick(list.Button2, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
    // After the save the hand-over holds the new code and the list stands on its row, so whoever
    // opened the list can go on with it.
    EXPECT_EQ(handOver().ColumnKey, QStringLiteral("f12"));
    EXPECT_EQ(data().ZQ110.text(QStringLiteral("oMegn")), QStringLiteral("Közös költség"));
    EXPECT_EQ(data().ZQ110.text(QStringLiteral("oSor")), QStringLiteral("4"));
    // Code a021 is on the voucher line, so opening it for change must give the message and lock
    // its code box.
    data().ZQ110.locate(QStringLiteral("oKod"), QStringLiteral("a021"));
    QTest::mouseClick(list.Button3, Qt::LeftButton);
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Az oszlopkód már szerepel a kiállitott bizonylaton !")});
    EXPECT_EQ(script.ran(), 2u);

    // An unused code goes after one question; "Nem" keeps it.
    data().ZQ110.locate(QStringLiteral("oKod"), QStringLiteral("a02"));
    const QString question = QStringLiteral("Törli a(z) a02 oszlopkódot (Rövid)?");
    messages.texts.clear();
    // As with the partners, the first question is answered no and the second yes, and the row must
    // still be there in between.
    messages.answers = {false, true};
    QTest::mouseClick(list.Button4, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{question});
    EXPECT_EQ(lookup::columnCodeCount(data(), QStringLiteral("a02")), 1);
    messages.texts.clear();
    QTest::mouseClick(list.Button4, Qt::LeftButton);
    EXPECT_EQ(messages.texts,
              (QStringList{question, QStringLiteral("Az oszlopkód sor törlölve!")}));
    EXPECT_EQ(lookup::columnCodeCount(data(), QStringLiteral("a02")), 0);
}

TEST_F(RegisterDialogs, PrintsTheListsInTheirCurrentOrder) {
    // The current directory belongs to the whole process, so it is remembered and put back at the
    // end. The template names used below have no path; with the site directory current they can be
    // found there.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(VZ_SOURCE_DIR "/site"));
    QString printed;
    int pages = 0;
    // The override receives the finished report where a preview would be shown, so the test can
    // read the template name and page count. The previous handler is kept so that it can be
    // restored.
    const auto old = report::setPreviewOverride(
        [&](const report::PreparedReport& r, const report::ReportRequest& req) {
            printed = req.templateName;
            pages = static_cast<int>(r.pages.size());
        });
    {
        TForm3 list(nullptr, data(), messages);
        list.show();
        // Sorted by owner before printing, since the print must follow the order on the screen and
        // not the order of the codes.
        Q_EMIT list.DBGrid1->titleClicked(2, QStringLiteral("pTulajnev"), false);
        QTest::mouseClick(list.Button7, Qt::LeftButton);
        EXPECT_EQ(printed, QStringLiteral("partner.frf"));
        EXPECT_EQ(pages, 1);
        QTemporaryDir out;
        // The request names nothing but the template. The rows and their order come from data(),
        // which the list has left sorted, so the PDF is made while the list still exists.
        report::ReportRequest request;
        request.templateName = QStringLiteral("partner.frf");
        report::renderReportToPdf(data(), request, out.filePath(QStringLiteral("p.pdf")));
        const QString text = pdfText(out.filePath(QStringLiteral("p.pdf")));
        EXPECT_TRUE(text.contains(QStringLiteral("Partnerlista")));
        // The totals follow from the fixture: 40 + 53.37 + 61 + 70 = 224.37 m2 and 1 + 2 + 3 + 4 =
        // 10 residents.
        EXPECT_TRUE(text.contains(QStringLiteral("Összesen: 4 partner, 224,37 m2, 10 fő")))
            << text.toStdString();
        // By owner name, as the list shows them: Ács, Bíró, Kovács, kovács.
        const int acs = text.indexOf(QStringLiteral("Ács Éva")),
                  biro = text.indexOf(QStringLiteral("Bíró Béla")),
                  kovacs = text.indexOf(QStringLiteral("Kovács Anna"));
        // A missing name gives position -1 and breaks the chain, so this checks both presence and
        // order. "Ács" before "Bíró" also shows that Á sorts with A and not after the plain
        // letters.
        EXPECT_TRUE(acs >= 0 && acs < biro && biro < kovacs) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("53,37")));
    }
    {
        TForm6 list(nullptr, data(), messages);
        list.show();
        QTest::mouseClick(list.Button7, Qt::LeftButton);
        EXPECT_EQ(printed, QStringLiteral("oszlopkod.frf"));
        QTemporaryDir out;
        report::ReportRequest request;
        request.templateName = QStringLiteral("oszlopkod.frf");
        report::renderReportToPdf(data(), request, out.filePath(QStringLiteral("o.pdf")));
        const QString text = pdfText(out.filePath(QStringLiteral("o.pdf")));
        EXPECT_TRUE(text.contains(QStringLiteral("Befizetés")));
        EXPECT_TRUE(text.contains(QStringLiteral("Összesen: 3 oszlopkód")));
    }
    // The override refers to local variables of this test, so it must be taken out before they
    // cease to exist.
    report::setPreviewOverride(old);
    QDir::setCurrent(previous);
}

// What is typed into an amount box is what is stored, read as the command line reads it; a text
// with two separators is refused naming the box, and nothing is stored.
TEST_F(RegisterDialogs, AmountBoxesStoreAPointAsTheDecimalComma) {
    struct Case {
        const char* typed;
        const char* stored;  // as the books show it; nullptr: refused
    };
    // The point is turned into a comma while typing, so ".5" reaches the save as ",5" and is
    // stored as 0,5. "1.000,5" becomes "1,000,5", which has two separators; it is refused and not
    // read as a thousand. A closing zero is not shown: 201450,50 comes back as 201450,5.
    const Case cases[] = {{"201450.50", "201450,5"},
                          {"201450,50", "201450,5"},
                          {".5", "0,5"},
                          {"12,34,5", nullptr},
                          {"1.000,5", nullptr}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case has its own owner name, "Eset 1", "Eset 2" and so on, so the query below can
        // find only the row of its own case.
        const QString owner = QStringLiteral("Eset %1").arg(++n);
        handOver().DialogMode = partners::kNewMode;
        TForm5 editor(nullptr, data(), messages);
        editor.show();
        QApplication::setActiveWindow(&editor);
        // With address and owner given and the code left empty for the next free one, the amount
        // is the only thing that can be refused.
        editor.Edit2->setText(QStringLiteral("Fő u. 1."));
        editor.Edit3->setText(owner);
        editor.Edit12->clear();
        editor.Edit12->setFocus();
        // The text is typed key by key because the change from point to comma happens in the key
        // filter, which setText would pass by.
        QTest::keyClicks(editor.Edit12, QString::fromLatin1(c.typed));
        messages.texts.clear();
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
        const QString stored =
            scalar(QStringLiteral("SELECT pFeluj FROM partner WHERE pTulajnev = '%1'").arg(owner));
        if (c.stored) {
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
            EXPECT_EQ(stored, QString::fromLatin1(c.stored));
        } else {
            // The message quotes what the box shows, not what was typed: for "1.000,5" that is
            // "1,000,5".
            const QString shown = editor.Edit12->text();
            EXPECT_EQ(messages.texts,
                      QStringList{QStringLiteral("A felújítási díj nem szám: \"%1\". Számjegyeket "
                                                 "és legfeljebb egy tizedesvesszőt írjon!")
                                      .arg(shown)});
            EXPECT_EQ(editor.focusWidget(), editor.Edit12);
            EXPECT_TRUE(editor.isVisible());
            // The query for this owner comes back empty because no row was written at all.
            EXPECT_EQ(stored, QString()) << "nothing stored";
        }
    }
}

// A flat outside every stairwell line (and, when it is collected, outside the collection range)
// would be left out of those runs without a word: saving it says so once, and stores it.
TEST_F(RegisterDialogs, SavingAPartnerOutsideTheRangesWarnsOnce) {
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    // The two range files are named without a path, so the test works in a temporary directory and
    // writes its own there before the first save.
    QDir::setCurrent(work.path());
    // Two stairwells, 010001-010036 and 020001-020010. The bytes C5 91 are the UTF-8 form of ő.
    writeFile(work.filePath(QStringLiteral("lepcsohazak.txt")),
              "010001-010036 F\xc5\x91 utca 1.\n020001-020010 F\xc5\x91 utca 2.\n");
    // The first two lines are the ends of the collection range, which the warning shows as
    // 010001-010036. Only the first stairwell lies inside it.
    writeFile(work.filePath(QStringLiteral("otp.txt")), "010001\n010036\nU1010885\n");
    const QString stairwells = QStringLiteral(
        "- egyik lépcsőház tartományában sincs (lepcsohazak.txt): kimarad a tömb folyószámlából, "
        "a felszólításokból és a szavazólistából");
    const QString collection = QStringLiteral(
        "- a csoportos beszedés tartományán (otp.txt: 010001-010036) kívül esik: kimarad a "
        "beszedési listából");
    // Builds the whole expected message: one opening line, a line for each missed range and a
    // closing hint, parted by carriage returns.
    auto warning = [](const char* code, const QStringList& missed) {
        return QStringLiteral("A(z) %1 partner letárolva, de a kódja\r").arg(QLatin1String(code)) +
               missed.join(QLatin1Char('\r')) +
               QStringLiteral("\rHa a partnernek ott a helye, bővítse a tartományt a fájlban!");
    };
    struct Case {
        const char* code;
        const char* collect;
        QStringList told;
    };
    // The collection range counts only for partners marked with x or X. 020005 and 020006 are in
    // the same stairwell, but only the marked 020006 is warned about. 030002 misses both and gets
    // one message with two reasons, the stairwells first.
    const Case cases[] = {
        {"010005", "x", {}},
        {"020005", "", {}},  // in a stairwell, not collected
        {"020006", "X", {warning("020006", {collection})}},
        {"030001", "", {warning("030001", {stairwells})}},
        {"030002", "x", {warning("030002", {stairwells, collection})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        handOver().DialogMode = partners::kNewMode;
        TForm5 editor(nullptr, data(), messages);
        editor.show();
        QApplication::setActiveWindow(&editor);
        editor.Edit1->setText(QString::fromLatin1(c.code));
        editor.Edit2->setText(QStringLiteral("Új u. 1."));
        editor.Edit3->setText(QStringLiteral("Új Tulajdonos"));
        // setText passes by the key filter, so the capital X reaches the save as it stands and
        // must count as marked.
        editor.Edit7->setText(QString::fromLatin1(c.collect));
        messages.texts.clear();
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
        // The whole list is compared, so a second warning, or one for a partner inside its ranges,
        // would fail as well.
        EXPECT_EQ(messages.texts, c.told);
        EXPECT_EQ(lookup::partnerCount(data(), QString::fromLatin1(c.code)), 1) << "stored";
        // The editor closes even after a warning: the partner has been saved, and there is nothing
        // to correct in the boxes.
        EXPECT_FALSE(editor.isVisible());
    }
    // The process must leave the temporary directory before it is deleted at the end of the test.
    QDir::setCurrent(previous);
}
