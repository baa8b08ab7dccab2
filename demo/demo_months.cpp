// The demo cooperative's months of bookkeeping.
#include "demo/demo_months.h"

#include "db/db_error.h"
#include "db/tdata.h"

#include <algorithm>

namespace demo {

namespace {

const QString kSelf = code::self;

// Gives the year, a full stop and the Hungarian month name, such as "2024. március". The date must
// be valid: the month is used directly as an index, less one.
QString monthName(QDate d) {
    static const char* names[] = {"január",     "február", "március",  "április",
                                  "május",      "június",  "július",   "augusztus",
                                  "szeptember", "október", "november", "december"};
    return QStringLiteral("%1. %2").arg(d.year()).arg(QString::fromUtf8(names[d.month() - 1]));
}

Money forints(qint64 ft) {
    return Money::forints(ft);
}
// Whole forints, half up (the amounts rounded here are not negative).
Money roundForint(Money m) {
    return m.rounded(0);
}
// Cuts a voucher's reference or text to 45 characters without a warning. With the prefix "Pénztári
// befizetés, " (20 characters) an owner's name keeps at most 25 of its own.
QString fit(const QString& s) {
    return s.left(45);
}

}  // namespace

// The column lists fix the order in which every later add() must pass its values. The three
// balances start from the cooperative's opening figures and are then changed by hand beside each
// voucher, so a new kind of voucher has to adjust them too.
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

// Each month is built in memory, then numbered and handed to the writers. The order matters:
// charge() raises the debts that the two collection steps settle, bills and projects look at the
// balances left by those payments, and monthEnd() works on the month's final figures. With
// firstMonth on the 1st, addMonths() keeps every step on the 1st, which the day offsets elsewhere
// count on.
void MonthlyBooks::run(QDate firstMonth, QDate lastMonth) {
    // The first charge already writes the flats' template numbers, so they have to exist before
    // the loop.
    renumberTemplate();
    for (QDate m = firstMonth; m <= lastMonth; m = m.addMonths(1)) {
        // Rates go up every January; the bookkeeper generates the template anew.
        if (m != firstMonth && m.month() == 1) {
            // Rates change before charge(), so January is already billed at the new ones. A start
            // in January is left alone, since the opening rates apply to it.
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
    // Rows still waiting in the writers go out here; without these calls the last of them would
    // not reach the tables.
    fej_.flush();
    tetelek_.flush();
    eloiras_.flush();
    // Comes after the loop so that the template carries the final rates, the final numbers and the
    // date of the last charge.
    writeTemplate();
}

// Rates move in steps of 5 forints per square metre and never fall. A building with no reserve
// charge stays without one, and draws no random number for it.
void MonthlyBooks::raiseRates() {
    for (Building& b : coop_.buildings) {
        b.operating += 5 * rng_.between(1, 3);
        b.renovation += 5 * rng_.between(0, 2);
        if (b.reserve > 0 && rng_.chance(0.3)) b.reserve += 5;
    }
}

// The counter runs on between calls, so numbers are never reused: with 100 flats, each January
// moves every flat's number up by 100, and a year's charges can be told from the last year's by
// number.
void MonthlyBooks::renumberTemplate() {
    for (Flat& f : coop_.flats) f.templateNo = ++templateCounter_;
}

// Rounding separately can differ from rounding the total. For 53.37 m2 at rates of 105, 185 and 20
// the parts are 5604, 9873 and 1067, together 16544, while 310 Ft in one step would give 16545.
// The debt has to follow the rows that charge() writes, hence the three calls.
Money MonthlyBooks::monthlyCharge(const Flat& flat) const {
    const Building& b = coop_.buildings[flat.building];
    // Each charge is rounded by itself, so the month is the sum of the three.
    return forArea(flat.area, b.renovation) + forArea(flat.area, b.operating) +
           forArea(flat.area, b.reserve);
}

// Banks credit on working days: not at weekends, not on the fixed public holidays.
static bool bankHoliday(QDate d) {
    static const int holidays[][2] = {{1, 1},   {3, 15}, {5, 1},   {8, 20},
                                      {10, 23}, {11, 1}, {12, 25}, {12, 26}};
    // Qt counts days from Monday as 1, so 6 and 7 are the weekend.
    if (d.dayOfWeek() >= 6) return true;
    for (const auto& h : holidays)
        if (d.month() == h[0] && d.day() == h[1]) return true;
    return false;
}

// Moves a date to a working day without leaving its month, so a voucher is always settled in the
// month that creates it. Saturday 31 August 2024 would move on to 2 September, so it goes back to
// Friday 30 August instead.
QDate MonthlyBooks::workday(QDate d) const {
    QDate w = d;
    while (bankHoliday(w)) w = w.addDays(1);
    if (w.month() == d.month()) return w;
    // Past the month's end: the last working day before it instead.
    w = d;
    while (bankHoliday(w)) w = w.addDays(-1);
    return w;
}

// One serial serves all suppliers and does not restart in a new year; the prefix and year only
// decorate it. It is padded to six digits, as in "VV-2024-000042", and wraps to 000000 after
// 999999.
QString MonthlyBooks::invoiceNo(const QString& prefix, QDate d) {
    return QStringLiteral("%1-%2-%3")
        .arg(prefix)
        .arg(d.year())
        .arg(++invoiceSerial_ % 1000000, 6, 10, QLatin1Char('0'));
}

// Writes three rows a flat, including a zero row where the building has no reserve charge, and
// adds their sum to the flat's debt. The rows and monthlyCharge() both go through forArea() with
// the same rates; change one and the other must follow, or the debts no longer match the table.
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
            eloiras_.add({number, month, p.code, forArea(f.area, p.rate).pointText(),
                          QStringLiteral("0"), f.code});
        f.due += monthlyCharge(f);
    }
    lastChargeDate_ = month;
}

// Starts a voucher in the month's list, or returns null when it would be settled after the last
// day of the books. Callers change balances and debts only after a non-null result, so an event
// that did not happen leaves no trace in them. The pointer refers into month_ and must not be kept
// past the next call, which may move the elements. The caller has to add balancing lines:
// writeVouchers() rejects a voucher without them.
Voucher* MonthlyBooks::voucher(QDate settled, const QString& reference, const QString& text) {
    if (settled > until_) return nullptr;
    Voucher v;
    v.settled = settled;
    v.performed = settled;
    // Booked up to a few days after settlement, but never later than the last day of the books.
    v.recorded = std::min(settled.addDays(rng_.between(0, 4)), until_);
    v.reference = fit(reference);
    v.text = fit(text);
    v.order = ++order_;
    month_.append(std::move(v));
    return &month_.last();
}

// Books one owner's payment and splits it among the three charges in proportion to the building's
// rates. The whole amount lands in the cash box or the operating account; the renovation share is
// only noted in renovationReceived_, and monthEnd() moves it to the renovation account.
void MonthlyBooks::pay(QDate month, int flatIndex, Money amount) {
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
    // A transfer may have been sent the day before the bank credited it; cash is paid and settled
    // on one day.
    if (!cash) v->performed = day.addDays(-rng_.between(0, 1));
    const Building& b = coop_.buildings[f.building];
    const int total = b.renovation + b.operating + b.reserve;
    // Two shares are rounded and operating takes what is left, so the lines always add up to the
    // amount. For 16011 Ft at rates of 100, 180 and 20, renovation gets 5337, the reserve 1067
    // (from 1067.4) and operating 9607.
    const Money ren = roundForint(amount.part(b.renovation, total));
    const Money res = roundForint(amount.part(b.reserve, total));
    v->lines.append({cash ? QStringLiteral("f013") : QStringLiteral("f012"), amount, {}, kSelf});
    v->lines.append({renovationCode, {}, ren, f.code});
    v->lines.append({operatingCode, {}, amount - ren - res, f.code});
    if (res > Money()) v->lines.append({reserveCode, {}, res, f.code});
    f.paid += amount;
    (cash ? cash_ : operating_) += amount;
    renovationReceived_ += ren;
}

// Decides who pays this month and how much; the debt already includes this month's charge. Owners
// under group collection are left to groupCollection().
void MonthlyBooks::ownerPayments(QDate month) {
    for (int i = 0; i < coop_.flats.size(); ++i) {
        const Flat& f = coop_.flats[i];
        if (f.payer == Payer::Group || !rng_.chance(f.reliability)) continue;
        const Money owed = f.due - f.paid;
        if (owed <= Money()) continue;  // paid ahead
        const Money monthly = monthlyCharge(f);
        Money amount = monthly;
        // Say the monthly charge is 16000 Ft. An owner who owes 32000 is over the limit of 24000
        // and usually clears it all; otherwise, as for one who owes only this month, it is one
        // month's charge or now and then three. Paying 48000 against 16000 leaves the owner ahead,
        // and the balance test above skips the next two months while rates stay the same.
        if (owed > monthly + monthly.part(1, 2) && rng_.chance(0.6))
            amount = roundForint(owed);  // catching up
        else if (rng_.chance(0.02))
            amount = monthly * 3;  // a quarter ahead
        pay(month, i, amount);
    }
}

// Collects the balances of all group payers in one voucher: a credit line for each flat and one
// debit line for the total. The full balance is asked for, so a debit refused in one month is
// included in the next month's amount.
void MonthlyBooks::groupCollection(QDate month) {
    const QDate valueDay = workday(QDate(month.year(), month.month(), 10));
    // Tested before the loop because the loop already marks flats as paid. It also means that
    // voucher() below, given the same day, cannot return null.
    if (valueDay > until_) return;
    Voucher v;
    // The list number comes from the year and month, CS2403 for March 2024. Being preset, it takes
    // nothing from the voucher counter.
    v.number = QStringLiteral("CS%1%2")
                   .arg(month.year() % 100, 2, 10, QLatin1Char('0'))
                   .arg(month.month(), 2, 10, QLatin1Char('0'));
    Money total;
    for (Flat& f : coop_.flats) {
        if (f.payer != Payer::Group) continue;
        const Money amount = (f.due - f.paid).truncated(0);  // whole forints of the balance
        if (amount <= Money() || rng_.chance(0.03))
            continue;  // nothing owed, or the debit was refused
        v.lines.append({coop_.collectionMemberCode, {}, amount, f.code});
        f.paid += amount;
        total += amount;
        const Building& b = coop_.buildings[f.building];
        renovationReceived_ +=
            roundForint(amount.part(b.renovation, b.renovation + b.operating + b.reserve));
    }
    // With nothing collected no voucher may be started, as one with a zero total would be rejected
    // when written. This is why the lines are gathered in a local voucher first.
    if (total.isZero()) return;
    v.lines.append({coop_.collectionTotalCode, total, {}, QString()});
    Voucher* booked = voucher(valueDay, coop_.collectionReference, coop_.collectionText);
    booked->number = v.number;
    booked->lines = std::move(v.lines);
    operating_ += total;
}

// Books a paid invoice as two equal lines, expense and account, and lowers the balance that
// belongs to the account code. Only the operating account (a022), the renovation account (a021)
// and the cash box (a023) are tracked; another code would leave all balances unchanged.
void MonthlyBooks::bill(QDate settled, QDate performed, const QString& supplier,
                        const QString& expenseCode, const QString& accountCode, Money amount,
                        const QString& reference, const QString& text) {
    Voucher* v = voucher(settled, reference, text);
    if (!v) return;
    v->performed = performed;
    v->lines.append({expenseCode, amount, {}, supplier});
    v->lines.append({accountCode, {}, amount, supplier});
    if (accountCode == QLatin1String("a022")) operating_ -= amount;
    if (accountCode == QLatin1String("a021")) renovation_ -= amount;
    if (accountCode == QLatin1String("a023")) cash_ -= amount;
}

// Books the month's regular costs. Most invoices cover the month before, so they are performed on
// its last day: those booked in March 2024 carry 29 February. Amounts for shared services grow
// with the number of flats in the building.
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
            const Money repair = forints(rng_.between(150, 2500) * 100);
            // A repair is booked only if more than 200000 Ft stays in the operating account after
            // it.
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
    const Money gross = forints(staff * 380000);
    const Money tax = gross.part(15, 100);
    if (Voucher* v = voucher(workday(QDate(month.year(), month.month(), 5)),
                             QStringLiteral("Bérjegyzék ") + monthName(previous),
                             QStringLiteral("Gondnoki bér ") + monthName(previous))) {
        v->performed = servedUntil;
        v->lines.append({QStringLiteral("f131"), gross, {}, code::caretaker});
        // For one caretaker, 380000 gross is split into 323000 paid out and 57000 owed to the tax
        // office. Only the part paid out leaves the account now.
        v->lines.append({QStringLiteral("a022"), {}, gross - tax, code::caretaker});
        v->lines.append({QStringLiteral("a241"), {}, tax, code::taxOffice});
        operating_ -= gross - tax;
    }
    const QDate taxDay = workday(QDate(month.year(), month.month(), 12));
    bill(taxDay, servedUntil, code::taxOffice, QStringLiteral("f132"), QStringLiteral("a022"),
         roundForint(gross.part(13, 100)), QStringLiteral("NAV bevallás ") + monthName(previous),
         QStringLiteral("Szociális hozzájárulási adó"));
    if (withheldTax_ > Money())
        bill(taxDay, servedUntil, code::taxOffice, QStringLiteral("f231"), QStringLiteral("a022"),
             withheldTax_, QStringLiteral("NAV bevallás ") + monthName(previous),
             QStringLiteral("Levont SZJA befizetése"));
    // Replaced only after the bill above has used the old value, since that pays last month's tax.
    // When the tax day lies beyond the end of the books nothing was paid, so the old amount stays
    // owed.
    if (taxDay <= until_) withheldTax_ = tax;
    bill(day(6, 10), servedUntil, code::accountant, QStringLiteral("f141"), QStringLiteral("a022"),
         forints(60000 + 150 * coop_.flats.size()),
         QStringLiteral("Számla ") + invoiceNo(QStringLiteral("SZP"), month),
         QStringLiteral("Könyvelési díj ") + monthName(previous));
    for (int i = rng_.between(1, 3); i > 0; --i) {
        const Money small = forints(rng_.between(2, 25) * 1000);
        // bill() lowers cash_ at once, so each small purchase is tested against what the earlier
        // ones left.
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
        // The rent follows the last digit of the year: 105000 Ft in 2024 and 110000 in 2025.
        const Money rent = forints(85000 + 5000 * (month.year() % 10));
        v->lines.append({QStringLiteral("f012"), rent, {}, kSelf});
        v->lines.append({QStringLiteral("a081"), {}, rent, code::tenant});
        operating_ += rent;
    }
}

// Books what does not come every month: quarterly insurance, building projects, grants, a deposit,
// a loan and chance events. Projects and the deposit depend on the renovation balance, so earlier
// blocks affect whether later ones happen. What spans several months is kept in advance_, deposit_
// and loan_, each changed only when its voucher was booked.
void MonthlyBooks::yearlyItems(QDate month) {
    auto day = [&](int lo, int hi) {
        return workday(QDate(month.year(), month.month(), rng_.between(lo, hi)));
    };
    const qint64 flats = coop_.flats.size();
    const QString statement = QStringLiteral("OTP kivonat %1/%2")
                                  .arg(month.month(), 2, 10, QLatin1Char('0'))
                                  .arg(month.year());
    // True in January, April, July and October.
    if (month.month() % 3 == 1)
        bill(day(15, 25), month, code::insurer, QStringLiteral("f151"), QStringLiteral("a022"),
             forints(flats * 2300),
             QStringLiteral("Díjértesítő ") + invoiceNo(QStringLiteral("GB"), month),
             QStringLiteral("Épületbiztosítás negyedéves díja"));
    // A renovation project in summer: an advance to the contractor, the final invoice a month
    // later.
    if (advance_ > Money()) {
        const Building& b = coop_.buildings[rng_.below(static_cast<int>(coop_.buildings.size()))];
        // Only the advance is remembered, and it was three tenths of the price. An advance of
        // 600000 gives back 2000000; the lines book the full cost, clear the advance and pay the
        // remaining 1400000.
        const Money cost = advance_.part(10, 3).truncated(2);
        if (Voucher* v = voucher(day(10, 25),
                                 QStringLiteral("Számla ") + invoiceNo(QStringLiteral("TM"), month),
                                 QStringLiteral("Tetőszigetelés végszámla, ") + b.street)) {
            v->performed = month.addDays(rng_.between(0, 9));
            v->lines.append({QStringLiteral("f171"), cost, {}, code::roofer});
            v->lines.append({QStringLiteral("a051"), {}, advance_, code::roofer});
            v->lines.append({QStringLiteral("a021"), {}, cost - advance_, code::roofer});
            renovation_ -= cost - advance_;
            advance_ = Money();
        }
    } else if (month.month() >= 5 && month.month() <= 8 && rng_.chance(0.35)) {
        const Building& b = coop_.buildings[rng_.below(static_cast<int>(coop_.buildings.size()))];
        const Money cost =
            forints(static_cast<qint64>(b.flats.size()) * rng_.between(40, 90) * 1000);
        // The fund must exceed the cost by more than a fifth before work starts, though only the
        // advance is paid now.
        if (renovation_ > cost + cost.part(1, 5)) {
            const Money advance = roundForint(cost.part(3, 10));
            if (Voucher* v = voucher(
                    day(3, 20),
                    QStringLiteral("Előlegszámla ") + invoiceNo(QStringLiteral("TM"), month),
                    QStringLiteral("Tetőszigetelés előleg, ") + b.street)) {
                v->lines.append({QStringLiteral("f041"), advance, {}, code::roofer});
                v->lines.append({QStringLiteral("a021"), {}, advance, code::roofer});
                renovation_ -= advance;
                advance_ = advance;
            }
        }
    }
    if (month.month() == 9 && rng_.chance(0.5)) {
        const Building& b = coop_.buildings[rng_.below(static_cast<int>(coop_.buildings.size()))];
        const Money cost =
            forints(static_cast<qint64>(b.flats.size()) * rng_.between(20, 50) * 1000);
        if (renovation_ > cost + cost.part(1, 5))
            bill(day(5, 28), month, code::facade, QStringLiteral("f172"), QStringLiteral("a021"),
                 cost, QStringLiteral("Számla ") + invoiceNo(QStringLiteral("HA"), month),
                 QStringLiteral("Lépcsőház festés, ") + b.street);
    }
    // The council's grant towards renovation, in a year's autumn.
    if (month.month() == 10 && rng_.chance(0.5)) {
        if (Voucher* v = voucher(day(5, 25), statement,
                                 QStringLiteral("Önkormányzati felújítási támogatás"))) {
            const Money grant = forints(flats * 15000);
            v->lines.append({QStringLiteral("f011"), grant, {}, kSelf});
            v->lines.append({QStringLiteral("a091"), {}, grant, code::council});
            renovation_ += grant;
        }
    }
    // Part of the renovation fund on a fixed deposit from March to September.
    if (month.month() == 3 && deposit_.isZero() && renovation_ > forints(flats * 60000)) {
        const Money amount = roundForint(renovation_.part(1, 2).truncated(-3));
        if (Voucher* v =
                voucher(day(5, 15), statement, QStringLiteral("Lekötött betét elhelyezése"))) {
            v->lines.append({QStringLiteral("f211"), amount, {}, code::bank});
            v->lines.append({QStringLiteral("a021"), {}, amount, code::bank});
            renovation_ -= amount;
            deposit_ = amount;
        }
    }
    if (month.month() == 9 && deposit_ > Money()) {
        if (Voucher* v = voucher(day(5, 15), statement,
                                 QStringLiteral("Lekötött betét visszavezetése kamattal"))) {
            // Interest is 1.5 per cent for the whole term, 54750 Ft on 3650000. Principal and
            // interest come back as one debit, matched by two credits.
            const Money interest = roundForint(deposit_.part(3, 200));
            v->lines.append({QStringLiteral("f011"), deposit_ + interest, {}, kSelf});
            v->lines.append({QStringLiteral("a221"), {}, deposit_, code::bank});
            v->lines.append({QStringLiteral("a082"), {}, interest, code::bank});
            renovation_ += deposit_ + interest;
            deposit_ = Money();
        }
    }
    // A renovation loan taken once, repaid monthly.
    if (loan_.isZero() && month.month() == 6 && month.year() % 5 == 0) {
        if (Voucher* v =
                voucher(day(10, 20), statement, QStringLiteral("Felújítási hitel folyósítása"))) {
            loan_ = forints(flats * 40000);
            v->lines.append({QStringLiteral("f011"), loan_, {}, kSelf});
            v->lines.append({QStringLiteral("a261"), {}, loan_, code::bank});
            renovation_ += loan_;
        }
    } else if (loan_ > Money()) {
        // The smaller value stops the last payment from exceeding the debt. For 100 flats the loan
        // is 4000000 and the instalment 83333; 48 of them leave 16 Ft, which a 49th payment
        // clears.
        const Money instalment = std::min(loan_, roundForint(forints(flats * 40000).part(1, 48)));
        if (Voucher* v =
                voucher(day(15, 20), statement, QStringLiteral("Felújítási hitel törlesztése"))) {
            v->lines.append({QStringLiteral("f251"), instalment, {}, code::bank});
            v->lines.append({QStringLiteral("a021"), {}, instalment, code::bank});
            renovation_ -= instalment;
            loan_ -= instalment;
        }
    }
    // The occasional: an insurer's compensation, a late-payment interest, a mower, old radiators
    // sold.
    if (rng_.chance(0.05)) {
        if (Voucher* v = voucher(day(3, 25), statement,
                                 QStringLiteral("Biztosítói kártérítés csőtörésre"))) {
            const Money amount = forints(rng_.between(80, 400) * 1000);
            v->lines.append({QStringLiteral("f012"), amount, {}, kSelf});
            v->lines.append({QStringLiteral("a181"), {}, amount, code::insurer});
            operating_ += amount;
        }
    }
    if (month.month() == 12) {
        if (Voucher* v =
                voucher(day(10, 20), statement, QStringLiteral("Késedelmi kamat bevétel"))) {
            const Money amount = forints(rng_.between(5, 40) * 1000);
            v->lines.append({QStringLiteral("f012"), amount, {}, kSelf});
            v->lines.append({QStringLiteral("a321"), {}, amount, kSelf});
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
            const Money amount = forints(rng_.between(20, 80) * 1000);
            v->lines.append({QStringLiteral("f013"), amount, {}, kSelf});
            v->lines.append({QStringLiteral("a301"), {}, amount, kSelf});
            cash_ += amount;
        }
    }
}

// Closes the month on its last working day, so a month that the books end in before that day gets
// none of these vouchers. The fund transfer comes before the fees and the interest, which is
// reckoned on the balance they leave.
void MonthlyBooks::monthEnd(QDate month) {
    const QDate last = workday(QDate(month.year(), month.month(), month.daysInMonth()));
    const QString statement = QStringLiteral("OTP kivonat %1/%2")
                                  .arg(month.month(), 2, 10, QLatin1Char('0'))
                                  .arg(month.year());
    if (cash_ > forints(150000)) {
        // Brings the cash box down to about 80000 Ft in whole thousands: from 183450, 103000 goes
        // to the bank and 80450 stays.
        const Money amount = (cash_ - forints(80000)).truncated(-3);
        if (Voucher* v = voucher(
                last,
                QStringLiteral("Pénztárbizonylat K-%1/%2").arg(++cashSlipNo_).arg(month.year()),
                QStringLiteral("Pénztárból bankszámlára befizetés"))) {
            v->lines.append({QStringLiteral("f193"), amount, {}, kSelf});
            v->lines.append({QStringLiteral("a201"), {}, amount, kSelf});
            cash_ -= amount;
            operating_ += amount;
        }
    }
    // Moves the renovation share of this month's payments from the operating account, where it was
    // collected, to the renovation account. The sum is cleared only once booked, so it cannot be
    // moved twice.
    if (renovationReceived_ > Money()) {
        if (Voucher* v =
                voucher(last, statement,
                        QStringLiteral("Felújítási alap átvezetése ") + monthName(month))) {
            v->lines.append({QStringLiteral("f192"), renovationReceived_, {}, kSelf});
            v->lines.append({QStringLiteral("a203"), {}, renovationReceived_, kSelf});
            operating_ -= renovationReceived_;
            renovation_ += renovationReceived_;
            renovationReceived_ = Money();
        }
    }
    bill(last, last, code::bank, QStringLiteral("f161"), QStringLiteral("a022"),
         forints(3500 + 25 * coop_.flats.size()), statement,
         QStringLiteral("Számlavezetési díj, üzemeltetési számla"));
    bill(last, last, code::bank, QStringLiteral("f161"), QStringLiteral("a021"), forints(2400),
         statement, QStringLiteral("Számlavezetési díj, felújítási számla"));
    if (renovation_ > Money()) {
        const Money interest = roundForint(renovation_.part(1, 2400));  // half a per cent a year
        // A small balance can round to nothing: 1000 Ft earns 0.42 and so 0. A voucher with a zero
        // total would stop the whole run in writeVouchers().
        if (interest > Money()) {
            if (Voucher* v =
                    voucher(last, statement, QStringLiteral("Kamatjóváírás, felújítási számla"))) {
                v->lines.append({QStringLiteral("f011"), interest, {}, kSelf});
                v->lines.append({QStringLiteral("a082"), {}, interest, code::bank});
                renovation_ += interest;
            }
        }
    }
}

// Puts the month's vouchers in order, checks them, numbers them and passes them to the writers.
// Vouchers are created out of date order, so sorting has to come before numbering. As every
// voucher is settled within its own month, the counter's numbers then rise with the settlement
// date through all the books.
void MonthlyBooks::writeVouchers() {
    std::stable_sort(month_.begin(), month_.end(), [](const Voucher& a, const Voucher& b) {
        return a.settled != b.settled ? a.settled < b.settled : a.order < b.order;
    });
    for (Voucher& v : month_) {
        Money upper, lower;
        for (const Line& l : v.lines) {
            upper += l.upper;
            lower += l.lower;
        }
        // Debits must equal credits and must not be zero, which also catches a voucher started but
        // left without lines. The exception ends the generation, though rows of earlier vouchers
        // may already have been sent.
        if (upper != lower || upper.isZero())
            throw AppError(QStringLiteral("A demó egy bizonylata nem egyezik: %1").arg(v.text));
        if (v.number.isEmpty()) v.number = QString::number(nextNumber_++);
        // The performance date is drawn apart from the settlement day for some bills, such as
        // repairs, and can come out later. The earlier of the two is written, so no work appears
        // to be done after it was paid for.
        fej_.add({v.number, v.recorded, std::min(v.performed, v.settled), v.settled, v.reference,
                  v.text});
        for (const Line& l : v.lines)
            tetelek_.add({v.number, l.code, l.upper.pointText(), l.lower.pointText(), l.partner});
    }
    // Empties the list for the next month; without this, the same vouchers would be written again.
    month_.clear();
}

// Writes the charging template as it stood at the last charge: the same numbers, rates and date as
// the final rows charge() produced. Rates do not change after that charge, so the amounts are
// equal to it, zero reserve rows included.
void MonthlyBooks::writeTemplate() {
    BulkWriter meloiras(
        data_.db(), QStringLiteral("meloiras"),
        {QStringLiteral("lBszam"), QStringLiteral("lKkelt"), QStringLiteral("loKod"),
         QStringLiteral("lFosszeg"), QStringLiteral("lAosszeg"), QStringLiteral("lPkod")});
    for (const Flat& f : coop_.flats) {
        const Building& b = coop_.buildings[f.building];
        const QString number = QString::number(f.templateNo);
        meloiras.add({number, lastChargeDate_, renovationCode,
                      forArea(f.area, b.renovation).pointText(), QStringLiteral("0"), f.code});
        meloiras.add({number, lastChargeDate_, operatingCode,
                      forArea(f.area, b.operating).pointText(), QStringLiteral("0"), f.code});
        meloiras.add({number, lastChargeDate_, reserveCode, forArea(f.area, b.reserve).pointText(),
                      QStringLiteral("0"), f.code});
    }
    meloiras.flush();
}

}  // namespace demo
