// The command table of the command-line tool; one entry per command.
#include "cli_context.h"
#include "db_commands.h"

const std::vector<CliCommand>& cliCommands() {
    static const std::vector<CliCommand> commands = {
        {{QStringLiteral("db"), QStringLiteral("init")}, QString(), &runDbInit, true},
        {{QStringLiteral("db"), QStringLiteral("check")}, QString(), &runDbCheck, false},
    };
    return commands;
}
