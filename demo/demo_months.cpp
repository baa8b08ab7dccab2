// The demo cooperative's months of bookkeeping.
#include "demo_months.h"

#include "db_error.h"
#include "tdata.h"

#include <algorithm>

namespace demo {

namespace {

const QString kSelf = code::self;

QString monthName(QDate d) {
    static const char* names[] = {"január",     "február", "március",  "április",
                                  "május",      "június",  "július",   "augusztus",
                                  "szeptember", "október", "november", "december"};
    return QStringLiteral("%1. %2").arg(d.year()).arg(QString::fromUtf8(names[d.month() - 1]));
}

Cents forints(qint64 ft) {
    return ft * 100;
}
// Whole forints, half up.
Cents roundForint(Cents c) {
    return (c + 50) / 100 * 100;
}
QString fit(const QString& s) {
    return s.left(45);
}

}  // namespace

MonthlyBooks::MonthlyBooks(TData& data, Cooperative& coop, Rng& rng, QDate until)
    : data_(data),
      coop_(coop),
      rng_(rng),
      until_(until),
      fej_(data.db(), QStringLiteral("fej"),
           {QStringLiteral("fBszam"), QStringLiteral("fRkelt"), QStringLiteral("fTkelt"),
            QStringLiteral("fKkelt"), QStringLiteral("fEredeti"), QStringLiteral("fSzoveg")}),
      tetelek_(data.db(), QStringLiteral("tetelek"),
               {QStringLiteral("tBszam"), QStringLiteral("toKod"), QStringLiteral("tFosszeg"),
                QStringLiteral("tAosszeg"), QStringLiteral("tPkod")}),
      eloiras_(data.db(), QStringLiteral("eloiras"),
               {QStringLiteral("eBszam"), QStringLiteral("eKkelt"), QStringLiteral("eoKod"),
                QStringLiteral("eFosszeg"), QStringLiteral("eAosszeg"), QStringLiteral("ePkod")}),
      operating_(coop.openingOperating),
      renovation_(coop.openingRenovation),
      cash_(coop.openingCash) {}

void MonthlyBooks::run(QDate firstMonth, QDate lastMonth) {
    renumberTemplate();
    for (QDate m = firstMonth; m <= lastMonth; m = m.addMonths(1)) {
        // Rates go up every January; the bookkeeper generates the template anew.
        if (m != firstMonth && m.month() == 1) {
            raiseRates();
            renumberTemplate();
        }
        charge(m);
        ownerPayments(m);
        groupCollection(m);
        bills(m);
        yearlyItems(m);
        monthEnd(m);
        writeVouchers();
    }
    fej_.flush();
    tetelek_.flush();
    eloiras_.flush();
    writeTemplate();
}

void MonthlyBooks::raiseRates() {
    for (Building& b : coop_.buildings) {
        b.operating += 5 * rng_.between(1, 3);
        b.renovation += 5 * rng_.between(0, 2);
        if (b.reserve > 0 && rng_.chance(0.3)) b.reserve += 5;
    }
}

void MonthlyBooks::renumberTemplate() {
    for (Flat& f : coop_.flats) f.templateNo = ++templateCounter_;
}

Cents MonthlyBooks::monthlyCharge(const Flat& flat) const {
    const Building& b = coop_.buildings[flat.building];
    return flat.area * (b.renovation + b.operating + b.reserve);
}

// Banks credit on working days: not at weekends, not on the fixed public holidays.
static bool bankHoliday(QDate d) {
    static const int holidays[][2] = {{1, 1},   {3, 15}, {5, 1},   {8, 20},
                                      {10, 23}, {11, 1}, {12, 25}, {12, 26}};
    if (d.dayOfWeek() >= 6) return true;
    for (const auto& h : holidays)
        if (d.month() == h[0] && d.day() == h[1]) return true;
    return false;
}

QDate MonthlyBooks::workday(QDate d) const {
    QDate w = d;
    while (bankHoliday(w)) w = w.addDays(1);
    if (w.month() == d.month()) return w;
    // Past the month's end: the last working day before it instead.
    w = d;
    while (bankHoliday(w)) w = w.addDays(-1);
    return w;
}

QString MonthlyBooks::invoiceNo(const QString& prefix, QDate d) {
    return QStringLiteral("%1-%2-%3")
        .arg(prefix)
        .arg(d.year())
        .arg(++invoiceSerial_ % 1000000, 6, 10, QLatin1Char('0'));
}

void MonthlyBooks::charge(QDate month) {
    for (Flat& f : coop_.flats) {
        const Building& b = coop_.buildings[f.building];
        const QString number = QString::number(f.templateNo);
        const struct {
            const QString& code;
            int rate;
        } parts[] = {
            {renovationCode, b.renovation}, {operatingCode, b.operating}, {reserveCode, b.reserve}};
        for (const auto& p : parts)
            eloiras_.add(
                {number, month, p.code, decimalText(f.area * p.rate), QStringLiteral("0"), f.code});
        f.due += monthlyCharge(f);
    }
    lastChargeDate_ = month;
}

Voucher* MonthlyBooks::voucher(QDate settled, const QString& reference, const QString& text) {
    if (settled > until_) return nullptr;
    Voucher v;
    v.settled = settled;
    v.performed = settled;
    v.recorded = std::min(settled.addDays(rng_.between(0, 4)), until_);
    v.reference = fit(reference);
    v.text = fit(text);
    v.order = ++order_;
    month_.append(std::move(v));
    return &month_.last();
}

void MonthlyBooks::pay(QDate month, int flatIndex, Cents amount) {
    Flat& f = coop_.flats[flatIndex];
    const bool cash = f.payer == Payer::Cash;
    const QDate day = workday(
        QDate(month.year(), month.month(), cash ? rng_.between(3, 20) : rng_.between(1, 12)));
    const QString reference =
        cash ? QStringLiteral("Pénztárbizonylat B-%1/%2").arg(++cashSlipNo_).arg(month.year())
             : QStringLiteral("OTP kivonat %1/%2")
                   .arg(month.month(), 2, 10, QLatin1Char('0'))
                   .arg(month.year());
    Voucher* v = voucher(
        day, reference,
        (cash ? QStringLiteral("Pénztári befizetés, ") : QStringLiteral("Közös költség, ")) +
            f.owner);
    if (!v) return;
    if (!cash) v->performed = day.addDays(-rng_.between(0, 1));
    const Building& b = coop_.buildings[f.building];
    const int total = b.renovation + b.operating + b.reserve;
    const Cents ren = roundForint(amount * b.renovation / total);
    const Cents res = roundForint(amount * b.reserve / total);
    v->lines.append({cash ? QStringLiteral("f013") : QStringLiteral("f012"), amount, 0, kSelf});
    v->lines.append({renovationCode, 0, ren, f.code});
    v->lines.append({operatingCode, 0, amount - ren - res, f.code});
    if (res > 0) v->lines.append({reserveCode, 0, res, f.code});
    f.paid += amount;
    (cash ? cash_ : operating_) += amount;
    renovationReceived_ += ren;
}

void MonthlyBooks::ownerPayments(QDate month) {
    for (int i = 0; i < coop_.flats.size(); ++i) {
        const Flat& f = coop_.flats[i];
        if (f.payer == Payer::Group || !rng_.chance(f.reliability)) continue;
        const Cents owed = f.due - f.paid;
        if (owed <= 0) continue;  // paid ahead
        const Cents monthly = roundForint(monthlyCharge(f));
        Cents amount = monthly;
        if (owed > monthly + monthly / 2 && rng_.chance(0.6))
            amount = roundForint(owed);  // catching up
        else if (rng_.chance(0.02))
            amount = 3 * monthly;  // a quarter ahead
        pay(month, i, amount);
    }
}

void MonthlyBooks::groupCollection(QDate month) {
    const QDate valueDay = workday(QDate(month.year(), month.month(), 10));
    if (valueDay > until_) return;
    Voucher v;
    v.number = QStringLiteral("CS%1%2")
                   .arg(month.year() % 100, 2, 10, QLatin1Char('0'))
                   .arg(month.month(), 2, 10, QLatin1Char('0'));
    Cents total = 0;
    for (Flat& f : coop_.flats) {
        if (f.payer != Payer::Group) continue;
        const Cents amount = (f.due - f.paid) / 100 * 100;  // whole forints of the balance
        if (amount <= 0 || rng_.chance(0.03)) continue;  // nothing owed, or the debit was refused
        v.lines.append({coop_.collectionMemberCode, 0, amount, f.code});
        f.paid += amount;
        total += amount;
        const Building& b = coop_.buildings[f.building];
        renovationReceived_ +=
            roundForint(amount * b.renovation / (b.renovation + b.operating + b.reserve));
    }
    if (total == 0) return;
    v.lines.append({coop_.collectionTotalCode, total, 0, QString()});
    Voucher* booked = voucher(valueDay, coop_.collectionReference, coop_.collectionText);
    booked->number = v.number;
    booked->lines = std::move(v.lines);
    operating_ += total;
}

void MonthlyBooks::bill(QDate settled, QDate performed, const QString& supplier,
                        const QString& expenseCode, const QString& accountCode, Cents amount,
                        const QString& reference, const QString& text) {
    Voucher* v = voucher(settled, reference, text);
    if (!v) return;
    v->performed = performed;
    v->lines.append({expenseCode, amount, 0, supplier});
    v->lines.append({accountCode, 0, amount, supplier});
    if (accountCode == QLatin1String("a022")) operating_ -= amount;
    if (accountCode == QLatin1String("a021")) renovation_ -= amount;
    if (accountCode == QLatin1String("a023")) cash_ -= amount;
}

void MonthlyBooks::bills(QDate month) {
    const QDate previous = month.addMonths(-1);
    const QDate servedUntil = QDate(previous.year(), previous.month(), previous.daysInMonth());
    auto day = [&](int lo, int hi) {
        return workday(QDate(month.year(), month.month(), rng_.between(lo, hi)));
    };
    const bool heatingSeason = month.month() >= 10 || month.month() <= 4;
    for (const Building& b : coop_.buildings) {
        const qint64 n = b.flats.size();
        const QString where = QStringLiteral(", ") + b.street;
        bill(day(15, 22), servedUntil, code::water, QStringLiteral("f101"), QStringLiteral("a022"),
             forints(n * rng_.between(1800, 2600)),
             QStringLiteral("Számla ") + invoiceNo(QStringLiteral("VV"), month),
             QStringLiteral("Vízdíj ") + monthName(previous) + where);
        if (heatingSeason)
            bill(day(10, 18), servedUntil, code::heating, QStringLiteral("f102"),
                 QStringLiteral("a022"), forints(n * rng_.between(800, 1500)),
                 QStringLiteral("Számla ") + invoiceNo(QStringLiteral("FT"), month),
                 QStringLiteral("Közös fűtés ") + monthName(previous) + where);
        bill(day(12, 20), servedUntil, code::power, QStringLiteral("f103"), QStringLiteral("a022"),
             forints(n * rng_.between(350, 650)),
             QStringLiteral("Számla ") + invoiceNo(QStringLiteral("MVM"), month),
             QStringLiteral("Közös villany ") + monthName(previous) + where);
        bill(day(5, 15), servedUntil, code::waste, QStringLiteral("f104"), QStringLiteral("a022"),
             forints(n * rng_.between(1200, 1800)),
             QStringLiteral("Számla ") + invoiceNo(QStringLiteral("FKF"), month),
             QStringLiteral("Hulladékszállítás ") + monthName(previous) + where);
        bill(day(3, 10), servedUntil, code::cleaning, QStringLiteral("f121"),
             QStringLiteral("a022"), forints(n * rng_.between(700, 1100)),
             QStringLiteral("Számla ") + invoiceNo(QStringLiteral("TL"), month),
             QStringLiteral("Lépcsőház takarítás") + where);
        if (b.lift)
            bill(day(5, 12), servedUntil, code::lift, QStringLiteral("f112"),
                 QStringLiteral("a022"), forints(rng_.between(45, 60) * 1000),
                 QStringLiteral("Számla ") + invoiceNo(QStringLiteral("LSZ"), month),
                 QStringLiteral("Felvonó karbantartás") + where);
        if (rng_.chance(0.35)) {
            const Cents repair = forints(rng_.between(150, 2500) * 100);
            if (operating_ > repair + forints(200000))
                bill(day(1, 28), month.addDays(rng_.between(0, 20)), code::repairs,
                     QStringLiteral("f111"), QStringLiteral("a022"), repair,
                     QStringLiteral("Számla ") + invoiceNo(QStringLiteral("MH"), month),
                     QStringLiteral("Javítás, karbantartás") + where);
        }
    }
    // The caretakers' wages of the last month, the tax withheld from them, the employer's
    // contribution, and last month's withheld tax paid over.
    const qint64 staff = std::max<qint64>(1, (coop_.flats.size() + 75) / 150);
    const Cents gross = forints(staff * 380000);
    const Cents tax = gross * 15 / 100;
    if (Voucher* v = voucher(workday(QDate(month.year(), month.month(), 5)),
                             QStringLiteral("Bérjegyzék ") + monthName(previous),
                             QStringLiteral("Gondnoki bér ") + monthName(previous))) {
        v->performed = servedUntil;
        v->lines.append({QStringLiteral("f131"), gross, 0, code::caretaker});
        v->lines.append({QStringLiteral("a022"), 0, gross - tax, code::caretaker});
        v->lines.append({QStringLiteral("a241"), 0, tax, code::taxOffice});
        operating_ -= gross - tax;
    }
    const QDate taxDay = workday(QDate(month.year(), month.month(), 12));
    bill(taxDay, servedUntil, code::taxOffice, QStringLiteral("f132"), QStringLiteral("a022"),
         roundForint(gross * 13 / 100), QStringLiteral("NAV bevallás ") + monthName(previous),
         QStringLiteral("Szociális hozzájárulási adó"));
    if (withheldTax_ > 0)
        bill(taxDay, servedUntil, code::taxOffice, QStringLiteral("f231"), QStringLiteral("a022"),
             withheldTax_, QStringLiteral("NAV bevallás ") + monthName(previous),
             QStringLiteral("Levont SZJA befizetése"));
    if (taxDay <= until_) withheldTax_ = tax;
    bill(day(6, 10), servedUntil, code::accountant, QStringLiteral("f141"), QStringLiteral("a022"),
         forints(60000 + 150 * coop_.flats.size()),
         QStringLiteral("Számla ") + invoiceNo(QStringLiteral("SZP"), month),
         QStringLiteral("Könyvelési díj ") + monthName(previous));
    for (int i = rng_.between(1, 3); i > 0; --i) {
        const Cents small = forints(rng_.between(2, 25) * 1000);
        if (cash_ > small)
            bill(day(2, 26), month, code::stationer, QStringLiteral("f142"), QStringLiteral("a023"),
                 small,
                 QStringLiteral("Pénztárbizonylat K-%1/%2").arg(++cashSlipNo_).arg(month.year()),
                 QStringLiteral("Irodaszer, posta"));
    }
    // The shop on the ground floor pays rent.
    if (Voucher* v = voucher(day(5, 10),
                             QStringLiteral("OTP kivonat %1/%2")
                                 .arg(month.month(), 2, 10, QLatin1Char('0'))
                                 .arg(month.year()),
                             QStringLiteral("Üzlethelyiség bérleti díja ") + monthName(month))) {
        const Cents rent = forints(85000 + 5000 * (month.year() % 10));
        v->lines.append({QStringLiteral("f012"), rent, 0, kSelf});
        v->lines.append({QStringLiteral("a081"), 0, rent, code::tenant});
        operating_ += rent;
    }
}

void MonthlyBooks::yearlyItems(QDate month) {
    auto day = [&](int lo, int hi) {
        return workday(QDate(month.year(), month.month(), rng_.between(lo, hi)));
    };
    const qint64 flats = coop_.flats.size();
    const QString statement = QStringLiteral("OTP kivonat %1/%2")
                                  .arg(month.month(), 2, 10, QLatin1Char('0'))
                                  .arg(month.year());
    if (month.month() % 3 == 1)
        bill(day(15, 25), month, code::insurer, QStringLiteral("f151"), QStringLiteral("a022"),
             forints(flats * 2300),
             QStringLiteral("Díjértesítő ") + invoiceNo(QStringLiteral("GB"), month),
             QStringLiteral("Épületbiztosítás negyedéves díja"));
    // A renovation project in summer: an advance to the contractor, the final invoice a month
    // later.
    if (advance_ > 0) {
        const Building& b = coop_.buildings[rng_.below(static_cast<int>(coop_.buildings.size()))];
        const Cents cost = advance_ * 10 / 3;
        if (Voucher* v = voucher(day(10, 25),
                                 QStringLiteral("Számla ") + invoiceNo(QStringLiteral("TM"), month),
                                 QStringLiteral("Tetőszigetelés végszámla, ") + b.street)) {
            v->performed = month.addDays(rng_.between(0, 9));
            v->lines.append({QStringLiteral("f171"), cost, 0, code::roofer});
            v->lines.append({QStringLiteral("a051"), 0, advance_, code::roofer});
            v->lines.append({QStringLiteral("a021"), 0, cost - advance_, code::roofer});
            renovation_ -= cost - advance_;
            advance_ = 0;
        }
    } else if (month.month() >= 5 && month.month() <= 8 && rng_.chance(0.35)) {
        const Building& b = coop_.buildings[rng_.below(static_cast<int>(coop_.buildings.size()))];
        const Cents cost =
            forints(static_cast<qint64>(b.flats.size()) * rng_.between(40, 90) * 1000);
        if (renovation_ > cost + cost / 5) {
            const Cents advance = roundForint(cost * 3 / 10);
            if (Voucher* v = voucher(
                    day(3, 20),
                    QStringLiteral("Előlegszámla ") + invoiceNo(QStringLiteral("TM"), month),
                    QStringLiteral("Tetőszigetelés előleg, ") + b.street)) {
                v->lines.append({QStringLiteral("f041"), advance, 0, code::roofer});
                v->lines.append({QStringLiteral("a021"), 0, advance, code::roofer});
                renovation_ -= advance;
                advance_ = advance;
            }
        }
    }
    if (month.month() == 9 && rng_.chance(0.5)) {
        const Building& b = coop_.buildings[rng_.below(static_cast<int>(coop_.buildings.size()))];
        const Cents cost =
            forints(static_cast<qint64>(b.flats.size()) * rng_.between(20, 50) * 1000);
        if (renovation_ > cost + cost / 5)
            bill(day(5, 28), month, code::facade, QStringLiteral("f172"), QStringLiteral("a021"),
                 cost, QStringLiteral("Számla ") + invoiceNo(QStringLiteral("HA"), month),
                 QStringLiteral("Lépcsőház festés, ") + b.street);
    }
    // The council's grant towards renovation, in a year's autumn.
    if (month.month() == 10 && rng_.chance(0.5)) {
        if (Voucher* v = voucher(day(5, 25), statement,
                                 QStringLiteral("Önkormányzati felújítási támogatás"))) {
            const Cents grant = forints(flats * 15000);
            v->lines.append({QStringLiteral("f011"), grant, 0, kSelf});
            v->lines.append({QStringLiteral("a091"), 0, grant, code::council});
            renovation_ += grant;
        }
    }
    // Part of the renovation fund on a fixed deposit from March to September.
    if (month.month() == 3 && deposit_ == 0 && renovation_ > forints(flats * 60000)) {
        const Cents amount = roundForint(renovation_ / 2 / 100000 * 100000);
        if (Voucher* v =
                voucher(day(5, 15), statement, QStringLiteral("Lekötött betét elhelyezése"))) {
            v->lines.append({QStringLiteral("f211"), amount, 0, code::bank});
            v->lines.append({QStringLiteral("a021"), 0, amount, code::bank});
            renovation_ -= amount;
            deposit_ = amount;
        }
    }
    if (month.month() == 9 && deposit_ > 0) {
        if (Voucher* v = voucher(day(5, 15), statement,
                                 QStringLiteral("Lekötött betét visszavezetése kamattal"))) {
            const Cents interest = roundForint(deposit_ * 3 / 100 / 2);
            v->lines.append({QStringLiteral("f011"), deposit_ + interest, 0, kSelf});
            v->lines.append({QStringLiteral("a221"), 0, deposit_, code::bank});
            v->lines.append({QStringLiteral("a082"), 0, interest, code::bank});
            renovation_ += deposit_ + interest;
            deposit_ = 0;
        }
    }
    // A renovation loan taken once, repaid monthly.
    if (loan_ == 0 && month.month() == 6 && month.year() % 5 == 0) {
        if (Voucher* v =
                voucher(day(10, 20), statement, QStringLiteral("Felújítási hitel folyósítása"))) {
            loan_ = forints(flats * 40000);
            v->lines.append({QStringLiteral("f011"), loan_, 0, kSelf});
            v->lines.append({QStringLiteral("a261"), 0, loan_, code::bank});
            renovation_ += loan_;
        }
    } else if (loan_ > 0) {
        const Cents instalment = std::min(loan_, roundForint(forints(flats * 40000) / 48));
        if (Voucher* v =
                voucher(day(15, 20), statement, QStringLiteral("Felújítási hitel törlesztése"))) {
            v->lines.append({QStringLiteral("f251"), instalment, 0, code::bank});
            v->lines.append({QStringLiteral("a021"), 0, instalment, code::bank});
            renovation_ -= instalment;
            loan_ -= instalment;
        }
    }
    // The occasional: an insurer's compensation, a late-payment interest, a mower, old radiators
    // sold.
    if (rng_.chance(0.05)) {
        if (Voucher* v = voucher(day(3, 25), statement,
                                 QStringLiteral("Biztosítói kártérítés csőtörésre"))) {
            const Cents amount = forints(rng_.between(80, 400) * 1000);
            v->lines.append({QStringLiteral("f012"), amount, 0, kSelf});
            v->lines.append({QStringLiteral("a181"), 0, amount, code::insurer});
            operating_ += amount;
        }
    }
    if (month.month() == 12) {
        if (Voucher* v =
                voucher(day(10, 20), statement, QStringLiteral("Késedelmi kamat bevétel"))) {
            const Cents amount = forints(rng_.between(5, 40) * 1000);
            v->lines.append({QStringLiteral("f012"), amount, 0, kSelf});
            v->lines.append({QStringLiteral("a321"), 0, amount, kSelf});
            operating_ += amount;
        }
    }
    if (month.month() == 4 && rng_.chance(0.4))
        bill(day(5, 25), month, code::repairs, QStringLiteral("f291"), QStringLiteral("a022"),
             forints(rng_.between(90, 250) * 1000),
             QStringLiteral("Számla ") + invoiceNo(QStringLiteral("MH"), month),
             QStringLiteral("Fűnyíró, kerti gépek beszerzése"));
    if (month.month() == 5)
        bill(day(5, 20), month, code::council, QStringLiteral("f311"), QStringLiteral("a022"),
             forints(rng_.between(30, 60) * 1000),
             QStringLiteral("Számla ") + invoiceNo(QStringLiteral("KT"), month),
             QStringLiteral("Közgyűlési terem bérlése"));
    if (rng_.chance(0.01)) {
        if (Voucher* v = voucher(
                day(3, 25),
                QStringLiteral("Pénztárbizonylat B-%1/%2").arg(++cashSlipNo_).arg(month.year()),
                QStringLiteral("Leszerelt radiátorok értékesítése"))) {
            const Cents amount = forints(rng_.between(20, 80) * 1000);
            v->lines.append({QStringLiteral("f013"), amount, 0, kSelf});
            v->lines.append({QStringLiteral("a301"), 0, amount, kSelf});
            cash_ += amount;
        }
    }
}

void MonthlyBooks::monthEnd(QDate month) {
    const QDate last = workday(QDate(month.year(), month.month(), month.daysInMonth()));
    const QString statement = QStringLiteral("OTP kivonat %1/%2")
                                  .arg(month.month(), 2, 10, QLatin1Char('0'))
                                  .arg(month.year());
    if (cash_ > forints(150000)) {
        const Cents amount = (cash_ - forints(80000)) / 100000 * 100000;
        if (Voucher* v = voucher(
                last,
                QStringLiteral("Pénztárbizonylat K-%1/%2").arg(++cashSlipNo_).arg(month.year()),
                QStringLiteral("Pénztárból bankszámlára befizetés"))) {
            v->lines.append({QStringLiteral("f193"), amount, 0, kSelf});
            v->lines.append({QStringLiteral("a201"), 0, amount, kSelf});
            cash_ -= amount;
            operating_ += amount;
        }
    }
    if (renovationReceived_ > 0) {
        if (Voucher* v =
                voucher(last, statement,
                        QStringLiteral("Felújítási alap átvezetése ") + monthName(month))) {
            v->lines.append({QStringLiteral("f192"), renovationReceived_, 0, kSelf});
            v->lines.append({QStringLiteral("a203"), 0, renovationReceived_, kSelf});
            operating_ -= renovationReceived_;
            renovation_ += renovationReceived_;
            renovationReceived_ = 0;
        }
    }
    bill(last, last, code::bank, QStringLiteral("f161"), QStringLiteral("a022"),
         forints(3500 + 25 * coop_.flats.size()), statement,
         QStringLiteral("Számlavezetési díj, üzemeltetési számla"));
    bill(last, last, code::bank, QStringLiteral("f161"), QStringLiteral("a021"), forints(2400),
         statement, QStringLiteral("Számlavezetési díj, felújítási számla"));
    if (renovation_ > 0) {
        const Cents interest = roundForint(renovation_ / 2400);  // half a per cent a year
        if (interest > 0) {
            if (Voucher* v =
                    voucher(last, statement, QStringLiteral("Kamatjóváírás, felújítási számla"))) {
                v->lines.append({QStringLiteral("f011"), interest, 0, kSelf});
                v->lines.append({QStringLiteral("a082"), 0, interest, code::bank});
                renovation_ += interest;
            }
        }
    }
}

void MonthlyBooks::writeVouchers() {
    std::stable_sort(month_.begin(), month_.end(), [](const Voucher& a, const Voucher& b) {
        return a.settled != b.settled ? a.settled < b.settled : a.order < b.order;
    });
    for (Voucher& v : month_) {
        Cents upper = 0, lower = 0;
        for (const Line& l : v.lines) {
            upper += l.upper;
            lower += l.lower;
        }
        if (upper != lower || upper == 0)
            throw AppError(QStringLiteral("A demó egy bizonylata nem egyezik: %1").arg(v.text));
        if (v.number.isEmpty()) v.number = QString::number(nextNumber_++);
        fej_.add({v.number, v.recorded, std::min(v.performed, v.settled), v.settled, v.reference,
                  v.text});
        for (const Line& l : v.lines)
            tetelek_.add({v.number, l.code, decimalText(l.upper), decimalText(l.lower), l.partner});
    }
    month_.clear();
}

void MonthlyBooks::writeTemplate() {
    BulkWriter meloiras(
        data_.db(), QStringLiteral("meloiras"),
        {QStringLiteral("lBszam"), QStringLiteral("lKkelt"), QStringLiteral("loKod"),
         QStringLiteral("lFosszeg"), QStringLiteral("lAosszeg"), QStringLiteral("lPkod")});
    for (const Flat& f : coop_.flats) {
        const Building& b = coop_.buildings[f.building];
        const QString number = QString::number(f.templateNo);
        meloiras.add({number, lastChargeDate_, renovationCode, decimalText(f.area * b.renovation),
                      QStringLiteral("0"), f.code});
        meloiras.add({number, lastChargeDate_, operatingCode, decimalText(f.area * b.operating),
                      QStringLiteral("0"), f.code});
        meloiras.add({number, lastChargeDate_, reserveCode, decimalText(f.area * b.reserve),
                      QStringLiteral("0"), f.code});
    }
    meloiras.flush();
}

}  // namespace demo
