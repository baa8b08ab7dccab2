// The menu handlers' dialogs.
#include "menu_commands.h"

#include "journal_ledger_dialog.h"

#include <map>

MenuCommand menuCommand(const QString& handler) {
    static const std::map<QString, MenuCommand> commands = {
        {QStringLiteral("Felads1Click"), &showModal<TForm11>},
    };
    const auto it = commands.find(handler);
    return it == commands.end() ? MenuCommand() : it->second;
}
