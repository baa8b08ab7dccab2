// charge add / change / delete / list: the charge editor's checks and save, and the list's
// delete, without a window.
#include "cli/charge_commands.h"

#include "charges/charge_register.h"
#include "cli/args.h"
#include "values/formats.h"

#include <QRegularExpression>

namespace {

const QString kNumber = QStringLiteral("number");
const QString kDate = QStringLiteral("date");
const QString kCode = QStringLiteral("code");
const QString kAmount = QStringLiteral("amount");
const QString kPartner = QStringLiteral("partner");

// An option given with nothing in it would read as "left out" on change and as the editor's
// empty box on add; neither is what was meant.
void noEmptyValues(const CommandArgs& a, const QStringList& options) {
    for (const QString& o : options)
        if (a.has(o) && a.value(o).trimmed().isEmpty())
            throw UsageError(QStringLiteral("Üres érték a(z) --%1 kapcsolónál.").arg(o));
}

// The one positional word of change and delete: the charge's key.
QString idOf(const CommandArgs& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty()) throw UsageError(QStringLiteral("Hiányzik az előírás azonosítója (eID)."));
    if (p.size() > 1)
        throw UsageError(
            QStringLiteral("Fölösleges paraméter: %1").arg(p.mid(1).join(QLatin1Char(' '))));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (!digits.match(p.first()).hasMatch())
        throw UsageError(QStringLiteral("Hibás előírás-azonosító: %1").arg(p.first()));
    return p.first();
}

QString numberOf(const CommandArgs& a) {
    const QString n = a.value(kNumber);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    if (!digits.match(n).hasMatch())
        throw UsageError(
            QStringLiteral("Hibás bizonylatszám a(z) --number kapcsolónál: %1 (legfeljebb 8 "
                           "számjegy adható meg).")
                .arg(n));
    return n;
}

// The amount as the editor's box would hold it: "," or "." on the command line, "," in the box.
QString amountOf(const CommandArgs& a) {
    const QString text = a.value(kAmount).trimmed();
    const QString typed = QString(text).replace(QLatin1Char('.'), QLatin1Char(','));
    // Its form only: how large an amount may be is the editor's own check.
    if (!fmt::isNumberText(typed))
        throw UsageError(QStringLiteral("Hibás szám a(z) --amount kapcsolónál: %1").arg(text));
    return typed;
}

// The options given, typed into the boxes; a code given counts as chosen, so an unknown one is
// refused as unknown rather than as not chosen.
void apply(const CommandArgs& a, charges::Fields& f) {
    if (a.has(kDate)) f.date = a.value(kDate);
    if (a.has(kCode)) f.code = f.confirmedCode = a.value(kCode);
    if (a.has(kPartner)) f.partner = f.confirmedPartner = a.value(kPartner);
    if (a.has(kAmount)) f.amount = amountOf(a);
}

QString missingText(const QString& id) {
    return QStringLiteral("Nincs %1 azonosítójú előírás!").arg(id);
}

// Checks and stores; no list to position without a window.
Saved<charges::SavedRow> store(CliContext& ctx, const charges::Fields& f, bool newMode,
                               const std::optional<charges::Loaded>& loaded) {
    return charges::save(ctx.data, ctx.messages, charges::chargeTable(), f, newMode, loaded, false);
}

const QStringList kEditOptions = {kNumber, kDate, kCode, kAmount, kPartner};

}  // namespace

int runChargeAdd(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, kEditOptions);
    a.noPositional();
    noEmptyValues(a, kEditOptions);
    for (const QString& o : {kDate, kCode, kAmount, kPartner}) a.required(o);
    charges::Fields f;
    if (a.has(kNumber)) f.givenNumber = numberOf(a);
    apply(a, f);
    const Saved<charges::SavedRow> saved = store(ctx, f, true, std::nullopt);
    if (saved) ctx.writeLine(saved.stored.id);
    return exitFor(saved.refusal);
}

int runChargeChange(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, kEditOptions);
    const QString id = idOf(a);
    noEmptyValues(a, kEditOptions);
    const QString number = a.has(kNumber) ? numberOf(a) : QString();
    QString amount;
    if (a.has(kAmount)) amount = amountOf(a);
    // Listed or not: a charge whose code or partner is gone can be mended here.
    auto row = charges::loadById(ctx.data, charges::chargeTable(), id);
    if (!row) {
        ctx.messages.message(missingText(id));
        return ExitRefused;
    }
    charges::Fields& f = row->fields;
    if (!number.isEmpty()) f.number = number;
    apply(a, f);
    return exitFor(store(ctx, f, false, row->loaded).refusal);
}

int runChargeDelete(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    const QString id = idOf(a);
    if (!charges::loadById(ctx.data, charges::chargeTable(), id)) {
        ctx.messages.message(missingText(id));
        return ExitRefused;
    }
    if (charges::refuseClosedRow(ctx.data, charges::chargeTable(), id, ctx.messages))
        return ExitRefused;
    return charges::remove(ctx.data, ctx.messages, charges::chargeTable(), id) ? ExitDone
                                                                               : ExitFailure;
}

int runChargeList(CliContext& ctx, const QStringList& args) {
    const QStringList options = {kPartner, QStringLiteral("from"), QStringLiteral("to")};
    const CommandArgs a(args, options);
    a.noPositional();
    noEmptyValues(a, options);
    charges::ChargeFilter filter;
    filter.partner = a.value(kPartner);
    filter.from = a.date(QStringLiteral("from"));
    filter.to = a.date(QStringLiteral("to"));
    ctx.writeTable({QStringLiteral("eID"), QStringLiteral("eBszam"), QStringLiteral("eKkelt"),
                    QStringLiteral("eoKod"), QStringLiteral("eFosszeg"), QStringLiteral("eAosszeg"),
                    QStringLiteral("ePkod")},
                   charges::listCharges(ctx.data, filter));
    return ExitDone;
}
