// The demo cooperative's months: monthly charges, owner payments, the bank's group collections,
// utility and maintenance bills, wages, bank costs and transfers, each voucher balanced.
#pragma once

#include "demo/demo_model.h"

namespace demo {

struct Cooperative {
    QString name;
    District district;
    QString office;  // postal address of the office
    QVector<Building> buildings;
    QVector<Stairwell> stairwells;
    QVector<Flat> flats;
    // Balances when the books begin (banknyito.txt).
    Money openingOperating;
    Money openingRenovation;
    Money openingCash;
    // The bank collection settings (otp.txt).
    QString collectionReference = QStringLiteral("OTP csoportos beszedés");
    QString collectionText = QStringLiteral("Csoportos beszedés jóváírása");
    QString collectionTotalCode = QStringLiteral("f012");
    QString collectionMemberCode = QStringLiteral("a07100");
};

// The charge codes of the monthly template.
inline const QString renovationCode = QStringLiteral("a07111");
inline const QString operatingCode = QStringLiteral("a07211");
inline const QString reserveCode = QStringLiteral("a07311");

class MonthlyBooks {
  public:
    MonthlyBooks(TData& data, Cooperative& coop, Rng& rng, QDate until);

    // Writes every month from first to the month of until (both first days of months).
    void run(QDate firstMonth, QDate lastMonth);

    qint64 vouchers() const { return fej_.rows(); }
    qint64 lines() const { return tetelek_.rows(); }
    qint64 charges() const { return eloiras_.rows(); }
    int lastVoucherNumber() const { return nextNumber_ - 1; }
    int templateCounter() const { return templateCounter_; }
    QDate lastChargeDate() const { return lastChargeDate_; }

  private:
    void raiseRates();
    void renumberTemplate();
    void charge(QDate month);
    void ownerPayments(QDate month);
    void groupCollection(QDate month);
    void bills(QDate month);
    void yearlyItems(QDate month);
    void monthEnd(QDate month);
    void writeVouchers();
    void writeTemplate();

    // A voucher dated within the books (nothing after `until`); nullptr when it falls later.
    Voucher* voucher(QDate settled, const QString& reference, const QString& text);
    void pay(QDate month, int flatIndex, Money amount);
    // A bill of a supplier paid from an account: the expense line and the account line.
    void bill(QDate settled, QDate performed, const QString& supplier, const QString& expenseCode,
              const QString& accountCode, Money amount, const QString& reference,
              const QString& text);
    Money monthlyCharge(const Flat& flat) const;
    QDate workday(QDate d) const;
    QString invoiceNo(const QString& prefix, QDate d);

    TData& data_;
    Cooperative& coop_;
    Rng& rng_;
    QDate until_;
    BulkWriter fej_, tetelek_, eloiras_;
    QVector<Voucher> month_;
    int nextNumber_ = 1;
    int order_ = 0;
    int templateCounter_ = 0;
    int statementNo_ = 0;
    int cashSlipNo_ = 0;
    int invoiceSerial_ = 0;
    QDate lastChargeDate_;
    Money operating_, renovation_, cash_, deposit_, loan_;
    Money withheldTax_;
    Money renovationReceived_;  // renovation share of this month's payments, still on operating
    Money advance_;             // paid to the renovation contractor, not yet settled
};

}  // namespace demo
