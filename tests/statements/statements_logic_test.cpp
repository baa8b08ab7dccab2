// The work ledger fill, the partner statement and the overpayment and arrears list, run against
// vouchers and charges written straight into their tables.
#include "statements/arrears_list.h"
#include "statements/partner_statement.h"
#include "statements/work_ledger.h"

#include "db/query.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

using namespace statements;

namespace {

// Loads five partners and three registered codes, lets each test write its own charges and
// payments, and checks what the statement runs leave behind. Results are read from three places:
// the returned totals and texts, the listed rows in ZQ90 and the ledger table munka. ZQ90 and
// munka are shared by successive runs on the same data(), so they have to be read before the next
// run replaces them.
class Statements : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        load(
            QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Felújítási "
                           "bank'), ('a07211', 'Üzemeltetési díj'),"
                           " ('f31', 'Egyéb');\n"
                           "INSERT INTO partner (pKod, pTulajnev, pCim, pm2, pFo) VALUES "
                           "('010001', 'Kiss Anna', 'Fő utca 1. 1/1', 60, 2),"
                           " ('010002', 'Nagy Béla', 'Fő utca 1. 1/2', 40, 1), ('010003', 'Tóth "
                           "Cecília', 'Fő utca 1. 2/1', 50, 3),"
                           " ('010004', 'Szabó Dénes', 'Fő utca 1. 2/2', 55, 1), ('123456', "
                           "'Hosszú Kód', 'Mellék utca 9.', 30, 1)"));
    }
    // The charge number is made from the partner code, so two charges of one partner share the
    // same number, such as E010001. The amount is written with at most six significant digits, so
    // test amounts have to stay within that.
    void charge(const QString& partner, const QString& date, double amount,
                const QString& code = QStringLiteral("a07211")) {
        load(
            QStringLiteral("INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, eAosszeg, ePkod) "
                           "VALUES ('E%1', '%2', '%3', %4, 0, '%1')")
                .arg(partner, date, code)
                .arg(amount));
    }
    // A payment voucher settled on date (its other dates elsewhere) with one lower-amount line.
    void payment(const QString& no, const QString& partner, const QString& settled, double amount,
                 const QString& code = QStringLiteral("a021")) {
        // The other two dates are set to 2001, outside every range used here, so a voucher is only
        // found when the run goes by fKkelt. The chained arg calls fill the lowest marker still
        // open: after %1 to %3 the amount takes %4 and the partner %5, so their order matters.
        load(QStringLiteral("INSERT INTO fej (fBszam, fRkelt, fTkelt, fKkelt) VALUES ('%1', "
                            "'2001.01.01', '2001.01.01', '%2');\n"
                            "INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod) VALUES "
                            "('%1', '%3', 0, %4, '%5')")
                 .arg(no, settled, code)
                 .arg(amount)
                 .arg(partner));
    }
    PartnerStatement statement(const QString& partner,
                               const QString& from = QStringLiteral("2010.01.01"),
                               const QString& to = QStringLiteral("2010.12.31")) {
        return runPartnerStatement(data(), messages, partner, EnteredDate::fromText(from),
                                   EnteredDate::fromText(to));
    }
    // Reads one column of the rows the last run left in ZQ90, in list order. The default field
    // suits the arrears list; the partner statement tests name a field of their own.
    QStringList listed(const QString& field = QStringLiteral("pKod")) {
        QStringList out;
        for (int r = 0; r < data().ZQ90.rowCount(); ++r) out << data().ZQ90.textAt(r, field);
        return out;
    }
    // Counts through ZQ31, closed first so that it can take new SQL. ZQ90 is not touched, so the
    // listed rows can still be read afterwards.
    qint64 ledgerRows() {
        data().ZQ31.close();
        data().ZQ31.setSql(QStringLiteral("SELECT count(*) AS db FROM munka"));
        data().ZQ31.open();
        return data().ZQ31.integer(QStringLiteral("db"));
    }
    // Texts pile up over all runs of a test, so a check of the whole list needs either a clear
    // first or no earlier message.
    RecordingMessages messages;
};

TEST_F(Statements, FillTakesBothHalvesWithInclusiveDatesAndSettlementDate) {
    payment(QStringLiteral("1"), QStringLiteral("010001"), QStringLiteral("2009.12.31"),
            100);  // settled before
    // This voucher and the next sit exactly on the first and last day of the range, and both have
    // to be taken.
    payment(QStringLiteral("2"), QStringLiteral("010001"), QStringLiteral("2010.01.01"), 200);
    payment(QStringLiteral("3"), QStringLiteral("010001"), QStringLiteral("2010.12.31"), 300);
    charge(QStringLiteral("010001"), QStringLiteral("2010.01.01"), 1000);
    charge(QStringLiteral("010001"), QStringLiteral("2011.01.01"), 5000);  // the day after
    charge(QStringLiteral("010002"), QStringLiteral("2010.06.01"), 7000);  // another partner
    // A line without its header is not copied.
    load(
        QStringLiteral("INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('99', 'a021', "
                       "50, '010001')"));
    RunReport run(messages);
    // Filling does not empty the ledger, as the second fill below shows, so clearing is a step of
    // its own before the first one.
    clearWorkLedger(data(), run);
    ASSERT_TRUE(fillWorkLedger(data(), run, PartnerFilter::partner(QStringLiteral("010001")),
                               EnteredDate(QDate(2010, 1, 1)), EnteredDate(QDate(2010, 12, 31))));
    // Vouchers 2 and 3 and the charge of 2010.01.01 remain. The others fall out by date, by
    // partner or for want of a header.
    EXPECT_EQ(ledgerRows(), 3);
    // A second range fill adds to the same ledger (the dunning letters' use).
    ASSERT_TRUE(fillWorkLedger(
        data(), run, PartnerFilter::range({QStringLiteral("010002"), QStringLiteral("010002")}),
        EnteredDate(QDate(2010, 1, 1)), EnteredDate(QDate(2010, 12, 31))));
    // The 3 rows from before plus the 7000 charge of 010002.
    EXPECT_EQ(ledgerRows(), 4);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(Statements, PartnerStatementTotalsAndBalanceText) {
    charge(QStringLiteral("010001"), QStringLiteral("2010.02.01"), 3000);
    charge(QStringLiteral("010001"), QStringLiteral("2010.03.01"), 2000);
    payment(QStringLiteral("1"), QStringLiteral("010001"), QStringLiteral("2010.02.10"), 4000);
    PartnerStatement s = statement(QStringLiteral("010001"));
    ASSERT_FALSE(s.refusal);
    EXPECT_EQ(s.due, Money::forints(5000));
    EXPECT_EQ(s.paid, Money::forints(4000));
    EXPECT_EQ(s.dueText(), QStringLiteral("5 000"));
    // Paid less due, 4000 - 5000, so arrears carry a minus sign in this statement.
    EXPECT_EQ(s.balanceText(), QStringLiteral("Hátralék: -1 000"));
    EXPECT_EQ(s.owner, QStringLiteral("Kiss Anna"));
    // Rows come in date order with charges and payments mixed: the charge of 02.01, the payment of
    // 02.10, the charge of 03.01.
    EXPECT_EQ(
        listed(QStringLiteral("mBszam")),
        (QStringList{QStringLiteral("E010001"), QStringLiteral("1"), QStringLiteral("E010001")}));
    EXPECT_EQ(listed(QStringLiteral("oMegn")).first(), QStringLiteral("Üzemeltetési díj"));

    // Paid is now 4000 + 1000 against 5000 due, and a balance of exactly zero takes the
    // overpayment wording. The repeated run must also start from an empty ledger: with the first
    // run's rows left in, 9000 paid against 10000 due would give -1000.
    payment(QStringLiteral("2"), QStringLiteral("010001"), QStringLiteral("2010.04.10"), 1000);
    s = statement(QStringLiteral("010001"));
    EXPECT_EQ(s.balance(), Money());
    EXPECT_EQ(s.balanceText(), QStringLiteral("Túlfizetés: 0"));

    // No rows: totals 0, an empty statement, not a refusal.
    s = statement(QStringLiteral("010002"));
    EXPECT_FALSE(s.refusal);
    EXPECT_EQ(data().ZQ90.rowCount(), 0);
    EXPECT_EQ(s.balanceText(), QStringLiteral("Túlfizetés: 0"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// In binary floating point 0.1 + 0.2 comes out slightly above 0.3, so a balance kept in doubles
// would be a tiny negative number and turn the text into arrears. The comparison with Money() is
// exact and allows no tolerance.
TEST_F(Statements, FractionalAmountsBalanceExactly) {
    charge(QStringLiteral("010001"), QStringLiteral("2010.02.01"), 0.1);
    charge(QStringLiteral("010001"), QStringLiteral("2010.03.01"), 0.2);
    payment(QStringLiteral("1"), QStringLiteral("010001"), QStringLiteral("2010.02.10"), 0.3);
    const PartnerStatement s = statement(QStringLiteral("010001"));
    EXPECT_EQ(s.balance(), Money());
    EXPECT_EQ(s.balanceText(), QStringLiteral("Túlfizetés: 0"));
}

// Code a999 is not in oszlopkod. Its 500 still counts in the paid total, but its row is left out
// of the list, so the rows shown need not add up to the totals.
TEST_F(Statements, UnregisteredCodeCountsButIsNotListed) {
    charge(QStringLiteral("010001"), QStringLiteral("2010.02.01"), 3000);
    payment(QStringLiteral("1"), QStringLiteral("010001"), QStringLiteral("2010.02.10"), 500,
            QStringLiteral("a999"));
    const PartnerStatement s = statement(QStringLiteral("010001"));
    EXPECT_EQ(s.paid, Money::forints(500));
    EXPECT_EQ(data().ZQ90.rowCount(), 1);
}

TEST_F(Statements, PartnerStatementRefusalsChangeNothing) {
    charge(QStringLiteral("010001"), QStringLiteral("2010.02.01"), 3000);
    // A good run first leaves one row in the ledger, so the count after each refusal can show that
    // the row was kept.
    ASSERT_FALSE(statement(QStringLiteral("010001")).refusal);
    struct Case {
        const char* partner;
        const char* from;
        const char* to;
        const char* field;  // the input the user is sent back to
        const char* message;
    } cases[] = {
        {"010001", "2010.05.01", "2010.04.30", "from", "Kezdő dátum nagyobb a vég dátumnál!"},
        {"1234", "2010.01.01", "2010.12.31", "partner", "Nincs ilyen partnerkód!"},
        {"", "2010.01.01", "2010.12.31", "partner", "Nincs ilyen partnerkód!"},
    };
    for (const Case& c : cases) {
        // Needed because the whole list of messages is compared below, not just the last one.
        messages.texts.clear();
        const PartnerStatement s = statement(QString::fromUtf8(c.partner),
                                             QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        EXPECT_TRUE(s.refusal) << c.partner;
        EXPECT_EQ(s.refusal.field, QString::fromLatin1(c.field)) << c.partner;
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ledgerRows(), 1) << "the last run's rows stay";
    }
}

// Adds a fixed mix of payers to the seeded partners: A owes 2000, B owes 1000, C is 500 over and D
// 200 over with no charge at all. The tests below start from these figures and add to them, so any
// change here alters their expected totals.
class Arrears : public Statements {
  protected:
    void SetUp() override {
        Statements::SetUp();
        // A: 5000 due, 3000 paid; B: 1000 due; C: 1000 due, 1500 paid; D: 200 paid.
        charge(QStringLiteral("010001"), QStringLiteral("2010.03.01"), 5000);
        payment(QStringLiteral("1"), QStringLiteral("010001"), QStringLiteral("2010.03.05"), 3000);
        charge(QStringLiteral("010002"), QStringLiteral("2010.03.01"), 1000);
        charge(QStringLiteral("010003"), QStringLiteral("2010.03.01"), 1000);
        payment(QStringLiteral("2"), QStringLiteral("010003"), QStringLiteral("2010.03.06"), 1500);
        payment(QStringLiteral("3"), QStringLiteral("010004"), QStringLiteral("2010.03.07"), 200);
    }
    // The range ends at 010004, which keeps partner 123456 out.
    ArrearsRun list(ArrearsKind kind, const QString& from = QStringLiteral("2010.01.01"),
                    const QString& to = QStringLiteral("2010.12.31")) {
        return runArrearsList(data(), messages,
                              {QStringLiteral("010001"), QStringLiteral("010004")},
                              EnteredDate::fromText(from), EnteredDate::fromText(to), kind);
    }
};

// Each total covers only the partners of its own list. Arrears: 5000 + 1000 due less 3000 paid is
// 3000. Overpayment: 1000 due less 1500 + 200 paid is -700. Both: 7000 - 4700 = 2300. The balance
// is due less paid here, the reverse of the partner statement, so an overpayment is the negative
// one.
TEST_F(Arrears, ThreeListsWithTheirTotalsAndTexts) {
    struct Case {
        ArrearsKind kind;
        QStringList partners;
        qint64 due, paid;  // whole forints
        const char* balance;
        const char* title;
    } cases[] = {
        {ArrearsKind::Arrears,
         {QStringLiteral("010001"), QStringLiteral("010002")},
         6000,
         3000,
         "Hátralék: 3 000",
         "(Hátralékos) "},
        {ArrearsKind::Overpayment,
         {QStringLiteral("010003"), QStringLiteral("010004")},
         1000,
         1700,
         "Túlfizetés: -700",
         "(Túlfizetéses) "},
        {ArrearsKind::Both,
         {QStringLiteral("010001"), QStringLiteral("010002"), QStringLiteral("010003"),
          QStringLiteral("010004")},
         7000,
         4700,
         "Hátralék: 2 300",
         "(Túlfizetéses és hátralékos együtt) "},
    };
    for (const Case& c : cases) {
        const auto s = list(c.kind);
        ASSERT_TRUE(s);
        EXPECT_EQ(listed(), c.partners);
        EXPECT_EQ(s->due, Money::forints(c.due));
        EXPECT_EQ(s->paid, Money::forints(c.paid));
        EXPECT_EQ(s->balanceText, QString::fromUtf8(c.balance));
        EXPECT_EQ(s->title, QString::fromUtf8(c.title));
    }
    list(ArrearsKind::Both);
    // One row per partner with its summed charges. D has only a payment and must show 0, not an
    // empty field.
    EXPECT_EQ(listed(QStringLiteral("sumF")),
              (QStringList{QStringLiteral("5000"), QStringLiteral("1000"), QStringLiteral("1000"),
                           QStringLiteral("0")}));
    EXPECT_EQ(listed(QStringLiteral("sumA")).last(), QStringLiteral("200"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(Arrears, EvenPartnerIsAnOverpayerAndMarksCoverEveryRow) {
    // Brings B to 1000 due and 1000 paid. A zero balance belongs with the overpayers, so B moves
    // to this list.
    payment(QStringLiteral("4"), QStringLiteral("010002"), QStringLiteral("2010.04.01"), 1000);
    const auto s = list(ArrearsKind::Overpayment);
    ASSERT_TRUE(s);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("010002"), QStringLiteral("010003"),
                                     QStringLiteral("010004")}));
    data().ZQ31.close();
    // Collects the different marks of each partner's ledger rows. A single letter means that
    // partner's rows do not disagree; a mixture would read H,T. A is marked H although only
    // overpayers were asked for, so the marks do not depend on the kind of list.
    data().ZQ31.setSql(QStringLiteral(
        "SELECT mPkod, GROUP_CONCAT(DISTINCT mTomb ORDER BY mTomb) AS marks FROM munka "
        "GROUP BY mPkod ORDER BY mPkod"));
    data().ZQ31.open();
    QStringList marks;
    for (int r = 0; r < data().ZQ31.rowCount(); ++r)
        marks << data().ZQ31.textAt(r, QStringLiteral("marks"));
    // In code order: A owes, B is even, C and D have overpaid.
    EXPECT_EQ(marks, (QStringList{QStringLiteral("H"), QStringLiteral("T"), QStringLiteral("T"),
                                  QStringLiteral("T")}));
}

// The ranges run from 2010 into 2011, so totals kept to a single calendar year would come out
// wrong.
TEST_F(Arrears, TotalsCoverTheWholeRangeAcrossAYearEnd) {
    charge(QStringLiteral("010002"), QStringLiteral("2011.01.15"), 500);
    const auto s =
        list(ArrearsKind::Arrears, QStringLiteral("2010.06.01"), QStringLiteral("2011.02.28"));
    ASSERT_TRUE(s);
    // Only the 2011 charge of B falls in the range; A's March rows do not.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("010002")});
    EXPECT_EQ(s->due, Money::forints(500));
    const auto all =
        list(ArrearsKind::Arrears, QStringLiteral("2010.01.01"), QStringLiteral("2011.12.31"));
    // A's 5000 and B's 1000 + 500. With A's 3000 paid, the balance below is 3500.
    EXPECT_EQ(all->due, Money::forints(6500));
    EXPECT_EQ(all->balanceText, QStringLiteral("Hátralék: 3 500"));
}

// Partner 010005 has a single charge of 800 on code x99, which is not registered. The arrears list
// does not show the partner but its total includes the 800: 6000 + 800 = 6800. The list of both
// kinds leaves the 800 out and stays at 7000, so the two totals follow different rules.
TEST_F(Arrears, UnregisteredCodesCountInTheMarkedTotalsOnly) {
    load(QStringLiteral("INSERT INTO partner (pKod, pTulajnev) VALUES ('010005', 'Kód Nélkül')"));
    charge(QStringLiteral("010005"), QStringLiteral("2010.05.01"), 800, QStringLiteral("x99"));
    auto s = runArrearsList(data(), messages, {QStringLiteral("010001"), QStringLiteral("010005")},
                            EnteredDate(QDate(2010, 1, 1)), EnteredDate(QDate(2010, 12, 31)),
                            ArrearsKind::Arrears);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("010001"), QStringLiteral("010002")}));
    EXPECT_EQ(s->due, Money::forints(6800));
    s = runArrearsList(data(), messages, {QStringLiteral("010001"), QStringLiteral("010005")},
                       EnteredDate(QDate(2010, 1, 1)), EnteredDate(QDate(2010, 12, 31)),
                       ArrearsKind::Both);
    EXPECT_EQ(s->due, Money::forints(7000));
}

TEST_F(Arrears, EmptyRangeAndRefusals) {
    // Partner 123456 exists but has no charges or payments, so the run succeeds with an empty list
    // instead of being refused.
    auto s = runArrearsList(data(), messages, {QStringLiteral("123456"), QStringLiteral("123456")},
                            EnteredDate(QDate(2010, 1, 1)), EnteredDate(QDate(2010, 12, 31)),
                            ArrearsKind::Arrears);
    ASSERT_TRUE(s);
    EXPECT_EQ(data().ZQ90.rowCount(), 0);
    EXPECT_EQ(s->due, Money());
    // Zero reads as arrears in this list, while the partner statement words it as an overpayment.
    EXPECT_EQ(s->balanceText, QStringLiteral("Hátralék: 0"));

    // Fills the ledger with the three charges and three payments, so that the zero count after the
    // refusal proves it was emptied.
    ASSERT_TRUE(list(ArrearsKind::Both));
    s = list(ArrearsKind::Both, QStringLiteral("2010.05.01"), QStringLiteral("2010.04.30"));
    EXPECT_FALSE(s);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Kezdő dátum nagyobb a vég dátumnál!")});
    // The partner statement behaves differently: there a refused run keeps the earlier rows.
    EXPECT_EQ(ledgerRows(), 0) << "the clear comes before the checks";
    s = runArrearsList(data(), messages, {QStringLiteral("1234"), QStringLiteral("010004")},
                       EnteredDate(QDate(2010, 1, 1)), EnteredDate(QDate(2010, 12, 31)),
                       ArrearsKind::Both);
    EXPECT_FALSE(s);
    // The refusal names which end of the range is wrong, as both ends give the same message.
    EXPECT_EQ(s.refusal.field, QStringLiteral("fromPartner"));
    EXPECT_EQ(messages.texts.last(), QStringLiteral("Nincs ilyen partnerkód!"));
    // The to code as well: its box is left without a check when the focus goes elsewhere.
    s = runArrearsList(data(), messages, {QStringLiteral("010001"), QStringLiteral("0100")},
                       EnteredDate(QDate(2010, 1, 1)), EnteredDate(QDate(2010, 12, 31)),
                       ArrearsKind::Both);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.refusal.field, QStringLiteral("toPartner"));
}

}  // namespace
