// Column-code register operations.
#include "registers/column_code_register.h"

#include "db/db_error.h"
#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"
#include "values/storable_text.h"

namespace columncodes {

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
    return q.isEmpty() ? 0 : q.integer(QStringLiteral("db"));
}

qint64 usageCount(TData& data, const QString& code) {
    Query& q = data.ZQ111;
    q.close();
    q.setSql(
        QStringLiteral("SELECT (SELECT count(*) FROM tetelek WHERE toKod = :p1) + (SELECT count(*) "
                       "FROM eloiras WHERE eoKod = :p1)"
                       " + (SELECT count(*) FROM meloiras WHERE loKod = :p1) AS db"));
    q.bindText(QStringLiteral("p1"), code);
    q.open();
    return q.integer(QStringLiteral("db"));
}

Fields load(const Query& c) {
    return {c.text(QStringLiteral("oKod")), c.text(QStringLiteral("oMegn")),
            c.text(QStringLiteral("oSor")), c.text(QStringLiteral("oOszlop")),
            c.text(QStringLiteral("oID"))};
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
    if (newMode) return lookup::columnCodeCount(data, f.code) > 0 ? kAlreadyExists : QString();
    const QString before = storedCode(data, f.id);
    if (f.code != before && usageCount(data, before) != 0) return kCodeLocked;
    Query& q = data.ZQ111;
    q.close();
    q.setSql(
        QStringLiteral("SELECT count(*) AS db FROM oszlopkod WHERE oKod = :p1 AND oID <> :p0"));
    q.bindText(QStringLiteral("p1"), f.code);
    q.bindInt(QStringLiteral("p0"), f.id.toLongLong());
    q.open();
    return q.integer(QStringLiteral("db")) != 0 ? kAlreadyExists : QString();
}

Refusal check(TData& data, const Fields& f, bool newMode, UserMessages& messages) {
    const auto refuse = [&](const char* field, const QString& text) {
        return Refusal::told(messages, QString::fromLatin1(field), text);
    };
    struct Checked {
        const QString& text;
        const char* field;
        const char* missing;
        const char* what;
        int width;
    };
    const Checked checks[] = {{f.code, "code", "Nincs megadva a kód!", "A kód", 6},
                              {f.name, "name", "Nincs megadva a megnevezés!", "A megnevezés", 45},
                              {f.row, "row", "Nincs megadva a sor!", "A sor", 6},
                              {f.column, "column", "Nincs megadva az oszlop!", "Az oszlop", 6}};
    for (const Checked& c : checks) {
        if (c.text.trimmed().isEmpty()) return refuse(c.field, QString::fromUtf8(c.missing));
    }
    for (const Checked& c : checks) {
        const QString bad = storable::refusal(QString::fromUtf8(c.what), c.text, c.width);
        if (!bad.isEmpty()) return refuse(c.field, bad);
    }
    const QString refusal = codeRefusal(data, f, newMode);
    if (refusal.isEmpty()) return {};
    return refuse("code", refusal);
}

static void bindFields(Query& q, const Fields& f) {
    q.bindText(QStringLiteral("p1"), f.code);
    q.bindText(QStringLiteral("p2"), f.name);
    q.bindText(QStringLiteral("p3"), f.row);
    q.bindText(QStringLiteral("p4"), f.column);
}

Saved<QString> save(TData& data, UserMessages& messages, const Fields& f, bool newMode) {
    if (Refusal r = check(data, f, newMode, messages)) return Saved<QString>::refused(r);
    return saveUnchecked(data, messages, f, newMode);
}

Saved<QString> saveUnchecked(TData& data, UserMessages& messages, const Fields& f, bool newMode) {
    SaveSpec spec;
    spec.query = &data.ZQ110;
    spec.newMode = newMode;
    spec.insert = [&](Query& q) {
        q.close();
        q.setSql(QStringLiteral(
            "INSERT INTO oszlopkod (oKod, oMegn, oSor, oOszlop) VALUES (:p1, :p2, :p3, :p4)"));
        bindFields(q, f);
        q.exec();
    };
    // By its key: a statement that could delete a row holding the same code is never used.
    spec.replace = [&](Query& q) {
        q.close();
        q.setSql(
            QStringLiteral("UPDATE oszlopkod SET oKod = :p1, oMegn = :p2, oSor = :p3, "
                           "oOszlop = :p4 WHERE oID = :p0"));
        q.bindText(QStringLiteral("p0"), f.id);
        bindFields(q, f);
        // No row changed: nothing differed, or the code is gone and the edit would be lost.
        if (q.exec() == 0 && storedCode(data, f.id).isEmpty())
            throw AppError(QStringLiteral("Az oszlopkód (ID %1) már nem létezik.").arg(f.id));
    };
    spec.storeKey = [&] { handOver().ColumnKey = f.code; };
    spec.insertFailure = QStringLiteral("Hiba: Újban, INSERT-append a oszlopkód ");
    spec.changeFailure = QStringLiteral("Hiba: Újban, INSERT-edit a oszlopkódban ");
    spec.generalFailure = QStringLiteral("Hiba az append vagy edit közben a oszlopkódban!");
    spec.reload = [&] { lookup::openColumnCodes(data, handOver().ColumnKey); };
    return runSave(spec, messages, f.code);
}

bool locate(TData& data, const QString& code) {
    if (code.isEmpty() || lookup::columnCodeCount(data, code) == 0) return false;
    lookup::openColumnCodes(data, code);
    // The first code beginning with the text is the code itself, unless the server matched a
    // text that differs from it (trailing blanks).
    return data.ZQ110.text(QStringLiteral("oKod")).compare(code, Qt::CaseInsensitive) == 0;
}

DeleteOutcome remove(TData& data, UserMessages& messages) {
    const QString code = data.ZQ110.text(QStringLiteral("oKod"));
    DeleteSpec spec;
    spec.usageCount = [&] { return usageCount(data, code); };
    spec.inUseWarning = kInUse;
    spec.question = deleteQuestion(QStringLiteral("%1 oszlopkódot").arg(code),
                                   data.ZQ110.text(QStringLiteral("oMegn")));
    spec.remove = [&] {
        Query& q = data.ZQ111;
        q.close();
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
