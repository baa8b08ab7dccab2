// The charge and template registers against the database: the amount side rule, the next
// number, the save checks in their order, save, list order and delete.
#include "charges/charge_register.h"
#include "db/db_error.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

namespace {

// Runs the register functions for charges and templates on a test database and reads back what
// they stored. Tests that save start from a valid form or from a row loaded for editing, then
// compare the places a save can touch: the table rows, the number counter, the list query and the
// hand-over record. The fixture's message recorder collects texts for the whole test, so an exact
// comparison late in a test also shows that the steps before it were silent. The amount side rule
// is tested apart, without the fixture, because it works on plain values.
class ChargeRegister : public DbTest {
  protected:
    // The data is chosen to tell near misses apart. Partner 101 is a prefix of 1011, so a lookup
    // that matches only the beginning of the key could land on the wrong one. The three codes
    // begin with f, a and a digit, the kinds of first character the side rule is tried with.
    void SetUp() override {
        DbTest::SetUp();
        load(QStringLiteral(
            "INSERT INTO partner (pKod, pCim, pTulajnev) VALUES ('100', 'Akác u. 1.', 'Bíró Béla'),"
            " ('101', 'Béke tér 2.', 'Kovács Anna'), ('1011', 'Cser u. 3.', 'Ács Éva');"
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f011', 'Felújítási előírás'), ('a021', "
            "'Üzemeltetési előírás'),"
            " ('501', 'Egyéb');"));
    }

    // The stored amounts of a charge as exact decimal texts.
    QStringList amounts(const QString& table, const QString& id) {
        // The cast to text keeps the four stored decimals, so 1500 comes back as 1500.0000 and no
        // floating-point rounding can hide a difference. The result is always upper first, lower
        // second. Any table name other than eloiras reads the template table.
        const bool charge = table == QLatin1String("eloiras");
        Query& q = data().ZQ11;
        q.close();
        q.setSql(charge ? QStringLiteral("SELECT CAST(eFosszeg AS CHAR) AS f, CAST(eAosszeg AS "
                                         "CHAR) AS a FROM eloiras WHERE eID = :p1")
                        : QStringLiteral("SELECT CAST(lFosszeg AS CHAR) AS f, CAST(lAosszeg AS "
                                         "CHAR) AS a FROM meloiras WHERE lID = :p1"));
        q.bindText(QStringLiteral("p1"), id);
        q.open();
        return {q.text(QStringLiteral("f")), q.text(QStringLiteral("a"))};
    }

    // A form that passes the checks with the rows loaded in SetUp: code f011 and partner 100 both
    // exist there. The given number is left empty, so a save of this form takes the next free
    // number. Tests change one value at a time from here, and a change to these defaults shifts
    // the expected sides and amounts in several of them.
    static charges::Fields valid() {
        charges::Fields f;
        f.date = QStringLiteral("2010.05.01");
        f.code = f.confirmedCode = QStringLiteral("f011");
        f.partner = f.confirmedPartner = QStringLiteral("100");
        f.amount = QStringLiteral("1500");
        return f;
    }
    RecordingMessages messages;
};

}  // namespace

TEST(AmountSide, NewRowsFollowTheRuleAndChangesKeepTheirSide) {
    using charges::Loaded;
    struct Case {
        const char* what;
        const char* code;
        const char* amount;
        // The row as it was read for editing, in the order code, upper amount, lower amount. An
        // empty optional means a new row.
        std::optional<Loaded> loaded;
        const char* upper;
        const char* lower;
    };
    // For a new row, f puts the amount lower, while a and a digit put it upper. A changed row
    // keeps the side that already held its amount as long as the first letter stays: f011 with
    // 2000/0 changed to f012 and 80 gives 80/0, where a new f012 row would give 0/80. A different
    // first letter, or zero on both sides, applies the rule afresh. With 100/40 on f011 only the
    // upper side is replaced, giving 120/40.
    const Case cases[] = {
        {"new f: lower", "f011", "1500", std::nullopt, "0", "1500"},
        {"new a: upper", "a021", "1500", std::nullopt, "1500", "0"},
        {"new digit: upper", "501", "1500", std::nullopt, "1500", "0"},
        {"negative on a", "a021", "-500", std::nullopt, "-500", "0"},
        {"decimal comma", "f011", "12,5", std::nullopt, "0", "12.5"},
        {"f charge unchanged", "f011", "250", Loaded{"f011", "0", "250"}, "0", "250"},
        {"code f -> a moves it up", "a021", "250", Loaded{"f011", "0", "250"}, "250", "0"},
        {"posted template charge on f stays upper", "f011", "2000", Loaded{"f011", "2000", "0"},
         "2000", "0"},
        {"opening arrears on a stays lower", "a021", "300", Loaded{"a021", "0", "300"}, "0", "300"},
        {"same letter, other code", "f012", "80", Loaded{"f011", "2000", "0"}, "80", "0"},
        {"both sides: the other is kept", "f011", "120", Loaded{"f011", "100", "40"}, "120", "40"},
        {"zero row on f takes the rule", "f011", "90", Loaded{"f011", "0", "0"}, "0", "90"},
    };
    for (const Case& c : cases) {
        const auto a =
            charges::amountsFor(QString::fromUtf8(c.amount), QString::fromUtf8(c.code), c.loaded);
        EXPECT_EQ(a.upper, QString::fromUtf8(c.upper)) << c.what;
        EXPECT_EQ(a.lower, QString::fromUtf8(c.lower)) << c.what;
    }
}

// The next number is one more than the highest numeric value found in the charges, the templates
// and the counter together, whichever table asks. Both tables draw on one sequence, so a number
// used in one is not offered for the other.
TEST_F(ChargeRegister, NextNumberIsOneRuleForBothTablesAndTheCounter) {
    struct Case {
        const char* what;
        const char* setup;
        const char* next;
    };
    // Compared as text, 9 would beat 10 and the answer would be 10; by value it is 11, with X77
    // and the empty number ignored. With the counter at 41 and a charge numbered 40, the counter
    // wins and gives 42. A missing counter row is no error: the tables alone decide.
    const Case cases[] = {
        {"empty books, counter 0", "", "1"},
        {"charges by value, not text order",
         "INSERT INTO eloiras (eBszam) VALUES ('9'), ('10'), ('X77'), ('');", "11"},
        {"template numbers count for charges too",
         "INSERT INTO eloiras (eBszam) VALUES ('9'); INSERT INTO meloiras (lBszam) VALUES ('30');",
         "31"},
        {"the counter is ahead of both",
         "UPDATE sorszam SET sEsorszam = '41';"
         "INSERT INTO eloiras (eBszam) VALUES ('40');",
         "42"},
        {"a counter that is not a number takes no part",
         "UPDATE sorszam SET sEsorszam = '4x'; INSERT INTO meloiras (lBszam) VALUES ('7');", "8"},
        {"no counter row", "DELETE FROM sorszam; INSERT INTO eloiras (eBszam) VALUES ('5');", "6"},
    };
    for (const Case& c : cases) {
        // Each case needs empty books, or the numbers of the case before would raise the maximum.
        // Cleaning must also leave a counter row, because the setups with UPDATE rely on one being
        // there.
        TestDatabase::get().cleanTables();
        load(QString::fromUtf8(c.setup));
        for (const charges::ChargeTable* t : {&charges::chargeTable(), &charges::templateTable()})
            EXPECT_EQ(charges::nextNumber(data(), *t), QString::fromUtf8(c.next))
                << c.what << " / " << t->table.toStdString();
    }
}

TEST_F(ChargeRegister, AHandNumberMovesTheCounterOnAndMustFitEightDigits) {
    const QString counter = QStringLiteral("SELECT sEsorszam FROM sorszam");
    load(QStringLiteral("UPDATE sorszam SET sEsorszam = '41';"));
    // The flag true asks for an insert, and nullopt goes with it because no earlier row exists.
    // Counter 41 gives number 42, and the save writes 42 back to the counter.
    charges::SavedRow saved =
        charges::save(data(), messages, charges::chargeTable(), valid(), true, std::nullopt).stored;
    EXPECT_EQ(saved.number, QStringLiteral("42"));
    EXPECT_FALSE(saved.id.isEmpty());
    EXPECT_EQ(rows(counter), QStringList{QStringLiteral("42")});
    saved = charges::save(data(), messages, charges::templateTable(), valid(), true, std::nullopt)
                .stored;
    EXPECT_EQ(saved.number, QStringLiteral("43")) << "the template row follows the same rule";
    EXPECT_EQ(rows(counter), QStringList{QStringLiteral("43")});

    // A number given below the counter leaves it; one above moves it on.
    charges::Fields f = valid();
    // A number in givenNumber is used as it stands instead of the next free one. The counter only
    // ever moves up here: 7 leaves it at 43, while 500 raises it to 500, so the next automatic
    // number cannot fall back among used ones.
    f.givenNumber = QStringLiteral("7");
    saved = charges::save(data(), messages, charges::chargeTable(), f, true, std::nullopt).stored;
    EXPECT_EQ(saved.number, QStringLiteral("7"));
    EXPECT_EQ(rows(counter), QStringList{QStringLiteral("43")});
    f.givenNumber = QStringLiteral("500");
    saved = charges::save(data(), messages, charges::chargeTable(), f, true, std::nullopt).stored;
    EXPECT_EQ(rows(counter), QStringList{QStringLiteral("500")});
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();

    // Renumbering a row by a change counts as well.
    charges::LoadedRow row = *charges::loadById(data(), charges::chargeTable(), saved.id);
    // A change takes its number from number, not from givenNumber, which serves new rows. The
    // false flag and the loaded state passed below mark the save as a change.
    row.fields.number = QStringLiteral("600");
    charges::save(data(), messages, charges::chargeTable(), row.fields, false, row.loaded);
    EXPECT_EQ(rows(counter), QStringList{QStringLiteral("600")});

    // The counter at the last 8-digit number: nothing is stored and the counter stays.
    load(QStringLiteral("UPDATE sorszam SET sEsorszam = '99999999';"));
    // The next number would be 100000000, nine digits. The whole table is captured beforehand, so
    // the comparison after the failed save would show an altered row as well as an added one.
    const QStringList before = rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID"));
    const Saved<charges::SavedRow> failed =
        charges::save(data(), messages, charges::chargeTable(), valid(), true, std::nullopt);
    EXPECT_EQ(messages.texts, QStringList{charges::chargeTable().insertFailure});
    EXPECT_EQ(failed.state, SaveState::Failed);
    // A failed save returns an empty key, so a caller cannot mistake the result for a stored row.
    EXPECT_TRUE(failed.refusal.failed && failed.stored.id.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM eloiras ORDER BY eID")), before);
    EXPECT_EQ(rows(counter), QStringList{QStringLiteral("99999999")});
}

// check returns the name of the box to go back to and reports one message, for the first rule that
// fails. An empty box name together with no message means the form is accepted, as in the last
// case.
TEST_F(ChargeRegister, ChecksRefuseInOrderWithTheirBox) {
    struct Case {
        std::function<void(charges::Fields&)> change;
        const char* message;
        const char* box;
    };
    const Case cases[] = {
        {[](auto& f) { f.date = QStringLiteral("  "); }, "Nincs megadva a dátum!", "date"},
        {[](auto& f) { f.code.clear(); }, "Nincs megadva az oszlopkód!", "code"},
        {[](auto& f) { f.confirmedCode.clear(); }, "Nincs kiválasztva az oszlopkód!", "code"},
        {[](auto& f) { f.amount.clear(); }, "Nincs összeg megadva!", "amount"},
        {[](auto& f) { f.partner = QStringLiteral(" "); }, "Nincs partner megadva!", "partner"},
        {[](auto& f) { f.confirmedPartner.clear(); }, "Nincs partner kiválasztva!", "partner"},
        {[](auto& f) {
             // Two values are wrong at once, and only the zero amount is reported. This pins the
             // order: the amount is tested for zero before the date is tested for being a real
             // day.
             f.amount = QStringLiteral("0");
             f.date = QStringLiteral("2010.02.30");
         },
         "Az összeg nulla!", "amount"},
        {[](auto& f) { f.date = QStringLiteral("2010.02.30"); }, "Hibás dátum!", "date"},
        {[](auto& f) { f.code = QStringLiteral(" f011"); }, "Szóköz az oszlopkód előtt!", "code"},
        {[](auto& f) { f.code = QStringLiteral("f099"); }, "Nincs ilyen oszlopkód!", "code"},
        {[](auto& f) { f.partner = QStringLiteral("10"); }, "Nincs ilyen partnerkód!", "partner"},
        {[](auto&) {}, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh form and its own recorder, so neither a changed value nor a
        // message carries over. Where a case alters only the code or the partner, the confirmed
        // value stays filled in; f099 therefore gets past the selection check and is refused
        // because no such code exists.
        charges::Fields f = valid();
        c.change(f);
        RecordingMessages m;
        EXPECT_EQ(charges::check(data(), f, m).field, QString::fromUtf8(c.box))
            << (c.message ? c.message : "valid");
        EXPECT_EQ(m.texts, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
    // Text that is no number is told naming the box, never the conversion's own error.
    for (const char* typed : {"12a", "12,34,5", "1,000,5"}) {
        charges::Fields f = valid();
        f.amount = QString::fromLatin1(typed);
        RecordingMessages m;
        EXPECT_EQ(charges::check(data(), f, m).field, QStringLiteral("amount")) << typed;
        EXPECT_EQ(m.texts, QStringList{QStringLiteral("Az összeg nem szám: \"%1\". Számjegyeket "
                                                      "és legfeljebb egy tizedesvesszőt írjon!")
                                           .arg(QString::fromLatin1(typed))});
    }
}

// Follows one register through an insert, a second insert after posted rows, and a change. After
// each save the list must stand on the row just written, because the test reads its key from the
// current row.
TEST_F(ChargeRegister, NewAndChangedChargesAreStoredAndListed) {
    const auto& t = charges::chargeTable();
    charges::Fields f = valid();
    ASSERT_EQ(charges::save(data(), messages, t, f, true, std::nullopt).state, SaveState::Stored);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(handOver().SavedChargeNo, QStringLiteral("1"))
        << "the first charge of an empty register";
    // A reference to the query that the save itself reloads, so it shows the state after each
    // later save without being fetched again.
    Query& list = data().ZQ70;
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.text(QStringLiteral("oMegn")), QStringLiteral("Felújítási előírás"));
    EXPECT_EQ(list.text(QStringLiteral("eKkelt")), QStringLiteral("2010.05.01"));
    const QString firstId = list.text(QStringLiteral("eID"));
    EXPECT_EQ(amounts(t.table, firstId),
              (QStringList{QStringLiteral("0.0000"), QStringLiteral("1500.0000")}));

    // A month of posted charges shares number 2; a new one on a021 gets 3, upper side.
    load(QStringLiteral(
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES"
        " ('2', '2010.04.01', 'a021', 840, '101'), ('2', '2010.04.01', 'f011', 2000, '101');"));
    // The same form is reused with another code. A negative amount does not switch sides: -500 on
    // a021 is stored as -500 upper and 0 lower.
    f.code = f.confirmedCode = QStringLiteral("a021");
    f.amount = QStringLiteral("-500");
    ASSERT_EQ(charges::save(data(), messages, t, f, true, std::nullopt).state, SaveState::Stored);
    EXPECT_EQ(handOver().SavedChargeNo, QStringLiteral("3"));
    EXPECT_EQ(amounts(t.table, list.text(QStringLiteral("eID"))),
              (QStringList{QStringLiteral("-500.0000"), QStringLiteral("0.0000")}));

    // Change the second posted charge of number 2: the list lands on that very row, and the
    // amount stays upper although the code begins with f.
    charges::openList(data(), t, t.number);
    // Sorted by number, the rows are 1, 2, 2, 3, and counting starts at zero, so index 2 is the
    // second charge numbered 2. The code and amount checks below confirm that the f011 row was
    // hit.
    list.setRow(2);
    charges::LoadedRow row = charges::load(t, list);
    EXPECT_EQ(row.fields.code, QStringLiteral("f011"));
    EXPECT_EQ(row.fields.amount, QStringLiteral("2000"));
    // Fills in the partner and code names of the loaded row and leaves the partner query standing
    // on the same partner, which the next checks rely on.
    charges::describe(data(), row);
    EXPECT_EQ(row.partnerName, QStringLiteral("Kovács Anna")) << "exactly 101, not 1011";
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pKod")), QStringLiteral("101"));
    EXPECT_EQ(row.codeName, QStringLiteral("Felújítási előírás"));
    row.fields.date = QStringLiteral("2010.04.02");
    ASSERT_EQ(charges::save(data(), messages, t, row.fields, false, row.loaded).stored.id,
              row.fields.id);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras")), 4)
        << "a change replaces its row";
    // The number alone cannot identify the row, since two charges carry 2, so the position is
    // compared by key.
    EXPECT_EQ(list.text(QStringLiteral("eID")), row.fields.id);
    EXPECT_EQ(list.text(QStringLiteral("eKkelt")), QStringLiteral("2010.04.02"));
    EXPECT_EQ(amounts(t.table, row.fields.id),
              (QStringList{QStringLiteral("2000.0000"), QStringLiteral("0.0000")}));
    EXPECT_EQ(handOver().SavedChargeNo, QStringLiteral("2"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// A failed save must leave three things right: no row added, the list usable, and the hand-over
// number as it was.
TEST_F(ChargeRegister, AFailedInsertRollsBackAndStillReloads) {
    const auto& t = charges::templateTable();
    // The next number would have 9 characters: the insert fails.
    load(
        QStringLiteral("INSERT INTO meloiras (lBszam, loKod, lFosszeg, lPkod) VALUES ('99999999', "
                       "'a021', 5, '100');"));
    // Set by hand before the save, so that the last check can tell whether the failure overwrote
    // it.
    handOver().SavedTemplateNo = QStringLiteral("99999999");
    EXPECT_EQ(charges::save(data(), messages, t, valid(), true, std::nullopt).state,
              SaveState::Failed);
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Hiba: Új, INSERT-append a munka eloiras sorben ")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM meloiras")), 1);
    // This test never opens the list itself, so a row in it can only come from the reload inside
    // save.
    EXPECT_EQ(data().ZQ100.rowCount(), 1) << "the list is reloaded after the failure";
    EXPECT_EQ(handOver().SavedTemplateNo, QStringLiteral("99999999"));
}

// Of the four rows, 9 has no partner and 6 has no column code, which leaves 7 and 8. Their dates
// and partners run against their numbers, so sorting by either field visibly swaps the first row.
TEST_F(ChargeRegister, ListHidesOrphansSortsByItsFourFieldsAndDeletes) {
    const auto& t = charges::chargeTable();
    load(QStringLiteral(
        "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES"
        " ('7', '2010.03.01', 'a021', 10, '101'), ('8', '2010.01.01', 'f011', 20, '100'),"
        " ('9', '2010.02.01', 'a021', 30, '999'), ('6', '2010.02.01', 'a999', 30, '100');"));
    charges::openList(data(), t, t.number);
    Query& list = data().ZQ70;
    ASSERT_EQ(list.rowCount(), 2) << "rows without their partner or column code are not listed";
    EXPECT_EQ(list.text(QStringLiteral("eBszam")), QStringLiteral("7"));
    EXPECT_EQ(charges::sortByField(data(), t, QStringLiteral("eKkelt")),
              QStringLiteral("Előírás lista, dátum szerint"));
    EXPECT_EQ(list.text(QStringLiteral("eBszam")), QStringLiteral("8"));
    EXPECT_EQ(charges::sortByField(data(), t, QStringLiteral("ePkod")),
              QStringLiteral("Előírás lista, partner szerint"));
    EXPECT_EQ(list.text(QStringLiteral("ePkod")), QStringLiteral("100"));
    // An empty caption is the refusal: the list cannot be sorted by an amount or by the name of
    // the column code.
    EXPECT_TRUE(charges::sortByField(data(), t, QStringLiteral("eFosszeg")).isEmpty());
    EXPECT_TRUE(charges::sortByField(data(), t, QStringLiteral("oMegn")).isEmpty());
    EXPECT_EQ(charges::sortByField(data(), charges::templateTable(), QStringLiteral("lKkelt")),
              QStringLiteral("Partner lista, kiegyenlités szerint"));
    EXPECT_EQ(charges::sortByField(data(), t, QStringLiteral("eBszam"), true),
              QStringLiteral("Előírás lista, bizonylat szerint"));
    EXPECT_EQ(list.text(QStringLiteral("eBszam")), QStringLiteral("8")) << "downwards";

    // The list runs downwards by number, 8 then 7, so the last row is 7. remove deletes whatever
    // row the list stands on, which makes this positioning part of the deletion.
    list.last();
    EXPECT_TRUE(charges::remove(data(), messages, t));
    EXPECT_EQ(messages.texts, QStringList{charges::kDeleted});
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.text(QStringLiteral("eBszam")), QStringLiteral("8")) << "refreshed in its order";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM eloiras WHERE eBszam = '7'")), 0);
    list.close();
    messages.texts.clear();
    // With the list closed, remove returns false without a message, but load throws, so a caller
    // of load must make sure there is a current row.
    EXPECT_FALSE(charges::remove(data(), messages, t)) << "no current row: nothing to delete";
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_THROW(charges::load(t, list), AppError);
}

// Runs the same steps on both tables through the column names in their description, so a wrong
// name in either one shows up here.
TEST_F(ChargeRegister, AChangeWritesBackOnlyItsOwnRowByItsKey) {
    for (const charges::ChargeTable* t : {&charges::chargeTable(), &charges::templateTable()}) {
        const QString table = t->table;
        load(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES"
                            " ('5', '2010.04.01', 'a021', 840, '101'),"
                            " ('6', '2010.04.01', 'f011', 2000, '100');")
                 .arg(table, t->number, t->date, t->code, t->upper, t->partner));
        // Ordered by key, not by number, so that index 0 and index 1 mean the same rows before and
        // after the change.
        const QString all = QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, t->id);
        const QStringList before = rows(all);
        charges::openList(data(), *t, t->number);
        Query& list = t->listQuery(data());
        charges::LoadedRow row = charges::load(*t, list);
        ASSERT_EQ(row.fields.number, QStringLiteral("5"));
        row.fields.amount = QStringLiteral("850");
        row.fields.date = QStringLiteral("2010.04.02");
        // One recorder for each table: the failure text expected at the end must be the only one,
        // and texts from the first table would spoil the second.
        RecordingMessages m;
        ASSERT_EQ(charges::save(data(), m, *t, row.fields, false, row.loaded).state,
                  SaveState::Stored);
        EXPECT_TRUE(m.texts.isEmpty()) << m.texts.join(QLatin1Char('|')).toStdString();
        const QStringList after = rows(all);
        ASSERT_EQ(after.size(), 2) << table.toStdString();
        // The columns are key, number, date, code, upper, lower and partner. The amount stays
        // upper, as the code still begins with a.
        EXPECT_EQ(after[0], QStringLiteral("%1|5|2010.04.02|a021|850|0|101").arg(row.fields.id))
            << "the same key, the new values";
        EXPECT_EQ(after[1], before[1]) << "the other row is untouched";

        // A row deleted while it was open in the editor is not brought back by the change.
        load(QStringLiteral("DELETE FROM %1 WHERE %2 = %3;").arg(table, t->id, row.fields.id));
        row.fields.amount = QStringLiteral("860");
        // The change must find its row by key and fail when it is gone. An insert in its place
        // would bring back a charge that someone else has deleted.
        EXPECT_EQ(charges::save(data(), m, *t, row.fields, false, row.loaded).state,
                  SaveState::Failed);
        EXPECT_EQ(m.texts, QStringList{t->replaceFailure});
        EXPECT_EQ(rows(all), QStringList{before[1]}) << table.toStdString();
    }
}
