// Partner and column-code registers: order, search, look-ups, the save and delete patterns with
// their messages, and the rules that keep used codes intact.
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/code_lookup.h"
#include "registers/column_code_register.h"
#include "registers/partner_register.h"
#include "tests/support/test_database.h"

namespace {

// Reads the field row by row in the query's present order, so comparing the result with a list
// checks the sort order as well as the contents. A query with no rows gives an empty list.
QStringList codesOf(Query& q, const QString& field) {
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) out << q.textAt(r, field);
    return out;
}

// Builds a partner that passes the checks, so that a test can spoil one field and know which one
// caused the refusal. Amounts are text with a decimal comma, as "53,37", which the save turns into
// the number 53.37. Members not set here, such as the id and the operating amount, keep their
// defaults.
partners::Fields partnerFields(const QString& code, const QString& owner) {
    partners::Fields f;
    f.code = code;
    f.address = QStringLiteral("Fő utca 1.");
    f.owner = owner;
    f.area = QStringLiteral("53,37");
    f.residents = QStringLiteral("2");
    f.renovation = QStringLiteral("12,5");
    return f;
}

}  // namespace

class Registers : public DbTest {
  protected:
    RecordingMessages messages;
    // The three rows give a different sequence for each sort: by code 10101, 10102, 10103; by
    // address 10102, 10101, 10103; by owner 10103, 10102, 10101. A sort that did nothing would
    // therefore show. The small k in 'kovács Éva' tests that case does not matter, and the
    // resident count is left out on purpose for the tests that expect 0.
    void somePartners() {
        load(
            QStringLiteral("INSERT INTO partner (pKod, pCim, pTulajnev, pm2) VALUES "
                           "('10101', 'Béke tér 2.', 'Zöld Péter', 40), ('10102', 'Akác u. 1.', "
                           "'kovács Éva', 55.5), "
                           "('10103', 'Cser u. 9.', 'Kovács Anna', 61);"));
    }
};

// Codes by value (2 before 10), and downwards on request.
TEST_F(Registers, PartnerCodesSortByValue) {
    // Neither the insert order (10, 2, 100) nor the text order (10, 100, 2) equals the order by
    // value (2, 10, 100), so the expectations below can be met by a numeric sort alone.
    load(
        QStringLiteral("INSERT INTO partner (pKod, pCim, pTulajnev) VALUES ('10', 'B', 'b'), "
                       "('2', 'C', 'c'), ('100', 'A', 'a');"));
    EXPECT_EQ(partners::sortByColumn(data(), QStringLiteral("pKod")), partners::kByCode);
    EXPECT_EQ(codesOf(data().ZQ30, QStringLiteral("pKod")), (QStringList{"2", "10", "100"}));
    EXPECT_EQ(partners::sortByColumn(data(), QStringLiteral("pKod"), true), partners::kByCode);
    EXPECT_EQ(codesOf(data().ZQ30, QStringLiteral("pKod")), (QStringList{"100", "10", "2"}));
    // Addresses downwards are C, B, A, which belong to codes 2, 10 and 100. The list stood at 100,
    // 10, 2 before, so the call must really reorder it.
    partners::sortByColumn(data(), QStringLiteral("pCim"), true);
    EXPECT_EQ(codesOf(data().ZQ30, QStringLiteral("pKod")), (QStringList{"2", "10", "100"}));
}

TEST_F(Registers, PartnerListOrdersAndSearch) {
    somePartners();
    // "1010" is the beginning of all three codes, and the list then stands on the first of them.
    // Opening a list accepts such a partial key, while checkPartner wants the whole code.
    lookup::openPartners(data(), QStringLiteral("1010"));
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pKod")), QStringLiteral("10101"));
    EXPECT_EQ(partners::sortByColumn(data(), QStringLiteral("pCim")), partners::kByAddress);
    EXPECT_EQ(codesOf(data().ZQ30, QStringLiteral("pKod")),
              (QStringList{"10102", "10101", "10103"}));
    EXPECT_EQ(partners::sortByColumn(data(), QStringLiteral("pTulajnev")), partners::kByOwner);
    // A title that cannot be sorted by returns an empty string instead of an order name, and the
    // order chosen before it stays in force.
    EXPECT_EQ(partners::sortByColumn(data(), QStringLiteral("pTulajTel")), QString())
        << "other titles do nothing";
    EXPECT_EQ(codesOf(data().ZQ30, QStringLiteral("pKod")).first(), QStringLiteral("10103"))
        << "still by owner";

    // Hungarian collation orders the owners; the search finds a name by its beginning in any case.
    partners::searchByOwner(data(), QStringLiteral("KOV"));
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pTulajnev")), QStringLiteral("Kovács Anna"));
    partners::searchByOwner(data(), QStringLiteral("zö"));
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pKod")), QStringLiteral("10101"));
    // The previous search left the list on Zöld Péter, the last row by owner, so row 0 here shows
    // that an empty search text moves back to the top.
    partners::searchByOwner(data(), QString());
    EXPECT_EQ(data().ZQ30.row(), 0);
}

TEST_F(Registers, CodeChecksAndDescriptions) {
    somePartners();
    load(
        QStringLiteral("INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Befizetés'), ('a02', "
                       "'Rövid'), ('f011', 'Lakbér');"));
    EXPECT_FALSE(lookup::checkPartner(data(), QStringLiteral("1010"))) << "a prefix is no code";
    // A successful check also leaves ZQ30 on the partner found; the description below reads that
    // current row and depends on this call coming first.
    EXPECT_TRUE(lookup::checkPartner(data(), QStringLiteral("10102")));
    const auto d = lookup::describePartner(data().ZQ30);
    EXPECT_EQ(d.name, QStringLiteral("kovács Éva"));
    // The stored 55.5 is shown with a decimal comma and its unit. The resident count was never
    // given for this row and is described as 0, not as an empty text.
    EXPECT_EQ(d.area, QStringLiteral("55,5 m2"));
    EXPECT_EQ(d.residents, QStringLiteral("0 fő"));
    // "a02" is a whole code and also the beginning of "a021". The check has to end on the shorter
    // one, which the description then reads from the current row of ZQ110.
    EXPECT_TRUE(lookup::checkColumnCode(data(), QStringLiteral("a02")));
    EXPECT_EQ(lookup::describeColumnCode(data().ZQ110), QStringLiteral("Rövid"))
        << "the exact code sorts first";
    EXPECT_FALSE(lookup::checkColumnCode(data(), QStringLiteral("a03")));
    // A picker key that no code begins with leaves the first row current.
    lookup::openColumnCodes(data(), QStringLiteral("x"));
    EXPECT_EQ(data().ZQ110.text(QStringLiteral("oKod")), QStringLiteral("a02"));
}

TEST_F(Registers, AnEmptyCodeBoxTakesTheHighestCodeByValuePlusOne) {
    // The very first partner starts the codes at 1.
    EXPECT_FALSE(
        partners::check(data(), partnerFields(QString(), QStringLiteral("Első")), true, messages));
    Saved<QString> saved =
        partners::save(data(), messages, partnerFields(QString(), QStringLiteral("Első")), true);
    EXPECT_EQ(saved.state, SaveState::Stored);
    EXPECT_EQ(saved.stored, QStringLiteral("1"));

    // In text order "999" sorts after "1000"; by value the next code is 1001.
    load(QStringLiteral(
        "INSERT INTO partner (pKod, pTulajnev) VALUES ('999', 'A'), ('1000', 'B');"));
    // A code box holding a single space counts as empty. The table now has 1, 999 and 1000, so the
    // new code is 1000 + 1 = 1001. Taking "999" as the highest would give 1000, which is already
    // used.
    saved = partners::save(data(), messages,
                           partnerFields(QStringLiteral(" "), QStringLiteral("Új Ember")), true);
    EXPECT_EQ(saved.state, SaveState::Stored);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(saved.stored, QStringLiteral("1001"));
    // The save hands over the stored code as the locate key, and the reloaded list stands on that
    // row. The reads of ZQ30 below rely on this position.
    EXPECT_EQ(handOver().LocateKey, QStringLiteral("1001"));
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pTulajnev")), QStringLiteral("Új Ember"))
        << "positioned on the new partner";
    // The typed "53,37" and "12,5" come back as numbers, so the decimal comma was converted and
    // the fraction was not lost.
    EXPECT_DOUBLE_EQ(data().ZQ30.number(QStringLiteral("pm2")), 53.37);
    EXPECT_DOUBLE_EQ(data().ZQ30.number(QStringLiteral("pFeluj")), 12.5);
}

// With an empty table, an empty code box would give code 1. A typed code must win over that
// numbering even for the first row.
TEST_F(Registers, TheFirstPartnerKeepsTheTypedCode) {
    EXPECT_EQ(partners::save(data(), messages,
                             partnerFields(QStringLiteral("10101"), QStringLiteral("Első")), true)
                  .state,
              SaveState::Stored);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pKod")), QStringLiteral("10101"));
}

TEST_F(Registers, PartnerChecksAndFailuresFollowTheSavePattern) {
    struct Case {
        partners::Fields f;
        const char* box;
        const char* message;
    };
    // One required value is missing in each of these. The owner and the area hold spaces, which
    // must count as missing just as the cleared address does.
    partners::Fields noCode = partnerFields(QString(), QStringLiteral("X")),
                     noAddress = partnerFields("1", "X"),
                     noOwner = partnerFields("1", QStringLiteral("  ")),
                     noArea = partnerFields("1", "X");
    noAddress.address.clear();
    noArea.area = QStringLiteral(" ");
    const Case cases[] = {{noCode, "code", "Nincs megadva a kódja!"},
                          {noAddress, "address", "Nincs megadva a cim!"},
                          {noOwner, "owner", "Nincs megadva a tulajdonos neve!"},
                          {noArea, "area", "Nincs megadva az alapterület!"}};
    for (const Case& c : cases) {
        RecordingMessages m;
        // Change mode (false) is needed for the first case, since a new partner may leave the code
        // empty. The returned field names the editor box at fault, and the fresh recorder shows
        // that exactly one message was given.
        EXPECT_EQ(partners::check(data(), c.f, false, m).field, QString::fromUtf8(c.box));
        EXPECT_EQ(m.texts, QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_FALSE(partners::check(data(), partnerFields("1", "X"), true, messages));

    // The save runs the checks first and stores nothing they refuse.
    somePartners();
    // "1,2,3" has two commas and is no number. The code 10104 is free and the other required
    // values are present, so the operating amount is the one thing to refuse.
    partners::Fields bad = partnerFields(QStringLiteral("10104"), QStringLiteral("Rossz"));
    bad.operating = QStringLiteral("1,2,3");
    RecordingMessages refused;
    const Saved<QString> checked = partners::save(data(), refused, bad, true);
    // Refused differs from Failed: nothing was tried on the database, the field at fault is named
    // and the editor stays open so that the user can correct it.
    EXPECT_EQ(checked.state, SaveState::Refused);
    EXPECT_EQ(checked.refusal.field, QStringLiteral("operating"));
    EXPECT_FALSE(checked.closesEditor());

    // An amount that does not convert fails inside the guard: message, rollback, reload, close.
    handOver().LocateKey = QStringLiteral("10102");
    // saveUnchecked leaves out the checks that stopped the same fields above, which is how the
    // test reaches the conversion error.
    const Saved<QString> failed = partners::saveUnchecked(data(), messages, bad, true);
    EXPECT_EQ(failed.state, SaveState::Failed);
    // After a failure the editor does close, unlike after a refusal, and no stored code is
    // returned, so a caller can't take 10104 for a saved partner.
    EXPECT_TRUE(failed.refusal.failed && failed.closesEditor() && failed.stored.isEmpty());
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Hiba: Újban, INSERT-append a parnerben ")});
    EXPECT_EQ(lookup::partnerCount(data(), QStringLiteral("10104")), 0);
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pKod")), QStringLiteral("10102"))
        << "list reloaded by owner";

    // Change mode: the row keeps its key; a failure gives the change message.
    lookup::openPartners(data(), QStringLiteral("10103"));
    // load copies the current row into text fields, so the list has to be opened on the wanted
    // partner first. A whole area comes back without decimals, 61 as "61", and the missing
    // resident count as "0".
    partners::Fields f = partners::load(data().ZQ30);
    EXPECT_EQ(f.area, QStringLiteral("61"));
    EXPECT_EQ(f.residents, QStringLiteral("0"));
    f.owner = QStringLiteral("Kovács Anna Mária");
    // The recorder still holds the insert failure from above and must be emptied before the silent
    // success of the next save can be tested.
    messages.texts.clear();
    EXPECT_EQ(partners::save(data(), messages, f, false).stored, QStringLiteral("10103"));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pTulajnev")), QStringLiteral("Kovács Anna Mária"));
    // The same pID as before the save shows that the change went into the existing row and did not
    // make a new one.
    EXPECT_EQ(data().ZQ30.text(QStringLiteral("pID")), f.id);
    // Seven characters are one more than the six-character codes used in these tests. The error
    // text differs from the one for a new partner, since the mode passed to the save selects it.
    f.code = QStringLiteral("1234567");  // longer than a partner code can be
    EXPECT_EQ(partners::saveUnchecked(data(), messages, f, false).state, SaveState::Failed);
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Hiba: Újban, INSERT-edit a partnerben ")});
}

TEST_F(Registers, UsedPartnersAndCodesAreKept) {
    somePartners();
    // The line in tetelek uses partner 10101 and code a021; the line in eloiras uses partner 10102
    // and code f011. Partner 10103 and code f099 appear in neither, so they are the ones that may
    // be deleted.
    load(QStringLiteral(
        "INSERT INTO oszlopkod (oKod, oMegn, oSor, oOszlop) VALUES ('a021', 'Befizetés', '1', "
        "'2'), ('f011', 'Lakbér', '1', '1'),"
        " ('f099', 'Nem használt', '9', '9');"
        "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES ('1', 'a021', 100, '10101');"
        "INSERT INTO eloiras (eBszam, eoKod, eFosszeg, ePkod) VALUES ('1', 'f011', 100, "
        "'10102');"));
    struct Case {
        const char* code;
        qint64 lines;
        qint64 uses;
        bool deleted;
    };
    const Case cases[] = {{"10101", 1, 1, false}, {"10102", 0, 1, false}, {"10103", 0, 0, true}};
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(partners::voucherLineCount(data(), code), c.lines) << c.code;
        EXPECT_EQ(partners::usageCount(data(), code), c.uses) << c.code;
        // remove takes no code; it works on the current row of the list, so the list must be
        // opened on the partner before the call.
        lookup::openPartners(data(), code);
        RecordingMessages m;
        EXPECT_EQ(partners::remove(data(), m),
                  c.deleted ? DeleteOutcome::Deleted : DeleteOutcome::InUse)
            << c.code;
        // A partner in use is refused before any question.
        const QStringList deleted{QStringLiteral("Törli a(z) 10103 partnert (Kovács Anna)?"),
                                  QStringLiteral("A partner sor törlölve!")};
        EXPECT_EQ(m.texts, c.deleted ? deleted : QStringList{partners::kInUse}) << c.code;
        EXPECT_EQ(lookup::partnerCount(data(), code), c.deleted ? 0 : 1) << c.code;
    }

    // The same three situations for column codes: a021 used in tetelek, f011 in eloiras alone,
    // f099 unused.
    const Case codes[] = {{"a021", 1, 1, false}, {"f011", 0, 1, false}, {"f099", 0, 0, true}};
    for (const Case& c : codes) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(columncodes::voucherLineCount(data(), code), c.lines) << c.code;
        EXPECT_EQ(columncodes::usageCount(data(), code), c.uses) << c.code;
        lookup::openColumnCodes(data(), code);
        RecordingMessages m;
        EXPECT_EQ(columncodes::remove(data(), m),
                  c.deleted ? DeleteOutcome::Deleted : DeleteOutcome::InUse)
            << c.code;
        const QStringList deleted{QStringLiteral("Törli a(z) f099 oszlopkódot (Nem használt)?"),
                                  QStringLiteral("Az oszlopkód sor törlölve!")};
        EXPECT_EQ(m.texts, c.deleted ? deleted : QStringList{columncodes::kInUse}) << c.code;
    }
}

TEST_F(Registers, NemToTheDeleteQuestionKeepsThePartnerAndTheCode) {
    // The leading zeros show that codes are kept and displayed as text. The empty owner and the
    // empty code name test the short form of the question, which leaves out the brackets instead
    // of showing "()".
    load(
        QStringLiteral("INSERT INTO partner (pKod, pTulajnev) VALUES ('000123', 'Kovács Anna'), "
                       "('000124', '');"
                       "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('f099', '');"));
    struct Case {
        const char* code;
        bool partner;
        const char* question;
    };
    const Case cases[] = {
        {"000123", true, "Törli a(z) 000123 partnert (Kovács Anna)?"},
        {"000124", true, "Törli a(z) 000124 partnert?"},
        {"f099", false, "Törli a(z) f099 oszlopkódot?"},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        RecordingMessages m;
        // Prepares a No for the question; a recorder without prepared answers says yes, as the
        // deletes in the test before rely on.
        m.answers = {false};
        if (c.partner) {
            lookup::openPartners(data(), code);
            EXPECT_EQ(partners::remove(data(), m), DeleteOutcome::Declined) << c.code;
            EXPECT_EQ(lookup::partnerCount(data(), code), 1) << c.code;
        } else {
            lookup::openColumnCodes(data(), code);
            EXPECT_EQ(columncodes::remove(data(), m), DeleteOutcome::Declined) << c.code;
            EXPECT_EQ(lookup::columnCodeCount(data(), code), 1) << c.code;
        }
        // The question must be the sole text recorded: after a No there is neither a confirmation
        // nor an error message.
        EXPECT_EQ(m.texts, QStringList{QString::fromUtf8(c.question)}) << c.code;
    }
}

TEST_F(Registers, ColumnCodeChecksSaveAndDuplicates) {
    load(QStringLiteral(
        "INSERT INTO oszlopkod (oKod, oMegn, oSor, oOszlop) VALUES ('f011', 'Lakbér', '1', '1');"));
    // The members are set in the order code, name, row, column, and the last one stays empty. The
    // column is the one required value missing, so the check must point at its box.
    columncodes::Fields f{
        QStringLiteral("a021"), QStringLiteral("Befizetés"), QStringLiteral("2"), QString(), {}};
    EXPECT_EQ(columncodes::check(data(), f, true, messages).field, QStringLiteral("column"));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs megadva az oszlop!")});
    f.column = QStringLiteral("3");
    messages.texts.clear();
    EXPECT_FALSE(columncodes::check(data(), f, true, messages));
    EXPECT_EQ(columncodes::save(data(), messages, f, true).stored, QStringLiteral("a021"));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(handOver().ColumnKey, QStringLiteral("a021"));
    EXPECT_EQ(data().ZQ110.text(QStringLiteral("oMegn")), QStringLiteral("Befizetés"));
    // The list is ordered by code, so the new a021 comes before the older f011 although it was
    // stored later.
    EXPECT_EQ(codesOf(data().ZQ110, QStringLiteral("oKod")), (QStringList{"a021", "f011"}));

    // A code that is stored already is refused before the insert would fail.
    columncodes::Fields again{QStringLiteral("f011"),
                              QStringLiteral("Másik"),
                              QStringLiteral("1"),
                              QStringLiteral("1"),
                              {}};
    messages.texts.clear();
    // Name, row and column are filled in and differ from nothing required, so the refusal can come
    // from the code alone.
    EXPECT_EQ(columncodes::check(data(), again, true, messages).field, QStringLiteral("code"));
    EXPECT_EQ(messages.texts, QStringList{columncodes::kAlreadyExists});
    // If it slips through anyway, the unique index refuses it with the insert message.
    messages.texts.clear();
    EXPECT_EQ(columncodes::saveUnchecked(data(), messages, again, true).state, SaveState::Failed);
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Hiba: Újban, INSERT-append a oszlopkód ")});

    // Change: load, rename the name, keep the key.
    lookup::openColumnCodes(data(), QStringLiteral("f011"));
    // The loaded fields still hold f011, which is in the table already. In change mode the row's
    // own code must not count as a duplicate, or no name could be changed.
    columncodes::Fields c = columncodes::load(data().ZQ110);
    c.name = QStringLiteral("Lakbér és víz");
    messages.texts.clear();
    EXPECT_EQ(columncodes::save(data(), messages, c, false).state, SaveState::Stored);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(data().ZQ110.text(QStringLiteral("oMegn")), QStringLiteral("Lakbér és víz"));
    // Still two rows, so the rename changed f011 in place and added no copy.
    EXPECT_EQ(data().ZQ110.rowCount(), 2);

    EXPECT_EQ(columncodes::sortByColumn(data(), QStringLiteral("oMegn")), columncodes::kByName);
    EXPECT_EQ(codesOf(data().ZQ110, QStringLiteral("oKod")), (QStringList{"a021", "f011"}));
    // The row number is not a sortable title here; the empty result says that no order was chosen.
    EXPECT_EQ(columncodes::sortByColumn(data(), QStringLiteral("oSor")), QString());
}
