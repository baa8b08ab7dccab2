// Charge and template register operations.
#include "charge_register.h"

#include "code_lookup.h"
#include "db_error.h"
#include "formats.h"
#include "handover.h"
#include "tdata.h"
#include "user_messages.h"

namespace charges {

void openList(TData& data, const ChargeTable& t, const QString& orderField) {
    Query& q = t.listQuery(data);
    q.close();
    // Table, fields and order come from the fixed descriptions, never from user text.
    q.setSql(QStringLiteral("SELECT * FROM %1 INNER JOIN oszlopkod ON oszlopkod.oKod = %1.%2"
                            " INNER JOIN partner ON partner.pKod = %1.%3 ORDER BY %4, %5")
                 .arg(t.table, t.code, t.partner, orderField, t.id));
    q.open();
}

QString sortByField(TData& data, const ChargeTable& t, const QString& field) {
    for (const ListOrder& o : t.orders) {
        if (field.compare(o.field, Qt::CaseInsensitive) != 0) continue;
        openList(data, t, o.field);
        return o.caption;
    }
    return {};
}

QString nextNumber(TData& data, const ChargeTable& t) {
    Query& q = t.statementQuery(data);
    q.close();
    // By value: in text order 9 would follow 10 and the next number would repeat 10.
    q.setSql(QStringLiteral(
                 "SELECT MAX(CAST(%1 AS UNSIGNED)) AS last FROM %2 WHERE %1 REGEXP '^[0-9]+$'")
                 .arg(t.number, t.table));
    q.open();
    return QString::number(q.integer(QStringLiteral("last")) + 1);
}

Side ruleSide(const QString& code) {
    return code.startsWith(QLatin1Char('f'), Qt::CaseInsensitive) ? Side::Lower : Side::Upper;
}

LoadedRow load(const ChargeTable& t, const Query& q) {
    if (q.row() < 0) throw AppError(QStringLiteral("%1: no current row").arg(q.name()));
    LoadedRow r;
    Fields& f = r.fields;
    f.id = q.text(t.id);
    f.number = q.text(t.number);
    f.date = q.text(t.date);
    f.code = f.confirmedCode = q.text(t.code);
    f.partner = f.confirmedPartner = q.text(t.partner);
    const double upper = q.number(t.upper);
    const double lower = q.number(t.lower);
    f.amount = fmt::plain(upper != 0 ? upper : lower);
    r.loaded = {f.code, fmt::csvNumber(upper), fmt::csvNumber(lower)};
    return r;
}

void describe(TData& data, LoadedRow& row) {
    // Positioned by code order, so the row found is the one with exactly that code.
    lookup::openPartners(data, row.fields.partner);
    const Query& p = data.ZQ30;
    const bool partnerFound = p.row() >= 0 && p.text(QStringLiteral("pKod")) == row.fields.partner;
    row.partnerAddress = partnerFound ? p.text(QStringLiteral("pCim")) : QString();
    row.partnerName = partnerFound ? p.text(QStringLiteral("pTulajnev")) : QString();
    lookup::openColumnCodes(data, row.fields.code);
    const Query& c = data.ZQ110;
    const bool codeFound = c.row() >= 0 && c.text(QStringLiteral("oKod")) == row.fields.code;
    row.codeName = codeFound ? lookup::describeColumnCode(c) : QString();
}

namespace {
bool isZero(const QString& decimal) {
    return decimal.toDouble() == 0;
}

bool sameFirstLetter(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() == b.isEmpty();
    return a.left(1).compare(b.left(1), Qt::CaseInsensitive) == 0;
}
}  // namespace

Amounts amountsFor(const QString& amount, const QString& code,
                   const std::optional<Loaded>& loaded) {
    const QString value = fmt::numberToDecimalText(amount.trimmed());
    const QString zero = QStringLiteral("0");
    if (loaded && sameFirstLetter(loaded->code, code)) {
        // The side it was loaded from: where its amount stood, else where the rule put it.
        Side side = ruleSide(loaded->code);
        if (!isZero(loaded->upper))
            side = Side::Upper;
        else if (!isZero(loaded->lower))
            side = Side::Lower;
        return side == Side::Upper ? Amounts{value, loaded->lower} : Amounts{loaded->upper, value};
    }
    return ruleSide(code) == Side::Upper ? Amounts{value, zero} : Amounts{zero, value};
}

int check(TData& data, const Fields& f, UserMessages& messages) {
    auto refuse = [&](const char* text, int box) {
        messages.message(QString::fromUtf8(text));
        return box;
    };
    auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
    if (blank(f.date)) return refuse("Nincs megadva a dátum!", 1);
    if (blank(f.code)) return refuse("Nincs megadva az oszlopkód!", 2);
    if (blank(f.confirmedCode)) return refuse("Nincs kiválasztva az oszlopkód!", 2);
    if (blank(f.amount)) return refuse("Nincs összeg megadva!", 4);
    if (blank(f.partner)) return refuse("Nincs partner megadva!", 3);
    if (blank(f.confirmedPartner)) return refuse("Nincs partner kiválasztva!", 3);
    const auto amount = fmt::parseNumber(f.amount.trimmed());
    if (!amount)
        throw AppError(QStringLiteral("'%1' is not a valid floating point value").arg(f.amount));
    if (*amount == 0) return refuse("Az összeg nulla!", 4);
    if (!fmt::isDate(f.date)) return refuse("Hibás dátum!", 1);
    if (f.code.at(0) <= QLatin1Char(' ')) return refuse("Szóköz az oszlopkód előtt!", 2);
    if (lookup::columnCodeCount(data, f.code) == 0) return refuse("Nincs ilyen oszlopkód!", 2);
    if (lookup::partnerCount(data, f.partner) == 0) return refuse("Nincs ilyen partnerkód!", 3);
    return 0;
}

namespace {
void bindRow(Query& q, const Fields& f, const QString& number, const Amounts& a) {
    q.bindText(QStringLiteral("p1"), number);
    q.bindDate(QStringLiteral("p2"), fmt::parseDate(f.date).value_or(QDate()));
    q.bindText(QStringLiteral("p3"), f.code);
    q.bindText(QStringLiteral("p4"), f.partner);
    // Exact decimals: the amount columns never pass through binary floating point.
    q.bindText(QStringLiteral("p5"), a.upper);
    q.bindText(QStringLiteral("p6"), a.lower);
}
}  // namespace

SaveOutcome save(TData& data, UserMessages& messages, const ChargeTable& t, const Fields& f,
                 bool newMode, const std::optional<Loaded>& loaded) {
    const Amounts amounts = amountsFor(f.amount, f.code, newMode ? std::nullopt : loaded);
    const QString columns = QStringLiteral("%1, %2, %3, %4, %5, %6")
                                .arg(t.number, t.date, t.code, t.partner, t.upper, t.lower);
    QString number;
    QString savedId;
    SaveSpec spec;
    spec.query = &t.statementQuery(data);
    spec.newMode = newMode;
    spec.insert = [&](Query& q) {
        number = nextNumber(data, t);
        q.close();
        q.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (:p1, :p2, :p3, :p4, :p5, :p6)")
                     .arg(t.table, columns));
        bindRow(q, f, number, amounts);
        q.exec();
        q.close();
        q.setSql(QStringLiteral("SELECT LAST_INSERT_ID() AS id"));
        q.open();
        savedId = q.text(QStringLiteral("id"));
    };
    spec.replace = [&](Query& q) {
        number = f.number;
        q.close();
        q.setSql(
            QStringLiteral("REPLACE INTO %1 (%2, %3) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6)")
                .arg(t.table, t.id, columns));
        q.bindText(QStringLiteral("p0"), f.id);
        bindRow(q, f, number, amounts);
        q.exec();
        savedId = f.id;
    };
    spec.storeKey = [&] { handOver().*t.savedNo = number; };
    spec.insertFailure = t.insertFailure;
    spec.changeFailure = t.replaceFailure;
    spec.generalFailure = t.generalFailure;
    spec.reload = [&] {
        openList(data, t, t.number);
        Query& list = t.listQuery(data);
        list.locate(t.number, handOver().*t.savedNo);
        // Many rows share a number (a posted month): land on the row just saved when it is listed.
        if (savedId.isEmpty()) return;
        const int idColumn = list.fieldIndex(t.id);
        for (int r = 0; r < list.rowCount(); ++r) {
            if (list.valueAt(r, idColumn).toString() == savedId) {
                list.setRow(r);
                break;
            }
        }
    };
    return runSave(spec, messages);
}

bool remove(TData& data, UserMessages& messages, const ChargeTable& t) {
    Query& list = t.listQuery(data);
    if (list.row() < 0) return false;
    const QString id = list.text(t.id);
    DeleteSpec spec;
    spec.usageCount = [] { return qint64(0); };
    spec.remove = [&] {
        Query& q = t.statementQuery(data);
        q.close();
        q.setSql(QStringLiteral("DELETE FROM %1 WHERE %2 = :p1").arg(t.table, t.id));
        q.bindText(QStringLiteral("p1"), id);
        q.exec();
    };
    spec.success = kDeleted;
    spec.failure = t.deleteFailure;
    spec.refresh = [&] { list.refresh(); };
    return runDelete(spec, messages);
}

}  // namespace charges
