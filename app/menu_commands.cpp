// The menu handlers' dialogs.
#include "app/menu_commands.h"

#include "backup/backup_menu.h"
#include "charges/charge_list_dialog.h"
#include "charges/template_list_dialog.h"
#include "charges/year_opening_dialog.h"
#include "collection/collection_booking_dialog.h"
#include "collection/collection_export_dialog.h"
#include "ledger/bank_balances_dialog.h"
#include "ledger/journal_ledger_dialog.h"
#include "letters/dunning_dialog.h"
#include "letters/voting_dialog.h"
#include "registers/column_code_list_dialog.h"
#include "registers/partner_list_dialog.h"
#include "statements/arrears_dialog.h"
#include "statements/block_statement_dialog.h"
#include "statements/partner_statement_dialog.h"
#include "vouchers/voucher_browser_dialog.h"

#include <map>

// Maps a menu handler's name to the function that carries it out. Most entries are instances of
// the showModal templates, which create the dialog, run it modally and destroy it on return; the
// two data entries call plain functions instead. The main window asks once per entry while
// building its menu and keeps the returned copy.
MenuCommand menuCommand(const QString& handler) {
    // Keys must match the handler strings of the main window's menu table exactly; a misspelt one
    // raises no error but leaves its entry disabled. TForm11 alone uses showModal, as its
    // constructor is called without a message object.
    static const std::map<QString, MenuCommand> commands = {
        {QStringLiteral("Felads1Click"), &showModal<TForm11>},
        {QStringLiteral("Partner1Click"), &showModalWithMessages<TForm3>},
        {QStringLiteral("Oszlopkd1Click"), &showModalWithMessages<TForm6>},
        {QStringLiteral("Sablon1Click"), &showModalWithMessages<TForm14>},
        {QStringLiteral("Elrs2Click"), &showModalWithMessages<TForm19>},
        {QStringLiteral("Partnerenknti1Click"), &showModalWithMessages<TForm21>},
        {QStringLiteral("Tmb1Click"), &showModalWithMessages<TForm22>},
        {QStringLiteral("Tlfizetshtralk1Click"), &showModalWithMessages<TForm24>},
        {QStringLiteral("Knyvels1Click"), &showModalWithMessages<TForm8>},
        {QStringLiteral("Bank1Click"), &showModalWithMessages<TForm23>},
        {QStringLiteral("Nyits1Click"), &showModalWithMessages<TForm28>},
        {QStringLiteral("Felads2Click"), &showModalWithMessages<TForm12>},
        {QStringLiteral("Knyvel1Click"), &showModalWithMessages<TForm25>},
        {QStringLiteral("IgenNem1Click"), &showModalWithMessages<TForm26>},
        {QStringLiteral("Felszlts1Click"), &showModalWithMessages<TForm27>},
        {QStringLiteral("Mentes1Click"), &backupBooksFromMenu},
        {QStringLiteral("Visszatoltes1Click"), &restoreBooksFromMenu},
    };
    // An unknown name gives an empty function, which the caller tests before connecting; calling
    // it would throw std::bad_function_call.
    const auto it = commands.find(handler);
    return it == commands.end() ? MenuCommand() : it->second;
}
