// statement, arrears, block: the account statements from a script, with the dialogs' operations.
#include "cli/statement_commands.h"

#include "cli/args.h"
#include "cli/range_options.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tdata.h"
#include "print/statement_reports.h"
#include "statements/work_ledger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace statements;

namespace {

// Handed to commandRanges by both arrears and block, so the two commands ask for their partners in
// the same words.
const QString kRangeOrStairwells =
    QStringLiteral("Adja meg vagy a --from-partner és --to-partner, vagy a --stairwell kapcsolót!");

// Asks for both options before converting either. Every command in this file calls it, and calls
// it before the first statement or block function runs. The EnteredDate values feed the runs, and
// their text() goes to the reports.
DateRange dates(const CommandArgs& a) {
    a.required(QStringLiteral("from"));
    a.required(QStringLiteral("to"));
    return {EnteredDate::fromText(a.date(QStringLiteral("from"))),
            EnteredDate::fromText(a.date(QStringLiteral("to")))};
}

// The n-th PDF of a run of several: report.pdf, report-2.pdf, report-3.pdf ...
QString nthPdf(const QString& path, int n) {
    // n counts from 0 while the file names count from 1, so the first run keeps the path as given
    // and n = 1 gives "-2". With out/report.pdf and n = 1, the base "report" and suffix ".pdf"
    // make out/report-2.pdf.
    if (n == 0) return path;
    const QFileInfo fi(path);
    // The dot is added only when there is a suffix, so "report" becomes "report-2" with no dot at
    // the end. Only the part after the last dot counts as suffix: a.b.pdf becomes a.b-2.pdf.
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    return QDir(fi.path()).filePath(fi.completeBaseName() + QStringLiteral("-%1").arg(n + 1) +
                                    suffix);
}

}  // namespace

int runStatement(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args,
                        {QStringLiteral("partner"), QStringLiteral("from"), QStringLiteral("to"),
                         QStringLiteral("pdf")},
                        {QStringLiteral("summary")});
    a.noPositional();
    const QString partner = a.required(QStringLiteral("partner"));
    const DateRange d = dates(a);
    const PartnerStatement s = runPartnerStatement(ctx.data, ctx.messages, partner, d.from, d.to);
    // Returns before any output, so a refused statement leaves neither a PDF nor a table.
    if (s.refusal) return exitFor(s.refusal);
    // The PDF comes before the table: if rendering throws, no table has been written. It takes the
    // whole statement s, so --summary makes no difference to it.
    if (a.has(QStringLiteral("pdf")))
        report::renderReportToPdf(
            ctx.data, partnerStatementReport(s, partner, d.from.text(), d.to.text(), ctx.workDir),
            a.value(QStringLiteral("pdf")));
    // The summary replaces the rows with a single line of totals; the two tables are never written
    // together.
    if (a.flag(QStringLiteral("summary")))
        ctx.writeTable({QStringLiteral("total_due"), QStringLiteral("total_paid"),
                        QStringLiteral("balance"), QStringLiteral("balance_text")},
                       {{QVariant::fromValue(s.due), QVariant::fromValue(s.paid),
                         QVariant::fromValue(s.balance()), s.balanceText()}});
    else
        ctx.writeTable(
            {QStringLiteral("mBszam"), QStringLiteral("mKkelt"), QStringLiteral("moKod"),
             QStringLiteral("oMegn"), QStringLiteral("mFosszeg"), QStringLiteral("mAosszeg")},
            rowsOf(*s.rows, {QStringLiteral("mBszam"), QStringLiteral("mKkelt"),
                             QStringLiteral("moKod"), QStringLiteral("oMegn"),
                             QStringLiteral("mFosszeg"), QStringLiteral("mAosszeg")}));
    return ExitDone;
}

int runArrears(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args,
                        {QStringLiteral("from-partner"), QStringLiteral("to-partner"),
                         QStringLiteral("stairwell"), QStringLiteral("from"), QStringLiteral("to"),
                         QStringLiteral("list"), QStringLiteral("pdf")},
                        {QStringLiteral("summary")});
    a.noPositional();
    const QString listName = a.required(QStringLiteral("list"));
    // Left unset here because every branch below either sets it or throws. The names are compared
    // exactly, so "Both" is a usage error.
    ArrearsKind kind;
    if (listName == QLatin1String("overpayment"))
        kind = ArrearsKind::Overpayment;
    else if (listName == QLatin1String("arrears"))
        kind = ArrearsKind::Arrears;
    else if (listName == QLatin1String("both"))
        kind = ArrearsKind::Both;
    else
        throw UsageError(QStringLiteral("A --list értéke overpayment, arrears vagy both lehet: %1")
                             .arg(listName));
    const DateRange d = dates(a);
    // Gives the ranges to run and whether they came from --stairwell. That flag picks the run
    // function in the loop and decides whether PDFs are cleared after a refusal.
    const CommandRanges given = commandRanges(ctx, a, kRangeOrStairwells);
    const bool group = given.stairwells;
    const QVector<PartnerRange>& list = given.ranges;

    const QStringList fields{QStringLiteral("pKod"), QStringLiteral("pTulajnev"),
                             QStringLiteral("pCim"), QStringLiteral("sumF"),
                             QStringLiteral("sumA")};
    // Both tables are collected across all ranges and written once after the loop. rows runs the
    // partners of the ranges together in list order with nothing between them; summaries gets one
    // line per range.
    QVector<QVariantList> rows, summaries;
    for (int i = 0; i < list.size(); ++i) {
        // A stairwell run, as the group page: no date or partner check.
        const ArrearsRun s =
            group ? prepareArrearsList(ctx.data, ctx.messages, list[i], d.from, d.to, kind)
                  : runArrearsList(ctx.data, ctx.messages, list[i], d.from, d.to, kind);
        if (s.refusal) {
            // A failed stairwell run leaves no output: not even the lists of the stairwells before.
            if (group && a.has(QStringLiteral("pdf")))
                for (int j = 0; j < i; ++j)
                    QFile::remove(nthPdf(a.value(QStringLiteral("pdf")), j));
            // No table has been written at this point, so a refusal at any range also drops the
            // rows already gathered from the ranges before it.
            return exitFor(s.refusal);
        }
        // Each range gets its own PDF, numbered by its place in the list. The clean-up above
        // rebuilds the names with the same nthPdf index, so the two must stay in step: a refusal
        // at i = 2 removes the files of 0 and 1.
        if (a.has(QStringLiteral("pdf")))
            report::renderReportToPdf(
                ctx.data, arrearsReport(*s, list[i], d.from.text(), d.to.text(), ctx.workDir),
                nthPdf(a.value(QStringLiteral("pdf")), i));
        rows += rowsOf(*s.rows, fields);
        summaries << QVariantList{QVariant::fromValue(s->due), QVariant::fromValue(s->paid),
                                  s->balanceText, s->title};
    }
    if (a.flag(QStringLiteral("summary")))
        ctx.writeTable({QStringLiteral("v_F"), QStringLiteral("v_A"), QStringLiteral("v_E"),
                        QStringLiteral("v_melyik")},
                       summaries);
    else
        ctx.writeTable(fields, rows);
    return ExitDone;
}

int runBlock(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args,
                        {QStringLiteral("from-partner"), QStringLiteral("to-partner"),
                         QStringLiteral("stairwell"), QStringLiteral("from"), QStringLiteral("to"),
                         QStringLiteral("codes"), QStringLiteral("pdf")});
    a.noPositional();
    const DateRange d = dates(a);
    BlockCodes codes;
    // Without --codes the four codes are read from the work directory, and any message from that
    // goes to the user through ctx.messages.
    if (!a.has(QStringLiteral("codes")))
        codes = readBlockCodes(ctx.workDir, &ctx.messages);
    else {
        // split keeps empty parts, so "1,,3,4" still counts as four with an empty second code.
        // Only the count is checked here, not the codes themselves.
        const QStringList c = a.value(QStringLiteral("codes")).split(QLatin1Char(','));
        if (c.size() != 4)
            throw UsageError(
                QStringLiteral("A --codes négy oszlopkódot vár vesszővel elválasztva: %1")
                    .arg(a.value(QStringLiteral("codes"))));
        // Filled by position: first, last, operating, renovation. Swapping two members of
        // BlockCodes would swap the figures without a compile error.
        codes = {c[0], c[1], c[2], c[3]};
    }
    const CommandRanges given = commandRanges(ctx, a, kRangeOrStairwells);
    const bool group = given.stairwells;
    const QVector<PartnerRange>& list = given.ranges;
    // Only a range given by partners goes through this check; stairwell ranges go straight to the
    // figures. It looks at the first range alone.
    if (!group)
        if (const Refusal r = checkBlockPage(ctx.data, ctx.messages, list[0], d.from, d.to))
            return exitFor(r);
    QVector<QVariantList> rows;
    for (const PartnerRange& r : list) {
        const BlockFigures f = computeBlockFigures(ctx.data, r, d.from, d.to, codes);
        // Matched to the headings below by position, ten values to ten names. Operating comes
        // before renovation in the charged pair, but renovation comes before operating in the
        // block figures.
        rows << QVariantList{r.from,
                             r.to,
                             QVariant::fromValue(f.charged),
                             QVariant::fromValue(f.paid),
                             QVariant::fromValue(f.balance()),
                             QVariant::fromValue(f.operatingCharged),
                             QVariant::fromValue(f.renovationCharged),
                             f.blockArea,
                             f.blockRenovation,
                             f.blockOperating};
    }
    // blockReport receives the dates and codes but neither the ranges nor the figures computed
    // above, so writeBlockGroup has to write the report's lines first.
    if (a.has(QStringLiteral("pdf"))) {
        const BlockGroupRun lines =
            writeBlockGroup(ctx.data, ctx.messages, list, d.from, d.to, codes);
        // Stops before the table as well, so with --pdf a refusal here discards the figures
        // already computed.
        if (lines.refusal) return exitFor(lines.refusal);
        report::renderReportToPdf(ctx.data,
                                  blockReport(d.from.text(), d.to.text(), codes, ctx.workDir),
                                  a.value(QStringLiteral("pdf")));
    }
    ctx.writeTable(
        {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("charged"),
         QStringLiteral("paid"), QStringLiteral("balance"), QStringLiteral("operating_charged"),
         QStringLiteral("renovation_charged"), QStringLiteral("block_area"),
         QStringLiteral("block_renovation"), QStringLiteral("block_operating")},
        rows);
    return ExitDone;
}
