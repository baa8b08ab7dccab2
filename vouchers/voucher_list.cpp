// Voucher browser operations.
#include "vouchers/voucher_list.h"

#include "db/sql_run.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "vouchers/voucher_header.h"

namespace vouchers {

namespace {
// The browser lists a voucher's lines with their column code's name; lines of an unregistered
// code stay out of the list.
const char* const kBrowserLines =
    "SELECT * FROM tetelek JOIN oszlopkod ON oszlopkod.oKod = tetelek.toKod WHERE tBszam = :p1 "
    "ORDER BY tID";

struct TitleOrder {
    const char* field;
    const char* word;
};
const TitleOrder kTitleOrders[] = {{"fBszam", "Bizonylat"},
                                   {"fTkelt", "Teljesítés"},
                                   {"fKkelt", "Kiegyenlités"},
                                   {"fEredeti", "Eredeti"},
                                   {"fSzoveg", "Szöveg"}};
}  // namespace

QString currentNumber(TData& data) {
    const Query& headers = data.ZQ10;
    return headers.row() < 0 ? QString() : headers.text(QStringLiteral("fBszam"));
}

QString deleteQuestion(const QString& number) {
    return QStringLiteral("Biztosan törli a(z) %1 számú bizonylatot?").arg(number);
}

QString orderCaption(const QString& word) {
    return QStringLiteral("A lista, \"") + word + QStringLiteral("\" szerint");
}

QString numberOrderCaption() {
    return orderCaption(QStringLiteral("Bizonylat"));
}

void openHeaders(TData& data, const QString& column, bool downward) {
    // Ten years of books are hundreds of thousands of vouchers: the list reads them as they are
    // shown. The key after the column makes the order of equal values fixed.
    const QString direction = downward ? QStringLiteral(" DESC") : QString();
    const QString order = column == QLatin1String("fBszam") ? valueOrder(column) : column;
    data.ZQ10.openKeyed({QStringLiteral("fej.fID"),
                         QStringLiteral("*"),
                         QStringLiteral("FROM fej"),
                         {order + direction, QStringLiteral("fej.fID") + direction}});
}

QString sortByTitle(TData& data, const QString& field, bool downward) {
    for (const TitleOrder& o : kTitleOrders) {
        if (field.compare(QLatin1String(o.field), Qt::CaseInsensitive) != 0) continue;
        openHeaders(data, QString::fromLatin1(o.field), downward);
        return orderCaption(QString::fromUtf8(o.word));
    }
    return {};
}

QString searchNumber(TData& data, const QString& text) {
    openHeaders(data);
    data.ZQ10.locate(QStringLiteral("fBszam"), text);
    return orderCaption(QStringLiteral("Bszám"));
}

void followCurrent(TData& data) {
    Query& lines = data.ZQ20;
    lines.close();
    lines.setSql(QString::fromLatin1(kBrowserLines));
    lines.bindText(QStringLiteral("p1"), currentNumber(data));
    lines.open();
    followPartner(data);
}

void followPartner(TData& data) {
    Query& partners = data.ZQ30;
    partners.close();
    partners.setSql(QStringLiteral("SELECT * FROM partner"));
    partners.open();
    const Query& lines = data.ZQ20;
    handOver().LocateKey =
        lines.isOpen() && lines.row() >= 0 ? lines.text(QStringLiteral("tPkod")) : QString();
    partners.locate(QStringLiteral("pKod"), handOver().LocateKey);
}

bool removeVoucher(TData& data, UserMessages& messages, const QString& number) {
    if (const QString closed = closedRefusal(data, number); !closed.isEmpty()) {
        messages.message(closed);
        return false;
    }
    // Lines and header go together: a header without its lines, or lines whose header is gone,
    // would change the books.
    // A transaction that cannot start, or a ROLLBACK that fails, leaves nothing deleted: the
    // server drops an unfinished transaction with the connection.
    QString failure = QStringLiteral("Hiba: sor DELETE törlésekor");
    try {
        runTransaction(data, [&] {
            failure = QStringLiteral("Hiba: sor DELETE törlésekor");
            sql::run(data, QStringLiteral("DELETE FROM tetelek WHERE tBszam = :p1"),
                     {{QStringLiteral("p1"), number}});
            failure = QStringLiteral("Hiba: fejsor DELETE törlésekor");
            sql::run(data, QStringLiteral("DELETE FROM fej WHERE fBszam = :p1"),
                     {{QStringLiteral("p1"), number}});
        });
    } catch (const std::exception&) {
        messages.message(failure);
        return false;
    }
    messages.message(QStringLiteral("A sor törlölve!"));
    messages.message(QStringLiteral("Az fej sor törlölve!"));
    return true;
}

bool removeCurrent(TData& data, UserMessages& messages) {
    if (data.ZQ10.row() < 0) return false;
    const bool deleted = removeVoucher(data, messages, currentNumber(data));
    if (deleted) {
        data.ZQ10.refresh();
        if (data.ZQ20.isOpen()) data.ZQ20.refresh();
    }
    followPartner(data);
    return deleted;
}

void openVoucher(TData& data, const QString& number) {
    Query& q = data.ZQ12;
    q.close();
    q.setSql(QStringLiteral(
        "SELECT fBszam, fRkelt, fTkelt, fKkelt, fEredeti, fSzoveg, toKod, tFosszeg, tAosszeg, tPkod"
        " FROM fej LEFT JOIN tetelek ON tetelek.tBszam = fej.fBszam WHERE fBszam = :p1 ORDER BY "
        "tID"));
    q.bindText(QStringLiteral("p1"), number);
    q.open();
}

PrintTotals printTotals(TData& data) {
    Query q(data, QStringLiteral("voucherPrintTotals"));
    q.setSql(
        QStringLiteral("SELECT tBszam, SUM(tFosszeg) AS Fossz, SUM(tAosszeg) AS Aossz "
                       "FROM tetelek WHERE tBszam = :p1 GROUP BY tBszam"));
    q.bindText(QStringLiteral("p1"), currentNumber(data));
    q.open();
    if (q.isEmpty()) return {};
    // Lines without amounts sum to nothing, printed as nothing.
    const auto sum = [&q](const QString& field) {
        return q.isNull(field) ? QString() : q.money(field).plainText();
    };
    return {sum(QStringLiteral("Fossz")), sum(QStringLiteral("Aossz"))};
}

}  // namespace vouchers
