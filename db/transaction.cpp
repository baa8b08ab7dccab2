// The transaction guard and the framed run.
#include "db/transaction.h"

#include "db/tdata.h"
#include "patterns/user_messages.h"

#include <exception>
#include <optional>

TransactionGuard::TransactionGuard(TData& data, Isolation isolation) : data_(data) {
    // SET TRANSACTION without SESSION or GLOBAL holds for the next transaction alone, so it must
    // go out before START TRANSACTION. If either statement throws, the constructor has not
    // finished, the destructor does not run and no ROLLBACK is sent.
    if (isolation == Isolation::ReadCommitted)
        data_.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    data_.execute(QStringLiteral("START TRANSACTION"));
}

TransactionGuard::~TransactionGuard() {
    if (done_) return;
    try {
        data_.execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // A lost connection rolls back on the server by itself.
    }
}

void TransactionGuard::commit() {
    data_.execute(QStringLiteral("COMMIT"));
    // Set only once COMMIT has returned: after a failed COMMIT the guard still counts as open, so
    // rollback() or the destructor ends the transaction.
    done_ = true;
}

void TransactionGuard::rollback() {
    done_ = true;  // tried once: a failed ROLLBACK is not repeated by the destructor
    data_.execute(QStringLiteral("ROLLBACK"));
}

void runTransaction(TData& data, const std::function<void()>& work,
                    TransactionGuard::Isolation isolation) {
    for (int attempt = 1;; ++attempt) {
        // Each attempt gets its own guard. The optional lets the constructor run inside a try of
        // its own, so a failed START TRANSACTION is told apart from a failure of the work, while
        // the guard stays alive for the second try.
        std::optional<TransactionGuard> transaction;
        try {
            transaction.emplace(data, isolation);
        } catch (const DbError& e) {
            throw FrameError(e, false);
        }
        try {
            work();
            transaction->commit();
            return;
        } catch (const DbError& e) {
            // The rollback comes before the decision to retry, so the next attempt never starts
            // inside the old transaction. Its own failure replaces the work's error and ends the
            // loop.
            try {
                transaction->rollback();
            } catch (const DbError& failed) {
                throw FrameError(failed, true);
            }
            // Another program's transaction went through instead; this one may now.
            if (!e.transactionRolledBack()) throw;
            // With four attempts, failures one to three fall through to the next turn of the loop
            // and the fourth leaves it. A bare throw passes on the original object, so a
            // StepFailed reaches runFramed() with its type and its text.
            if (attempt >= kTransactionAttempts) {
                if (data.clusterNode() && e.code() == QLatin1String("1213")) {
                    const auto* step = dynamic_cast<const StepFailed*>(&e);
                    throw ClusterConflict(e, step ? step->told() : QString());
                }
                throw;
            }
        } catch (const std::exception&) {
            try {
                transaction->rollback();
            } catch (const DbError& failed) {
                throw FrameError(failed, true);
            }
            throw;
        }
    }
}

FrameOutcome runFramed(TData& data, UserMessages& messages, const Frame& frame,
                       const std::function<void()>& work) {
    try {
        runTransaction(data, work, frame.isolation);
        return FrameOutcome::Committed;
    } catch (const FrameError& e) {
        // A failed START TRANSACTION tells endText alone; a failed ROLLBACK tells failedText
        // first, because the work had failed too. Either way the outcome is Ended, whatever
        // frame.onFailure says.
        if (e.afterWork()) messages.message(frame.failedText);
        messages.message(frame.endText);
        return FrameOutcome::Ended;
    } catch (const ClusterConflict& e) {
        messages.message(e.step().isEmpty() ? frame.failedText : e.step());
        messages.message(e.text());
    } catch (const StepFailed& e) {
        messages.message(e.told());
    } catch (const std::exception&) {
        messages.message(frame.failedText);
    }
    return frame.onFailure == OnFailure::GoOn ? FrameOutcome::Failed : FrameOutcome::Ended;
}

AfterLoss checkAfterLoss(TData& data, UserMessages& messages, const QString& what,
                         const std::function<bool()>& stored) {
    data.beginUserAction();
    // Stays Unknown unless stored() returns: an exception must not pass for NotStored, which would
    // invite a repeat of work that may already stand.
    AfterLoss found = AfterLoss::Unknown;
    try {
        found = stored() ? AfterLoss::Stored : AfterLoss::NotStored;
    } catch (const std::exception&) {
        // The server is still out of reach, or another program took the books meanwhile.
    }
    switch (found) {
        case AfterLoss::Stored:
            data.forgiveConnectionBreaks();
            messages.message(QStringLiteral("Az adatbázis válasza elveszett, de az újra felvett "
                                            "kapcsolaton ellenőrizve: %1 megtörtént.")
                                 .arg(what));
            break;
        case AfterLoss::NotStored:
            messages.message(QStringLiteral("Az adatbázis válasza elveszett; az újra felvett "
                                            "kapcsolaton ellenőrizve: %1 nem történt meg, a "
                                            "könyvek nem változtak.")
                                 .arg(what));
            break;
        case AfterLoss::Unknown:
            messages.message(QStringLiteral("Az adatbázis válasza elveszett, és nem állapítható "
                                            "meg, hogy %1 megtörtént-e. Ellenőrizze, mielőtt "
                                            "megismétli!")
                                 .arg(what));
            break;
    }
    return found;
}
