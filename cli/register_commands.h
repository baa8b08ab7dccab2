// The partner and column-code commands of the command-line tool: add, change, delete and list,
// with the registers' own checks and messages.
#pragma once

#include "cli/cli_context.h"

// partner add [--code C] --address T --owner T [...]: a new partner; prints the code stored.
int runPartnerAdd(CliContext& ctx, const QStringList& args);
// partner change CODE [--code NEW] [...]: changes a partner.
int runPartnerChange(CliContext& ctx, const QStringList& args);
// partner delete CODE: deletes a partner that nothing refers to.
int runPartnerDelete(CliContext& ctx, const QStringList& args);
// partner list: every partner by code.
int runPartnerList(CliContext& ctx, const QStringList& args);

// code add --code C --name T [--row N] [--column N]: a new column code.
int runCodeAdd(CliContext& ctx, const QStringList& args);
// code change CODE [--code NEW] [--name T] [--row N] [--column N]: changes a column code.
int runCodeChange(CliContext& ctx, const QStringList& args);
// code delete CODE: deletes a column code that nothing refers to.
int runCodeDelete(CliContext& ctx, const QStringList& args);
// code list: every column code by code.
int runCodeList(CliContext& ctx, const QStringList& args);
