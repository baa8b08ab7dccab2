// The template's generation, dating and posting against the database, failures included.
#include "charges/template_operations.h"
#include "charges/charge_register.h"
#include "charges/template_posting.h"
#include "db/db_error.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

namespace {

// Takes the monthly template through its steps against the database: generateTemplate fills
// meloiras and moves the counter, dateTemplate puts one date on every row, and postTemplate copies
// the rows to eloiras. The order matters, since undated rows are refused and a month is posted
// once. Each step is also made to fail, by a trigger, a bad counter or a "Nem", and the tables are
// then compared with their state before. messages gathers the texts of all steps until a test
// clears it.
class TemplateRun : public DbTest {
  protected:
    // Two of the four partners are charged: 000101 has no renovation rate and 000102 no area.
    // 000103 has an amount to round and a NULL rate. The counter at 41 makes 42 the first number,
    // and the hand row 7 gives the generation something to replace.
    void SetUp() override {
        DbTest::SetUp();
        load(
            QStringLiteral("INSERT INTO partner (pKod, pTulajnev, pm2, pFeluj, pUzem, pTart) VALUES"
                           " ('000100', 'Első', 80, 25, 10.5, 0),"
                           " ('000101', 'Csak üzem', 80, 0, 10, 5),"
                           " ('000102', 'Nincs terület', 0, 25, 10, 5),"
                           " ('000103', 'Tört', 53.37, 12.5, 1, NULL);"
                           "UPDATE sorszam SET sEsorszam = '41';"
                           "INSERT INTO meloiras (lBszam, lKkelt, loKod, lFosszeg, lPkod) VALUES "
                           "('7', '2010.01.01', 'a021', 99, '000100');"));
    }

    // Rows of a statement as "field|field|..." texts.
    QString counter() {
        // An empty table gives an empty text, and more than one row would show up as a comma.
        return rows(QStringLiteral("SELECT sEsorszam FROM sorszam")).join(QLatin1Char(','));
    }
    // Ordered by lID, so the rows also show the order in which they were written. The casts fix
    // the amounts at four decimals.
    QStringList templateRows() {
        return rows(QStringLiteral(
            "SELECT lBszam, lKkelt, loKod, CAST(lFosszeg AS CHAR), CAST(lAosszeg AS CHAR), lPkod"
            " FROM meloiras ORDER BY lID"));
    }
    // A trigger that fails the insert of one partner's row, dropped again by its guard.
    struct FailingInsert {
        // 000103 is the last partner charged, so the rows of 000100 are already in when the
        // trigger strikes and the rollback has something to undo. The table and field are
        // parameters because the template and the charges name them differently.
        FailingInsert(TData& d, const QString& table, const QString& partnerField) : data(d) {
            data.execute(
                QStringLiteral(
                    "CREATE TRIGGER test_fail BEFORE INSERT ON %1 FOR EACH ROW BEGIN"
                    " IF NEW.%2 = '000103' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'teszt';"
                    " END IF; END")
                    .arg(table, partnerField));
        }
        // Drops the trigger at the end of the block, also when an assertion leaves it early. Left
        // in place, it would fail the inserts that follow.
        ~FailingInsert() { data.execute(QStringLiteral("DROP TRIGGER IF EXISTS test_fail")); }
        TData& data;
    };
    RecordingMessages messages;
};

// Number, date, code, upper amount, lower amount, partner. For 000100 the area 80 gives 80 x 25 =
// 2000, 80 x 10.5 = 840 and 0. For 000103, 53.37 x 12.5 = 667.125 becomes 667, 53.37 becomes 53,
// and the NULL rate counts as 0. A partner's three rows share one number.
const QStringList kGenerated = {
    QStringLiteral("42||f011|2000.0000|0.0000|000100"),
    QStringLiteral("42||a021|840.0000|0.0000|000100"),
    QStringLiteral("42||a022|0.0000|0.0000|000100"),
    QStringLiteral("43||f011|667.0000|0.0000|000103"),
    QStringLiteral("43||a021|53.0000|0.0000|000103"),
    QStringLiteral("43||a022|0.0000|0.0000|000103"),
};

}  // namespace

TEST_F(TemplateRun, GenerationWritesThreeRowsPerChargedPartner) {
    const auto result = charges::generateTemplate(data(), messages, QStringLiteral("f011"),
                                                  QStringLiteral("a021"), QStringLiteral("a022"));
    EXPECT_EQ(outcome(result.refusal), "done");
    // Partners are counted here, not rows: two partners stand for six rows.
    EXPECT_EQ(result.partners, 2);
    // Asked once, naming the row it replaces; told what was done.
    EXPECT_EQ(
        messages.texts,
        (QStringList{QStringLiteral("A havi előírássablon (1 sor) helyébe az új lép. Folytatja?"),
                     QStringLiteral("2 partner előírása elkészült")}));
    // The hand row is gone; only the renovation product qualifies a partner; every amount is
    // upper in whole forints, the f011 row included; the date stays empty.
    EXPECT_EQ(templateRows(), kGenerated);
    // The counter holds the last number issued, not the next one.
    EXPECT_EQ(counter(), QStringLiteral("43"));
    // The template list is left on the bare template.
    EXPECT_EQ(data().ZQ100.sql(), QStringLiteral("SELECT * FROM meloiras"));
    // The list already shows the new rows, so it was opened again after the generation.
    EXPECT_EQ(data().ZQ100.rowCount(), 6);
    // -1 means there is no such column: the list is not left on a statement that joins in the
    // names of the codes.
    EXPECT_EQ(data().ZQ100.fieldIndex(QStringLiteral("oMegn")), -1);

    // The numbers run on; empty codes stay empty.
    charges::generateTemplate(data(), messages, QString(), QString(), QString());
    const QStringList again = templateRows();
    // Still six rows: a second generation replaces the first instead of adding to it.
    ASSERT_EQ(again.size(), 6);
    EXPECT_EQ(again.first(), QStringLiteral("44|||2000.0000|0.0000|000100"));
    EXPECT_EQ(again.last(), QStringLiteral("45|||0.0000|0.0000|000103"));
    EXPECT_EQ(counter(), QStringLiteral("45"));
}

TEST_F(TemplateRun, GenerationRefusesABadCounterBeforeChangingAnything) {
    struct Case {
        const char* setup;
        QString message;
    };
    // No row, an empty value and a value with a letter all get the same message. The overflow is
    // judged against the number of partners to be charged before anything is issued.
    const Case cases[] = {
        {"DELETE FROM sorszam;", charges::counterMissingText()},
        {"UPDATE sorszam SET sEsorszam = '';", charges::counterMissingText()},
        {"UPDATE sorszam SET sEsorszam = '4x';", charges::counterMissingText()},
        // Two partners are charged: 99999998 + 2 would need 9 digits.
        {"UPDATE sorszam SET sEsorszam = '99999998';", charges::counterOverflowText()},
    };
    const QStringList before = templateRows();
    for (const Case& c : cases) {
        // Each case needs the tables as SetUp leaves them, since its statement spoils the counter.
        // The template is loaded the same each time, so the rows kept in before stay valid for
        // every case.
        TestDatabase::get().cleanTables();
        SetUp();
        load(QString::fromUtf8(c.setup));
        const QString counterBefore = counter();
        // A recorder of its own for each case, so the single expected text also proves that no
        // question was asked before the refusal.
        RecordingMessages m;
        EXPECT_EQ(outcome(charges::generateTemplate(data(), m, QStringLiteral("f011"),
                                                    QStringLiteral("a021"), QStringLiteral("a022"))
                              .refusal),
                  "refused")
            << c.setup;
        EXPECT_EQ(m.texts, QStringList{c.message}) << c.setup;
        EXPECT_EQ(templateRows(), before) << c.setup;
        EXPECT_EQ(counter(), counterBefore) << c.setup;
    }
    // The last numbers that fit are issued.
    load(QStringLiteral("UPDATE sorszam SET sEsorszam = '99999997';"));
    // 99999997 + 2 = 99999999 still has eight digits, so the limit itself is allowed.
    EXPECT_EQ(charges::generateTemplate(data(), messages, QStringLiteral("f011"),
                                        QStringLiteral("a021"), QStringLiteral("a022"))
                  .partners,
              2);
    EXPECT_EQ(templateRows().last().section(QLatin1Char('|'), 0, 0), QStringLiteral("99999999"));
    EXPECT_EQ(counter(), QStringLiteral("99999999"));
}

TEST_F(TemplateRun, AFailedGenerationLeavesTemplateAndCounterAsTheyWere) {
    const QStringList before = templateRows();
    {
        // The block ends before the tables are compared, so the trigger is gone by then.
        FailingInsert fail(data(), QStringLiteral("meloiras"), QStringLiteral("lPkod"));
        EXPECT_EQ(outcome(charges::generateTemplate(data(), messages, QStringLiteral("f011"),
                                                    QStringLiteral("a021"), QStringLiteral("a022"))
                              .refusal),
                  "failed");
    }
    // The question names one row, the hand row. The error follows it because the failure appears
    // only while inserting.
    EXPECT_EQ(messages.texts,
              (QStringList{charges::generateQuestion(1),
                           QStringLiteral("Hiba: Az INSERT a munka előírás -ban ")}));
    // The old hand row is back as well, so its removal and the new rows belong to one transaction.
    EXPECT_EQ(templateRows(), before);
    EXPECT_EQ(counter(), QStringLiteral("41"));
}

TEST_F(TemplateRun, NemToTheQuestionLeavesTemplateAndCounterAsTheyWere) {
    const QStringList before = templateRows();
    messages.answers = {false};
    const auto result = charges::generateTemplate(data(), messages, QStringLiteral("f011"),
                                                  QStringLiteral("a021"), QStringLiteral("a022"));
    EXPECT_EQ(outcome(result.refusal), "refused");
    // Both a declined question and a failed check give "refused". The empty message tells them
    // apart, so the caller has nothing more to show after a "Nem".
    EXPECT_TRUE(result.refusal.message.isEmpty()) << "declined, nothing to tell";
    EXPECT_EQ(messages.texts, QStringList{charges::generateQuestion(1)});
    EXPECT_EQ(templateRows(), before);
    EXPECT_EQ(counter(), QStringLiteral("41"));
}

TEST_F(TemplateRun, EachChargeIsRoundedToWholeForintsAHalfUp) {
    struct Case {
        const char* area;
        const char* rate;
        const char* amount;
    };
    // Exact decimals: 1.15 x 10 is 11.4999... as a binary double and would round down.
    const Case cases[] = {
        {"95.94", "75", "7196.0000"},        // 7195.50
        {"66.033", "250", "16508.0000"},     // 16508.25
        {"0.5", "1", "1.0000"},              // 0.5
        {"1.15", "10", "12.0000"},           // 11.5
        {"53.37", "12.5", "667.0000"},       // 667.125
        {"0.9999", "0.5", "0.0000"},         // 0.49995
        {"80.01", "100.0099", "8002.0000"},  // 8001.79...
        {"77.77", "98.5", "7660.0000"},      // 7660.345
        {"99999999.9999", "1", "100000000.0000"},
    };
    // Removes the partners of SetUp, so the count and the rows below belong to the cases alone.
    load(QStringLiteral("DELETE FROM partner;"));
    // The codes run R00, R01 and so on, padded to two digits so that they sort in the order of the
    // cases. %3 is used twice, giving both rates the same value, so one expected amount serves two
    // rows.
    for (int i = 0; i < int(std::size(cases)); ++i)
        load(QStringLiteral("INSERT INTO partner (pKod, pm2, pFeluj, pUzem, pTart) VALUES "
                            "('%1', %2, %3, %3, 0);")
                 .arg(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')),
                      QString::fromLatin1(cases[i].area), QString::fromLatin1(cases[i].rate)));
    // Every case is charged, including 0.9999 x 0.5 = 0.49995, which rounds to 0: a partner
    // qualifies by the product before rounding.
    ASSERT_EQ(charges::generateTemplate(data(), messages, QStringLiteral("f011"),
                                        QStringLiteral("a021"), QStringLiteral("a022"))
                  .partners,
              int(std::size(cases)));
    // The a022 rows are left out because pTart is 0 in all cases.
    const QStringList generated = rows(QStringLiteral(
        "SELECT lPkod, loKod, CAST(lFosszeg AS CHAR) FROM meloiras WHERE loKod <> 'a022' "
        "ORDER BY lID"));
    QStringList expected;
    for (int i = 0; i < int(std::size(cases)); ++i)
        for (const char* code : {"f011", "a021"})
            expected << QStringLiteral("R%1|%2|%3")
                            .arg(i, 2, 10, QLatin1Char('0'))
                            .arg(QString::fromLatin1(code), QString::fromLatin1(cases[i].amount));
    EXPECT_EQ(generated, expected);
}

TEST_F(TemplateRun, DatingAndPostingAMonth) {
    charges::generateTemplate(data(), messages, QStringLiteral("f011"), QStringLiteral("a021"),
                              QStringLiteral("a022"));
    messages.texts.clear();
    // A seventh row, entered by hand without a date, for a partner whom the generation leaves out.
    // Dating and posting have to take it along with the generated six.
    load(
        QStringLiteral("INSERT INTO meloiras (lBszam, loKod, lFosszeg, lPkod) VALUES ('44', "
                       "'a021', 5, '000101');"));

    // Undated rows would be charges no statement selects.
    EXPECT_EQ(outcome(charges::postTemplate(data(), messages).refusal), "refused");
    // Nothing is posted if a row has no date, rather than just the dated rows.
    EXPECT_EQ(messages.texts, QStringList{charges::undatedText()});
    EXPECT_TRUE(rows(QStringLiteral("SELECT eID FROM eloiras")).isEmpty());

    messages.texts.clear();
    // Closed on purpose: the row count after the dating then shows that dateTemplate opened the
    // list itself.
    data().ZQ100.close();
    EXPECT_EQ(outcome(charges::dateTemplate(data(), messages, QDate(2010, 5, 1))), "done");
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT lKkelt FROM meloiras")),
              QStringList{QStringLiteral("2010.05.01")})
        << "every row, the hand row included";
    EXPECT_EQ(data().ZQ100.rowCount(), 7);

    const auto posted = charges::postTemplate(data(), messages);
    EXPECT_EQ(outcome(posted.refusal), "done");
    EXPECT_EQ(posted.charges, 7);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("7 előírás feladva 2010.05.01 dátummal")});
    messages.texts.clear();
    // This local name does not hide the namespace in charges::postTemplate below, because a name
    // before :: is looked up among namespaces and types only.
    const QString charges = QStringLiteral(
        "SELECT eBszam, eKkelt, eoKod, CAST(eFosszeg AS CHAR), CAST(eAosszeg AS CHAR), ePkod FROM "
        "eloiras ORDER BY eID");
    QStringList expected = kGenerated;
    // Each generated row has one empty field, the date between number and code, so the replacement
    // hits exactly that place.
    for (QString& r : expected) r.replace(QStringLiteral("||"), QStringLiteral("|2010.05.01|"));
    // The hand row comes last because the charges follow the order of the template.
    expected << QStringLiteral("44|2010.05.01|a021|5.0000|0.0000|000101");
    EXPECT_EQ(rows(charges), expected);
    EXPECT_EQ(templateRows().size(), 7) << "the template stays";

    // A second click in the same month is refused; the next month posts again.
    EXPECT_EQ(outcome(charges::postTemplate(data(), messages).refusal), "refused");
    // The refusal names the month, not the day, and the seven charges already there.
    EXPECT_EQ(messages.texts,
              QStringList{charges::alreadyPostedText(QStringLiteral("2010.05"), 7)});
    EXPECT_EQ(rows(charges).size(), 7);
    // The template is only dated again, not generated, so June is posted with the same numbers as
    // May. The month decides whether a posting is a repeat.
    charges::dateTemplate(data(), messages, QDate(2010, 6, 1));
    EXPECT_EQ(charges::postTemplate(data(), messages).charges, 7);
    EXPECT_EQ(rows(charges).size(), 14);
}

TEST_F(TemplateRun, PostingIsAllOrNothing) {
    charges::generateTemplate(data(), messages, QStringLiteral("f011"), QStringLiteral("a021"),
                              QStringLiteral("a022"));
    charges::dateTemplate(data(), messages, QDate(2010, 5, 1));
    messages.texts.clear();
    {
        // The trigger now sits on the charges, so the dated template stays as it was and can be
        // posted again below.
        FailingInsert fail(data(), QStringLiteral("eloiras"), QStringLiteral("ePkod"));
        EXPECT_EQ(outcome(charges::postTemplate(data(), messages).refusal), "failed");
    }
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hiba: , INSERT-select az előírásban ")});
    EXPECT_TRUE(rows(QStringLiteral("SELECT eID FROM eloiras")).isEmpty())
        << "the first partner's rows were rolled back";
    messages.texts.clear();
    // A failed run must not count as a posting of the month. Otherwise this second try would be
    // refused.
    EXPECT_EQ(charges::postTemplate(data(), messages).charges, 6)
        << "after the failure the month can still be posted";
}

TEST_F(TemplateRun, ADatingFailureIsReportedAndTheListStillReopened) {
    data().execute(
        QStringLiteral("CREATE TRIGGER test_fail BEFORE UPDATE ON meloiras FOR EACH ROW"
                       " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'teszt'"));
    const Refusal status = charges::dateTemplate(data(), messages, QDate(2010, 5, 1));
    // Dropped before the checks, so it is gone whatever they find.
    data().execute(QStringLiteral("DROP TRIGGER test_fail"));
    EXPECT_EQ(outcome(status), "failed");
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Hiba: Dátum UPDATE munka előírásban ")});
    // One row, the hand row: the list is open again although the update failed, so the user is not
    // left with an empty one.
    EXPECT_EQ(data().ZQ100.rowCount(), 1);
    EXPECT_EQ(templateRows(),
              QStringList{QStringLiteral("7|2010.01.01|a021|99.0000|0.0000|000100")});
}

TEST_F(TemplateRun, AHandChargeOnThePostingDateDoesNotStopThePosting) {
    load(QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Üzemeltetés');"));
    charges::generateTemplate(data(), messages, QStringLiteral("f011"), QStringLiteral("a021"),
                              QStringLiteral("a022"));
    charges::dateTemplate(data(), messages, QDate(2010, 5, 1));
    // Posting May brings the counter and the charges to 43, which the hand number below builds on.
    ASSERT_EQ(charges::postTemplate(data(), messages).charges, 6) << "May: numbers 42 and 43";

    // In June a charge is entered by hand before the month's run, on the run's date.
    charges::Fields hand;
    hand.date = QStringLiteral("2010.06.01");
    // The code and the partner are each set together with their confirmed copies, as if the user
    // had confirmed both entries.
    hand.code = hand.confirmedCode = QStringLiteral("a021");
    hand.partner = hand.confirmedPartner = QStringLiteral("000101");
    hand.amount = QStringLiteral("1200");
    ASSERT_EQ(
        charges::save(data(), messages, charges::chargeTable(), hand, true, std::nullopt).state,
        SaveState::Stored);
    // The number is assigned while saving and handed over through handOver(): 43 + 1 = 44.
    const QString handNumber = handOver().SavedChargeNo;
    EXPECT_EQ(handNumber, QStringLiteral("44"));

    charges::generateTemplate(data(), messages, QStringLiteral("f011"), QStringLiteral("a021"),
                              QStringLiteral("a022"));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT lBszam FROM meloiras ORDER BY lBszam")),
              (QStringList{QStringLiteral("45"), QStringLiteral("46")}))
        << "the generation never issues the hand number again";
    charges::dateTemplate(data(), messages, QDate(2010, 6, 1));
    const auto june = charges::postTemplate(data(), messages);
    EXPECT_EQ(outcome(june.refusal), "done");
    // The hand charge is already in June, but it does not make the month count as posted, and it
    // is not part of the six.
    EXPECT_EQ(june.charges, 6);
    // The messages of all the steps have piled up here, so the last one is taken. value() gives an
    // empty text for an index out of range, where at() would stop the run.
    EXPECT_EQ(messages.texts.value(messages.texts.size() - 1),
              QStringLiteral("6 előírás feladva 2010.06.01 dátummal"));
    messages.texts.clear();

    // Posted once, June is refused from then on; the hand charge is still alone on its number.
    EXPECT_EQ(outcome(charges::postTemplate(data(), messages).refusal), "refused");
    // Six and not seven: the hand charge of June is left out of the count.
    EXPECT_EQ(messages.texts,
              QStringList{charges::alreadyPostedText(QStringLiteral("2010.06"), 6)});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM eloiras WHERE eBszam = '44'")),
              QStringList{QStringLiteral("1")});
    // Six for May, one by hand and six for June.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM eloiras")),
              QStringList{QStringLiteral("13")});
}

// The next number follows the greatest of the counter, the charge numbers and the template
// numbers. The data needs a comparison as numbers: as text, the 9 of the template would beat 60.
// The charge numbered NY is no number and must not disturb the search.
TEST_F(TemplateRun, TheGenerationStartsAfterHandNumbersTheCounterLagsBehind) {
    // Books of the earlier program, where a charge entered by hand took the highest number plus
    // one without moving the counter: the counter says 41, charges hold 42 and 57, the template 60.
    load(QStringLiteral(
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES"
        " ('42', '2010.06.01', '501', 300, '000101'), ('57', '2010.05.01', '501', 10, '000101'),"
        " ('NY', '2010.01.01', '501', 5, '000100');"
        "UPDATE meloiras SET lBszam = '9';"
        "INSERT INTO meloiras (lBszam, loKod, lFosszeg, lPkod) VALUES ('60', 'a021', 1, "
        "'000101');"));
    struct Case {
        const char* name;
        const char* extra;
        QStringList numbers;
    };
    // The cases build on each other. First 60 beats 41 and 57, giving 61 and 62. Then a charge
    // raised to 70 beats that 62, giving 71 and 72. Last the counter at 80 beats 72, giving 81 and
    // 82.
    const Case cases[] = {
        {"the template's hand row is the greatest", "", {"61", "62"}},
        {"a charge number is the greatest",
         "UPDATE eloiras SET eBszam = '70' WHERE eBszam = '57';",
         {"71", "72"}},
        {"the counter is the greatest", "UPDATE sorszam SET sEsorszam = '80';", {"81", "82"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(QString::fromUtf8(c.extra));
        charges::generateTemplate(data(), messages, QStringLiteral("f011"), QStringLiteral("a021"),
                                  QStringLiteral("a022"));
        // Sorting as text is enough here, since all the numbers have two digits.
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT lBszam FROM meloiras ORDER BY lBszam")),
                  c.numbers);
        // The counter catches up with the last number issued, however far it lagged behind.
        EXPECT_EQ(counter(), c.numbers.last());
        // The next hand number follows the same rule.
        EXPECT_EQ(charges::nextNumber(data(), charges::chargeTable()),
                  QString::number(c.numbers.last().toInt() + 1));
    }
    // Charge 42 already carries this same June date, and the posting still goes through with all
    // six rows.
    charges::dateTemplate(data(), messages, QDate(2010, 6, 1));
    EXPECT_EQ(charges::postTemplate(data(), messages).charges, 6);
    EXPECT_EQ(messages.texts.value(messages.texts.size() - 1),
              QStringLiteral("6 előírás feladva 2010.06.01 dátummal"));
}
