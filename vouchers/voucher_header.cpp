// Voucher editor operations.
#include "vouchers/voucher_header.h"

#include <tuple>

#include "charges/closed_period.h"
#include "db/db_error.h"
#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "values/formats.h"
#include "values/storable_text.h"

namespace vouchers {

// Reads the current row of ZQ10 without moving it. A closed query, no current row and an error
// while reading all give nullopt, so the caller cannot tell them apart and shows one message for
// all.
std::optional<Header> loadCurrent(TData& data) {
    const Query& q = data.ZQ10;
    if (!q.isOpen() || q.row() < 0) return std::nullopt;
    try {
        Header h;
        h.id = q.text(QStringLiteral("fID"));
        h.original = q.text(QStringLiteral("fEredeti"));
        h.text = q.text(QStringLiteral("fSzoveg"));
        h.number = q.text(QStringLiteral("fBszam"));
        h.performed = q.text(QStringLiteral("fTkelt"));
        h.settled = q.text(QStringLiteral("fKkelt"));
        h.recorded = q.text(QStringLiteral("fRkelt"));
        return h;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// This only offers a number; the counter itself moves when the voucher is saved. Example: sJel is
// 41 and fej holds 42, 43 and 45. The candidates are 42, 43, 44 and 46; the first two are taken,
// so 44 is offered.
QString offeredNumber(TData& data) {
    Query& counter = data.ZQ40;
    counter.close();
    counter.setSql(QStringLiteral("SELECT * FROM sorszam"));
    counter.open();
    const QString last = counter.row() < 0 ? QString() : counter.text(QStringLiteral("sJel"));
    bool ok = false;
    const qint64 value = last.trimmed().toLongLong(&ok);
    // An empty sorszam table ends here too, because the empty text is no number.
    if (!ok) throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(last));

    // The first free number from counter + 1 on is that number itself or one past a number in
    // use. Each candidate is looked up by its text in the header index, so "042" never blocks 42.
    Query q(data, QStringLiteral("freeVoucherNumber"));
    q.setSql(QStringLiteral(
        "SELECT MIN(c.n) AS n FROM ("
        " SELECT CAST(:p1 AS SIGNED) AS n"
        " UNION ALL"
        " SELECT CAST(fBszam AS SIGNED) + 1 FROM fej"
        "  WHERE fBszam REGEXP '^[0-9]+$' AND CAST(fBszam AS SIGNED) >= :p1"
        ") c WHERE NOT EXISTS (SELECT 1 FROM fej f"
        " WHERE f.fBszam = CAST(c.n AS CHAR CHARACTER SET latin2) COLLATE latin2_hungarian_ci)"));
    q.bindInt(QStringLiteral("p1"), value + 1);
    // There is always a result: one past the highest number in use is free.
    q.open();
    return QString::number(q.integer(QStringLiteral("n")));
}

// The NOT EXISTS keeps the lines of a voucher that has a header, whatever number is passed in. A
// failure is told but not thrown, so opening a new voucher goes on.
void cleanAbandonedLines(TData& data, UserMessages& messages, const QString& number) {
    try {
        Query q(data, QStringLiteral("abandonedLines"));
        q.setSql(
            QStringLiteral("DELETE FROM tetelek WHERE tBszam = :p1 AND NOT EXISTS (SELECT 1 FROM "
                           "fej WHERE fBszam = :p1)"));
        q.bindText(QStringLiteral("p1"), number);
        q.exec();
    } catch (const std::exception&) {
        messages.message(QStringLiteral("Hiba: tetelek DELETE törlése mert nem volt fejrésze "));
    }
}

// An empty result means that the number is accepted; "-12" is refused.
QString numberRefusal(const QString& number) {
    if (number.startsWith(QLatin1Char('-')))
        return QStringLiteral("A bizonylatszám nem kezdődhet kötőjellel: \"%1\"!").arg(number);
    return {};
}

// The first failing check decides, and its field name tells the editor where to put the focus. The
// recording date is not checked here.
Refusal checkHeader(const Header& h, UserMessages& messages) {
    auto refuse = [&](const char* field, const char* text) {
        return Refusal::told(messages, QString::fromLatin1(field), QString::fromUtf8(text));
    };
    if (h.text.trimmed().isEmpty()) return refuse("text", "Nincs megadva szöveg!");
    for (const auto& [text, what, field] :
         {std::tuple{h.original, "Az eredeti bizonylat", "original"},
          std::tuple{h.text, "A szöveg", "text"}}) {
        // The limit of 45 is the one the editor gives its two text boxes, so the two must change
        // together.
        const QString bad = storable::refusal(QString::fromUtf8(what), text, 45);
        if (!bad.isEmpty()) return Refusal::told(messages, QString::fromLatin1(field), bad);
    }
    // By the dates when both texts are dates: 2010.10.1 is later than 2010.9.30.
    if (fmt::compareDateTexts(h.performed, h.settled) > 0)
        return refuse("performed", "Teljesítés későbbi mint a kiegyenlítés!");
    if (!fmt::isDate(h.performed)) return refuse("performed", "Hibás a teljesítés dátuma!");
    if (!fmt::isDate(h.settled)) return refuse("settled", "Hibás a kiegyenlités dátuma!");
    return {};
}

QString closedRefusal(TData& data, const QString& number) {
    Query q(data, QStringLiteral("voucherPeriod"));
    q.setSql(QStringLiteral("SELECT MIN(fKkelt) AS settled FROM fej WHERE fBszam = :p1"));
    q.bindText(QStringLiteral("p1"), number);
    q.open();
    // MIN over no rows is NULL, so a number without a voucher is not refused, and neither is a
    // voucher with no settlement date.
    if (q.isNull(QStringLiteral("settled"))) return {};
    return closedperiod::refusal(data, {q.date(QStringLiteral("settled"))});
}

// In change mode both the stored and the new settlement date are tested. Moving a voucher from
// 2010.12.20 to 2011.01.10 therefore asks about both days, since the change takes it out of one
// period and puts it into another. A new voucher has no stored date, and a null QDate goes in its
// place.
Refusal checkOpenPeriod(TData& data, const Header& h, bool newMode, UserMessages& messages) {
    QDate stored;
    if (!newMode) {
        Query q(data, QStringLiteral("voucherPeriod"));
        q.setSql(QStringLiteral("SELECT fKkelt FROM fej WHERE fID = :p1"));
        q.bindText(QStringLiteral("p1"), h.id);
        q.open();
        if (!q.isEmpty() && !q.isNull(QStringLiteral("fKkelt")))
            stored = q.date(QStringLiteral("fKkelt"));
    }
    const QString refusal =
        closedperiod::refusal(data, {stored, fmt::parseDate(h.settled).value_or(QDate())});
    if (refusal.isEmpty()) return {};
    return Refusal::told(messages, QStringLiteral("settled"), refusal);
}

// Uses its own query, so ZQ10 and its current row stay as they are. Unlike loadCurrent(), it lets
// read errors through to the caller; nullopt means only that no such voucher exists.
std::optional<Header> loadByNumber(TData& data, const QString& number) {
    Query q(data, QStringLiteral("voucherByNumber"));
    q.setSql(QStringLiteral("SELECT * FROM fej WHERE fBszam = :p1"));
    q.bindText(QStringLiteral("p1"), number);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    // Filled by position, in the same order as TForm9::header().
    return Header{q.text(QStringLiteral("fID")),      q.text(QStringLiteral("fBszam")),
                  q.text(QStringLiteral("fEredeti")), q.text(QStringLiteral("fSzoveg")),
                  q.text(QStringLiteral("fTkelt")),   q.text(QStringLiteral("fKkelt")),
                  q.text(QStringLiteral("fRkelt"))};
}

}  // namespace vouchers
