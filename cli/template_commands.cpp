// charges generate / date / post / postings / unpost: the template's monthly run from a script.
#include "cli/template_commands.h"

#include "charges/template_operations.h"
#include "charges/template_posting.h"
#include "cli/args.h"
#include "values/formats.h"

#include <QRegularExpression>

int runChargesGenerate(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {QStringLiteral("codes")});
    a.noPositional();
    const QString given = a.required(QStringLiteral("codes"));
    // split keeps empty parts, so "12,,30" is three codes with an empty middle one, while "12,30"
    // is two and is refused below.
    const QStringList codes = given.split(QLatin1Char(','));
    // The same codes the dialog's boxes take: up to 6 of the characters 0-9, a and f; empty is
    // allowed.
    static const QRegularExpression code(QStringLiteral("^[0-9af]{0,6}$"));
    // Comes before the pattern check and guarantees that codes[0] to codes[2] exist for the call
    // below.
    if (codes.size() != 3)
        throw UsageError(QStringLiteral("A --codes három oszlopkódot vár vesszővel elválasztva "
                                        "(felújítás,üzemelés,tartalék): %1")
                             .arg(given));
    // Each code is matched whole: "1a2f" passes, "1b" and the seven characters "1234567" do not.
    // The first bad one ends the command before the template is touched.
    for (const QString& c : codes)
        if (!code.match(c).hasMatch())
            throw UsageError(QStringLiteral("Hibás oszlopkód a --codes kapcsolónál: %1").arg(c));
    // Passed in the order of the option: renovation, operating, reserve.
    const auto result =
        charges::generateTemplate(ctx.data, ctx.messages, codes[0], codes[1], codes[2]);
    // The count is printed only when nothing was refused, so a script never reads a number from a
    // refused run.
    if (!result.refusal) ctx.writeLine(QString::number(result.partners));
    return exitFor(result.refusal);
}

int runChargesDate(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {QStringLiteral("date")});
    a.noPositional();
    a.required(QStringLiteral("date"));
    const QString date = a.date(QStringLiteral("date"));
    // The next line dereferences parseDate's result directly, so an empty date has to be turned
    // away here.
    if (date.isEmpty()) throw UsageError(QStringLiteral("Hibás dátum a(z) --date kapcsolónál: "));
    return exitFor(charges::dateTemplate(ctx.data, ctx.messages, *fmt::parseDate(date)));
}

int runChargesPost(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    // Takes no options: what is posted is the template as it stands, so generate and date have to
    // be run beforehand.
    const auto result = charges::postTemplate(ctx.data, ctx.messages);
    if (!result.refusal) ctx.writeLine(QString::number(result.charges));
    return exitFor(result.refusal);
}

int runChargesPostings(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    // The rows keep the order listPostings gives; nothing is sorted here. Values and headings are
    // matched by position, seven of each.
    QVector<QVariantList> rows;
    for (const charges::PostingRecord& p : charges::listPostings(ctx.data))
        rows << QVariantList{p.postedAt,   p.date,  p.firstNumber,
                             p.lastNumber, p.count, QVariant::fromValue(p.total),
                             p.user};
    ctx.writeTable({QStringLiteral("posted_at"), QStringLiteral("date"),
                    QStringLiteral("first_number"), QStringLiteral("last_number"),
                    QStringLiteral("count"), QStringLiteral("total"), QStringLiteral("user")},
                   rows);
    return ExitDone;
}

int runChargesUnpost(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    // There is no option to choose a posting: one call takes back one, and the number printed is
    // the charges removed, not the postings.
    const auto result = charges::undoLastPosting(ctx.data, ctx.messages);
    if (!result.refusal) ctx.writeLine(QString::number(result.charges));
    return exitFor(result.refusal);
}
