// Windows on a 1366x768 screen (the offscreen platform's screen, given by screen_1366x768.json):
// every dialog opened on demo books fits, a dialog with a grid may be resized, size, place and
// column widths come back at the next opening (and onto the screen when the monitor is gone),
// and previews open at whole page with the page filling the window.
#include "app/main_window.h"
#include "charges/charge_editor_dialog.h"
#include "charges/charge_list_dialog.h"
#include "charges/stairwell_rates_dialog.h"
#include "charges/template_list_dialog.h"
#include "charges/template_run_dialogs.h"
#include "charges/year_opening_dialog.h"
#include "collection/collection_booking_dialog.h"
#include "collection/collection_export_dialog.h"
#include "db/database_session.h"
#include "demo/demo_books.h"
#include "files/paths.h"
#include "ledger/bank_balances_dialog.h"
#include "ledger/journal_ledger_dialog.h"
#include "letters/dunning_dialog.h"
#include "letters/voting_dialog.h"
#include "patterns/user_messages.h"
#include "print/letter_reports.h"
#include "print/register_reports.h"
#include "registers/column_code_editor_dialog.h"
#include "registers/column_code_list_dialog.h"
#include "registers/partner_editor_dialog.h"
#include "registers/partner_list_dialog.h"
#include "registers/partner_register.h"
#include "report/report_preview_dialog.h"
#include "statements/arrears_dialog.h"
#include "statements/block_statement_dialog.h"
#include "statements/partner_statement_dialog.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "vouchers/voucher_browser_dialog.h"
#include "vouchers/voucher_draft.h"
#include "vouchers/voucher_editor_dialog.h"
#include "vouchers/voucher_line_dialog.h"
#include "widgets/db_grid.h"
#include "widgets/window_geometry.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QRect kScreen(0, 0, 1366, 768);

// Gives each test its own settings folder and work folder, so neither remembered window sizes nor
// files pass from one test to another or touch those of the user.
class Windows : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kScreen)
            << "the test runs on the 1366x768 screen of screen_1366x768.json";
        // Remembered sizes of this test only.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        // An empty result means that the work folder was prepared; anything else stops the test
        // before it changes the current folder.
        ASSERT_TRUE(paths::prepareWorkDir(work_.path()).isEmpty());
        // The old folder is noted before the change and set again in TearDown, while the temporary
        // folder still exists. It is removed only with the fixture's members.
        previous_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
    }
    void TearDown() override { QDir::setCurrent(previous_); }
    void demoBooks() {
        demo::DemoOptions o;
        o.flats = 40;
        o.years = 1;
        // A fixed end date keeps the demo books independent of the day the tests run.
        o.until = QDate(2026, 11, 30);
        demo::generateDemoBooks(data(), o, work_.path());
    }
    // The screen less what the system reserves, such as a task bar, so it may be smaller than
    // kScreen. Windows are measured against this area.
    static QRect freeArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    QTemporaryDir settings_;
    QTemporaryDir work_;
    QString previous_;
    RecordingMessages messages;
};

// Shows a window as exec() would and gives the events their turn.
void showNow(QWidget& w) {
    // show returns at once, where exec would wait for the user. Handling the pending events lets
    // the layout settle, so sizes read afterwards are the real ones.
    w.show();
    QApplication::processEvents();
}

using Factory = std::function<std::unique_ptr<QDialog>(TData&, UserMessages&)>;
template <class Dialog>
Factory make() {
    // Serves each dialog whose constructor takes just a parent, the data and the messages. One
    // that needs more gets a lambda of its own in the table.
    return [](TData& data, UserMessages& messages) {
        return std::make_unique<Dialog>(nullptr, data, messages);
    };
}

TEST_F(Windows, EveryWindowFitsTheScreenAndGridsGrowWithTheirDialog) {
    demoBooks();
    // Declared outside the loop so that it outlives the line dialog, which is built on it and
    // destroyed at the end of its pass.
    std::unique_ptr<vouchers::Draft> draft;
    const struct {
        const char* name;
        Factory open;
    } dialogs[] = {
        {"Partner", make<TForm3>()},
        {"Partner editor", make<TForm5>()},
        {"Oszlopkód", make<TForm6>()},
        {"Oszlopkód editor", make<TForm7>()},
        {"Könyvelés", make<TForm8>()},
        {"Bizonylat", make<TForm9>()},
        {"Bizonylat sor",
         [&draft](TData& data, UserMessages& messages) {
             draft = std::make_unique<vouchers::Draft>(data, QString());
             return std::make_unique<TForm10>(nullptr, data, messages, *draft);
         }},
        {"Naplófőkönyv", make<TForm11>()},
        {"OTP Elküld", make<TForm12>()},
        {"Ft/m2", make<TForm13>()},
        {"Havi előírás sablon", make<TForm14>()},
        {"Sablon elkészít", make<TForm15>()},
        {"Sablon dátum", make<TForm16>()},
        {"Sablon feladás", make<TForm17>()},
        {"Sablon sor", make<TForm18>()},
        {"Előírások", make<TForm19>()},
        {"Előírás sor", make<TForm20>()},
        {"Partner folyószámla", make<TForm21>()},
        {"Tömb folyószámla", make<TForm22>()},
        {"Egyenlegek", make<TForm23>()},
        {"Túlfizetés/hátralék", make<TForm24>()},
        {"OTP Bekönyvel", make<TForm25>()},
        {"Igen/Nem", make<TForm26>()},
        {"Felszólítás", make<TForm27>()},
        {"Nyitás", make<TForm28>()},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        const std::unique_ptr<QDialog> dialog = d.open(data(), messages);
        showNow(*dialog);
        // frameGeometry includes the title bar and borders, so a dialog whose contents fit but
        // whose frame sticks out still fails.
        EXPECT_TRUE(freeArea().contains(dialog->frameGeometry()))
            << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height() << "+"
            << dialog->frameGeometry().x() << "+" << dialog->frameGeometry().y();
        // Growth is asked only of dialogs that have a grid; for the others the check above is all.
        if (auto* grid = dialog->findChild<DBGrid*>()) {
            // The user may make it larger, and the grid takes the room.
            EXPECT_GT(dialog->maximumHeight(), dialog->height());
            // Taken after showing, when the layout has given the grid its size. The dialog then
            // grows by 60 by 40 and the grid has to gain in both directions, which fails if it
            // sits at a fixed size.
            const QSize before = grid->size();
            dialog->resize(dialog->size() + QSize(60, 40));
            QApplication::processEvents();
            EXPECT_GT(grid->size().height(), before.height());
            EXPECT_GT(grid->size().width(), before.width());
        }
        dialog->hide();
    }

    // The main window too.
    TData data2;
    DatabaseTarget target;
    target.external = TestDatabase::get().settings();
    // The main window gets a session and data of its own, because FormCreate makes the connection
    // itself; the fixture's data is already connected.
    DatabaseSession session(target);
    TForm1::splashMilliseconds = 10;
    {
        TForm1 window(session, data2, messages, work_.path());
        ASSERT_TRUE(window.FormCreate()) << messages.texts.join(QLatin1Char('|')).toStdString();
        showNow(window);
        EXPECT_TRUE(freeArea().contains(window.frameGeometry()));
        window.close();
    }
    // The block above has already destroyed the window, so nothing uses the connection when it is
    // closed.
    session.close(data2);
}

TEST_F(Windows, SizePlaceAndColumnWidthsComeBackAndStayOnTheScreen) {
    demoBooks();
    QRect left;
    {
        TForm3 first(nullptr, data(), messages);
        showNow(first);
        // Measured from the dialog's own minimum, so the size is one it accepts unchanged and the
        // comparison below is exact on any font.
        first.setGeometry(QRect(QPoint(40, 30), first.minimumSizeHint() + QSize(100, 50)));
        // An uneven width that is unlikely to be anyone's default; column 2 is left alone for
        // comparison.
        first.DBGrid1->setColumnWidth(1, 321);
        QApplication::processEvents();
        left = first.geometry();
        // Leaving by cancel must keep the size and widths as well, not only leaving by OK.
        first.reject();
    }
    {
        TForm3 again(nullptr, data(), messages);
        // The place is already restored by the constructor, so the window does not appear in one
        // spot and jump to another.
        EXPECT_EQ(again.geometry(), left) << "before it shows";
        showNow(again);
        EXPECT_EQ(again.geometry(), left);
        EXPECT_EQ(again.DBGrid1->columnWidth(1), 321);
        EXPECT_EQ(again.DBGrid1->columnWidth(2), 200) << "a column left as it was";
        again.reject();
    }

    // A place on a monitor that is gone, and a size larger than this screen: the window comes
    // back whole onto the screen there is.
    const struct {
        const char* name;
        QRect remembered;
    } cases[] = {
        {"on a second monitor to the right", QRect(1500, 200, 900, 500)},
        {"above the screen", QRect(100, -900, 900, 500)},
        {"half off the bottom", QRect(100, 600, 900, 500)},
        {"larger than the screen", QRect(0, 0, 2500, 1400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Writes straight to the key that this dialog reads, in place of a session on another
            // monitor. The block lets go of the settings before the dialog is built.
            const auto s = windows::settings();
            s->setValue(QStringLiteral("windows/Form3/geometry"), c.remembered);
        }
        TForm3 dialog(nullptr, data(), messages);
        showNow(dialog);
        EXPECT_TRUE(freeArea().contains(dialog.frameGeometry()))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
            << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
        // The three cases of 900 by 500 fit the screen, so they may be moved but not shrunk; only
        // a larger minimum of the dialog may widen them. The case of 2500 by 1400 has to be cut
        // and is left out here.
        if (c.remembered.width() <= 900) {
            EXPECT_EQ(dialog.size(), c.remembered.size().expandedTo(dialog.minimumSizeHint()));
        }
        dialog.reject();
    }
}

TEST(WindowFit, OntoTheScreenItOverlapsMostOrThePrimaryOne) {
    // Two screens side by side: the monitor begins at x 1366, where the laptop ends.
    const QRect laptop(0, 0, 1366, 740), monitor(1366, 0, 1920, 1050);
    // Left, top, right and bottom of the window frame. The rectangles in the table are the client
    // area, so the frame has to be added before a place is judged.
    const QMargins frame(2, 24, 2, 2);
    // Centring, traced: 800 by 500 with its frame is 804 by 526. On the laptop that leaves (1366 -
    // 804) / 2 = 281 and (740 - 526) / 2 = 107, and adding the frame's 2 and 24 gives the client
    // place 283, 131. Cutting: 740 - 24 - 2 leaves a height of 714. Pulling: the frame's left edge
    // goes to 1366, so the client begins at 1368.
    const struct {
        const char* name;
        QList<QRect> screens;
        QRect client;
        QRect expected;
    } cases[] = {
        {"where it was", {laptop, monitor}, QRect(100, 100, 800, 500), QRect(100, 100, 800, 500)},
        {"on the second monitor",
         {laptop, monitor},
         QRect(2000, 300, 800, 500),
         QRect(2000, 300, 800, 500)},
        {"the second monitor gone: centred on the laptop",
         {laptop},
         QRect(2000, 300, 800, 500),
         QRect(283, 131, 800, 500)},
        {"mostly on the monitor: pulled wholly onto it",
         {laptop, monitor},
         QRect(1300, 300, 800, 500),
         QRect(1368, 300, 800, 500)},
        {"taller than the laptop: cut to it",
         {laptop},
         QRect(100, 50, 800, 1000),
         QRect(100, 24, 800, 714)},
        {"title bar above the screen", {laptop}, QRect(100, 5, 800, 500), QRect(100, 24, 800, 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The laptop is also passed as the primary screen, the one used when the window overlaps
        // no screen at all.
        EXPECT_EQ(windows::fitOnScreens(c.client, frame, c.screens, laptop), c.expected);
    }
}

TEST_F(Windows, PreviewsOpenAtWholePageFillingTheWindow) {
    demoBooks();
    letters::VotingSheet sheet = letters::VotingSheet::defaults();
    sheet.from = QStringLiteral("000000");
    sheet.to = QStringLiteral("999999");
    // Both sets of rows are opened before the loop, which hands the same data to the preparation
    // of each report.
    letters::openVotingPartners(data(), sheet.from, sheet.to);
    partners::openOrdered(data(), QStringLiteral("pKod"));
    const struct {
        const char* name;
        report::ReportRequest request;
    } previews[] = {
        {"voting sheet (portrait)", letters::votingReport(sheet)},
        {"partner list (landscape)", partners::listReport()},
    };
    for (const auto& p : previews) {
        SCOPED_TRACE(p.name);
        ReportPreviewDialog dialog(report::prepareReport(data(), p.request), false);
        showNow(dialog);
        EXPECT_TRUE(freeArea().contains(dialog.frameGeometry()))
            << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
        // Nothing has been chosen in the box, so this is the zoom a preview opens with.
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("zoomBox"))->currentText(),
                  QStringLiteral("Teljes oldal"));
        // The page fills the view one way and fits it the other.
        const QSize room =
            dialog.findChild<QScrollArea*>(QStringLiteral("pageScroll"))->viewport()->size();
        const QSize page = dialog.findChild<QLabel*>(QStringLiteral("pageView"))->size();
        EXPECT_LE(page.width(), room.width());
        EXPECT_LE(page.height(), room.height());
        // The larger of the two ratios belongs to the side that limits the zoom. A page of 700 by
        // 990 in a room of 1300 by 1000 gives 0.54 and 0.99, and 0.99 passes; the remaining 3
        // percent allow for a margin and rounding.
        EXPECT_GE(
            std::max(double(page.width()) / room.width(), double(page.height()) / room.height()),
            0.97)
            << "page " << page.width() << "x" << page.height() << " in " << room.width() << "x"
            << room.height();
        // A page is no postage stamp: at least half the screen's height.
        EXPECT_GT(page.height(), kScreen.height() / 2);

        // A smaller window: the page shrinks with it.
        const int height = page.height();
        // Only the height is reduced, so the page shrinks only if height is, or now becomes, the
        // side that limits the zoom. The label is looked up again because page holds the old size.
        dialog.resize(dialog.width(), dialog.height() - 100);
        QApplication::processEvents();
        EXPECT_LT(dialog.findChild<QLabel*>(QStringLiteral("pageView"))->height(), height);
        dialog.reject();
    }
}

}  // namespace
