// The demo generator's inner model: the cooperative's buildings, flats and suppliers, vouchers as
// they are assembled, and a writer of multi-row inserts.
#pragma once

#include "demo/demo_people.h"
#include "values/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

class TData;

namespace demo {

// A floor area in hundredths of a square metre, as written ("53.37").
QString areaText(qint64 hundredths);
// What a floor area pays at a rate in forints per square metre: whole forints, a half rounded
// up, as the template generation charges it.
inline Money forArea(qint64 hundredths, int rate) {
    return Money::forints(hundredths * rate).part(1, 100).rounded(0);
}

enum class Payer { Group, Transfer, Cash };

struct Flat {
    QString code;
    int building = 0;
    QString address;  // the flat's own: "Kossuth Lajos utca 12. A lph. 3. em. 2."
    qint64 area = 0;  // square metres x 100
    int residents = 1;
    Payer payer = Payer::Transfer;
    double reliability = 1.0;  // chance of paying in a given month
    QString owner;
    QString ownerAddress, phone, email, flag, account, bank, memo;
    int templateNo = 0;
    Money due;   // charged so far
    Money paid;  // paid so far
};

struct Building {
    QString street;         // "Kossuth Lajos utca 12."
    QString postalAddress;  // "1134 Budapest XIII. kerület, Kossuth Lajos utca 12."
    int floors = 4;
    bool lift = false;
    int renovation = 100;  // Ft per m2 and month
    int operating = 180;
    int reserve = 20;
    QVector<int> flats;  // indexes into the flat list
};

struct Stairwell {
    QString from, to;  // partner codes
    QString label;     // "Kossuth Lajos utca 12. A lépcsőház"
};

// The partner codes of the cooperative itself and of its regular counterparties.
namespace code {
inline const QString self = QStringLiteral("000001");
inline const QString caretaker = QStringLiteral("000002");
inline const QString water = QStringLiteral("000101");
inline const QString heating = QStringLiteral("000102");
inline const QString power = QStringLiteral("000103");
inline const QString waste = QStringLiteral("000104");
inline const QString lift = QStringLiteral("000105");
inline const QString cleaning = QStringLiteral("000106");
inline const QString repairs = QStringLiteral("000107");
inline const QString insurer = QStringLiteral("000108");
inline const QString bank = QStringLiteral("000109");
inline const QString accountant = QStringLiteral("000110");
inline const QString roofer = QStringLiteral("000111");
inline const QString facade = QStringLiteral("000112");
inline const QString taxOffice = QStringLiteral("000113");
inline const QString council = QStringLiteral("000114");
inline const QString stationer = QStringLiteral("000115");
inline const QString tenant = QStringLiteral("000120");
}  // namespace code

struct Line {
    QString code;
    Money upper;
    Money lower;
    QString partner;
};

struct Voucher {
    QString number;  // preset for the bank's collection lists; else from the counter
    QDate performed, settled, recorded;
    QString reference, text;
    QVector<Line> lines;
    int order = 0;  // creation order: ties of one day keep it
};

// Collects rows and sends them as multi-row inserts with bound values, many rows a statement.
class BulkWriter {
  public:
    BulkWriter(const QSqlDatabase& db, const QString& table, const QStringList& columns,
               int rowsPerStatement = 500);
    void add(const QVariantList& row);
    void flush();
    qint64 rows() const { return rows_; }

  private:
    QString statement(int rowCount) const;
    void send(QSqlQuery& q, int rowCount);

    QSqlDatabase db_;
    QString table_;
    QStringList columns_;
    int perStatement_;
    QSqlQuery full_;
    bool fullReady_ = false;
    QVector<QVariant> pending_;
    qint64 rows_ = 0;
};

}  // namespace demo
