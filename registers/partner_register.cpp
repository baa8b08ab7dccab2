// Partner register operations.
#include "registers/partner_register.h"

#include "db/db_error.h"
#include "db/sql_run.h"
#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"
#include "values/formats.h"

#include <QRegularExpression>

namespace partners {

// Replaces the statement of the shared ZQ30 and reopens it, which loses the current row; callers
// that care about the position locate afterwards. The column goes into the SQL text because a
// bound parameter cannot name a column. For pKod the expression from valueOrder is used in place
// of the bare name; pTulajnev with downward set gives "ORDER BY pTulajnev DESC".
void openOrdered(TData& data, const QString& column, bool downward) {
    Query& q = data.ZQ30;
    q.close();
    // The column is one of a fixed list, never user text.
    q.setSql(QStringLiteral("SELECT * FROM partner ORDER BY %1%2")
                 .arg(column == QLatin1String("pKod") ? valueOrder(column) : column,
                      downward ? QStringLiteral(" DESC") : QString()));
    q.open();
}

// Sorts by one of three columns and returns the caption to show, or an empty string with the query
// untouched for another column.
QString sortByColumn(TData& data, const QString& field, bool downward) {
    struct Order {
        const char* field;
        // Refers to the shared caption constant without copying it; the return statement makes the
        // copy the caller keeps.
        const QString& caption;
    };
    const Order orders[] = {{"pKod", kByCode}, {"pCim", kByAddress}, {"pTulajnev", kByOwner}};
    for (const Order& o : orders) {
        if (field.compare(QLatin1String(o.field), Qt::CaseInsensitive) != 0) continue;
        // Passes the table's own spelling and not the caller's: the match above ignores case, but
        // openOrdered compares with pKod exactly.
        openOrdered(data, QString::fromLatin1(o.field), downward);
        return o.caption;
    }
    return {};
}

// Moves within the list and does not filter it: all partners stay in the query, ordered by owner
// so that similar names stand together around the row found.
void searchByOwner(TData& data, const QString& text) {
    openOrdered(data, QStringLiteral("pTulajnev"));
    data.ZQ30.locate(QStringLiteral("pTulajnev"), text);
}

// Uses a query of its own, so the position of ZQ30 is not disturbed.
qint64 voucherLineCount(TData& data, const QString& code) {
    Query q(data, QStringLiteral("voucherLineCount"));
    q.setSql(QStringLiteral(
        "SELECT tPkod, count(tPkod) AS db FROM tetelek WHERE tPkod = :p1 GROUP BY tPkod"));
    q.bindText(QStringLiteral("p1"), code);
    q.open();
    // With GROUP BY, a code that has no lines yields no row at all instead of a row with 0, so the
    // empty result has to be turned into 0 here.
    return q.isEmpty() ? 0 : q.integer(QStringLiteral("db"));
}

// Adds up the rows that refer to the code in three tables: 3 in tetelek, 1 in eloiras and 0 in
// meloiras give 4. Each subquery counts without GROUP BY, so there is one result row even when
// nothing matches, and no empty test is needed. A further table that stores partner codes would
// have to be added here, since both the code lock and the delete depend on this sum.
qint64 usageCount(TData& data, const QString& code) {
    Query q(data, QStringLiteral("partnerUsage"));
    q.setSql(
        QStringLiteral("SELECT (SELECT count(*) FROM tetelek WHERE tPkod = :p1) + (SELECT count(*) "
                       "FROM eloiras WHERE ePkod = :p1)"
                       " + (SELECT count(*) FROM meloiras WHERE lPkod = :p1) AS db"));
    q.bindText(QStringLiteral("p1"), code);
    q.open();
    return q.integer(QStringLiteral("db"));
}

Fields load(const Query& p) {
    return registers::load<Fields>(kColumns, p);
}

// The stored code of the partner with this key; empty when there is none.
static QString storedCode(TData& data, const QString& id) {
    Query q(data, QStringLiteral("storedPartnerCode"));
    q.setSql(QStringLiteral("SELECT pKod FROM partner WHERE pID = :p0"));
    q.bindText(QStringLiteral("p0"), id);
    q.open();
    // An empty result also serves save as the sign that the partner no longer exists.
    return q.isEmpty() ? QString() : q.text(QStringLiteral("pKod"));
}

// Partners other than the one with key id (none for a new partner) that have the code.
static qint64 othersWithCode(TData& data, const QString& code, const QString& id) {
    Query q(data, QStringLiteral("othersWithCode"));
    q.setSql(QStringLiteral("SELECT count(*) AS db FROM partner WHERE pKod = :p1 AND pID <> :p0"));
    q.bindText(QStringLiteral("p1"), code);
    // A new partner has no key, so 0 is bound; that excludes nobody as long as no stored pID is 0.
    // In change mode the partner's own row is left out, or its unchanged code would count as a
    // duplicate.
    q.bindInt(QStringLiteral("p0"), id.isEmpty() ? 0 : id.toLongLong());
    q.open();
    return q.integer(QStringLiteral("db"));
}

// The rules of a typed or changed code; the refusal's text, or empty.
static QString codeRefusal(TData& data, const Fields& f, bool newMode) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (newMode && f.code.trimmed().isEmpty()) return {};  // the next free code is taken
    // Taken from the table by key and not from ZQ30, which may have moved to another row since the
    // editor was loaded.
    const QString before = newMode ? QString() : storedCode(data, f.id);
    // An unchanged code skips the digit and lock rules, so a partner stored as "A12" can still
    // have its other fields edited. Changing it to "A13" is refused for the letter, and changing
    // "12" to "15" is refused if rows still refer to "12".
    if (newMode || f.code != before) {
        // The key filter keeps a typed code to digits, but a pasted one may hold anything.
        if (!digits.match(f.code).hasMatch()) return kDigitsOnly;
        // Usage is counted for the old code, because that is the one the referring rows hold; they
        // would lose their partner if it changed.
        if (!newMode && usageCount(data, before) != 0) return kCodeLocked;
    }
    // Applies to an unchanged code too, so a partner that shares its code with another cannot be
    // saved until one is altered.
    if (othersWithCode(data, f.code, newMode ? QString() : f.id) != 0) return kAlreadyExists;
    return {};
}

Refusal check(TData& data, const Fields& f, bool newMode, UserMessages& messages) {
    // A new partner's empty code box takes the next free code.
    if (Refusal r = registers::checkColumns<Fields>(kColumns, f, messages,
                                                    newMode ? &Fields::code : nullptr))
        return r;
    const QString refusal = codeRefusal(data, f, newMode);
    if (refusal.isEmpty()) return {};
    return Refusal::told(messages, QStringLiteral("code"), refusal);
}

// With the codes "9" and "10" the numeric maximum is 10 and the result "11"; as text, "9" would be
// the larger and "10" would be given out twice. An empty table has no maximum, so COALESCE
// supplies 0 and the first code is "1". The number is computed and not reserved.
QString nextCode(TData& data) {
    Query q(data, QStringLiteral("nextPartnerCode"));
    // By value, not in text order, so codes of different lengths never repeat one.
    q.setSql(
        QStringLiteral("SELECT COALESCE(MAX(CAST(pKod AS UNSIGNED)), 0) + 1 AS next FROM partner"));
    q.open();
    return QString::number(q.integer(QStringLiteral("next")));
}

static void bindFields(Query& q, const Fields& f, const QString& code) {
    Fields stored = f;
    stored.code = code;
    // Areas, heads and rates are four-place decimals like amounts, bound as exactly.
    registers::bindColumns<Fields>(q, kColumns, stored);
}

Saved<QString> save(TData& data, UserMessages& messages, const Fields& f, bool newMode) {
    if (Refusal r = check(data, f, newMode, messages)) return Saved<QString>::refused(r);
    return saveUnchecked(data, messages, f, newMode);
}

Saved<QString> saveUnchecked(TData& data, UserMessages& messages, const Fields& f, bool newMode) {
    QString code = f.code;
    SaveSpec spec;
    spec.query = &data.ZQ30;
    spec.newMode = newMode;
    spec.insert = [&](Query& q) {
        if (code.trimmed().isEmpty()) code = nextCode(data);
        q.close();
        q.setSql(registers::insertSql<Fields>(QStringLiteral("partner"), kColumns));
        bindFields(q, f, code);
        q.exec();
    };
    // By its key: a statement that could delete a row holding the same code is never used.
    spec.replace = [&](Query& q) {
        q.close();
        q.setSql(registers::updateSql<Fields>(QStringLiteral("partner"), kColumns,
                                              QStringLiteral("pID")));
        q.bindText(QStringLiteral("p0"), f.id);
        bindFields(q, f, code);
        // No row changed: nothing differed, or the partner is gone and the edit would be lost.
        if (q.exec() == 0 && storedCode(data, f.id).isEmpty())
            throw AppError(QStringLiteral("A partner (ID %1) már nem létezik.").arg(f.id));
    };
    spec.storeKey = [&] { handOver().LocateKey = code; };
    spec.insertFailure = QStringLiteral("Hiba: Újban, INSERT-append a parnerben ");
    spec.changeFailure = QStringLiteral("Hiba: Újban, INSERT-edit a partnerben ");
    spec.generalFailure = QStringLiteral("Hiba az append vagy edit közben a partnerben!");
    spec.reload = [&] { showDataPage(data); };
    return runSave(spec, messages, code);
}

// Opens the list by owner name and returns to the partner last stored in LocateKey. That need not
// be the row that was current before the call.
void showDataPage(TData& data) {
    openOrdered(data, QStringLiteral("pTulajnev"));
    data.ZQ30.locate(QStringLiteral("pKod"), handOver().LocateKey);
}

bool locate(TData& data, const QString& code) {
    // An empty code is turned away before the lookup, and when no partner matches, openPartners is
    // not called.
    if (code.isEmpty() || lookup::partnerCount(data, code) == 0) return false;
    lookup::openPartners(data, code);
    // The first code beginning with the text is the code itself, unless the server matched a
    // text that differs from it (trailing blanks, case).
    return data.ZQ30.text(QStringLiteral("pKod")).compare(code, Qt::CaseInsensitive) == 0;
}

// Works on the current row of ZQ30, so the caller must make sure there is one, as Button4Click
// does.
DeleteOutcome remove(TData& data, UserMessages& messages) {
    // Copied at the start, so the usage count, the question and the DELETE all concern the same
    // partner even if ZQ30 moves meanwhile.
    const QString code = data.ZQ30.text(QStringLiteral("pKod"));
    DeleteSpec spec;
    // Given as a step and not as a number, so the count is taken when runDelete asks for it.
    spec.usageCount = [&] { return usageCount(data, code); };
    spec.inUseWarning = kInUse;
    spec.question = deleteQuestion(QStringLiteral("%1 partnert").arg(code),
                                   data.ZQ30.text(QStringLiteral("pTulajnev")));
    spec.remove = [&] {
        sql::run(data, QStringLiteral("DELETE FROM partner WHERE pKod = :p1"),
                 {{QStringLiteral("p1"), code}});
    };
    spec.success = QStringLiteral("A partner sor törlölve!");
    spec.failure = QStringLiteral("Hiba: Partner DELETE törlésekor");
    // The DELETE went through sql::run and ZQ30 kept its SELECT, so a refresh is enough here and
    // the chosen sort order remains.
    spec.refresh = [&] { data.ZQ30.refresh(); };
    return runDelete(spec, messages);
}

}  // namespace partners
