// Voucher line operations.
#include "vouchers/voucher_line.h"

#include "db/db_error.h"
#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"
#include "values/formats.h"
#include "values/storable_text.h"
#include "vouchers/voucher_header.h"

namespace vouchers {

namespace {
// Positions on the row whose field is exactly the text. A list by owner name can hold a longer
// code beginning with the same digits before the code itself ("100" before "10").
void locateExactly(Query& q, const QString& field, const QString& text) {
    // No match leaves the current row as it was, so the caller has to compare the field again
    // before it uses the row. With codes "100" and "10" in that order, a search for "10" passes
    // row 0 and stops on row 1.
    for (int r = 0; r < q.rowCount(); ++r) {
        if (q.textAt(r, field) == text) {
            q.setRow(r);
            return;
        }
    }
}

QString amountText(const Query& q, const QString& field) {
    const QString t = q.text(field);
    return t.isEmpty() ? QStringLiteral("0") : t;
}
}  // namespace

std::optional<Line> loadLine(TData& data) {
    const Query& q = data.ZQ20;
    if (!q.isOpen() || q.row() < 0) return std::nullopt;
    try {
        // The voucher's number stays empty here; the dialog adds it from its own box when it
        // builds the line to save.
        Line l;
        l.code = q.text(QStringLiteral("toKod"));
        // A stored code counts as confirmed, so a line opened for change can be saved without
        // picking its code again.
        l.confirmedCode = l.code;
        // A line with 0 above and 250 below loads as 250. With both at zero the lower "0" is
        // loaded, and checkLine() refuses that amount.
        const bool upper = !q.money(QStringLiteral("tFosszeg")).isZero();
        l.amount = amountText(q, upper ? QStringLiteral("tFosszeg") : QStringLiteral("tAosszeg"));
        l.id = q.text(QStringLiteral("tID"));
        l.draftKey = q.text(QStringLiteral("dID"));
        l.partner = q.text(QStringLiteral("tPkod"));
        return l;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LineDescriptions describeLine(TData& data, const Line& line) {
    LineDescriptions d;
    Query& partners = data.ZQ30;
    // ZQ30 is shared: after this call it holds every partner by owner name, and any earlier
    // position in it is gone. The same goes for ZQ110 below.
    partners.close();
    partners.setSql(QStringLiteral("SELECT * FROM partner ORDER BY pTulajnev"));
    partners.open();
    locateExactly(partners, QStringLiteral("pKod"), line.partner);
    // locateExactly() does not report a miss. Without this second comparison an unknown code would
    // show the name and address of whichever partner is current.
    if (partners.row() >= 0 && partners.text(QStringLiteral("pKod")) == line.partner) {
        d.partnerAddress = partners.text(QStringLiteral("pCim"));
        d.partnerName = partners.text(QStringLiteral("pTulajnev"));
    }
    Query& codes = data.ZQ110;
    codes.close();
    codes.setSql(QStringLiteral("SELECT * FROM oszlopkod ORDER BY oKod"));
    codes.open();
    locateExactly(codes, QStringLiteral("oKod"), line.code);
    if (codes.row() >= 0 && codes.text(QStringLiteral("oKod")) == line.code)
        d.codeName = codes.text(QStringLiteral("oMegn"));
    return d;
}

Refusal checkLine(TData& data, UserMessages& messages, const Line& l) {
    auto refuse = [&](const char* field, const char* text) {
        return Refusal::told(messages, QString::fromLatin1(field), QString::fromUtf8(text));
    };
    if (l.code.trimmed().isEmpty()) return refuse("code", "Nincs megadva az oszlopkód!");
    // Only emptiness counts here. A code changed since its last confirmation is judged by the
    // register lookup further down.
    if (l.confirmedCode.isEmpty()) return refuse("code", "Nincs kiválasztva az oszlopkód!");
    if (l.amount.isEmpty()) return refuse("amount", "Nincs összeg megadva!");
    if (const QString bad = storable::numberRefusal(QStringLiteral("Az összeg"), l.amount);
        !bad.isEmpty())
        return Refusal::told(messages, QStringLiteral("amount"), bad);
    // Too large first: a typed number beyond what an amount holds is refused, not a fault.
    if (const QString big = storable::amountRefusal(QStringLiteral("Az összeg"), l.amount,
                                                    storable::kLargestAmount);
        !big.isEmpty())
        return Refusal::told(messages, QStringLiteral("amount"), big);
    const auto value = Money::parse(l.amount);
    if (!value)
        throw AppError(QStringLiteral("'%1' is not a valid floating point value").arg(l.amount));
    if (value->isZero()) return refuse("amount", "Az összeg nulla!");
    // splitAmount() goes by the first character, so " a1" would book on the upper side instead of
    // the lower.
    if (l.code.startsWith(QLatin1Char(' '))) return refuse("code", "Szóköz az oszlopkód előtt!");
    if (lookup::columnCodeCount(data, l.code) == 0) return refuse("code", "Nincs ilyen oszlopkód!");
    if (lookup::partnerCount(data, l.partner) == 0)
        return refuse("partner", "Nincs ilyen partnerkód!");
    return {};
}

// Needs a line that passed checkLine(): an amount that does not parse gives an empty text on its
// side. "1500,5" with code "a1" gives {"0", "1500.5"}, with code "1" {"1500.5", "0"}.
Split splitAmount(const Line& l) {
    const auto typed = Money::parse(l.amount);
    const QString amount = typed ? typed->pointText() : QString();
    // The code's letter decides the side; a pasted capital "A" books on the lower side too, as
    // the journal-ledger reads its code without regard to case.
    if (l.code.startsWith(QLatin1Char('a'), Qt::CaseInsensitive))
        return {QStringLiteral("0"), amount};
    return {amount, QStringLiteral("0")};
}

}  // namespace vouchers
