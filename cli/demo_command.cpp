// demo: the demo cooperative.
#include "cli/demo_command.h"

#include "cli/args.h"
#include "demo/demo_books.h"
#include "values/formats.h"

#include <QDir>

// Checks every option before the database is asked anything, so a usage error leaves the books
// untouched. Options not given keep the defaults of DemoOptions.
int runDemo(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {QStringLiteral("flats"), QStringLiteral("years"),
                               QStringLiteral("seed"), QStringLiteral("until")});
    a.noPositional();
    demo::DemoOptions options;
    if (a.has(QStringLiteral("flats"))) {
        const QList<int> flats = a.integers(QStringLiteral("flats"));
        // When several numbers are given, the last one counts, and only that one is checked.
        if (flats.last() < 1 || flats.last() > 100000)
            throw UsageError(
                QStringLiteral("A --flats értéke 1 és 100000 közötti egész szám legyen."));
        options.flats = flats.last();
    }
    if (const auto years = a.number(QStringLiteral("years"))) {
        // The lower limit is one month: 1/12 passes, 0.05 does not.
        if (*years < 1.0 / 12 || *years > 50)
            throw UsageError(QStringLiteral("A --years értéke 1/12 és 50 közötti szám legyen."));
        options.years = *years;
    }
    if (a.has(QStringLiteral("seed"))) {
        bool ok = false;
        // toULongLong returns 0 for text that is no number, so ok is what tells a bad seed from a
        // real 0.
        options.seed = a.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok)
            throw UsageError(QStringLiteral("Hibás egész szám a(z) --seed kapcsolónál: %1")
                                 .arg(a.value(QStringLiteral("seed"))));
    }
    const QString until = a.date(QStringLiteral("until"));
    if (!until.isEmpty()) options.until = *fmt::parseDate(until);

    // Asked before generating, so a refusal ends the run with nothing generated.
    const QString refusal = demo::refusalReason(ctx.data);
    if (!refusal.isEmpty()) {
        ctx.messages.message(refusal);
        return ExitRefused;
    }
    const demo::DemoSummary summary = demo::generateDemoBooks(ctx.data, options, ctx.workDir);
    ctx.writeLine(summary.text());
    return ExitDone;
}
