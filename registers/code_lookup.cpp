// Partner and column-code look-ups.
#include "registers/code_lookup.h"

#include "db/tdata.h"
#include "values/storable_text.h"

namespace lookup {

// The statement passed in must bind p1 and name its count db, as both are used by name here.
static qint64 countOf(TData& data, const QString& sql, const QString& code) {
    // A code no code column could hold is nobody's code; the server would refuse to compare it.
    if (!storable::canBeStored(code, 0)) return 0;
    // A query of its own, so counting never disturbs the shared lists or their current row.
    Query q(data, QStringLiteral("codeCount"));
    q.setSql(sql);
    q.bindText(QStringLiteral("p1"), code);
    q.open();
    // A count without grouping yields exactly one row, so there is a value to read even when no
    // code matches, namely 0.
    return q.integer(QStringLiteral("db"));
}

qint64 partnerCount(TData& data, const QString& code) {
    return countOf(data, QStringLiteral("SELECT count(pKod) AS db FROM partner WHERE pKod = :p1"),
                   code);
}

qint64 columnCodeCount(TData& data, const QString& code) {
    return countOf(data, QStringLiteral("SELECT count(oKod) AS db FROM oszlopkod WHERE oKod = :p1"),
                   code);
}

// Reopening reads the table afresh, so rows saved since the last opening appear. Whether the key
// was found is not reported to the caller.
void openPartners(TData& data, const QString& key) {
    Query& q = data.ZQ30;
    q.close();
    q.setSql(QStringLiteral("SELECT * FROM partner ORDER BY pKod"));
    q.open();
    q.locate(QStringLiteral("pKod"), key);
}

void openColumnCodes(TData& data, const QString& key) {
    Query& q = data.ZQ110;
    q.close();
    q.setSql(QStringLiteral("SELECT * FROM oszlopkod ORDER BY oKod"));
    q.open();
    q.locate(QStringLiteral("oKod"), key);
}

// The exact count has to come first, because locating accepts a mere beginning: "12" could land on
// "120" and pass for a known partner.
bool checkPartner(TData& data, const QString& code) {
    if (partnerCount(data, code) == 0) return false;
    openPartners(data, code);
    return true;
}

// Follows the same order as the partner check, on the column code table and ZQ110.
bool checkColumnCode(TData& data, const QString& code) {
    if (columnCodeCount(data, code) == 0) return false;
    openColumnCodes(data, code);
    return true;
}

PartnerDescription describePartner(const Query& partners) {
    // Without a current row all five texts stay empty, so the labels do not show a bare " m2" or "
    // fő". With a row, an area of 54 reads "54 m2".
    if (partners.row() < 0) return {};
    return {partners.text(QStringLiteral("pKod")), partners.text(QStringLiteral("pTulajnev")),
            partners.text(QStringLiteral("pCim")),
            partners.text(QStringLiteral("pm2")) + QStringLiteral(" m2"),
            partners.text(QStringLiteral("pFo")) + QStringLiteral(" fő")};
}

QString describeColumnCode(const Query& codes) {
    // A negative row means no current row, which gives an empty name instead of a field read.
    return codes.row() < 0 ? QString() : codes.text(QStringLiteral("oMegn"));
}

}  // namespace lookup
