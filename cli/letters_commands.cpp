// dunning, voting: the dunning letters and the voting sheet from a script, with the dialogs'
// operations.
#include "cli/letters_commands.h"

#include "cli/args.h"
#include "cli/range_options.h"
#include "db/db_error.h"
#include "db/tdata.h"
#include "letters/dunning_letters.h"
#include "print/letter_reports.h"
#include "values/formats.h"

#include <QDir>

using statements::PartnerRange;

namespace {}  // namespace

// Works out the dates first, then the partner ranges, and passes both to prepareDunningLetters;
// the PDF and the table come from that one run.
int runDunning(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(
        args,
        {QStringLiteral("stairwell"), QStringLiteral("from-partner"), QStringLiteral("to-partner"),
         QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("place"),
         QStringLiteral("letter-date"), QStringLiteral("file-no"), QStringLiteral("pdf")});
    a.noPositional();
    // Both calls are for the check only; the dates are read again below through a.date.
    a.required(QStringLiteral("from"));
    a.required(QStringLiteral("to"));
    const EnteredDate from = EnteredDate::fromText(a.date(QStringLiteral("from")));
    // Without --letter-date the letter is dated today, and today then also takes part in limiting
    // the end of the debt period.
    const QString letterDate = a.date(QStringLiteral("letter-date"), fmt::today());
    // Nothing dated after the letter is due in it.
    const EnteredDate to = letters::debtEnd(EnteredDate::fromText(a.date(QStringLiteral("to"))),
                                            EnteredDate::fromText(letterDate));
    // The letter gets to.text(), the limited end and not the one typed, so the date printed and
    // the debts collected agree. With --to 31 December and a letter of 15 December, both use the
    // earlier day.
    const letters::LetterInputs in{
        to.text(), letterDate, a.value(QStringLiteral("file-no")),
        a.value(QStringLiteral("place"), letters::defaultPlace(ctx.workDir))};
    const QVector<PartnerRange> ranges =
        commandRanges(ctx, a,
                      QStringLiteral("Adja meg vagy a --stairwell, vagy a --from-partner és "
                                     "--to-partner kapcsolót!"))
            .ranges;
    const letters::DunningRun run =
        letters::prepareDunningLetters(ctx.data, ctx.messages, ranges, from, to);
    // A refused run ends here, before a PDF is drawn or a table printed.
    if (run.refusal) return exitFor(run.refusal);
    if (a.has(QStringLiteral("pdf")))
        report::renderReportToPdf(ctx.data, letters::dunningReport(in, ctx.workDir),
                                  a.value(QStringLiteral("pdf")));
    QVector<QVariantList> rows;
    // One row for each recipient, with the amounts due and paid; without --pdf this list is the
    // only output.
    for (const letters::LetterRow& r : letters::letterRecipients(run))
        rows << QVariantList{r.code, r.owner, r.address, QVariant::fromValue(r.due),
                             QVariant::fromValue(r.paid)};
    ctx.writeTable({QStringLiteral("pKod"), QStringLiteral("pTulajnev"), QStringLiteral("pCim"),
                    QStringLiteral("Felso"), QStringLiteral("also")},
                   rows);
    return ExitDone;
}

// Prints no table; the PDF is its whole result, which is why --pdf is required here and optional
// in runDunning.
int runVoting(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(
        args, {QStringLiteral("from-partner"), QStringLiteral("to-partner"), QStringLiteral("pdf"),
               QStringLiteral("title"), QStringLiteral("body")});
    a.noPositional();
    // Starts from the default texts, so --title and --body each replace only their own part and
    // the other keeps its default.
    letters::VotingSheet s = letters::VotingSheet::defaults();
    s.from = a.required(QStringLiteral("from-partner"));
    s.to = a.required(QStringLiteral("to-partner"));
    const QString pdf = a.required(QStringLiteral("pdf"));
    s.title.text = a.value(QStringLiteral("title"), s.title.text);
    s.body.text = a.value(QStringLiteral("body"), s.body.text);
    // Runs before the report is drawn, with the same range that the sheet carries in s.
    letters::openVotingPartners(ctx.data, s.from, s.to);
    report::renderReportToPdf(ctx.data, letters::votingReport(s), pdf);
    return ExitDone;
}
