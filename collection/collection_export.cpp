// The collection export.
#include "collection_export.h"

#include "db_error.h"
#include "formats.h"
#include "query.h"
#include "tdata.h"
#include "user_messages.h"
#include "work_ledger.h"

#include <QDir>
#include <QSaveFile>

namespace collection {

QString collectionFilePath(const QString& workDir, const QString& listName, const QDate& created) {
    return QDir(workDir).filePath(collectionFileName(listName, created));
}

namespace {

void run(Query& q, const QString& sql) {
    q.close();
    q.setSql(sql);
    q.exec();
}

// Keeps only the rows of partners marked for group collection ("x" or "X"); rows whose partner
// is missing keep an empty mark and go too.
void keepMarkedRows(TData& data, UserMessages& messages) {
    Query& q = data.ZQ91;
    try {
        run(q, QStringLiteral("UPDATE munka INNER JOIN partner ON partner.pKod = munka.mPkod "
                              "SET munka.mTomb = partner.pCsoportos"));
    } catch (const DbError&) {
        messages.message(QStringLiteral("Hiba: \"X\" = csoportos UPDATE munka -ba "));
    }
    try {
        run(q, QStringLiteral("DELETE FROM munka WHERE mTomb IS NULL OR UPPER(mTomb) <> 'X'"));
    } catch (const DbError&) {
        messages.message(QStringLiteral("Hiba: Az DELETE a munka -ban "));
    }
}

struct ItemRow {
    CollectionItem item;
    QString storedAccount;
};

// One row per marked partner whose balance, rounded to whole forints (half up), is positive, in
// partner code order. Generated charges can carry fractions; the bank takes whole forints.
QVector<ItemRow> collectableItems(TData& data) {
    Query& q = data.ZQ91;
    q.close();
    q.setSql(QStringLiteral(
        "SELECT b.mPkod, CAST(b.fizet AS SIGNED) AS fizet, p.pBank, p.pTulajnev, p.pTulajcim FROM "
        "(SELECT mPkod, ROUND(SUM(mFosszeg - mAosszeg), 0) AS fizet FROM munka GROUP BY mPkod) b "
        "INNER JOIN partner p ON p.pKod = b.mPkod WHERE b.fizet > 0 ORDER BY b.mPkod"));
    q.open();
    QVector<ItemRow> rows;
    rows.reserve(q.rowCount());
    for (int r = 0; r < q.rowCount(); ++r) {
        ItemRow row;
        row.item.partner = q.textAt(r, QStringLiteral("mPkod"));
        row.item.amount = q.valueAt(r, q.fieldIndex(QStringLiteral("fizet"))).toLongLong();
        row.storedAccount = q.textAt(r, QStringLiteral("pBank"));
        row.item.ownerName = q.textAt(r, QStringLiteral("pTulajnev"));
        row.item.ownerAddress = q.textAt(r, QStringLiteral("pTulajcim"));
        rows << row;
    }
    q.close();
    return rows;
}

QString badAccountsText(const QStringList& partners) {
    return QStringLiteral(
               "A lista nem készült el: ezeknél a partnereknél a bankszámlaszám nem 16 vagy 24 "
               "számjegy. Javítsa a partnernél, majd készítse el újra!\r") +
           partners.join(QLatin1Char('\r'));
}

}  // namespace

ExportResult exportCollection(TData& data, UserMessages& messages, const ExportRequest& request,
                              const std::function<void(int)>& progress) {
    auto step = [&](int n) {
        if (progress) progress(n);
    };
    ExportResult result;
    if (request.to < request.from) {
        messages.message(statements::datesOutOfOrderText());
        result.refusal = ExportRefusal::DatesOutOfOrder;
        return result;
    }
    if (request.to < request.valueDate)
        messages.message(QStringLiteral("Értéknap helyes?"));  // a warning only
    if (!statements::partnerExists(data, request.fromPartner)) {
        messages.message(statements::unknownPartnerText());
        result.refusal = ExportRefusal::UnknownFromPartner;
        return result;
    }
    if (!statements::partnerExists(data, request.toPartner)) {
        messages.message(statements::unknownPartnerText());
        result.refusal = ExportRefusal::UnknownToPartner;
        return result;
    }
    // The file belongs in the working folder: a name with a folder in it would write elsewhere.
    if (request.listName.trimmed().isEmpty() || request.listName.contains(QLatin1Char('/')) ||
        request.listName.contains(QLatin1Char('\\'))) {
        messages.message(
            request.listName.trimmed().isEmpty()
                ? QStringLiteral("Nincs megadva a lista neve!")
                : QStringLiteral("A lista neve nem tartalmazhat mappát (\"/\" vagy \"\\\")!"));
        result.refusal = ExportRefusal::NoListName;
        return result;
    }
    step(0);

    statements::clearWorkLedger(data, messages);
    const auto partners =
        statements::PartnerFilter::range({request.fromPartner, request.toPartner});
    if (!statements::fillWorkLedger(data, messages, partners, fmt::formatDate(request.from),
                                    fmt::formatDate(request.to))) {
        result.refusal = ExportRefusal::FillEnded;
        return result;
    }
    step(1);  // both halves of the fill are in
    step(2);
    keepMarkedRows(data, messages);
    step(3);

    const QVector<ItemRow> rows = collectableItems(data);
    QStringList bad;
    QStringList records;
    records.reserve(rows.size() + 2);
    records << headerRecord(request.bank, request.created, request.valueDate);
    int sequence = 0;
    for (ItemRow row : rows) {
        const auto digits = accountDigits(row.storedAccount);
        if (!digits) {
            bad << QStringLiteral("%1 %2: \"%3\"")
                       .arg(row.item.partner, row.item.ownerName.trimmed(), row.storedAccount);
            continue;
        }
        row.item.account = *digits;
        records << itemRecord(++sequence, row.item);
        result.total += row.item.amount;
    }
    if (!bad.isEmpty()) {
        messages.message(badAccountsText(bad));
        result.refusal = ExportRefusal::BadAccounts;
        return result;
    }
    result.items = sequence;
    records << trailerRecord(request.bank, request.created, result.items, result.total);

    const auto bytes = encodeRecords(records);
    if (!bytes)
        throw AppError(QStringLiteral("A lista szövege nem írható Windows-1250 kódolással!"));
    result.path = collectionFilePath(request.workDir, request.listName, request.created);
    QSaveFile file(result.path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        throw AppError(
            QStringLiteral("A fájl nem írható: %1 (%2)").arg(result.path, file.errorString()));
    step(4);
    messages.message(QStringLiteral("OTP -nek a lista elkészült !"));
    return result;
}

}  // namespace collection
