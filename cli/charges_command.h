// The monthly template commands of the command-line tool: generate, date and post.
#pragma once

#include "cli_context.h"
#include "template_operations.h"

// charges generate --codes R,O,T: builds the template anew; prints the partners charged.
int runChargesGenerate(CliContext& ctx, const QStringList& args);
// charges date --date D: dates every template row.
int runChargesDate(CliContext& ctx, const QStringList& args);
// charges post: appends the template to the charges; prints the charges added.
int runChargesPost(CliContext& ctx, const QStringList& args);
