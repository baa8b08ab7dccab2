// Start-up: the splash, the database block and its failure box, the one-user hold, the formats,
// the caption rule and the main menu.
#include "app/startup.h"
#include "app/about_box.h"
#include "app/main_window.h"
#include "app/menu_commands.h"
#include "backup/books_backup.h"
#include "db/database_session.h"
#include "db/schema.h"
#include "files/site_settings.h"
#include "patterns/user_messages.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "widgets/gui_messages.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

// Hands the session the test server's own settings, with the database name swapped only when one
// is given. An empty argument keeps the database the fixture itself is connected to, which the
// lock and leftover-table tests rely on: they look at the same books from two connections.
DatabaseTarget externalTarget(const QString& database = {}) {
    DatabaseTarget t;
    ConnectionSettings s = TestDatabase::get().settings();
    if (!database.isEmpty()) s.database = database;
    t.external = s;
    return t;
}

// One whole program start for a test. The window is built with the session, the data, the messages
// and the folder, so these are declared before it: members are initialised in the order of
// declaration, not in that of the initialiser list, and destroyed in reverse.
struct StartUp {
    explicit StartUp(DatabaseTarget target)
        : session(std::move(target)), window(session, data, messages, dir.path()) {}
    // The body runs before any member is destroyed, so the session and its data are both still
    // there to be closed. A test that opens its StartUp in an inner block thereby ends that
    // connection at the closing brace.
    ~StartUp() { session.close(data); }
    // Runs the start without showing the main window. False means the program must end (no server,
    // books to upgrade, books held by another); books with a missing table still give true, with a
    // reduced menu.
    bool run() { return window.FormCreate(); }

    QTemporaryDir dir;
    RecordingMessages messages;
    DatabaseSession session;
    TData data;
    TForm1 window;
};

// Fixture for the tests that run a start against the database. The splash time is a static of the
// window class, so it is cut to 10 ms before a StartUp exists and holds for every window created
// afterwards.
class Startup : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        TForm1::splashMilliseconds = 10;
    }
    // A second database on the test server with the program's tables, then changed by change.
    static void makeBooks(const QString& name, const QString& change) {
        // The steps depend on each other: drop what an earlier run left under this name, create,
        // grant the rights, and only then connect and install the tables. The change comes last
        // because it alters a complete schema, for instance by dropping one table. The name goes
        // into the SQL unquoted, so it must be a plain identifier.
        TestDatabase& db = TestDatabase::get();
        db.admin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        db.admin(
            QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin2 COLLATE latin2_hungarian_ci")
                .arg(name));
        db.admin(QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO 'lirabo'@'localhost'").arg(name));
        TData other;
        ConnectionSettings s = db.settings();
        s.database = name;
        other.connect(s);
        schema::install(other);
        other.execute(change);
    }
};

}  // namespace

TEST(CaptionRule, VersionTextAndCaption) {
    using V = startup::VersionNumbers;
    // The arguments are the file version and then the product version. The text is the major
    // number, ".0" and the product version's second number; the zero is fixed text, not padding.
    // So 2.3 with 2.11 gives "2.011": the 11 comes from the second argument and the 3 is not used.
    EXPECT_EQ(startup::versionText(V{1, 5, 0, 0}, V{1, 5, 0, 0}), QStringLiteral("1.05"));
    EXPECT_EQ(startup::versionText(V{2, 3, 0, 0}, V{2, 11, 0, 0}), QStringLiteral("2.011"));
    // Without version information the text is empty, and the caption then keeps its fixed spaces:
    // one after "Ver.:" and three before the year, four in a row.
    EXPECT_EQ(startup::versionText(std::nullopt, std::nullopt), QString());
    EXPECT_EQ(startup::mainCaption(QStringLiteral("1.05")),
              QStringLiteral("Vaduzivevudo      Ver.: 1.05   2010"));
    EXPECT_EQ(startup::mainCaption(QString()), QStringLiteral("Vaduzivevudo      Ver.:    2010"));
    // The build's own version information is 1.5.0.0.
    EXPECT_EQ(startup::versionText(startup::programFileVersion(), startup::programProductVersion()),
              QStringLiteral("1.05"));
}

TEST(QtTexts, QtsOwnDialogsAndButtonsSpeakHungarian) {
    // A folder without translation files has to be reported as false. This comes before the real
    // install, so the failing call is tried while this test has installed nothing yet.
    EXPECT_FALSE(startup::installQtTranslations(QDir::tempPath() + QStringLiteral("/vz-no-qm")));
    ASSERT_TRUE(startup::installQtTranslations()) << "qt6-translations-l10n is installed";
    // Built after the install, because the standard buttons take their texts from the translators
    // in place when they are created.
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Mégse"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Mentés"));
    QMessageBox details(QMessageBox::Warning, QStringLiteral("Vaduzivevudo"), QStringLiteral("x"));
    // The detailed text is what makes the message box add its details button; without it there
    // would be no "Részletek" to look for.
    details.setDetailedText(QStringLiteral("y"));
    QStringList texts;
    for (QAbstractButton* b : details.buttons()) texts << b->text();
    EXPECT_TRUE(texts.join(QLatin1Char('|')).contains(QStringLiteral("Részletek")))
        << texts.join(QLatin1Char('|')).toStdString();
    // The print and page set-up dialogs' texts (the dialogs themselves need a printer).
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Nyomtatás"));
}

TEST(QtTexts, TheSystemsOwnButtonTextsStayAsTheyAre) {
    // With Qt's Hungarian texts in place, an English "Yes" in the result can only be a text that
    // the program's messages set themselves. Without the install the test would prove little.
    ASSERT_TRUE(startup::installQtTranslations());
    // The message box's "OK", the confirmation's single "Yes", the question's "Igen"/"Nem".
    QStringList seen;
    // Answers one message box from inside its own event loop. It looks for a visible box, tries
    // again 10 ms later if there is none yet, notes the button texts and closes the box. It is a
    // std::function so that it can name itself for the retry, and it must outlive the pending
    // timers because it captures itself by reference.
    std::function<void()> answer = [&seen, &answer] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        if (!box) return QTimer::singleShot(10, answer);
        QStringList texts;
        // The details button has the action role and is left out, so the confirmation with detail
        // counts as the single "Yes".
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) != QMessageBox::ActionRole) texts << b->text();
        // Sorted, because the order of the buttons depends on the platform's style. "Igen" and
        // "Nem" give "Igen/Nem" either way.
        texts.sort();
        seen << texts.join(QLatin1Char('/'));
        box->done(0);
    };
    GuiMessages messages;
    // Queued before the call, since the call returns only after its box is closed; in the other
    // order nothing would close it and the test would hang. The same holds for the two calls
    // below.
    QTimer::singleShot(0, answer);
    messages.message(QStringLiteral("x"));
    QTimer::singleShot(0, answer);
    messages.confirmWithDetail(QStringLiteral("x"), QStringLiteral("y"));
    QTimer::singleShot(0, answer);
    messages.ask(QStringLiteral("x"));
    // One entry for each box, in the order of the three calls.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("OK"), QStringLiteral("Yes"),
                                 QStringLiteral("Igen/Nem")}));
}

TEST(Splash, CaptionTimerAndCooperative) {
    SiteSettings site;
    site.cooperativeName = QStringLiteral("Őszirózsa Lakásszövetkezet");
    site.contactLines = {QStringLiteral("1111 Budapest, Fő utca 1.")};
    TAboutBox box(site);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Betöltés..."));
    // The normal display time is one second. It is checked before the interval is cut to 5 ms for
    // the run below.
    EXPECT_EQ(box.Timer1->interval(), 1000);
    QStringList labels;
    for (QLabel* l : box.findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Vaduzivevudo")));
    EXPECT_TRUE(labels.contains(site.cooperativeName));
    EXPECT_TRUE(labels.contains(site.contactLines.first()));
    box.Timer1->setInterval(5);
    box.Timer1->start();
    // The dialog has no one to press a button here, so exec returns only because the timer's tick
    // accepts it.
    EXPECT_EQ(box.exec(), QDialog::Accepted) << "the timer closes the splash";
}

TEST_F(Startup, ServerUnreachableShowsTheFailureBoxAndEnds) {
    DatabaseTarget t;
    ConnectionSettings s;
    // Default settings with a socket path at which no server listens, so the connection fails on
    // any machine, whether or not a test server is running.
    s.socket = QDir::tempPath() + QStringLiteral("/vz-nothing-here.sock");
    t.external = s;
    StartUp start(t);
    EXPECT_FALSE(start.run());
    // Exactly one message: the start stops at the first failure and adds no second box.
    ASSERT_EQ(start.messages.texts, QStringList{startup::failureText()});
    // Six lines, that is five line breaks in the text.
    EXPECT_EQ(startup::failureText().split(QLatin1Char('\n')).size(), 6);
    EXPECT_TRUE(startup::failureText().startsWith(
        QStringLiteral("A MySQL adatbáziskezelöt nem találja.\n")));
    EXPECT_FALSE(start.messages.details.first().isEmpty())
        << "the error's own text goes to the detail";
    EXPECT_FALSE(start.window.isVisible());
    // The formats are set whether or not the database block succeeded.
    EXPECT_DOUBLE_EQ(QLocale().toDouble(QStringLiteral("12,5")), 12.5);
}

// Lost data is never made up: the window tells what is missing and the restore that mends it,
// and offers nothing but the data menu.
TEST_F(Startup, OneMissingTableIsToldAndOnlyTheDataMenuIsOffered) {
    makeBooks(QStringLiteral("hianyos"), QStringLiteral("DROP TABLE kontir"));
    StartUp start(externalTarget(QStringLiteral("hianyos")));
    // True although a table is missing: the window has to open so that the user can reach the
    // restore.
    EXPECT_TRUE(start.run());
    ASSERT_EQ(start.messages.texts.size(), 1);
    EXPECT_TRUE(start.messages.texts.first().startsWith(
        QStringLiteral("A könyvek hiányosak, hiányzik belőlük a(z) kontir tábla.")));
    EXPECT_TRUE(start.messages.texts.first().contains(QStringLiteral("Adatok / Visszatöltés")));
    EXPECT_EQ(start.messages.details.first(), QStringLiteral("a(z) kontir tábla"));
    // Whole branches are switched off at their top entry, while the restore and the way out stay
    // enabled.
    EXPECT_FALSE(start.window.menuItem(QStringLiteral("Partner1"))->isEnabled());
    EXPECT_FALSE(start.window.menuItem(QStringLiteral("Folyszmla1"))->isEnabled());
    EXPECT_TRUE(start.window.menuItem(QStringLiteral("Visszatoltes1"))->isEnabled());
    EXPECT_TRUE(start.window.menuItem(QStringLiteral("Kilps1"))->isEnabled());
    // A second connection to the same books asks for the user lock and is refused, because start
    // is still alive and its connection holds the lock. The same connection then sees that no
    // kontir table was put in place of the lost one.
    TData other;
    ConnectionSettings s = TestDatabase::get().settings();
    s.database = QStringLiteral("hianyos");
    other.connect(s);
    EXPECT_FALSE(other.takeUserLock()) << "the window holds the books for the restore";
    EXPECT_EQ(other.run(QStringLiteral("SHOW TABLES LIKE 'kontir'")).next(), false)
        << "nothing created";
}

// The restore the message names mends the books: the window offers its whole menu again, without
// a new start.
TEST_F(Startup, RestoringWholeBooksOffersTheWholeMenuAgain) {
    // The inserted row is the marker: finding it at the end shows that the table came back with
    // its contents and not merely as an empty table.
    makeBooks(QStringLiteral("javitott"),
              QStringLiteral("INSERT INTO kontir (kMegn) VALUES ('x')"));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("egesz.sql"));
    {
        ConnectionSettings s = TestDatabase::get().settings();
        s.database = QStringLiteral("javitott");
        // Written while the books are still whole; kontir is dropped only afterwards, so the file
        // holds the table that the books lack at the start.
        backup::writeBackup(s, file);
    }
    TestDatabase::get().admin(QStringLiteral("DROP TABLE javitott.kontir"));
    DatabaseTarget target = externalTarget(QStringLiteral("javitott"));
    target.serverDir = folder.path();
    StartUp start(target);
    ASSERT_TRUE(start.run());
    // The starting point of the test. If the menu were already enabled here, the checks after the
    // restore would prove nothing.
    ASSERT_FALSE(start.window.menuItem(QStringLiteral("Partner1"))->isEnabled());
    // Kept to compare with the state after the restore, which must leave the quit entry as it
    // found it.
    const bool closeBoxWasEnabled = start.window.menuItem(QStringLiteral("Kilps1"))->isEnabled();

    // The file chosen in the file dialog; the question and the closing words answered as a user
    // would, with their first button.
    ScriptedDialogs dialogs({[&](QDialog& d) {
        // The script fills in Qt's own file dialog: "fileNameEdit" is the object name Qt gives its
        // name field. The folder is set first and the bare file name is then read relative to it.
        static_cast<QFileDialog&>(d).setDirectory(folder.path());
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("egesz.sql"));
        return int(QDialog::Accepted);
    }});
    QStringList boxes;
    QTimer answer;
    // Every 20 ms the active modal window is looked at. A message box has its text noted and its
    // first button clicked, which closes it, so each box is noted once; any other window is left
    // alone.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        boxes << box->text();
        box->buttons().value(0)->click();
    });
    // Started before the trigger, because the trigger returns only when the restore and its boxes
    // are done.
    answer.start(20);
    start.window.menuItem(QStringLiteral("Visszatoltes1"))->trigger();
    answer.stop();
    // Two boxes: the question first, then the closing words. Any further box, such as a failure,
    // changes the count, and the texts are printed.
    ASSERT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("A könyvek visszatöltve")))
        << boxes[1].toStdString();
    EXPECT_TRUE(start.window.menuItem(QStringLiteral("Partner1"))->isEnabled());
    EXPECT_TRUE(start.window.menuItem(QStringLiteral("Folyszmla1"))->isEnabled());
    EXPECT_EQ(start.window.menuItem(QStringLiteral("Kilps1"))->isEnabled(), closeBoxWasEnabled);
    // Read through the program's own data, so the connection is usable after the restore without a
    // new start.
    EXPECT_EQ(start.data.run(QStringLiteral("SELECT kMegn FROM kontir")).next(), true);
    // Closed here so that the program is off the books before they are dropped. The destructor
    // closes once more, so close has to bear a second call.
    start.session.close(start.data);
    TestDatabase::get().admin(QStringLiteral("DROP DATABASE javitott"));
}

TEST_F(Startup, BooksOfTheEarlierProgramAskForTheUpgrade) {
    // One column changed from decimal(18,4) to float is enough for the books to count as old.
    makeBooks(QStringLiteral("korabbi"),
              QStringLiteral("ALTER TABLE tetelek MODIFY tFosszeg FLOAT"));
    StartUp start(externalTarget(QStringLiteral("korabbi")));
    EXPECT_FALSE(start.run());
    ASSERT_EQ(start.messages.texts.size(), 1);
    EXPECT_TRUE(
        start.messages.texts.first().contains(QStringLiteral("vaduzivevudo-cli db upgrade")));
    // The detail names table and column, then the type found, then the type the program expects.
    EXPECT_EQ(start.messages.details.first(),
              QStringLiteral("tetelek.tFosszeg: típusa float, a programé decimal(18,4)"));
    EXPECT_FALSE(start.window.isVisible());
    TestDatabase::get().admin(QStringLiteral("DROP DATABASE korabbi"));
}

TEST_F(Startup, SecondProgramOnTheSameBooksIsRefused) {
    // The fixture's connection plays the first program. It keeps the lock until the start in the
    // block below has been refused and torn down.
    ASSERT_TRUE(data().takeUserLock());
    {
        StartUp start(externalTarget());
        EXPECT_FALSE(start.run());
        EXPECT_EQ(start.messages.texts, QStringList{TData::lockRefusalText()});
    }
    data().releaseUserLock();
}

TEST_F(Startup, TheStartRemovesWhatAnInterruptedOpeningLeft) {
    const QStringList tables{QStringLiteral("eloiras_uj"), QStringLiteral("nyitas_uj"),
                             QStringLiteral("eloiras_regi"), QStringLiteral("nyitas_regi")};
    // The part before the underscore names the model table: eloiras_uj is created like eloiras,
    // nyitas_regi like nyitas.
    for (const QString& t : tables)
        data().execute(
            QStringLiteral("CREATE TABLE %1 LIKE %2").arg(t, t.section(QLatin1Char('_'), 0, 0)));
    const QString find = QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() AND "
        "table_name IN "
        "('eloiras_uj', 'nyitas_uj', 'eloiras_regi', 'nyitas_regi')");
    // All four exist before the start, so their absence afterwards is the start's doing.
    ASSERT_EQ(rows(find).size(), 4);
    {
        StartUp start(externalTarget());
        ASSERT_TRUE(start.run()) << start.messages.texts.join(QLatin1Char('|')).toStdString();
        // The clean-up is silent: the user is told nothing about the leftovers.
        EXPECT_TRUE(start.messages.texts.isEmpty());
        EXPECT_TRUE(rows(find).isEmpty());
    }
}

TEST_F(Startup, CaptionAndMenu) {
    StartUp start(externalTarget());
    ASSERT_TRUE(start.run()) << start.messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(start.messages.texts.isEmpty());
    EXPECT_EQ(start.window.windowTitle(), QStringLiteral("Vaduzivevudo      Ver.: 1.05   2010"));

    QMenuBar* bar = start.window.findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    ASSERT_NE(bar, nullptr);
    QStringList top;
    // Object name and text are joined, so the comparison below fixes the names, the captions and
    // the order of the entries at once.
    for (QAction* a : bar->actions()) top << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(top, (QStringList{
                       QStringLiteral("Folyszmla1=Folyószámla"),
                       QStringLiteral("Knyvels1=Könyvelés"), QStringLiteral("Felads1=Vaduzivevudo"),
                       QStringLiteral("Listk1=Listák"), QStringLiteral("Naplfknyv1=OTP"),
                       QStringLiteral("Partner1=Partner"), QStringLiteral("Oszlopkd1=Oszlopkód"),
                       QStringLiteral("Elrs1=Előírás"), QStringLiteral("Nyits1=Nyitás"),
                       QStringLiteral("Adatok1=Adatok"), QStringLiteral("Kilps1=Kilépés")}));
    struct Sub {
        const char* parent;
        QStringList items;
    };
    // Only the five top entries that open a submenu are listed; the other six act directly.
    const Sub subs[] = {
        {"Folyszmla1",
         {QStringLiteral("Partnerenknti1=Partner folyószámla"),
          QStringLiteral("Tmb1=Tömb folyószámla"), QStringLiteral("Bank1=Bank, pénztár egyenleg"),
          QStringLiteral("Tlfizetshtralk1=Túlfizetés/hátralék")}},
        {"Listk1", {QStringLiteral("IgenNem1=Igen/Nem"), QStringLiteral("Felszlts1=Felszólítás")}},
        {"Naplfknyv1", {QStringLiteral("Felads2=Elküld"), QStringLiteral("Knyvel1=Bekönyvel")}},
        {"Elrs1",
         {QStringLiteral("Sablon1=Havi előírás sablon"), QStringLiteral("Elrs2=Előírások")}},
        {"Adatok1",
         {QStringLiteral("Mentes1=Mentés"), QStringLiteral("Visszatoltes1=Visszatöltés")}},
    };
    for (const Sub& s : subs) {
        QAction* parent = start.window.menuItem(QString::fromUtf8(s.parent));
        ASSERT_NE(parent, nullptr);
        // An action without a submenu gives a null menu, which the loop below would dereference.
        ASSERT_NE(parent->menu(), nullptr);
        QStringList items;
        for (QAction* a : parent->menu()->actions())
            items << a->objectName() + QLatin1Char('=') + a->text();
        EXPECT_EQ(items, s.items) << s.parent;
    }
    // Every entry has its dialog, and an entry is enabled exactly when its dialog exists.
    const char* handlers[][2] = {{"Partnerenknti1", "Partnerenknti1Click"},
                                 {"Tmb1", "Tmb1Click"},
                                 {"Bank1", "Bank1Click"},
                                 {"Tlfizetshtralk1", "Tlfizetshtralk1Click"},
                                 {"Knyvels1", "Knyvels1Click"},
                                 {"Felads1", "Felads1Click"},
                                 {"IgenNem1", "IgenNem1Click"},
                                 {"Felszlts1", "Felszlts1Click"},
                                 {"Felads2", "Felads2Click"},
                                 {"Knyvel1", "Knyvel1Click"},
                                 {"Partner1", "Partner1Click"},
                                 {"Oszlopkd1", "Oszlopkd1Click"},
                                 {"Sablon1", "Sablon1Click"},
                                 {"Elrs2", "Elrs2Click"},
                                 {"Nyits1", "Nyits1Click"},
                                 {"Mentes1", "Mentes1Click"},
                                 {"Visszatoltes1", "Visszatoltes1Click"}};
    for (const auto& h : handlers) {
        // The table covers each entry that opens a dialog; only the quit entry is missing, as it
        // has no dialog and is tried by itself below. The first check wants the command to exist,
        // the second ties the enabled state to it.
        EXPECT_TRUE(menuCommand(QString::fromUtf8(h[1]))) << h[0];
        EXPECT_EQ(start.window.menuItem(QString::fromUtf8(h[0]))->isEnabled(),
                  static_cast<bool>(menuCommand(QString::fromUtf8(h[1]))))
            << h[0];
    }
    QAction* quit = start.window.menuItem(QStringLiteral("Kilps1"));
    ASSERT_TRUE(quit->isEnabled());
    // Shown first, since FormCreate alone does not show the window here; a hidden window would
    // pass the last check without the quit entry doing anything.
    start.window.show();
    ASSERT_TRUE(start.window.isVisible());
    quit->trigger();
    EXPECT_FALSE(start.window.isVisible()) << "Kilépés closes the main window";
}
