// rates: the renovation, operating and reserve rates of the partners of chosen stairwells.
#include "cli/rates_command.h"

#include "charges/stairwell_rates.h"
#include "cli/args.h"
#include "db/db_error.h"
#include "statements/stairwell_ranges.h"
#include "values/formats.h"

#include <QDir>

namespace {

// A rate option as the dialog's box would hold it (decimal comma).
QString rateText(const CommandArgs& a, const QString& name) {
    a.required(name);
    return fmt::plain(*a.amount(name));
}

}  // namespace

int runRates(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {QStringLiteral("stairwell"), QStringLiteral("renovation"),
                               QStringLiteral("operating"), QStringLiteral("reserve")});
    a.noPositional();
    a.required(QStringLiteral("stairwell"));
    const charges::Rates rates{rateText(a, QStringLiteral("renovation")),
                               rateText(a, QStringLiteral("operating")),
                               rateText(a, QStringLiteral("reserve"))};
    // Stairwells by line number in the file's order, as every command takes them.
    const auto lines = statements::readStairwellRanges(
        QDir(ctx.workDir).filePath(statements::stairwellFileName()));
    if (!lines) throw AppError(statements::stairwellFileMissingText());
    QStringList chosen;
    for (int n : a.integers(QStringLiteral("stairwell"))) {
        if (n < 1 || n > lines->size())
            throw UsageError(
                QStringLiteral("Nincs %1. sor a \"lepcsohazak.txt\" -ben (%2 sor van).")
                    .arg(n)
                    .arg(lines->size()));
        chosen << lines->at(n - 1);
    }
    return exitFor(charges::updateStairwellRates(ctx.data, ctx.messages, chosen, rates));
}
