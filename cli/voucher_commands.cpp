// voucher add / change / delete / show: the voucher editor's draft, checks and save without a
// window. A voucher is stored whole, with every line, only when each check passes.
#include "cli/voucher_commands.h"

#include "cli/args.h"
#include "db/tdata.h"
#include "values/formats.h"
#include "vouchers/voucher_draft.h"
#include "vouchers/voucher_list.h"

#include <QRegularExpression>

using namespace vouchers;

namespace {

const QString kUnknownVoucher = QStringLiteral("Nincs ilyen bizonylatszám!");

const QStringList kHeaderOptions = {QStringLiteral("performed"), QStringLiteral("settled"),
                                    QStringLiteral("reference"), QStringLiteral("text"),
                                    QStringLiteral("line")};

// "CODE:AMOUNT[:PARTNER]" as the line editor's boxes; the amount with "," or ".".
Line lineOption(const QString& number, const QString& option) {
    const QStringList parts = option.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        throw UsageError(
            QStringLiteral("Hibás tételsor a(z) --line kapcsolónál: %1 (KÓD:ÖSSZEG[:PARTNER])")
                .arg(option));
    QString amount = parts[1];
    amount.replace(QLatin1Char('.'), QLatin1Char(','));
    // Its form only: how large an amount may be is the line editor's own check.
    if (!fmt::isNumberText(amount))
        throw UsageError(QStringLiteral("Hibás összeg a(z) --line kapcsolónál: %1").arg(option));
    // No picker here: the typed code is the chosen one, and the checks look it up.
    return Line{number, {}, parts[0], parts[0], parts.value(2), amount};
}

QString oneNumber(const CommandArgs& a) {
    if (a.positional().size() != 1)
        throw UsageError(QStringLiteral("Adja meg a bizonylat számát!"));
    return a.positional().first();
}

// Every line into the draft with the line editor's checks; false after a refusal's message.
int addLines(CliContext& ctx, Draft& draft, const CommandArgs& a) {
    for (const QString& option : a.values(QStringLiteral("line"))) {
        const Saved<Line> saved =
            draft.saveLine(ctx.messages, lineOption(draft.number(), option), true);
        if (!saved) return exitFor(saved.refusal);
    }
    return ExitDone;
}

void applyHeaderOptions(const CommandArgs& a, Header& h) {
    h.performed = a.date(QStringLiteral("performed"), h.performed);
    h.settled = a.date(QStringLiteral("settled"), h.settled);
    h.original = a.value(QStringLiteral("reference"), h.original);
    h.text = a.value(QStringLiteral("text"), h.text);
}

// The options' forms (dates, lines) before the books are opened: a usage error starts no server.
void checkForms(const CommandArgs& a) {
    Header probe;
    probe.recorded = a.date(QStringLiteral("recorded"));
    applyHeaderOptions(a, probe);
    for (const QString& option : a.values(QStringLiteral("line"))) lineOption(QString(), option);
}

}  // namespace

int runVoucherAdd(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(
        args, kHeaderOptions + QStringList{QStringLiteral("number"), QStringLiteral("recorded")});
    a.noPositional();
    for (const char* required : {"performed", "settled", "text"})
        a.required(QString::fromLatin1(required));
    checkForms(a);

    QString number;
    if (a.has(QStringLiteral("number"))) {
        number = a.value(QStringLiteral("number"));
        static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z/-]{1,8}$"));
        if (!plain.match(number).hasMatch())
            throw UsageError(QStringLiteral("Hibás bizonylatszám a(z) --number kapcsolónál: %1 "
                                            "(legfeljebb 8 betű vagy számjegy)")
                                 .arg(number));
        if (const QString bad = numberRefusal(number); !bad.isEmpty()) throw UsageError(bad);
        if (loadByNumber(ctx.data, number)) {
            ctx.messages.message(QStringLiteral("Ez a bizonylatszám már létezik!"));
            return ExitRefused;
        }
    } else {
        number = offeredNumber(ctx.data);
    }
    // As the editor does for the number it offers: lines left without a header are not this
    // voucher's.
    cleanAbandonedLines(ctx.data, ctx.messages, number);

    Header h;
    h.number = number;
    h.recorded = a.date(QStringLiteral("recorded"), fmt::today());
    applyHeaderOptions(a, h);
    Draft draft(ctx.data, number);
    if (const int status = addLines(ctx, draft, a); status != ExitDone) return status;
    // The editor's one save: the header checks, the balance rule, then the whole voucher.
    const Saved<QString> saved = draft.save(ctx.messages, h, true);
    if (saved) ctx.writeLine(saved.stored);
    return exitFor(saved.refusal);
}

int runVoucherChange(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, kHeaderOptions);
    const QString number = oneNumber(a);
    checkForms(a);
    auto h = loadByNumber(ctx.data, number);
    if (!h) {
        ctx.messages.message(kUnknownVoucher);
        return ExitRefused;
    }
    applyHeaderOptions(a, *h);
    Draft draft(ctx.data, number);
    if (a.has(QStringLiteral("line"))) {
        draft.clearLines();
        if (const int status = addLines(ctx, draft, a); status != ExitDone) return status;
    }
    return exitFor(draft.save(ctx.messages, *h, false).refusal);
}

int runVoucherDelete(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    const QString number = oneNumber(a);
    if (!loadByNumber(ctx.data, number)) {
        ctx.messages.message(kUnknownVoucher);
        return ExitRefused;
    }
    if (const QString closed = closedRefusal(ctx.data, number); !closed.isEmpty()) {
        ctx.messages.message(closed);
        return ExitRefused;
    }
    return removeVoucher(ctx.data, ctx.messages, number) ? ExitDone : ExitFailure;
}

int runVoucherShow(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    const QString number = oneNumber(a);
    openVoucher(ctx.data, number);
    if (ctx.data.ZQ12.isEmpty()) {
        ctx.messages.message(kUnknownVoucher);
        return ExitRefused;
    }
    const QStringList fields = {QStringLiteral("fBszam"),   QStringLiteral("fRkelt"),
                                QStringLiteral("fTkelt"),   QStringLiteral("fKkelt"),
                                QStringLiteral("fEredeti"), QStringLiteral("fSzoveg"),
                                QStringLiteral("toKod"),    QStringLiteral("tFosszeg"),
                                QStringLiteral("tAosszeg"), QStringLiteral("tPkod")};
    ctx.writeTable(fields, rowsOf(ctx.data.ZQ12, fields));
    return ExitDone;
}
