// The main window and its menu.
#include "app/main_window.h"

#include "app/about_box.h"
#include "app/menu_commands.h"
#include "app/startup.h"
#include "backup/restore_tables.h"
#include "charges/year_opening.h"
#include "db/db_error.h"
#include "db/tdata.h"
#include "files/site_settings.h"
#include "values/formats.h"
#include "widgets/gui_messages.h"
#include "widgets/window_geometry.h"

#include <QMenuBar>
#include <QTimer>

namespace {

// Builds the main window from a static menu table and decides at start-up, and again after a
// restore, which entries may be used. The table's handler names are turned into commands by
// menuCommand(), and each triggered entry runs its command with this window as parent and the
// shared data module. FormCreate() must succeed before the window is shown. If the books turn out
// unusable, the entries are switched off and remembered in heldBack_, and a later successful
// restore switches them on again.
struct MenuEntry {
    const char* name;     // component name
    const char* text;     // shown text
    const char* handler;  // empty for a parent of sub-items
    std::vector<MenuEntry> children;
};

// Built once, on first use. Object names come from here and are looked up elsewhere as plain
// strings, by menuItem() and by the kept list in offerOnlyTheData(), so a renamed entry must be
// changed there too.
const std::vector<MenuEntry>& menuTable() {
    static const std::vector<MenuEntry> table = {
        {"Folyszmla1",
         "Folyószámla",
         "",
         {{"Partnerenknti1", "Partner folyószámla", "Partnerenknti1Click", {}},
          {"Tmb1", "Tömb folyószámla", "Tmb1Click", {}},
          {"Bank1", "Bank, pénztár egyenleg", "Bank1Click", {}},
          {"Tlfizetshtralk1", "Túlfizetés/hátralék", "Tlfizetshtralk1Click", {}}}},
        {"Knyvels1", "Könyvelés", "Knyvels1Click", {}},
        {"Felads1", "Vaduzivevudo", "Felads1Click", {}},
        {"Listk1",
         "Listák",
         "",
         {{"IgenNem1", "Igen/Nem", "IgenNem1Click", {}},
          {"Felszlts1", "Felszólítás", "Felszlts1Click", {}}}},
        {"Naplfknyv1",
         "OTP",
         "",
         {{"Felads2", "Elküld", "Felads2Click", {}}, {"Knyvel1", "Bekönyvel", "Knyvel1Click", {}}}},
        {"Partner1", "Partner", "Partner1Click", {}},
        {"Oszlopkd1", "Oszlopkód", "Oszlopkd1Click", {}},
        {"Elrs1",
         "Előírás",
         "",
         {{"Sablon1", "Havi előírás sablon", "Sablon1Click", {}},
          {"Elrs2", "Előírások", "Elrs2Click", {}}}},
        {"Nyits1", "Nyitás", "Nyits1Click", {}},
        {"Adatok1",
         "Adatok",
         "",
         {{"Mentes1", "Mentés", "Mentes1Click", {}},
          {"Visszatoltes1", "Visszatöltés", "Visszatoltes1Click", {}}}},
        {"Kilps1", "Kilépés", "Kilps1Click", {}},
    };
    return table;
}

}  // namespace

TForm1::TForm1(DatabaseSession& session, TData& data, UserMessages& messages,
               const QString& workDir, QWidget* parent)
    : QMainWindow(parent), session_(session), data_(data), messages_(messages), workDir_(workDir) {
    setObjectName(QStringLiteral("Form1"));
    buildMenu();
}

QAction* TForm1::menuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

void TForm1::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto bindHandler = [this](QAction* action, const QString& handler) {
        // Exit has no command in menuCommand(): it closes the window, and it must be caught here
        // or it would end up disabled as an unknown handler.
        if (handler == QLatin1String("Kilps1Click")) {
            connect(action, &QAction::triggered, this, &QWidget::close);
            return;
        }
        const MenuCommand command = menuCommand(handler);
        // An empty command converts to false, so an entry without a dialog stays visible but
        // greyed out.
        action->setEnabled(static_cast<bool>(command));
        if (command)
            connect(action, &QAction::triggered, this, [this, command] {
                // A command returns only after its work is finished, so comparing the counter
                // before and after tells whether it replaced the books. Checking here covers every
                // command, without the window knowing which one restores.
                const int replaced = data_.booksReplaced();
                command(this, data_);
                if (data_.booksReplaced() != replaced) settleAfterRestore();
            });
    };
    for (const MenuEntry& top : menuTable()) {
        const QString text = QString::fromUtf8(top.text);
        // A top entry without children is a direct action on the bar; its handler is bound at once
        // and no menu is made.
        if (top.children.empty()) {
            QAction* action = bar->addAction(text);
            action->setObjectName(QString::fromUtf8(top.name));
            bindHandler(action, QString::fromUtf8(top.handler));
            continue;
        }
        QMenu* menu = bar->addMenu(text);
        // The menu and its action get different names, "Adatok1Menu" and "Adatok1", so that a
        // search by component name finds the action.
        menu->setObjectName(QString::fromUtf8(top.name) + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(QString::fromUtf8(top.name));
        // A parent is usable when at least one of its sub-items is; with all of them disabled the
        // whole menu is greyed.
        bool anyEnabled = false;
        for (const MenuEntry& sub : top.children) {
            QAction* action = menu->addAction(QString::fromUtf8(sub.text));
            action->setObjectName(QString::fromUtf8(sub.name));
            bindHandler(action, QString::fromUtf8(sub.handler));
            anyEnabled = anyEnabled || action->isEnabled();
        }
        menu->menuAction()->setEnabled(anyEnabled);
    }
    // Small, but wide enough to show every entry of the menu on one line.
    resize(std::max(560, bar->sizeHint().width() + 24), 90);
}

bool TForm1::FormCreate() {
    {
        // The interval is set before exec() because the constructor has already started the timer.
        // The block destroys the splash before the database is opened.
        TAboutBox splash(SiteSettings::read(workDir_), this);
        splash.Timer1->setInterval(splashMilliseconds);
        splash.exec();
    }
    const startup::Opening opened = startup::openDatabase(session_, data_);
    fmt::applyFormats();
    using Outcome = startup::Opening::Outcome;
    // Failed, Held and Refused end the program after telling why. Damaged and Opened go on to the
    // caption and let the window show.
    switch (opened.outcome) {
        case Outcome::Failed:
            messages_.confirmWithDetail(startup::failureText(), opened.text);
            return false;
        case Outcome::Held:
            messages_.message(opened.text);
            return false;
        case Outcome::Refused:
            messages_.confirmWithDetail(opened.text, opened.detail);
            return false;
        case Outcome::Damaged:
            // Only a restore can mend them: the window opens for "Adatok" alone.
            messages_.confirmWithDetail(opened.text, opened.detail);
            offerOnlyTheData();
            break;
        case Outcome::Opened: {
            // Filled by upgradeNotice() only when it finds differences. If the comparison itself
            // fails, the error's text takes the notice's place with no detail, and the start is
            // refused just the same.
            QString differences;
            QString upgrade;
            try {
                upgrade = startup::upgradeNotice(data_, differences);
            } catch (const DbError& e) {
                upgrade = e.text();
            }
            if (!upgrade.isEmpty()) {
                messages_.confirmWithDetail(upgrade, differences);
                return false;
            }
            // Runs only for books that opened and match the schema; damaged books skip it until a
            // restore has settled them.
            openedBooksCleanUp();
            break;
        }
    }
    versionText_ =
        startup::versionText(startup::programFileVersion(), startup::programProductVersion());
    setWindowTitle(startup::mainCaption(versionText_));
    windows::place(this, windows::Sizing::Resizable, size());
    return true;
}

void TForm1::offerOnlyTheData() {
    // The parent "Adatok1" must be listed along with its two sub-items, since a disabled parent
    // would make them unreachable.
    static const QStringList kept{QStringLiteral("Adatok1"), QStringLiteral("Mentes1"),
                                  QStringLiteral("Visszatoltes1"), QStringLiteral("Kilps1")};
    // Only entries enabled now are disabled and recorded. Those greyed for want of a command are
    // therefore never switched on later, and a second call adds no duplicates. Actions without an
    // object name are left alone.
    for (QAction* action : findChildren<QAction*>())
        if (!action->objectName().isEmpty() && !kept.contains(action->objectName()) &&
            action->isEnabled()) {
            action->setEnabled(false);
            heldBack_ << action;
        }
}

void TForm1::openedBooksCleanUp() {
    charges::removeInterruptedOpening(data_);
    backup::removeInterruptedRestore(data_);
}

void TForm1::settleAfterRestore() {
    // Looks at the replaced books over the existing session; the result follows the same outcomes
    // as at start-up.
    const startup::Opening settled = startup::settleAfterRestore(session_, data_);
    using Outcome = startup::Opening::Outcome;
    if (settled.outcome == Outcome::Opened) {
        // The list holds guarded pointers, which turn null if an action has been deleted. It is
        // emptied afterwards so that a later restore starts from a clean record.
        for (const QPointer<QAction>& action : std::as_const(heldBack_))
            if (action) action->setEnabled(true);
        heldBack_.clear();
        openedBooksCleanUp();
        return;
    }
    // Failed carries only the error's own text, so the general failure message goes in front; the
    // other outcomes bring a complete message. Unlike at start-up, no outcome closes the program:
    // the data menu stays for another attempt.
    if (settled.outcome == Outcome::Failed)
        messages_.confirmWithDetail(startup::failureText(), settled.text);
    else
        messages_.confirmWithDetail(settled.text, settled.detail);
    offerOnlyTheData();
}
