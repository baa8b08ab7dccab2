// db check and db upgrade.
#include "cli/takeover_commands.h"

#include "backup/books_backup.h"
#include "db/books_state.h"

int runDbCheckSchema(CliContext& ctx, const QStringList& args) {
    if (!args.isEmpty()) throw UsageError(QStringLiteral("A db check nem vár további paramétert."));
    QStringList differences;
    // Only the texts are kept, so that the counter row's line can join the same list and be
    // printed and counted like the others.
    for (const schema::Difference& d : schema::compare(ctx.data)) differences << d.text;
    // Lost data is told apart from the earlier program's shapes: a restore mends it, not the
    // upgrade. The counter row is the one loss the shapes do not show.
    const books::Inspection found = books::inspect(ctx.data);
    // Added only when the comparison found nothing. Without it, damaged books whose shapes all
    // match would leave the list empty and the command would report success.
    if (found.state == books::State::Damaged && differences.isEmpty())
        differences << QStringLiteral("sorszam: a számlálósor hiányzik");
    // The differences are written before the verdict, so a script gets them whichever message
    // follows.
    for (const QString& d : differences) ctx.writeLine(d);
    if (differences.isEmpty()) return ExitDone;
    // Both verdicts exit with ExitRefused; only the message tells damaged books from books that
    // the upgrade can bring up to date.
    if (found.state == books::State::Damaged) {
        ctx.messages.message(books::damagedText(ctx.data, found.missing));
        return ExitRefused;
    }
    ctx.messages.message(
        QStringLiteral("A könyvek szerkezete eltér a programétól (%1 eltérés). A db upgrade "
                       "parancs mentés után a program szerkezetére hozza őket.")
            .arg(differences.size()));
    return ExitRefused;
}

// The backup step is a parameter, so a caller can put its own in place of the automatic one.
// schema::upgrade receives it, and the outcome decides the messages and the exit status.
int runDbUpgradeWith(CliContext& ctx, const QStringList& args, const schema::BackupStep& backup) {
    if (!args.isEmpty())
        throw UsageError(QStringLiteral("A db upgrade nem vár további paramétert."));
    const schema::UpgradeResult r = schema::upgrade(ctx.data, backup);
    using Outcome = schema::UpgradeResult::Outcome;
    if (r.outcome == Outcome::Current) {
        ctx.messages.message(QStringLiteral(
            "A könyvek szerkezete már megfelel a programnak; nincs mit frissíteni."));
        return ExitDone;
    }
    // Each obstacle is its own message after the heading, and no backup path is printed.
    if (r.outcome == Outcome::Refused) {
        ctx.messages.message(
            QStringLiteral("A frissítés nem indult el, a könyvek nem változtak. Előbb ezeket kell "
                           "rendbe tenni:"));
        for (const QString& o : r.obstacles) ctx.messages.message(o);
        return ExitRefused;
    }
    // Printed before the remaining differences are looked at, so a path on the output does not by
    // itself mean success; the exit status tells.
    ctx.writeLine(r.backupPath);
    // Rounded amounts are reported but do not change the exit status.
    for (const QString& c : r.changedAmounts)
        ctx.messages.message(QStringLiteral("Kerekített összeg: ") + c);
    if (!r.remaining.isEmpty()) {
        ctx.messages.message(QStringLiteral("A frissítés után is maradt eltérés:"));
        for (const schema::Difference& d : r.remaining) ctx.messages.message(d.text);
        ctx.messages.message(QStringLiteral("A frissítés előtti állapot mentése: ") + r.backupPath);
        return ExitFailure;
    }
    ctx.messages.message(QStringLiteral("A könyvek szerkezete frissült; a frissítés előtti "
                                        "állapot mentése: ") +
                         r.backupPath);
    return ExitDone;
}

int runDbUpgrade(CliContext& ctx, const QStringList& args) {
    // The backup is passed as a step, not run here, so a stray parameter is refused before
    // anything is backed up.
    return runDbUpgradeWith(ctx, args, [&] {
        return backup::writeAutomaticBackup(ctx.data, QStringLiteral("frissites"));
    });
}
