// opening, opening list, opening undo: the year opening as the dialog TForm28 runs it, the record
// of the openings and the undo of the last one.
#include "cli/opening_commands.h"

#include "charges/opening_undo.h"
#include "charges/year_opening.h"
#include "cli/args.h"

#include <algorithm>

// Collects the inputs from the command line, the settings file and the calendar, in that order of
// preference, and runs the opening with them.
int runOpening(CliContext& ctx, const QStringList& args) {
    const QStringList fromFile = {QStringLiteral("number"), QStringLiteral("over-code"),
                                  QStringLiteral("arrears-code"), QStringLiteral("from-partner"),
                                  QStringLiteral("to-partner")};
    // The date is accepted as an option but kept out of fromFile, since its default is computed
    // and not read.
    const CommandArgs a(args, fromFile + QStringList{QStringLiteral("date")});
    a.noPositional();
    // The file is read only for what the command line leaves out.
    charges::OpeningInputs in;
    // One missing option is enough to read the file: with four of the five given, it is read for
    // the fifth. With all five given it is not opened, so a script can do without it.
    if (!std::all_of(fromFile.begin(), fromFile.end(), [&](const QString& o) { return a.has(o); }))
        in = charges::readOpeningSettings(ctx.workDir, ctx.messages);
    // Each value from the file serves as the fallback, so an option on the command line wins.
    in.number = a.value(QStringLiteral("number"), in.number);
    in.overCode = a.value(QStringLiteral("over-code"), in.overCode);
    in.arrearsCode = a.value(QStringLiteral("arrears-code"), in.arrearsCode);
    in.fromPartner = a.value(QStringLiteral("from-partner"), in.fromPartner);
    in.toPartner = a.value(QStringLiteral("to-partner"), in.toPartner);
    in.date =
        a.value(QStringLiteral("date"), charges::defaultOpeningDate(QDate::currentDate()).text());
    const charges::OpeningResult r = charges::runYearOpening(ctx.data, ctx.messages, in);
    // The sums are printed only when the opening went through; the exit code comes from the
    // refusal either way.
    if (!r.refusal)
        ctx.writeTable({QStringLiteral("sumF"), QStringLiteral("sumA")},
                       {{QVariant::fromValue(r.sumF), QVariant::fromValue(r.sumA)}});
    return exitFor(r.refusal);
}

// Prints the openings in the order listOpenings returns them; with none, the table has its header
// and no rows.
int runOpeningList(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    QVector<QVariantList> rows;
    for (const charges::OpeningRecord& o : charges::listOpenings(ctx.data))
        rows << QVariantList{o.date,
                             o.number,
                             o.fromPartner,
                             o.toPartner,
                             QVariant::fromValue(o.sumF),
                             QVariant::fromValue(o.sumA)};
    ctx.writeTable(
        {QStringLiteral("date"), QStringLiteral("number"), QStringLiteral("from_partner"),
         QStringLiteral("to_partner"), QStringLiteral("sumF"), QStringLiteral("sumA")},
        rows);
    return ExitDone;
}

// Takes no number or date: which opening is undone is settled by undoLastOpening, not by the
// caller.
int runOpeningUndo(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    return exitFor(charges::undoLastOpening(ctx.data, ctx.messages).refusal);
}
