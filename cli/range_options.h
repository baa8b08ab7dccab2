// The partner ranges a command works on: --from-partner and --to-partner, or --stairwell N ...
#pragma once

#include "cli/args.h"
#include "statements/stairwell_ranges.h"

#include <QVector>

struct CliContext;

struct CommandRanges {
    QVector<statements::PartnerRange> ranges;
    bool stairwells = false;  // given as lines of lepcsohazak.txt (a group run)
};

// The partner range, or the stairwells by line number (from 1, in the file's order). Neither or
// both is a usage error saying eitherOrText; a line the file lacks is one too.
CommandRanges commandRanges(const CliContext& ctx, const CommandArgs& a,
                            const QString& eitherOrText);
