// The fixture of the voucher dialog tests: a few partners and column codes, and the moves a user
// makes (activating a window, leaving a box, clicking a title or a row, typing a line).
#pragma once

#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/column_code_list_dialog.h"
#include "registers/partner_list_dialog.h"
#include "report/report_call.h"
#include "tests/report/report_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "values/formats.h"
#include "vouchers/voucher_browser_dialog.h"
#include "vouchers/voucher_editor_dialog.h"
#include "vouchers/voucher_line_dialog.h"
#include "vouchers/voucher_list.h"
#include "widgets/date_box.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// One class for both files of the test program: gtest refuses a suite whose fixture differs.
class VoucherDialogs : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pCim, pTulajnev, pTulajTel, pBank) VALUES"
            " ('100', 'Akác u. 1.', 'Bíró Béla', '+36 1 111 1111', '11773016-00000000'),"
            " ('101', 'Béke tér 2.', 'Kovács Anna', '', ''), ('102', 'Cser u. 3.', 'Ács Éva', '', "
            "'');"
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítási bank'), ('a021', "
            "'Felújítási bank'),"
            " ('f012', 'Üzemeltetési bank'), ('a022', 'Üzemeltetési bank');"));
    }

    static void activate(QWidget& w) {
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Every voucher line and header, to show that a step changed nothing.
    QStringList vouchers() {
        return rows(QStringLiteral("SELECT * FROM tetelek ORDER BY tID")) +
               rows(QStringLiteral("SELECT * FROM fej ORDER BY fID"));
    }

    // Moves the focus as the user does, so that the box's leave check runs.
    static void leaveTo(QWidget* next) { next->setFocus(Qt::TabFocusReason); }

    static void clickTitle(DBGrid* grid, int column) {
        QHeaderView* h = grid->horizontalHeader();
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    static void clickRow(DBGrid* grid, int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // A line typed into the line editor and stored with "OK"; the editor must close.
    ScriptedDialogs::Step typeLine(const char* code, const char* partner, const char* amount) {
        return [=, this](QDialog& d) {
            auto& line = static_cast<TForm10&>(d);
            activate(line);
            EXPECT_EQ(line.windowTitle(), QStringLiteral("Tételsor"));
            line.Edit1->setFocus();
            QTest::keyClicks(line.Edit1, QString::fromLatin1(code));
            leaveTo(line.Edit7);
            QTest::keyClicks(line.Edit7, QString::fromLatin1(partner));
            leaveTo(line.Edit2);
            line.Edit2->clear();
            QTest::keyClicks(line.Edit2, QString::fromLatin1(amount));
            QTest::mouseClick(line.Button2, Qt::LeftButton);
            EXPECT_EQ(d.result(), QDialog::Accepted) << messages.texts.join('|').toStdString();
            return d.result();
        };
    }

    RecordingMessages messages;
};
