// The transaction frame (its failure rules and the read-committed option) and the scratch
// statement run, against the real server.
#include "db/transaction.h"
#include "db/db_error.h"
#include "db/sql_run.h"
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"

namespace {

// Works are run through runFramed or runTransaction on the real fej table and judged by three
// things: the outcome returned, the texts told to the recording messages, and the rows left
// behind. runFramed turns a failure into a message and an outcome, while runTransaction lets the
// error through to its caller. Many works insert a good row before they fail, so an empty table
// afterwards proves the rollback.
const QString kFailed = QStringLiteral("a munka nem sikerült");
// The frames carry both texts, so the one that was told shows which way the frame took: kFailed
// for a work that failed, kEnded for a transaction that did not start.
const QString kEnded = QStringLiteral("a tranzakció nem kezdődött el vagy nem vonható vissza");

class Frames : public DbTest {
  protected:
    qint64 headers() {
        return rows(QStringLiteral("SELECT COUNT(*) FROM fej")).value(0).toLongLong();
    }
    // GoogleTest builds a new fixture for each test, so the list starts empty there; loops over
    // cases have to clear it themselves.
    RecordingMessages messages;
};

TEST_F(Frames, AFailedWorkIsToldRolledBackAndGoesOnOrEndsByItsRule) {
    enum class Work { Runs, StatementFails, ValueFails };
    const struct {
        const char* name;
        Work work;
        OnFailure rule;
        FrameOutcome outcome;
        QStringList told;
        qint64 headersLeft;
    } cases[] = {
        {"a work that runs is committed",
         Work::Runs,
         OnFailure::End,
         FrameOutcome::Committed,
         {},
         1},
        {"a failed statement under go-on lets the run go on",
         Work::StatementFails,
         OnFailure::GoOn,
         FrameOutcome::Failed,
         {kFailed},
         0},
        {"a failed statement under end ends the run",
         Work::StatementFails,
         OnFailure::End,
         FrameOutcome::Ended,
         {kFailed},
         0},
        {"a value that does not convert fails the work like a statement",
         Work::ValueFails,
         OnFailure::GoOn,
         FrameOutcome::Failed,
         {kFailed},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The committed case leaves its row, which would upset the next case's count and, fBszam
        // being unique, its INSERT of '1'.
        load(QStringLiteral("DELETE FROM fej"));
        messages.texts.clear();
        const Frame frame{kFailed, kEnded, c.rule};
        const FrameOutcome outcome = runFramed(data(), messages, frame, [&] {
            // This row goes in before the failure, so headersLeft 0 means it was taken back.
            sql::run(data(), QStringLiteral("INSERT INTO fej (fBszam) VALUES (:p1)"),
                     {{QStringLiteral("p1"), QStringLiteral("1")}});
            if (c.work == Work::StatementFails)
                sql::run(data(), QStringLiteral("INSERT INTO fej (nincsilyen) VALUES (1)"));
            // No statement has failed here and the server knows of no error; the rollback has to
            // come from the frame's handling of the exception.
            if (c.work == Work::ValueFails) throw AppError(QStringLiteral("'x' is not a number"));
        });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(messages.texts, c.told);
        EXPECT_EQ(headers(), c.headersLeft);
    }
}

TEST_F(Frames, ATransactionThatCannotStartEndsTheRunWithoutTheWork) {
    // The isolation level of a transaction cannot change once one is running.
    data().execute(QStringLiteral("START TRANSACTION"));
    bool ran = false;
    // The level is what makes the start fail: a plain START TRANSACTION would be accepted and
    // would commit the open one. The rule is GoOn, yet the outcome is Ended, since the rule
    // governs a failed work and not a failed start.
    const Frame frame{kFailed, kEnded, OnFailure::GoOn, TransactionGuard::Isolation::ReadCommitted};
    EXPECT_EQ(runFramed(data(), messages, frame, [&] { ran = true; }), FrameOutcome::Ended);
    // Closes the transaction opened by hand above, so that the connection is left without one.
    data().execute(QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(ran);
    EXPECT_EQ(messages.texts, QStringList{kEnded});
}

// A failed statement ends its transaction, whatever the work made of the error: the server may
// have rolled it back already, so a statement after it would commit on its own and the COMMIT
// would report the lost work as stored.
TEST_F(Frames, AFailedStatementThatTheWorkSwallowedFailsTheCommit) {
    bool refusedAfter = false;
    // There is no frame here, so the failed commit shows as an exception, even though the work
    // itself returns normally.
    EXPECT_THROW(runTransaction(data(),
                                [&] {
                                    sql::run(data(), QStringLiteral("INSERT INTO fej (fBszam) "
                                                                    "VALUES ('1')"));
                                    try {
                                        sql::run(data(), QStringLiteral("INSERT INTO fej "
                                                                        "(nincsilyen) VALUES (1)"));
                                    } catch (const DbError&) {
                                        // swallowed, as the voucher save once did
                                    }
                                    // This statement is valid and its code is free, so its refusal
                                    // can come only from the failure before it.
                                    try {
                                        sql::run(data(), QStringLiteral("INSERT INTO fej (fBszam) "
                                                                        "VALUES ('2')"));
                                    } catch (const DbError&) {
                                        refusedAfter = true;
                                    }
                                }),
                 DbError);
    EXPECT_TRUE(refusedAfter) << "nothing but ROLLBACK follows a failed statement";
    // Neither '1', written before the failure, nor '2', tried after it, may remain.
    EXPECT_EQ(headers(), 0);
    EXPECT_FALSE(data().inSoundTransaction());
    // The next transaction starts sound.
    runTransaction(
        data(), [&] { sql::run(data(), QStringLiteral("INSERT INTO fej (fBszam) VALUES ('3')")); });
    EXPECT_EQ(headers(), 1);
}

// A deadlock (1213, as a cluster reports a conflict too) and a lock wait that ran out (1205) run
// the work again from its start, a few times; any other error, never.
TEST_F(Frames, ATransactionTheServerRolledBackRunsAgainFromItsStart) {
    const struct {
        const char* name;
        const char* errorNumber;
        int failingAttempts;
        int attempts;
        bool stored;
    } cases[] = {
        {"a deadlock once", "1213", 1, 2, true},
        {"a lock wait timeout once", "1205", 1, 2, true},
        {"a deadlock every time", "1213", 99, kTransactionAttempts, false},
        {"another error", "1644", 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(QStringLiteral("DELETE FROM fej"));
        // The trigger stands in for a server that rolled back: it refuses codes up to
        // failingAttempts and reports the chosen error number. SQLSTATE is 40001 in all the cases,
        // so the number decides about a retry; 1644 with the same state is tried once. The
        // comparison is of texts: with '1' the first attempt is refused and '2' passes, while '99'
        // refuses "1" to "9" as well.
        TestDatabase::get().admin(
            QStringLiteral("CREATE TRIGGER %1.test_rolled_back BEFORE INSERT ON fej FOR EACH ROW "
                           "IF NEW.fBszam <= '%2' THEN SIGNAL SQLSTATE '40001' SET "
                           "MYSQL_ERRNO = %3, MESSAGE_TEXT = 'teszt'; END IF")
                .arg(TestDatabase::get().database())
                .arg(c.failingAttempts)
                .arg(QString::fromLatin1(c.errorNumber)));
        // The counter lives outside the work, so a rollback does not reset it. It doubles as the
        // code inserted, which is how the trigger tells one attempt from the next.
        int attempts = 0;
        messages.texts.clear();
        const Frame frame{kFailed, kEnded, OnFailure::GoOn};
        const FrameOutcome outcome = runFramed(data(), messages, frame, [&] {
            ++attempts;
            sql::run(data(), QStringLiteral("INSERT INTO fej (fBszam) VALUES (:p1)"),
                     {{QStringLiteral("p1"), QString::number(attempts)}});
        });
        // Dropped before the checks and before the next case, whose CREATE uses the same name.
        TestDatabase::get().admin(
            QStringLiteral("DROP TRIGGER %1.test_rolled_back").arg(TestDatabase::get().database()));
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(outcome, c.stored ? FrameOutcome::Committed : FrameOutcome::Failed);
        // The retries stay silent: a deadlock on every attempt is told once, after the last, and
        // one that a retry overcame is not told at all.
        EXPECT_EQ(messages.texts, c.stored ? QStringList{} : QStringList{kFailed});
        EXPECT_EQ(headers(), c.stored ? 1 : 0);
    }
}

// Read committed sees a row another program commits meanwhile; the default level keeps the
// transaction's first view, and the option holds for its own transaction only.
TEST_F(Frames, ReadCommittedSeesWhatOthersCommitMeanwhile) {
    // A second connection plays the other program. Its INSERT runs outside any transaction of its
    // own and is committed at once.
    TData other;
    other.connect(TestDatabase::get().settings());
    int written = 0;
    auto seenAfterOthersWrite = [&](TransactionGuard::Isolation isolation) {
        // -1 cannot be mistaken for a result if the work never runs.
        qint64 seen = -1;
        const Frame frame{kFailed, kEnded, OnFailure::End, isolation};
        const auto count = [&] {
            Query q(data(), QStringLiteral("count"));
            q.setSql(QStringLiteral("SELECT COUNT(*) AS db FROM fej"));
            q.open();
            return q.integer(QStringLiteral("db"));
        };
        const FrameOutcome outcome = runFramed(data(), messages, frame, [&] {
            // This first read also fixes the view of a repeatable-read transaction, so it has to
            // come before the other connection writes; read later, the new row would already be
            // part of that view.
            const qint64 before = count();
            sql::run(other, QStringLiteral("INSERT INTO fej (fBszam) VALUES (:p1)"),
                     {{QStringLiteral("p1"), QString::number(++written)}});
            // With an empty table the first call counts 0 and then 1, so it sees 1; the second
            // counts 1 both times and sees 0.
            seen = count() - before;
        });
        EXPECT_EQ(outcome, FrameOutcome::Committed);
        return seen;
    };
    EXPECT_EQ(seenAfterOthersWrite(TransactionGuard::Isolation::ReadCommitted), 1);
    // Run after the read-committed call on the same connection: a level that had stuck would give
    // 1 here.
    EXPECT_EQ(seenAfterOthersWrite(TransactionGuard::Isolation::Default), 0);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(Frames, StatementRunBindsEachKindOfValue) {
    const qint64 affected =
        sql::run(data(),
                 QStringLiteral("INSERT INTO partner (pKod, pTulajnev, pm2, pFo, pMemo, pCim) "
                                "VALUES (:kod, :nev, :m2, :fo, :memo, :cim)"),
                 {{QStringLiteral("kod"), QStringLiteral("101")},
                  {QStringLiteral("nev"), QString()},
                  {QStringLiteral("m2"), 53.37},
                  {QStringLiteral("fo"), qint64(3)},
                  {QStringLiteral("memo"), QVariant()},
                  {QStringLiteral("cim"), QStringLiteral("Őr utca 1.")}});
    EXPECT_EQ(affected, 1);
    // The casts show what was stored and not how a double prints: 53.37 comes back as 53.3700 and
    // the integer 3 as 3.0000. The 1 is pMemo IS NULL, from the null QVariant.
    EXPECT_EQ(rows(QStringLiteral("SELECT pKod, pTulajnev, CAST(pm2 AS CHAR), CAST(pFo AS CHAR), "
                                  "pMemo IS NULL, pCim FROM partner")),
              QStringList{QStringLiteral("101||53.3700|3.0000|1|Őr utca 1.")});
    load(QStringLiteral("INSERT INTO fej (fBszam, fKkelt) VALUES ('1', '2010.03.05')"));
    // A null QDate is bound as NULL, not as a zero date, while the valid one is stored as
    // 2010-03-06.
    EXPECT_EQ(
        sql::run(data(), QStringLiteral("UPDATE fej SET fTkelt = :p1, fRkelt = :p2"),
                 {{QStringLiteral("p1"), QDate(2010, 3, 6)}, {QStringLiteral("p2"), QDate()}}),
        1);
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(fTkelt AS CHAR), fRkelt IS NULL FROM fej")),
              QStringList{QStringLiteral("2010-03-06|1")});
    // A list has no SQL counterpart; the run refuses it with an AppError instead of binding some
    // text in its place.
    EXPECT_THROW(
        sql::run(data(), QStringLiteral("SELECT :p1"), {{QStringLiteral("p1"), QStringList()}}),
        AppError);
}

}  // namespace
