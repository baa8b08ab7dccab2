// Every grid saves its rows from its context menu: the voucher browser's list, read in pages,
// goes whole into the workbook with the grid's titles, dates as dates; the lines' amounts as
// numbers with the grid's places and partner codes as texts, and the same rows as CSV; a file
// that cannot be written is told, naming it and the reason; "Mégsem" writes nothing.
#include "patterns/user_messages.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "tests/support/workbook.h"
#include "vouchers/voucher_browser_dialog.h"
#include "widgets/db_grid.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

namespace {

// Runs the grids' save actions against a browser window filled from the database and reads the
// written files back. SetUp loads 450 vouchers and two lines of the first one, and each test opens
// its own browser on them. A test hands its answers to ScriptedDialogs before it triggers an
// action, because the dialogs open and close inside that call. The strings that the steps fill in
// are checked afterwards, together with the file.
class GridExport : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // More vouchers than the browser reads in one page; every third has no recording date.
        load(QStringLiteral(
            "INSERT INTO fej (fBszam, fRkelt, fTkelt, fKkelt, fSzoveg)"
            " SELECT CONCAT('B', LPAD(seq, 4, '0')),"
            "  IF(seq MOD 3 = 0, NULL, '2026-12-01' + INTERVAL seq DAY),"
            "  '2026-12-31' + INTERVAL seq DAY, '2026-12-31' + INTERVAL seq DAY,"
            "  CONCAT('Befizetés, ', seq) FROM seq_1_to_450;"
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítási bank'),"
            " ('f012', 'Üzemeltetési díj');"
            "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES"
            " ('B0001', 'a021', 1234.5, 0, ''), ('B0001', 'f012', 0, 7195.5, '000123');"));
    }

    // Types the whole path into the dialog's name box, as a user may.
    static void typeName(QFileDialog& files, const QString& path) {
        // The name is that of the edit inside Qt's own file dialog; a native dialog has no such
        // child. A failed ASSERT leaves this function only, and the calling step goes on.
        auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
    }

    // Picks the file in the save dialog, then reads the closing message.
    std::vector<ScriptedDialogs::Step> saveTo(const QString& path, QString& offered,
                                              QString& told) {
        // The steps are in the order in which the dialogs appear. They hold offered and told by
        // reference, so both strings must outlive the script; path is copied.
        return {[&offered, path](QDialog& d) {
                    // Casting to a reference throws if another kind of dialog comes up, so a wrong
                    // order cannot pass unnoticed.
                    auto& files = dynamic_cast<QFileDialog&>(d);
                    // Read before the typing below replaces the name that the program offers.
                    offered = QFileInfo(files.selectedFiles().value(0)).fileName();
                    typeName(files, path);
                    return int(QDialog::Accepted);
                },
                [&told](QDialog& d) {
                    told = dynamic_cast<QMessageBox&>(d).text();
                    return int(QMessageBox::Ok);
                }};
    }

    // Looks the action up by object name, so a changed caption does not break the callers.
    static QAction* action(DBGrid* grid, const char* name) {
        for (QAction* a : grid->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        // FAIL() would not compile in a function that returns a value, so the failure is recorded
        // this way.
        ADD_FAILURE() << "no action " << name;
        return nullptr;
    }

    // A workbook stores a date as a count of days. Counted from 1899-12-30 it agrees with Excel
    // for dates from March 1900 on, so 2027-01-01 gives 46388.
    QString excelDate(int year, int month, int day) {
        return QString::number(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
    }

    RecordingMessages messages;
    // Each test gets a new directory, removed with its files when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(GridExport, TheWholeListGoesIntoTheWorkbookWithTheGridsTitles) {
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    DBGrid* grid = browser.DBGrid1;
    // With this policy Qt builds the context menu from the widget's own actions, so triggering an
    // action stands for choosing it in the menu.
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
    // An ASSERT, since the next checks index into the list.
    ASSERT_EQ(grid->actions().size(), 2);
    EXPECT_EQ(grid->actions()[0]->text(), QStringLiteral("Mentés Excel-be…"));
    EXPECT_EQ(grid->actions()[1]->text(), QStringLiteral("Mentés CSV-be…"));

    const QString path = dir.filePath(QStringLiteral("bizonylatok.xlsx"));
    QString offered, told;
    ScriptedDialogs script(saveTo(path, offered, told));
    action(grid, "saveXlsx")->trigger();
    EXPECT_EQ(script.ran(), 2u);
    EXPECT_EQ(offered, QStringLiteral("Könyvelés.xlsx"));
    EXPECT_EQ(told, QStringLiteral("A lista mentve (450 sor): %1").arg(path));

    const Workbook book = readWorkbook(path);
    EXPECT_EQ(book.sheets, QStringList{QStringLiteral("Könyvelés")});
    // The 450 vouchers and the title row.
    EXPECT_EQ(book.rows, 451);
    const QString date = QStringLiteral("yyyy\\.mm\\.dd");
    // Voucher n is in row n + 1. Its dates are 2026-12-31 plus n days, so B0001 has 2027-01-01 and
    // B0450 has 2028-03-25. F4 belongs to voucher 3, one of those without a recording date, and
    // must be empty.
    expectCells(book, {{"A1", "s", QStringLiteral("Bizonylat")},
                       {"B1", "s", QStringLiteral("Teljesítés")},
                       {"G1", "s", QStringLiteral("ID")},
                       {"A2", "s", QStringLiteral("B0001")},
                       {"B2", "n", excelDate(2027, 1, 1), date},
                       {"C2", "n", excelDate(2027, 1, 1), date},
                       {"E2", "s", QStringLiteral("Befizetés, 1")},
                       {"F2", "n", excelDate(2026, 12, 2), date},
                       {"F4", "", QString()},
                       // The last row, far beyond the first page read.
                       {"A451", "s", QStringLiteral("B0450")},
                       {"B451", "n", excelDate(2028, 3, 25), date},
                       {"E451", "s", QStringLiteral("Befizetés, 450")}});
    // The inserts give no ID, so only the kind of the cell is checked and not its value.
    EXPECT_EQ(book.cells.value(QStringLiteral("G451")).kind, QStringLiteral("n"));
}

TEST_F(GridExport, AmountsAreNumbersWithTheGridsPlacesAndCodesStayTexts) {
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    // The lower grid must already hold the two lines of B0001, or the cells checked below would
    // not exist.
    ASSERT_EQ(data().ZQ20.rowCount(), 2);
    QString offered, told;
    const QString xlsx = dir.filePath(QStringLiteral("tetelek.xlsx"));
    {
        ScriptedDialogs script(saveTo(xlsx, offered, told));
        action(browser.DBGrid2, "saveXlsx")->trigger();
    }
    const QString amount = QStringLiteral("#,##0.00");
    // The cells keep the bare value and leave the two places to the number format, and a zero is
    // written as a number. The partner code stays a text, as a number would lose the zeros of
    // 000123.
    expectCells(readWorkbook(xlsx), {{"D1", "s", QStringLiteral("F.összeg")},
                                     {"A2", "s", QStringLiteral("B0001")},
                                     {"C2", "s", QStringLiteral("Felújítási bank")},
                                     {"D2", "n", QStringLiteral("1234.5"), amount},
                                     {"E2", "n", QStringLiteral("0"), amount},
                                     {"E3", "n", QStringLiteral("7195.5"), amount},
                                     {"F3", "s", QStringLiteral("000123")}});

    const QString csv = dir.filePath(QStringLiteral("tetelek.csv"));
    {
        ScriptedDialogs script(saveTo(csv, offered, told));
        action(browser.DBGrid2, "saveCsv")->trigger();
    }
    EXPECT_EQ(offered, QStringLiteral("Könyvelés.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Amounts have a decimal point here, so they cannot be mistaken for the comma between fields.
    // An empty partner leaves the line ending in a comma.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("Bizonylat,Oszlopkód,Megnevezés,F.összeg,A.összeg,Partner\r\n"
                             "B0001,a021,Felújítási bank,1234.5,0,\r\n"
                             "B0001,f012,Üzemeltetési díj,0,7195.5,000123\r\n"));
}

TEST_F(GridExport, AFileThatCannotBeWrittenIsToldAndMegsemWritesNothing) {
    TForm8 browser(nullptr, data(), messages);
    browser.show();
    // The folder "nincs" is never created, so the file cannot be opened for writing.
    const QString missing = dir.filePath(QStringLiteral("nincs/lista.xlsx"));
    QString offered, told;
    {
        ScriptedDialogs script(saveTo(missing, offered, told));
        action(browser.DBGrid1, "saveXlsx")->trigger();
        EXPECT_EQ(script.ran(), 2u);
    }
    EXPECT_EQ(told, QStringLiteral("A fájl nem írható: %1\rA mappa nem létezik.").arg(missing));
    EXPECT_FALSE(QFile::exists(missing));

    const QString kept = dir.filePath(QStringLiteral("lista.csv"));
    {
        // The name is typed before the dialog is rejected, so a save that ignored the answer would
        // have a path to write to. There is one step only, because no closing message may follow.
        ScriptedDialogs script({[&](QDialog& d) {
            typeName(dynamic_cast<QFileDialog&>(d), kept);
            return int(QDialog::Rejected);
        }});
        action(browser.DBGrid1, "saveCsv")->trigger();
        EXPECT_EQ(script.ran(), 1u);
    }
    EXPECT_FALSE(QFile::exists(kept));
}

}  // namespace
