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

// Changes waiting to be made to a record. Holding them as functions lets the options be checked
// before a record is loaded, and lets the same edits go onto an empty record or a stored one.
template <class Fields>
using Edits = std::vector<std::function<void(Fields&)>>;

// The options of a register's table: its texts, then its amounts, then its counts.
template <class Fields>
QStringList optionNames(registers::Columns<Fields> columns) {
    QStringList texts, amounts, counts;
    for (const auto& c : columns) {
        if (c.option == nullptr) continue;
        QStringList& names = registers::isText(c.kind)                 ? texts
                             : c.kind == registers::ColumnKind::Amount ? amounts
                                                                       : counts;
        names << QString::fromLatin1(c.option);
    }
    return texts + amounts + counts;
}

// The text options as edits of the editor's boxes, held to what the box takes: its length (a
// memo's box has none), the characters its key filter lets through, and no empty value for a box
// that must be filled. A value no box could hold is refused here, before anything is read or
// stored.
template <class Fields>
Edits<Fields> textEdits(const CommandArgs& a, registers::Columns<Fields> columns) {
    Edits<Fields> edits;
    for (const auto& c : columns) {
        if (c.option == nullptr || !registers::isText(c.kind)) continue;
        const QString name = QString::fromLatin1(c.option);
        if (!a.has(name)) continue;
        const QString v = a.value(name);
        if (c.missing != nullptr && v.trimmed().isEmpty())
            throw UsageError(QStringLiteral("A(z) --%1 értéke nem lehet üres.").arg(name));
        const int maxLength = c.kind == registers::ColumnKind::Memo ? 0 : c.width;
        if (maxLength > 0 && v.size() > maxLength)
            throw UsageError(QStringLiteral("A(z) --%1 értéke legfeljebb %2 karakter lehet.")
                                 .arg(name)
                                 .arg(maxLength));
        if (*c.pattern) {
            const QRegularExpression allowed(
                QStringLiteral("^(?:%1)$").arg(QString::fromLatin1(c.pattern)));
            if (!allowed.match(v).hasMatch())
                throw UsageError(
                    QStringLiteral("Hibás érték a(z) --%1 kapcsolónál: %2").arg(name, v));
        }
        edits.push_back([member = c.member, v](Fields& f) { f.*member = v; });
    }
    return edits;
}

// The texts, then the floor area and the rates (an amount with "," or "." that is never
// negative), then the residents (a whole number of the box's digits).
Edits<partners::Fields> partnerEdits(const CommandArgs& a) {
    Edits<partners::Fields> edits = textEdits<partners::Fields>(a, partners::kColumns);
    for (const partners::Column& c : partners::kColumns) {
        if (c.kind != registers::ColumnKind::Amount) continue;
        const QString name = QString::fromLatin1(c.option);
        const auto v = a.amount(name);
        if (!v) continue;
        if (*v < Money())
            throw UsageError(
                QStringLiteral("Hibás szám a(z) --%1 kapcsolónál: %2").arg(name, a.value(name)));
        // The box's own form, decimal comma, which the save reads back to the same number.
        edits.push_back(
            [member = c.member, text = fmt::plain(*v)](partners::Fields& f) { f.*member = text; });
    }
    for (const partners::Column& c : partners::kColumns) {
        if (c.kind != registers::ColumnKind::Count) continue;
        const QString name = QString::fromLatin1(c.option);
        if (!a.has(name)) continue;
        const QRegularExpression whole(
            QStringLiteral("^(?:%1)$").arg(QString::fromLatin1(c.pattern)));
        const QString v = a.value(name).trimmed();
        if (!whole.match(v).hasMatch())
            throw UsageError(QStringLiteral("Hibás egész szám a(z) --%1 kapcsolónál: %2")
                                 .arg(name, a.value(name)));
        edits.push_back([member = c.member, v](partners::Fields& f) { f.*member = v; });
    }
    return edits;
}

// Fields that no edit names keep what f held before the call.
template <class Fields>
void applyEdits(const Edits<Fields>& edits, Fields& f) {
    for (const auto& edit : edits) edit(f);
}

// Gives the single code a command works on. None is an error with the caller's text, and more than
// one is an error listing the rest: 7 8 9 complains of 8 9.
QString oneCode(const CommandArgs& a, const QString& missing) {
    if (a.positional().isEmpty()) throw UsageError(missing);
    if (a.positional().size() > 1)
        throw UsageError(QStringLiteral("Fölösleges paraméter: %1")
                             .arg(a.positional().mid(1).join(QLatin1Char(' '))));
    return a.positional().first();
}

// A record that is in use and a delete the user declined are both refusals, not failures. An
// outcome outside the cases shares the failure code with Failed.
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
    const CommandArgs a(args, optionNames<partners::Fields>(partners::kColumns));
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
    const CommandArgs a(args, optionNames<partners::Fields>(partners::kColumns));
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

// remove is passed no code: it works on the partner that locate found, so the two calls must stay
// together and in this order.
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
    const QStringList fields = registers::listedColumns<partners::Fields>(partners::kColumns);
    ctx.writeTable(fields, rowsOf(ctx.data.ZQ30, fields));
    return ExitDone;
}

int runCodeAdd(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, optionNames<columncodes::Fields>(columncodes::kColumns));
    a.noPositional();
    a.required(QStringLiteral("code"));
    a.required(QStringLiteral("name"));
    // Row and column left out stay empty, and the editor's checks ask for them.
    columncodes::Fields f;
    applyEdits(textEdits<columncodes::Fields>(a, columncodes::kColumns), f);
    return exitFor(columncodes::save(ctx.data, ctx.messages, f, true).refusal);
}

int runCodeChange(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, optionNames<columncodes::Fields>(columncodes::kColumns));
    const QString code = oneCode(a, kCodeMissing);
    const Edits<columncodes::Fields> edits =
        textEdits<columncodes::Fields>(a, columncodes::kColumns);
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

// As with partners, the code goes to locate only, and remove acts on what it found.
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
    const QStringList fields = registers::listedColumns<columncodes::Fields>(columncodes::kColumns);
    ctx.writeTable(fields, rowsOf(ctx.data.ZQ110, fields));
    return ExitDone;
}
