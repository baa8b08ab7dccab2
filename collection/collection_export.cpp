// The collection export.
#include "collection/collection_export.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/tdata.h"
#include "files/atomic_file.h"
#include "patterns/user_messages.h"
#include "statements/work_ledger.h"
#include "values/formats.h"

#include <QDir>

namespace collection {

namespace {
constexpr qint64 kLargestFileAmount = 99999999999999;  // 14 digits
}

QString collectionFilePath(const QString& workDir, const QString& listName, const QDate& created) {
    return QDir(workDir).filePath(collectionFileName(listName, created));
}

QString listNameFaultText(const QString& listName) {
    switch (files::fileNameFault(listName)) {
        case files::FileNameFault::None:
            return {};
        case files::FileNameFault::Empty:
            return QStringLiteral("Nincs megadva a lista neve!");
        case files::FileNameFault::Separator:
            return QStringLiteral("A lista neve nem tartalmazhat mappát (\"/\" vagy \"\\\")!");
        case files::FileNameFault::ControlCharacter:
            return QStringLiteral(
                "A lista neve vezérlőkaraktert (például sortörést vagy tabulátort) tartalmaz, "
                "ezért nem lehet fájlnév. Javítsa a nevet (az otp.txt 3. sorát is)!");
        case files::FileNameFault::DotName:
            return QStringLiteral("A lista neve nem lehet \".\" vagy \"..\"!");
    }
    return {};
}

namespace {

// The work ledger gets, for each marked partner ("x" or "X") in the ranges, one row per half:
// the sums of its rows' upper and lower amounts (a row missing either amount counts in neither,
// as it counts nothing in the balance below), with the partner's mark. Rows of unmarked or missing
// partners count nowhere, which is what copying everything, marking and deleting the rest would
// leave, and the sums are all the file needs: a few thousand rows instead of every line and charge.
// The period's rows are summed per partner code first, walking the headers of the dates (or the
// charges) in key order, and each sum then looks up its partner: looking up the partner of every
// line cost as much again as the sums, and taking the partners first reads every line of every
// year.
bool fillMarkedRows(TData& data, statements::RunReport& run, const ExportRequest& r) {
    // Read by the keys of the period's rows as well as by its dates.
    const PeriodKeys keys = PeriodKeys::readOrAll(data, r.from, r.to);
    const QString into = QStringLiteral(
        "INSERT INTO munka (mFosszeg, mAosszeg, mPkod, mTomb) "
        "SELECT s.f, s.a, s.code, p.pCsoportos FROM (");
    const QString marked = QStringLiteral(
        ") s STRAIGHT_JOIN partner p ON p.pKod = s.code WHERE UPPER(p.pCsoportos) = 'X'");
    const QString lines =
        into +
        QStringLiteral(
            "SELECT SUM(IF(tAosszeg IS NULL, NULL, tFosszeg)) AS f, "
            "SUM(IF(tFosszeg IS NULL, NULL, tAosszeg)) AS a, tPkod AS code FROM fej "
            "STRAIGHT_JOIN tetelek ON tetelek.tBszam = fej.fBszam "
            "WHERE (tPkod >= :p1 AND tPkod <= :p2) AND ((fKkelt >= :p3) AND (fKkelt <= :p4)) "
            "AND ") +
        PeriodKeys::headerCondition(QStringLiteral("fej.fID")) + QStringLiteral(" GROUP BY tPkod") +
        marked;
    const QString charges =
        into +
        QStringLiteral(
            "SELECT SUM(IF(eAosszeg IS NULL, NULL, eFosszeg)) AS f, "
            "SUM(IF(eFosszeg IS NULL, NULL, eAosszeg)) AS a, ePkod AS code FROM eloiras "
            "WHERE (ePkod >= :p1 AND ePkod <= :p2) AND ((eKkelt >= :p3) AND (eKkelt <= :p4)) "
            "AND ") +
        PeriodKeys::chargeCondition(QStringLiteral("eloiras.eID")) +
        QStringLiteral(" GROUP BY ePkod") + marked;
    const auto bind = [&](Query& q) {
        q.bindText(QStringLiteral("p1"), r.fromPartner);
        q.bindText(QStringLiteral("p2"), r.toPartner);
        q.bindDate(QStringLiteral("p3"), r.from);
        q.bindDate(QStringLiteral("p4"), r.to);
        keys.bind(q);
    };
    return statements::copyLinesAndCharges(data, run, lines, charges, bind);
}

struct ItemRow {
    CollectionItem item;
    QString storedAccount;
};

// One row per marked partner whose balance, rounded to whole forints (half up), is positive, in
// partner code order. Generated charges can carry fractions; the bank takes whole forints.
QVector<ItemRow> collectableItems(TData& data) {
    Query q(data, QStringLiteral("collectableItems"));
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

// The partners marked for collection whose codes lie outside the range: the file leaves them out.
// Empty when there are none.
QString leftOutText(TData& data, const ExportRequest& r) {
    Query q(data, QStringLiteral("collectionLeftOut"));
    q.setSql(QStringLiteral("SELECT pKod FROM partner WHERE UPPER(pCsoportos) = 'X' AND NOT "
                            "((pKod >= :p1) AND (pKod <= :p2)) ORDER BY %1")
                 .arg(valueOrder(QStringLiteral("pKod"))));
    q.bindText(QStringLiteral("p1"), r.fromPartner);
    q.bindText(QStringLiteral("p2"), r.toPartner);
    q.open();
    const int count = q.rowCount();
    if (count == 0) return {};
    QStringList codes;
    for (int i = 0; i < count && i < fmt::kShortListLength; ++i)
        codes << q.textAt(i, QStringLiteral("pKod"));
    return QStringLiteral(
               "%1 csoportos beszedésre jelölt partner a tartományon (%2-%3) kívül: "
               "nem kerül a listára\r")
               .arg(fmt::whole(double(count)), r.fromPartner, r.toPartner) +
           fmt::shortList(codes, count);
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
    // A date box that names no date is refused in the order of the boxes.
    const std::pair<QDate, QString> dates[] = {{request.from, QStringLiteral("from")},
                                               {request.to, QStringLiteral("to")},
                                               {request.created, QStringLiteral("created")},
                                               {request.valueDate, QStringLiteral("valueDate")}};
    for (const auto& [date, field] : dates)
        if (!date.isValid()) {
            result.refusal = Refusal::told(messages, field, QStringLiteral("Hibás dátum!"));
            return result;
        }
    if (request.to < request.from) {
        result.refusal =
            Refusal::told(messages, QStringLiteral("from"), statements::datesOutOfOrderText());
        return result;
    }
    if (request.to < request.valueDate)
        messages.message(QStringLiteral("Értéknap helyes?"));  // a warning only
    if (!statements::partnerExists(data, request.fromPartner)) {
        result.refusal = Refusal::told(messages, QStringLiteral("fromPartner"),
                                       statements::unknownPartnerText());
        return result;
    }
    if (!statements::partnerExists(data, request.toPartner)) {
        result.refusal =
            Refusal::told(messages, QStringLiteral("toPartner"), statements::unknownPartnerText());
        return result;
    }
    // The list name becomes a file name in the working folder and nothing else.
    if (const QString fault = listNameFaultText(request.listName); !fault.isEmpty()) {
        result.refusal = Refusal::told(messages, QStringLiteral("listName"), fault);
        return result;
    }
    step(0);

    // Rows left over from another run would be collected too: a failed clear ends the export.
    statements::RunReport run(messages);
    if (!statements::clearWorkLedger(data, run) || !fillMarkedRows(data, run, request)) {
        result.refusal = run.close();
        return result;
    }
    step(1);  // both halves of the fill are in
    step(2);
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
        result.refusal = Refusal::told(messages, {}, badAccountsText(bad));
        return result;
    }
    result.items = sequence;
    // The amount fields hold 14 digits: a longer number would be cut, not refused, by the bank.
    if (result.total > kLargestFileAmount) {
        result.refusal = Refusal::told(
            messages, {},
            QStringLiteral("A lista összege (%1 Ft) nem fér el az állomány 14 jegyű mezőjében, a "
                           "lista nem készült el. Ellenőrizze a nagy tartozásokat!")
                .arg(result.total));
        return result;
    }
    records << trailerRecord(request.bank, request.created, result.items, result.total);

    const auto bytes = encodeRecords(records);
    if (!bytes)
        throw AppError(QStringLiteral("A lista szövege nem írható Windows-1250 kódolással!"));
    result.path = collectionFilePath(request.workDir, request.listName, request.created);
    files::writeWholeFile(result.path, *bytes);
    step(4);
    if (const QString leftOut = leftOutText(data, request); !leftOut.isEmpty())
        messages.message(leftOut);
    messages.message(QStringLiteral("OTP -nek a lista elkészült !"));
    return result;
}

}  // namespace collection
