// The monthly template commands of the command-line tool: generate, date, post, the record of the
// postings and the undo of the last one.
#pragma once

#include "cli/cli_context.h"

// charges generate --codes R,O,T: builds the template anew; prints the partners charged.
int runChargesGenerate(CliContext& ctx, const QStringList& args);
// charges date --date D: dates every template row.
int runChargesDate(CliContext& ctx, const QStringList& args);
// charges post: appends the template to the charges; prints the charges added.
int runChargesPost(CliContext& ctx, const QStringList& args);
// charges postings: the postings recorded, oldest first.
int runChargesPostings(CliContext& ctx, const QStringList& args);
// charges unpost: takes back the last posting; prints the charges removed.
int runChargesUnpost(CliContext& ctx, const QStringList& args);
