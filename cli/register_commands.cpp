// partner and code add / change / delete / list: the partner and column-code editors and lists
// without a window. Options are held to what the editors' boxes take (length, key filter), so a
// value the editor could not hold is a usage error, and every other rule is the editor's own.
#include "cli/register_commands.h"

#include "cli/args.h"
#include "db/tdata.h"
#include "registers/column_code_register.h"
#include "registers/partner_ranges.h"
#include "registers/partner_register.h"
#include "values/formats.h"

#include <QRegularExpression>
#include <functional>

namespace {

// A text option and the box it fills: the box's length (0: none), the characters its key filter
// lets through as a pattern of the whole value (empty: any), and whether empty means anything.
template <class Fields>
struct TextOption {
    const char* name;
    QString Fields::*field;
    int maxLength;
    const char* pattern;
    bool mayBeEmpty;
};

const TextOption<partners::Fields> kPartnerTexts[] = {
    {"code", &partners::Fields::code, 6, "[0-9]+", false},
    {"address", &partners::Fields::address, 100, "", false},
    {"owner", &partners::Fields::owner, 100, "", false},
    {"owner-address", &partners::Fields::ownerAddress, 100, "", true},
    {"phone", &partners::Fields::phone, 45, "", true},
    {"email", &partners::Fields::email, 100, "", true},
    {"collect", &partners::Fields::group, 1, "[xX]?", true},
    {"account", &partners::Fields::account, 40, "[0-9-]*", true},
    {"bank", &partners::Fields::bankName, 45, "", true},
    {"memo", &partners::Fields::memo, 0, "", true},
};

// The floor area and the rates: an amount with "," or "." that is never negative.
struct AmountOption {
    const char* name;
    QString partners::Fields::*field;
};
const AmountOption kPartnerAmounts[] = {
    {"area", &partners::Fields::area},
    {"renovation", &partners::Fields::renovation},
    {"operating", &partners::Fields::operating},
    {"reserve", &partners::Fields::reserve},
};
const char* const kHeads = "heads";

const TextOption<columncodes::Fields> kCodeTexts[] = {
    {"code", &columncodes::Fields::code, 6, "[0-9af]+", false},
    {"name", &columncodes::Fields::name, 45, "", false},
    {"row", &columncodes::Fields::row, 6, "[0-9]+", false},
    {"column", &columncodes::Fields::column, 6, "[0-9]+", false},
};

template <class Fields>
using Edits = std::vector<std::function<void(Fields&)>>;

template <class Fields, size_t N>
QStringList optionNames(const TextOption<Fields> (&texts)[N]) {
    QStringList names;
    for (const auto& o : texts) names << QString::fromLatin1(o.name);
    return names;
}

QStringList partnerOptionNames() {
    QStringList names = optionNames(kPartnerTexts);
    for (const AmountOption& o : kPartnerAmounts) names << QString::fromLatin1(o.name);
    return names << QString::fromLatin1(kHeads);
}

// The given text options as edits of the editor's boxes; a value no box could hold is refused
// here, before anything is read or stored.
template <class Fields, size_t N>
Edits<Fields> textEdits(const CommandArgs& a, const TextOption<Fields> (&texts)[N]) {
    Edits<Fields> edits;
    for (const auto& o : texts) {
        const QString name = QString::fromLatin1(o.name);
        if (!a.has(name)) continue;
        const QString v = a.value(name);
        if (!o.mayBeEmpty && v.trimmed().isEmpty())
            throw UsageError(QStringLiteral("A(z) --%1 értéke nem lehet üres.").arg(name));
        if (o.maxLength > 0 && v.size() > o.maxLength)
            throw UsageError(QStringLiteral("A(z) --%1 értéke legfeljebb %2 karakter lehet.")
                                 .arg(name)
                                 .arg(o.maxLength));
        if (*o.pattern) {
            const QRegularExpression allowed(
                QStringLiteral("^(?:%1)$").arg(QString::fromLatin1(o.pattern)));
            if (!allowed.match(v).hasMatch())
                throw UsageError(
                    QStringLiteral("Hibás érték a(z) --%1 kapcsolónál: %2").arg(name, v));
        }
        edits.push_back([field = o.field, v](Fields& f) { f.*field = v; });
    }
    return edits;
}

Edits<partners::Fields> partnerEdits(const CommandArgs& a) {
    Edits<partners::Fields> edits = textEdits(a, kPartnerTexts);
    for (const AmountOption& o : kPartnerAmounts) {
        const QString name = QString::fromLatin1(o.name);
        const auto v = a.amount(name);
        if (!v) continue;
        if (*v < Money())
            throw UsageError(
                QStringLiteral("Hibás szám a(z) --%1 kapcsolónál: %2").arg(name, a.value(name)));
        // The box's own form, decimal comma, which the save reads back to the same number.
        edits.push_back(
            [field = o.field, text = fmt::plain(*v)](partners::Fields& f) { f.*field = text; });
    }
    const QString heads = QString::fromLatin1(kHeads);
    if (a.has(heads)) {
        static const QRegularExpression whole(QStringLiteral("^[0-9]{1,6}$"));
        const QString v = a.value(heads).trimmed();
        if (!whole.match(v).hasMatch())
            throw UsageError(QStringLiteral("Hibás egész szám a(z) --%1 kapcsolónál: %2")
                                 .arg(heads, a.value(heads)));
        edits.push_back([v](partners::Fields& f) { f.residents = v; });
    }
    return edits;
}

template <class Fields>
void applyEdits(const Edits<Fields>& edits, Fields& f) {
    for (const auto& edit : edits) edit(f);
}

QString oneCode(const CommandArgs& a, const QString& missing) {
    if (a.positional().isEmpty()) throw UsageError(missing);
    if (a.positional().size() > 1)
        throw UsageError(QStringLiteral("Fölösleges paraméter: %1")
                             .arg(a.positional().mid(1).join(QLatin1Char(' '))));
    return a.positional().first();
}

int exitFor(DeleteOutcome outcome) {
    switch (outcome) {
        case DeleteOutcome::Deleted:
            return ExitDone;
        case DeleteOutcome::InUse:
        case DeleteOutcome::Declined:
            return ExitRefused;
        case DeleteOutcome::Failed:
            break;
    }
    return ExitFailure;
}

// Stored all the same: the warning goes to stderr and the command succeeds.
void warnOutsideRanges(CliContext& ctx, const QString& code, const QString& collect) {
    const QString text = partners::outsideRangesText(ctx.workDir, code, collect);
    if (!text.isEmpty()) ctx.messages.message(text);
}

const QString kPartnerMissing = QStringLiteral("Adja meg a partner kódját!");
const QString kCodeMissing = QStringLiteral("Adja meg az oszlopkódot!");

}  // namespace

int runPartnerAdd(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, partnerOptionNames());
    a.noPositional();
    a.required(QStringLiteral("address"));
    a.required(QStringLiteral("owner"));
    partners::Fields f;
    applyEdits(partnerEdits(a), f);
    const Saved<QString> saved = partners::save(ctx.data, ctx.messages, f, true);
    if (!saved) return exitFor(saved.refusal);
    warnOutsideRanges(ctx, saved.stored, f.group);
    ctx.writeLine(saved.stored);
    return ExitDone;
}

int runPartnerChange(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, partnerOptionNames());
    const QString code = oneCode(a, kPartnerMissing);
    const Edits<partners::Fields> edits = partnerEdits(a);
    if (!partners::locate(ctx.data, code)) {
        ctx.messages.message(partners::kNotFound);
        return ExitRefused;
    }
    // As the list's "Módosít": the warning, then the editor all the same.
    if (partners::voucherLineCount(ctx.data, code) != 0) ctx.messages.confirm(partners::kInUse);
    partners::Fields f;
    try {
        f = partners::load(ctx.data.ZQ30);
    } catch (const std::exception&) {
        ctx.messages.message(
            QStringLiteral("Hiba a partner módosítás Edit-ben való megjelenitésekor!"));
        return ExitFailure;
    }
    applyEdits(edits, f);
    const Saved<QString> saved = partners::save(ctx.data, ctx.messages, f, false);
    if (!saved) return exitFor(saved.refusal);
    warnOutsideRanges(ctx, saved.stored, f.group);
    return ExitDone;
}

int runPartnerDelete(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    const QString code = oneCode(a, kPartnerMissing);
    if (!partners::locate(ctx.data, code)) {
        ctx.messages.message(partners::kNotFound);
        return ExitRefused;
    }
    return exitFor(partners::remove(ctx.data, ctx.messages));
}

int runPartnerList(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    partners::openOrdered(ctx.data, QStringLiteral("pKod"));
    const QStringList fields = {
        QStringLiteral("pKod"),       QStringLiteral("pCim"),      QStringLiteral("pTulajnev"),
        QStringLiteral("pTulajcim"),  QStringLiteral("pTulajTel"), QStringLiteral("pTulajEmail"),
        QStringLiteral("pCsoportos"), QStringLiteral("pBank"),     QStringLiteral("pBanknev"),
        QStringLiteral("pm2"),        QStringLiteral("pFo"),       QStringLiteral("pFeluj"),
        QStringLiteral("pUzem"),      QStringLiteral("pTart")};
    ctx.writeTable(fields, rowsOf(ctx.data.ZQ30, fields));
    return ExitDone;
}

int runCodeAdd(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, optionNames(kCodeTexts));
    a.noPositional();
    a.required(QStringLiteral("code"));
    a.required(QStringLiteral("name"));
    // Row and column left out stay empty, and the editor's checks ask for them.
    columncodes::Fields f;
    applyEdits(textEdits(a, kCodeTexts), f);
    return exitFor(columncodes::save(ctx.data, ctx.messages, f, true).refusal);
}

int runCodeChange(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, optionNames(kCodeTexts));
    const QString code = oneCode(a, kCodeMissing);
    const Edits<columncodes::Fields> edits = textEdits(a, kCodeTexts);
    if (!columncodes::locate(ctx.data, code)) {
        ctx.messages.message(columncodes::kNotFound);
        return ExitRefused;
    }
    // As the list's "Módosít": the warning, then the editor all the same.
    if (columncodes::voucherLineCount(ctx.data, code) != 0)
        ctx.messages.confirm(columncodes::kInUse);
    columncodes::Fields f;
    try {
        f = columncodes::load(ctx.data.ZQ110);
    } catch (const std::exception&) {
        ctx.messages.message(
            QStringLiteral("Hiba a oszlopkód módosítás Edit-ben való megjelenitésekor!"));
        return ExitFailure;
    }
    applyEdits(edits, f);
    return exitFor(columncodes::save(ctx.data, ctx.messages, f, false).refusal);
}

int runCodeDelete(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    const QString code = oneCode(a, kCodeMissing);
    if (!columncodes::locate(ctx.data, code)) {
        ctx.messages.message(columncodes::kNotFound);
        return ExitRefused;
    }
    return exitFor(columncodes::remove(ctx.data, ctx.messages));
}

int runCodeList(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    a.noPositional();
    columncodes::searchByCode(ctx.data, QString());
    const QStringList fields = {QStringLiteral("oKod"), QStringLiteral("oMegn"),
                                QStringLiteral("oSor"), QStringLiteral("oOszlop")};
    ctx.writeTable(fields, rowsOf(ctx.data.ZQ110, fields));
    return ExitDone;
}
