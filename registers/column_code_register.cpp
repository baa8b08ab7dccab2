// Column-code register operations.
#include "registers/column_code_register.h"

#include "db/db_error.h"
#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"

namespace columncodes {

// Reopens ZQ110, the query the list shows. An empty column leaves out ORDER BY; "oMegn" with
// downward set gives ORDER BY oMegn DESC. The counts, storedCode and the DELETE in this file use
// ZQ111 instead, so they leave the list's row alone, but each of them closes and replaces the
// result of the one before: read a value out before calling the next.
static void openOrdered(TData& data, const QString& column, bool downward = false) {
    Query& q = data.ZQ110;
    q.close();
    // The column is one of a fixed list, never user text.
    q.setSql(column.isEmpty() ? QStringLiteral("SELECT * FROM oszlopkod")
                              : QStringLiteral("SELECT * FROM oszlopkod ORDER BY %1%2")
                                    .arg(column, downward ? QStringLiteral(" DESC") : QString()));
    q.open();
}

void openUnordered(TData& data) {
    openOrdered(data, {});
}

void openPositioned(TData& data, const QString& key) {
    lookup::openColumnCodes(data, key);
}

// The clicked field is only compared, without regard to case, and the statement gets the literal
// instead. For other fields ZQ110 is left untouched.
QString sortByColumn(TData& data, const QString& field, bool downward) {
    if (field.compare(QLatin1String("oKod"), Qt::CaseInsensitive) == 0) {
        openOrdered(data, QStringLiteral("oKod"), downward);
        return kByCode;
    }
    if (field.compare(QLatin1String("oMegn"), Qt::CaseInsensitive) == 0) {
        openOrdered(data, QStringLiteral("oMegn"), downward);
        return kByName;
    }
    return {};
}

void searchByCode(TData& data, const QString& text) {
    lookup::openColumnCodes(data, text);
}

qint64 voucherLineCount(TData& data, const QString& code) {
    Query& q = data.ZQ111;
    q.close();
    q.setSql(QStringLiteral(
        "SELECT toKod, count(toKod) AS db FROM tetelek WHERE toKod = :p1 GROUP BY toKod"));
    q.bindText(QStringLiteral("p1"), code);
    q.open();
    // GROUP BY gives no row at all when nothing matches, so an empty result stands for 0.
    return q.isEmpty() ? 0 : q.integer(QStringLiteral("db"));
}

qint64 usageCount(TData& data, const QString& code) {
    Query& q = data.ZQ111;
    q.close();
    // The outer SELECT has no FROM and so gives one row even when nothing matches; that is why no
    // empty test follows. With 2 voucher lines, 1 charge and 0 template rows, db is 3.
    q.setSql(
        QStringLiteral("SELECT (SELECT count(*) FROM tetelek WHERE toKod = :p1) + (SELECT count(*) "
                       "FROM eloiras WHERE eoKod = :p1)"
                       " + (SELECT count(*) FROM meloiras WHERE loKod = :p1) AS db"));
    q.bindText(QStringLiteral("p1"), code);
    q.open();
    return q.integer(QStringLiteral("db"));
}

// Reads through the same kColumns table that drives the grid, the checks and the INSERT and
// UPDATE, so a column added there reaches them all.
Fields load(const Query& c) {
    return registers::load<Fields>(kColumns, c);
}

// The stored code of the row with this key; empty when there is none.
static QString storedCode(TData& data, const QString& id) {
    Query& q = data.ZQ111;
    q.close();
    q.setSql(QStringLiteral("SELECT oKod FROM oszlopkod WHERE oID = :p0"));
    q.bindText(QStringLiteral("p0"), id);
    q.open();
    return q.isEmpty() ? QString() : q.text(QStringLiteral("oKod"));
}

// The rules of a new or changed code; the refusal's text, or empty.
static QString codeRefusal(TData& data, const Fields& f, bool newMode) {
    // A new code has no row of its own to leave out, so a count above 0 means it is taken.
    if (newMode) return lookup::columnCodeCount(data, f.code) > 0 ? kAlreadyExists : QString();
    const QString before = storedCode(data, f.id);
    // The comparison is with the code now in the table, not with the one the editor loaded. If 12
    // is on 2 voucher lines, changing it to 13 is refused, while saving 12 again passes and lets
    // the other fields change.
    if (f.code != before && usageCount(data, before) != 0) return kCodeLocked;
    Query& q = data.ZQ111;
    q.close();
    // The row's own id is left out; otherwise a code saved unchanged would find itself and be
    // refused.
    q.setSql(
        QStringLiteral("SELECT count(*) AS db FROM oszlopkod WHERE oKod = :p1 AND oID <> :p0"));
    q.bindText(QStringLiteral("p1"), f.code);
    q.bindInt(QStringLiteral("p0"), f.id.toLongLong());
    q.open();
    return q.integer(QStringLiteral("db")) != 0 ? kAlreadyExists : QString();
}

Refusal check(TData& data, const Fields& f, bool newMode, UserMessages& messages) {
    // The column checks come first, so the queries in codeRefusal run only for fields that passed
    // them.
    if (Refusal r = registers::checkColumns<Fields>(kColumns, f, messages)) return r;
    const QString refusal = codeRefusal(data, f, newMode);
    if (refusal.isEmpty()) return {};
    return Refusal::told(messages, QStringLiteral("code"), refusal);
}

Saved<QString> save(TData& data, UserMessages& messages, const Fields& f, bool newMode) {
    if (Refusal r = check(data, f, newMode, messages)) return Saved<QString>::refused(r);
    return saveUnchecked(data, messages, f, newMode);
}

Saved<QString> saveUnchecked(TData& data, UserMessages& messages, const Fields& f, bool newMode) {
    // The lambdas below capture data and f by reference, so spec must not be kept beyond this
    // call.
    SaveSpec spec;
    spec.query = &data.ZQ110;
    spec.newMode = newMode;
    spec.insert = [&](Query& q) {
        q.close();
        q.setSql(registers::insertSql<Fields>(QStringLiteral("oszlopkod"), kColumns));
        registers::bindColumns<Fields>(q, kColumns, f);
        q.exec();
    };
    // By its key: a statement that could delete a row holding the same code is never used.
    spec.replace = [&](Query& q) {
        q.close();
        q.setSql(registers::updateSql<Fields>(QStringLiteral("oszlopkod"), kColumns,
                                              QStringLiteral("oID")));
        q.bindText(QStringLiteral("p0"), f.id);
        registers::bindColumns<Fields>(q, kColumns, f);
        // No row changed: nothing differed, or the code is gone and the edit would be lost.
        if (q.exec() == 0 && storedCode(data, f.id).isEmpty())
            throw AppError(QStringLiteral("Az oszlopkód (ID %1) már nem létezik.").arg(f.id));
    };
    // The key is the code as saved, not the earlier one, so after a change from 12 to 13 the
    // reload looks for 13.
    spec.storeKey = [&] { handOver().ColumnKey = f.code; };
    spec.insertFailure = QStringLiteral("Hiba: Újban, INSERT-append a oszlopkód ");
    spec.changeFailure = QStringLiteral("Hiba: Újban, INSERT-edit a oszlopkódban ");
    spec.generalFailure = QStringLiteral("Hiba az append vagy edit közben a oszlopkódban!");
    spec.reload = [&] { lookup::openColumnCodes(data, handOver().ColumnKey); };
    return runSave(spec, messages, f.code);
}

bool locate(TData& data, const QString& code) {
    // The whole code must exist before the list is reopened, as openColumnCodes alone would settle
    // for a longer one, such as 123 for 12. An empty text, with which any code begins, is turned
    // away first.
    if (code.isEmpty() || lookup::columnCodeCount(data, code) == 0) return false;
    lookup::openColumnCodes(data, code);
    // The first code beginning with the text is the code itself, unless the server matched a
    // text that differs from it (trailing blanks).
    return data.ZQ110.text(QStringLiteral("oKod")).compare(code, Qt::CaseInsensitive) == 0;
}

DeleteOutcome remove(TData& data, UserMessages& messages) {
    // Copied before anything runs, so the usage count, the question and the DELETE all name the
    // same code even if ZQ110 moves meanwhile.
    const QString code = data.ZQ110.text(QStringLiteral("oKod"));
    DeleteSpec spec;
    spec.usageCount = [&] { return usageCount(data, code); };
    spec.inUseWarning = kInUse;
    spec.question = deleteQuestion(QStringLiteral("%1 oszlopkódot").arg(code),
                                   data.ZQ110.text(QStringLiteral("oMegn")));
    spec.remove = [&] {
        Query& q = data.ZQ111;
        q.close();
        // Deleting by code removes a single row because codes are unique in the table. ZQ111 is
        // used so that ZQ110 stays open until the refresh.
        q.setSql(QStringLiteral("DELETE FROM oszlopkod WHERE oKod = :p1"));
        q.bindText(QStringLiteral("p1"), code);
        q.exec();
    };
    spec.success = QStringLiteral("Az oszlopkód sor törlölve!");
    spec.failure = QStringLiteral("Hiba: Oszlopkód DELETE törlésekor");
    spec.refresh = [&] { data.ZQ110.refresh(); };
    return runDelete(spec, messages);
}

}  // namespace columncodes
