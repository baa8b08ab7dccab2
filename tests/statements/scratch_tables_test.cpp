// Two connections to the same books each fill the work ledger and nf and read back only their own
// rows; the books' own tables stay empty; a run after a reconnect works on a new table of its own.
#include "ledger/journal_ledger.h"
#include "patterns/user_messages.h"
#include "statements/arrears_list.h"
#include "statements/block_statement.h"
#include "statements/partner_statement.h"
#include "tests/support/test_database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace statements;

namespace {

EnteredDate day(const char* text) {
    return EnteredDate::fromText(QString::fromLatin1(text));
}

// Every row of a table on one connection, in key order, without the key: a new table numbers its
// rows from 1 again.
QStringList tableRows(TData& d, const QString& table) {
    QSqlQuery q = d.run(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
    QStringList out;
    while (q.next()) {
        QStringList values;
        for (int i = 1; i < q.record().count(); ++i) values << q.value(i).toString();
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// A run of one kind, with the parameters of the first or the second program; the table it fills.
struct ScratchRun {
    const char* name;
    QString table;
    std::function<bool(TData&, UserMessages&, bool first)> run;  // true: it has a result
};

const QList<ScratchRun>& runs() {
    static const QList<ScratchRun> list{
        {"account statement", QStringLiteral("munka"),
         [](TData& d, UserMessages& m, bool first) {
             return !runPartnerStatement(
                         d, m, first ? QStringLiteral("010001") : QStringLiteral("020001"),
                         day("2010.01.01"), day("2010.12.31"))
                         .refusal;
         }},
        {"arrears list", QStringLiteral("munka"),
         [](TData& d, UserMessages& m, bool first) {
             const PartnerRange range =
                 first ? PartnerRange{"010001", "010001"} : PartnerRange{"020001", "020001"};
             return bool(runArrearsList(d, m, range, day("2010.01.01"), day("2010.12.31"),
                                        ArrearsKind::Both));
         }},
        {"block group lines", QStringLiteral("nf"),
         [](TData& d, UserMessages& m, bool first) {
             const PartnerRange range =
                 first ? PartnerRange{"010001", "010001"} : PartnerRange{"020001", "020001"};
             return !writeBlockGroup(d, m, {range}, day("2010.01.01"), day("2010.12.31"),
                                     BlockCodes{})
                         .refusal;
         }},
        {"journal-ledger", QStringLiteral("nf"),
         [](TData& d, UserMessages& m, bool first) {
             return !ledger::buildJournalLedger(d, m, first ? day("2010.01.01") : day("2010.02.01"),
                                                first ? day("2010.01.31") : day("2010.02.28"))
                         .refusal;
         }},
    };
    return list;
}

class ScratchTables : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        load(QStringLiteral(
            "INSERT INTO oszlopkod (oKod, oMegn) VALUES ('a021', 'Befizetés'), ('f021', 'Díj');\n"
            "INSERT INTO partner (pKod, pTulajnev, pm2) VALUES ('010001', 'Kiss Anna', 60),"
            " ('020001', 'Tóth Cecília', 70);\n"
            "INSERT INTO eloiras (eBszam, eKkelt, eoKod, eFosszeg, ePkod) VALUES"
            " ('E1', '2010.01.01', 'f021', 5000, '010001'), ('E2', '2010.01.01', 'f021', 2000, "
            "'020001');\n"
            "INSERT INTO fej (fBszam, fKkelt) VALUES ('V1', '2010.01.10'), ('V2', '2010.02.10');\n"
            "INSERT INTO tetelek (tBszam, toKod, tAosszeg, tPkod) VALUES"
            " ('V1', 'a021', 1000, '010001'), ('V2', 'a021', 300, '020001')"));
        other.connect(TestDatabase::get().settings());
    }
    void TearDown() override { other.disconnect(); }
    // The books' own table, which no run fills any more.
    QStringList booksRows(const QString& table) {
        const ScratchAside books(data());
        return tableRows(data(), table);
    }
    TData other;
    RecordingMessages messages;
};

TEST_F(ScratchTables, TwoConnectionsEachReadTheirOwnRows) {
    for (const ScratchRun& r : runs()) {
        SCOPED_TRACE(r.name);
        // Each alone first, then both: the first program's rows stay its own.
        ASSERT_TRUE(r.run(other, messages, false));
        const QStringList secondAlone = tableRows(other, r.table);
        ASSERT_TRUE(r.run(data(), messages, true));
        const QStringList firstAlone = tableRows(data(), r.table);
        ASSERT_FALSE(firstAlone.isEmpty());
        EXPECT_NE(firstAlone, secondAlone);
        ASSERT_TRUE(r.run(other, messages, false));
        EXPECT_EQ(tableRows(data(), r.table), firstAlone);
        EXPECT_EQ(tableRows(other, r.table), secondAlone);
        EXPECT_TRUE(booksRows(r.table).isEmpty());
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

TEST_F(ScratchTables, ARunAfterAReconnectHasATableOfItsOwn) {
    for (const ScratchRun& r : runs()) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.run(data(), messages, true));
        const QStringList alone = tableRows(data(), r.table);
        ASSERT_TRUE(r.run(other, messages, false));
        QSqlQuery q = data().run(QStringLiteral("SELECT CONNECTION_ID()"));
        ASSERT_TRUE(q.next());
        const QString id = q.value(0).toString();
        TestDatabase::get().admin(QStringLiteral("KILL CONNECTION ") + id);
        // The break fails the statement that meets it; the next one connects again.
        EXPECT_THROW(data().run(QStringLiteral("SELECT 1")), DbError);
        EXPECT_TRUE(tableRows(data(), r.table).isEmpty()) << "the lost connection's rows are gone";
        ASSERT_TRUE(r.run(data(), messages, true));
        EXPECT_EQ(tableRows(data(), r.table), alone);
        EXPECT_TRUE(booksRows(r.table).isEmpty());
    }
}

}  // namespace
