// Charge and template register operations.
#include "charges/charge_register.h"

#include "charges/charge_numbers.h"
#include "charges/closed_period.h"
#include "db/db_error.h"
#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"
#include "values/formats.h"
#include "values/storable_text.h"

#include <QRegularExpression>

namespace charges {

// Lists, loads, checks, stores and deletes the rows of either table, building each statement from
// the ChargeTable passed in. A save goes through check(), then refuseClosed(), and only then the
// transaction in store(), which locks the counter, settles the number and writes the row. The two
// sides of an amount are joined into one text by load() and split again by amountsFor(), so these
// two must agree on which side counts. Each table has a list query for the grid and a statement
// query for single statements.
void openList(TData& data, const ChargeTable& t, const QString& orderField, bool downward) {
    // Table, fields and order come from the fixed descriptions, never from user text. Ten years
    // of charges are over a million rows: the list reads them as they are shown. The charges
    // lead the join, so that the server walks the order's index instead of sorting every charge.
    const QString direction = downward ? QStringLiteral(" DESC") : QString();
    // STRAIGHT_JOIN is an inner join, so a row whose column code or partner has no match is not
    // listed. The key follows as second order term, in the same direction, which gives rows with
    // the same number a fixed order.
    t.listQuery(data).openKeyed(
        {QStringLiteral("%1.%2").arg(t.table, t.id),
         QStringLiteral("*"),
         QStringLiteral("FROM %1 STRAIGHT_JOIN oszlopkod ON oszlopkod.oKod = %1.%2"
                        " STRAIGHT_JOIN partner ON partner.pKod = %1.%3")
             .arg(t.table, t.code, t.partner),
         {(t.byValue && (orderField == t.number || orderField == t.partner) ? valueOrder(orderField)
                                                                            : orderField) +
              direction,
          QStringLiteral("%1.%2").arg(t.table, t.id) + direction}});
}

QString sortByField(TData& data, const ChargeTable& t, const QString& field, bool downward) {
    for (const ListOrder& o : t.orders) {
        // The field is matched without regard to case, but the spelling from the table's orders
        // goes into the SQL. An unknown field leaves the list untouched and returns an empty
        // caption.
        if (field.compare(o.field, Qt::CaseInsensitive) != 0) continue;
        openList(data, t, o.field, downward);
        return o.caption;
    }
    return {};
}

namespace {
qint64 numberAfter(Query& q, const Counter& counter) {
    return lastNumberGiven(q, counter) + 1;
}

// Accepts one to eight digits and nothing else: "12345678" fits, while an empty text, "-1" or
// "123456789" does not.
bool fitsNumber(const QString& number) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    return digits.match(number).hasMatch();
}

// A number stored by hand above the counter moves the counter on to it, so the generation
// starts after it. A counter that is missing or not a number is left for the generation to
// report.
void moveCounterPast(Query& q, const Counter& counter, const QString& number) {
    // With the counter at 40, number 57 moves it to 57 and number 35 changes nothing. The value is
    // written back as a plain number, so "0057" is stored as 57.
    if (counter.id.isEmpty() || !counter.value || number.toLongLong() <= *counter.value) return;
    q.close();
    q.setSql(QStringLiteral("UPDATE sorszam SET sEsorszam = :p1 WHERE sID = :p2"));
    q.bindText(QStringLiteral("p1"), QString::number(number.toLongLong()));
    q.bindText(QStringLiteral("p2"), counter.id);
    q.exec();
}
}  // namespace

QString nextNumber(TData& data, const ChargeTable& t) {
    Query& q = t.statementQuery(data);
    // Read without the lock, so two open editors can show the same number; each insert draws again
    // under the lock.
    return QString::number(numberAfter(q, readCounter(q, false)));
}

// "F12" and "f12" go to the lower side; every other code goes to the upper, an empty one included.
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
    // A stored code is taken as confirmed, so a row that is loaded and saved unchanged passes the
    // checks for a selected code and partner.
    f.code = f.confirmedCode = q.text(t.code);
    f.partner = f.confirmedPartner = q.text(t.partner);
    const Money upper = q.money(t.upper);
    const Money lower = q.money(t.lower);
    // With upper 0 and lower 1500 the box shows 1500. When both sides hold an amount the upper is
    // shown, the same side amountsFor() then replaces.
    f.amount = (upper.isZero() ? lower : upper).plainText();
    // Both amounts are kept as text so that the side not being edited can be written back
    // unchanged.
    r.loaded = {f.code, upper.pointText(), lower.pointText()};
    return r;
}

void describe(TData& data, LoadedRow& row) {
    // Positioned by code order, so the row found is the one with exactly that code.
    lookup::openPartners(data, row.fields.partner);
    const Query& p = data.ZQ30;
    // The query may be standing on a different code when the wanted one does not exist, so the
    // codes are compared before the row is used; without a match the address and name stay blank.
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
    // Text that does not parse counts as zero, so it never decides the side.
    return Money::parseLoose(decimal).value_or(Money()).isZero();
}

bool sameFirstLetter(const QString& a, const QString& b) {
    // Two empty codes count as alike, an empty and a filled one do not. This also keeps an empty
    // code out of the comparison below.
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() == b.isEmpty();
    return a.left(1).compare(b.left(1), Qt::CaseInsensitive) == 0;
}
}  // namespace

Amounts amountsFor(const QString& amount, const QString& code,
                   const std::optional<Loaded>& loaded) {
    // On the way through save(), check() has already refused any text that does not parse, so the
    // empty value does not arise there.
    const auto typed = Money::parse(amount.trimmed());
    const QString value = typed ? typed->pointText() : QString();
    const QString zero = QStringLiteral("0");
    // A changed code with the same first letter keeps the loaded side: from F1 with 0 and 500,
    // typing 700 under F2 gives 0 and 700. Under K1 the letter differs, so the rule decides afresh
    // and gives 700 and 0. An amount stored against the rule also stays on its side while the
    // letter is unchanged.
    if (loaded && sameFirstLetter(loaded->code, code)) {
        // The side it was loaded from: where its amount stood, else where the rule put it.
        Side side = ruleSide(loaded->code);
        if (!isZero(loaded->upper))
            side = Side::Upper;
        else if (!isZero(loaded->lower))
            side = Side::Lower;
        // Only the chosen side gets the typed value. If 300 and 200 were loaded, typing 400 gives
        // 400 and 200.
        return side == Side::Upper ? Amounts{value, loaded->lower} : Amounts{loaded->upper, value};
    }
    return ruleSide(code) == Side::Upper ? Amounts{value, zero} : Amounts{zero, value};
}

// The first failed test ends the check, and its field name tells the editor where to send the
// user. Blank boxes come first, then the form of the values, and the two database lookups last, so
// they run only for input that has passed the rest. An empty Refusal means the row may be stored.
Refusal check(TData& data, const Fields& f, UserMessages& messages) {
    auto refuse = [&](const char* text, const char* field) {
        return Refusal::told(messages, QString::fromLatin1(field), QString::fromUtf8(text));
    };
    auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
    if (blank(f.date)) return refuse("Nincs megadva a dátum!", "date");
    if (blank(f.code)) return refuse("Nincs megadva az oszlopkód!", "code");
    if (blank(f.confirmedCode)) return refuse("Nincs kiválasztva az oszlopkód!", "code");
    if (blank(f.amount)) return refuse("Nincs összeg megadva!", "amount");
    if (blank(f.partner)) return refuse("Nincs partner megadva!", "partner");
    if (blank(f.confirmedPartner)) return refuse("Nincs partner kiválasztva!", "partner");
    if (const QString bad =
            storable::numberRefusal(QStringLiteral("Az összeg"), f.amount.trimmed());
        !bad.isEmpty())
        return Refusal::told(messages, QStringLiteral("amount"), bad);
    // Too large first: a typed number beyond what an amount holds is refused, not a fault.
    if (const QString big = storable::amountRefusal(QStringLiteral("Az összeg"), f.amount.trimmed(),
                                                    storable::kLargestAmount);
        !big.isEmpty())
        return Refusal::told(messages, QStringLiteral("amount"), big);
    const auto amount = Money::parse(f.amount.trimmed());
    // Text that passed both refusals above and still does not parse is raised as an exception
    // instead of being sent back to a box.
    if (!amount)
        throw AppError(QStringLiteral("'%1' is not a valid floating point value").arg(f.amount));
    if (amount->isZero()) return refuse("Az összeg nulla!", "amount");
    if (!fmt::isDate(f.date)) return refuse("Hibás dátum!", "date");
    // Reading the first character needs a code that is not empty, which the blank test above
    // ensures. That test lets " K1" through, because only a wholly blank text fails it.
    if (f.code.at(0) <= QLatin1Char(' ')) return refuse("Szóköz az oszlopkód előtt!", "code");
    // Counts the code as typed, not the confirmed one, so a box changed after its last
    // confirmation is still tested for what will be stored.
    if (lookup::columnCodeCount(data, f.code) == 0) return refuse("Nincs ilyen oszlopkód!", "code");
    if (lookup::partnerCount(data, f.partner) == 0)
        return refuse("Nincs ilyen partnerkód!", "partner");
    return {};
}

namespace {
// Serves both the insert and the update, so both statements must give :p1 to :p6 the same meaning:
// number, date, code, partner, upper, lower. The update's key is :p0 and is bound separately.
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

// The transaction of save() alone, past the checks.
static Saved<SavedRow> store(TData& data, UserMessages& messages, const ChargeTable& t,
                             const Fields& f, bool newMode, const std::optional<Loaded>& loaded,
                             bool reloadList) {
    // A new row ignores any loaded amounts, so its side always follows the rule for its code.
    const Amounts amounts = amountsFor(f.amount, f.code, newMode ? std::nullopt : loaded);
    SavedRow saved;
    // References into the result, so that the lambdas below fill in the number and key as they
    // run.
    QString& number = saved.number;
    QString& savedId = saved.id;
    SaveSpec spec;
    spec.query = &t.statementQuery(data);
    spec.newMode = newMode;
    spec.insert = [&](Query& q) {
        // The lock comes before the number is drawn. In the reverse order two saves could both
        // find 57 as the last number and both store 58.
        const Counter counter = readCounter(q, true);
        number = f.givenNumber.isEmpty() ? QString::number(numberAfter(q, counter)) : f.givenNumber;
        if (!fitsNumber(number))
            throw AppError(
                QStringLiteral("%1: the number %2 does not fit in 8 digits").arg(t.table, number));
        // Drawn numbers pass through here too. With the counter at 40 and the highest charge at
        // 57, the new row gets 58 and the counter moves to 58.
        moveCounterPast(q, counter, number);
        q.close();
        q.setSql(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7)"
                                " VALUES (:p1, :p2, :p3, :p4, :p5, :p6)")
                     .arg(t.table, t.number, t.date, t.code, t.partner, t.upper, t.lower));
        bindRow(q, f, number, amounts);
        q.exec();
        q.close();
        // LAST_INSERT_ID() belongs to the connection and gives the key made by its latest insert,
        // so it is read right after that statement.
        q.setSql(QStringLiteral("SELECT LAST_INSERT_ID() AS id"));
        q.open();
        savedId = q.text(QStringLiteral("id"));
    };
    // By the key alone: a statement that deletes and inserts could remove or bring back rows.
    spec.replace = [&](Query& q) {
        number = f.number;
        // The counter is locked before the row, so changes queue on the counter in the same way as
        // inserts do.
        const Counter counter = readCounter(q, true);
        q.close();
        q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :p0 FOR UPDATE")
                     .arg(t.number, t.table, t.id));
        q.bindText(QStringLiteral("p0"), f.id);
        q.open();
        // Tested explicitly because an UPDATE that matches no row is not an error in SQL, and the
        // save would seem to have worked.
        if (q.isEmpty())
            throw AppError(QStringLiteral("%1: no row with the key %2").arg(t.table, f.id));
        // The length test and the counter apply only to a changed number. A row that already holds
        // a number outside the eight digits can still be edited as long as it keeps it.
        if (q.text(t.number) != number) {
            if (!fitsNumber(number))
                throw AppError(QStringLiteral("%1: the number %2 does not fit in 8 digits")
                                   .arg(t.table, number));
            moveCounterPast(q, counter, number);
        }
        q.close();
        q.setSql(QStringLiteral("UPDATE %1 SET %2 = :p1, %3 = :p2, %4 = :p3, %5 = :p4, %6 = :p5,"
                                " %7 = :p6 WHERE %8 = :p0")
                     .arg(t.table, t.number, t.date, t.code, t.partner, t.upper, t.lower, t.id));
        q.bindText(QStringLiteral("p0"), f.id);
        bindRow(q, f, number, amounts);
        q.exec();
        savedId = f.id;
    };
    // Hands the number over through the member that the table names; the reload below reads it
    // from there, so it has to be stored first.
    spec.storeKey = [&] { handOver().*t.savedNo = number; };
    spec.insertFailure = t.insertFailure;
    spec.changeFailure = t.replaceFailure;
    spec.generalFailure = t.generalFailure;
    if (reloadList)
        spec.reload = [&] {
            openList(data, t, t.number);
            Query& list = t.listQuery(data);
            // Finding the number first gives a sensible position even when the saved key is not in
            // the list.
            list.locate(t.number, handOver().*t.savedNo);
            // Many rows share a number (a posted month): land on the row just saved when it is
            // listed.
            if (!savedId.isEmpty()) list.locateKey(savedId.toLongLong());
        };
    return runSave(spec, messages, saved);
}

Saved<SavedRow> save(TData& data, UserMessages& messages, const ChargeTable& t, const Fields& f,
                     bool newMode, const std::optional<Loaded>& loaded, bool reloadList) {
    // check() runs first because the closed-period test parses the date and relies on its being
    // valid. Either refusal returns before anything is written.
    if (Refusal r = check(data, f, messages)) return Saved<SavedRow>::refused(r);
    if (Refusal r = refuseClosed(data, t, f, newMode, messages)) return Saved<SavedRow>::refused(r);
    return store(data, messages, t, f, newMode, loaded, reloadList);
}

bool remove(TData& data, UserMessages& messages, const ChargeTable& t) {
    Query& list = t.listQuery(data);
    // Without a current row nothing is deleted and no message appears.
    if (list.row() < 0) return false;
    return remove(data, messages, t, list.text(t.id));
}

namespace {
// The stored row's date and whether it is one of the last opening's charges; the new date
// joins in for a save.
// The refusal names the field: the date when the date decides, none for the stored row itself.
Refusal refuseStored(TData& data, const ChargeTable& t, const QString& id, const QDate& newDate,
                     const QString& field, UserMessages& messages) {
    // Template rows are not bound to closed periods. The table is recognised by its address, so
    // chargeTable() has to return the same object every time and a copy of the description would
    // not be recognised.
    if (&t != &chargeTable()) return {};
    QDate stored;
    std::optional<QDate> openedBy;
    // A new row has no key yet, so only its new date is tested.
    if (!id.isEmpty()) {
        Query q(data, QStringLiteral("chargePeriod"));
        // An opening covers a range of charge keys: if yEtol is 100 and yEig is 180, charge 150
        // belongs to it. Where several ranges contain the key, the opening with the latest date is
        // taken.
        q.setSql(QStringLiteral(
            "SELECT e.eKkelt, (SELECT y.yKkelt FROM nyitas y WHERE e.eID BETWEEN y.yEtol AND "
            "y.yEig ORDER BY y.yKkelt DESC LIMIT 1) AS openedBy FROM eloiras e WHERE e.eID = :p1"));
        q.bindText(QStringLiteral("p1"), id);
        q.open();
        if (!q.isEmpty()) {
            if (!q.isNull(QStringLiteral("eKkelt"))) stored = q.date(QStringLiteral("eKkelt"));
            if (!q.isNull(QStringLiteral("openedBy")))
                openedBy = q.date(QStringLiteral("openedBy"));
        }
    }
    // Comes before the period test, so a charge made by an opening is refused whatever its date,
    // and the message names the opening to withdraw.
    if (openedBy)
        return Refusal::told(messages, field,
                             QStringLiteral("Ez a tétel a(z) %1 nyitás nyitó előírása. Előbb "
                                            "vonja vissza a nyitást.")
                                 .arg(fmt::formatDate(*openedBy)));
    // Both dates count: the stored one stops a row from being taken out of a closed period, the
    // new one stops it from being moved into one.
    const QString refusal = closedperiod::refusal(data, {stored, newDate});
    if (refusal.isEmpty()) return {};
    return Refusal::told(messages, field, refusal);
}
}  // namespace

Refusal refuseClosed(TData& data, const ChargeTable& t, const Fields& f, bool newMode,
                     UserMessages& messages) {
    // For a new row the key is passed as empty whatever f.id holds, so no stored row is looked up.
    return refuseStored(data, t, newMode ? QString() : f.id,
                        fmt::parseDate(f.date).value_or(QDate()), QStringLiteral("date"), messages);
}

Refusal refuseClosedRow(TData& data, const ChargeTable& t, const QString& id,
                        UserMessages& messages) {
    // No new date and no field name: the stored row alone decides, and no box is to blame. Both
    // the change button and the deletion use this test.
    return refuseStored(data, t, id, QDate(), {}, messages);
}

bool remove(TData& data, UserMessages& messages, const ChargeTable& t, const QString& id) {
    // Tested here as well as before editing, so that no caller of either remove() can skip the
    // closed-period rule.
    if (refuseClosedRow(data, t, id, messages)) return false;
    Query& list = t.listQuery(data);
    DeleteSpec spec;
    // Always zero, so no usage count stands in the way of the deletion.
    spec.usageCount = [] { return qint64(0); };
    spec.remove = [&] {
        // The statement query is used so that the list stays open and can be refreshed afterwards.
        Query& q = t.statementQuery(data);
        q.close();
        q.setSql(QStringLiteral("DELETE FROM %1 WHERE %2 = :p1").arg(t.table, t.id));
        q.bindText(QStringLiteral("p1"), id);
        q.exec();
    };
    spec.success = kDeleted;
    spec.failure = t.deleteFailure;
    spec.refresh = [&] {
        // A deletion by key may be asked for while no list is open; there is nothing to refresh
        // then.
        if (list.isOpen()) list.refresh();
    };
    // True only when the row was deleted; every other outcome gives false.
    return runDelete(spec, messages) == DeleteOutcome::Deleted;
}

std::optional<LoadedRow> loadById(TData& data, const ChargeTable& t, const QString& id) {
    Query& q = t.statementQuery(data);
    q.close();
    q.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :p1").arg(t.table, t.id));
    q.bindText(QStringLiteral("p1"), id);
    q.open();
    // Tested before load(), which throws when there is no current row; here a missing row is an
    // ordinary result.
    if (q.isEmpty()) return std::nullopt;
    return load(t, q);
}

QVector<QVariantList> listCharges(TData& data, const ChargeFilter& filter) {
    Query& q = data.ZQ71;
    q.close();
    // The condition that is always true lets each filter add its own AND, whichever of them are
    // set. With no filter every charge is returned.
    QString sql = QStringLiteral(
        "SELECT eID, eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod FROM eloiras WHERE 1 = 1");
    if (!filter.partner.isEmpty()) sql += QStringLiteral(" AND ePkod = :partner");
    if (!filter.from.isEmpty()) sql += QStringLiteral(" AND eKkelt >= :from");
    if (!filter.to.isEmpty()) sql += QStringLiteral(" AND eKkelt <= :to");
    q.setSql(sql + QStringLiteral(" ORDER BY eBszam, eID"));
    // These tests must mirror the ones that built the SQL, so that a parameter is bound exactly
    // when its placeholder is in the statement.
    if (!filter.partner.isEmpty()) q.bindText(QStringLiteral("partner"), filter.partner);
    if (!filter.from.isEmpty())
        q.bindDate(QStringLiteral("from"), fmt::parseDate(filter.from).value_or(QDate()));
    if (!filter.to.isEmpty())
        q.bindDate(QStringLiteral("to"), fmt::parseDate(filter.to).value_or(QDate()));
    q.open();
    QVector<QVariantList> rows;
    rows.reserve(q.rowCount());
    for (int r = 0; r < q.rowCount(); ++r) {
        QVariantList row;
        // Seven is the number of columns in the SELECT above, and callers get them by position in
        // that order. A column added there has to be counted here too.
        for (int c = 0; c < 7; ++c) row << q.valueAt(r, c);
        rows << row;
    }
    return rows;
}

}  // namespace charges
