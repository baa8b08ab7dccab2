// ledger, balances: the journal-ledger build and its listing, the bank and cash balances.
#include "cli/ledger_command.h"

#include "cli/args.h"
#include "db/query.h"
#include "db/tdata.h"
#include "ledger/bank_balances.h"
#include "ledger/journal_ledger.h"
#include "print/ledger_reports.h"

// Builds the ledger for the two dates, draws the PDF if asked, then prints the rows of the result.
int runLedger(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args,
                        {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("pdf")});
    a.noPositional();
    const QString from = a.date(QStringLiteral("from"));
    const QString to = a.date(QStringLiteral("to"));
    // An absent date comes back empty; required is called here for its error alone, and its value
    // is dropped.
    if (from.isEmpty()) a.required(QStringLiteral("from"));
    if (to.isEmpty()) a.required(QStringLiteral("to"));
    const ledger::LedgerResult result = ledger::buildJournalLedger(
        ctx.data, ctx.messages, EnteredDate::fromText(from), EnteredDate::fromText(to));
    // Must come before result.rows is dereferenced below.
    if (result.refusal) return exitFor(result.refusal);
    if (a.has(QStringLiteral("pdf")))
        report::renderReportToPdf(ctx.data, ledger::journalLedgerReport(from, to, ctx.workDir),
                                  a.value(QStringLiteral("pdf")));

    Query& q = *result.rows;
    const QStringList& fields = ledger::listingFields();
    QVector<int> columns;
    // Column numbers are looked up once, in the order of listingFields, which also gives the
    // header, so cells and headings line up whatever the order in the query.
    for (const QString& f : fields) columns << q.fieldIndex(f);
    QVector<QVariantList> rows;
    rows.reserve(q.rowCount());
    for (int r = 0; r < q.rowCount(); ++r) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c : columns) row << q.valueAt(r, c);
        rows << row;
    }
    // The listing now lives in rows; the query's copy is let go before the texts are made.
    q.close();
    ctx.writeTable(fields, rows);
    return ExitDone;
}

// Reads the openings from the working folder, then adds up each group from the database; both
// steps report through ctx.messages.
int runBalances(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    const ledger::AccountGroups groups = ledger::readBankOpenings(ctx.workDir, ctx.messages);
    const auto balances = ledger::computeBalances(ctx.data, groups, ctx.messages);
    QVector<QVariantList> rows;
    for (int g = 0; g < 3; ++g) {
        // One group without a balance refuses the whole command. The table is written only after
        // the loop, so two good groups followed by a missing third print nothing.
        if (!balances[g].balance) return ExitRefused;
        rows << QVariantList{groups[g].name, QVariant::fromValue(balances[g].upper),
                             QVariant::fromValue(balances[g].lower),
                             QVariant::fromValue(*balances[g].balance)};
    }
    ctx.writeTable({QStringLiteral("group"), QStringLiteral("upper_total"),
                    QStringLiteral("lower_total"), QStringLiteral("balance")},
                   rows);
    return ExitDone;
}
