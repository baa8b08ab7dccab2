// The partner ranges of the statement and letter commands.
#include "cli/range_options.h"

#include "cli/cli_context.h"
#include "db/db_error.h"

#include <QDir>

// Returns one range for a partner pair, or one for each stairwell number in the order given.
CommandRanges commandRanges(const CliContext& ctx, const CommandArgs& a,
                            const QString& eitherOrText) {
    const bool range = a.has(QStringLiteral("from-partner")) || a.has(QStringLiteral("to-partner"));
    const bool stairs = a.has(QStringLiteral("stairwell"));
    // Equal flags mean neither or both were given. One half of the pair already counts as a range,
    // and required then reports the other half.
    if (range == stairs) throw UsageError(eitherOrText);
    CommandRanges out;
    out.stairwells = stairs;
    if (range) {
        out.ranges = {
            {a.required(QStringLiteral("from-partner")), a.required(QStringLiteral("to-partner"))}};
        return out;
    }
    const QList<int> numbers = a.integers(QStringLiteral("stairwell"));
    const auto lines = statements::readStairwellRanges(
        QDir(ctx.workDir).filePath(statements::stairwellFileName()));
    if (!lines) throw AppError(statements::stairwellFileMissingText());
    for (int n : numbers) {
        // Numbers start at 1, list positions at 0: with three lines, 3 reads at(2), while 0 and 4
        // are refused.
        if (n < 1 || n > lines->size())
            throw UsageError(
                QStringLiteral("Nincs %1. sor a \"lepcsohazak.txt\" -ben (%2 sor van).")
                    .arg(n)
                    .arg(lines->size()));
        out.ranges << statements::rangeOfLine(lines->at(n - 1));
    }
    return out;
}
