// The one transaction frame: the guard (START TRANSACTION on construction, ROLLBACK on
// destruction unless committed), the run that commits a piece of work or runs it again after a
// deadlock, and the framed run that tells a failure and says whether the operation goes on.
#pragma once

#include "db/db_error.h"

#include <QString>
#include <functional>

class TData;
class UserMessages;

class TransactionGuard {
  public:
    enum class Isolation {
        Default,
        // For transactions that only read the books: the rows read are not locked. The level
        // applies to this one transaction.
        ReadCommitted,
    };
    explicit TransactionGuard(TData& data, Isolation isolation = Isolation::Default);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void commit();
    // Rolls back now; unlike the destructor's rollback, a failure is thrown (DbError).
    void rollback();

  private:
    TData& data_;
    bool done_ = false;
};

// START TRANSACTION or ROLLBACK failed: the frame's own statement, not the work's.
class FrameError : public DbError {
  public:
    FrameError(const DbError& error, bool afterWork)
        : DbError(error.text(), error.code(), error.detail()), afterWork_(afterWork) {}
    // The work had failed before: the failed ROLLBACK was the frame's answer to it.
    bool afterWork() const { return afterWork_; }

  private:
    bool afterWork_;
};

// A failed statement of a work that names the step: runFramed() tells told instead of the
// frame's failedText. The server's error stays, so a deadlock is still run again.
class StepFailed : public DbError {
  public:
    StepFailed(const DbError& error, const QString& told)
        : DbError(error.text(), error.code(), error.detail()), told_(told) {}
    const QString& told() const { return told_; }

  private:
    QString told_;
};

// A transaction that a cluster rolled back on every attempt for another node's change of the
// same rows: text() says so and to try again; step() is what a StepFailed of the work named.
class ClusterConflict : public DbError {
  public:
    ClusterConflict(const DbError& error, const QString& step)
        : DbError(clusterConflictText(), error.code(), error.text()), step_(step) {}
    const QString& step() const { return step_; }

  private:
    QString step_;
};

// How often runTransaction() runs a piece of work that the server rolls back for a deadlock or
// a conflict with another node.
constexpr int kTransactionAttempts = 4;

// Runs work in a transaction of its own and commits it. Any exception of the work, or of its
// COMMIT, rolls the whole transaction back. A transaction the server rolled back for a deadlock
// or a conflict (DbError::transactionRolledBack()) runs again from the work's start, so the work
// must read anew whatever it builds on (a counter, a number) and tell nothing before it ends;
// after kTransactionAttempts the last error is thrown (on a cluster node a conflict as
// ClusterConflict). A failed START TRANSACTION or ROLLBACK is thrown as FrameError.
void runTransaction(TData& data, const std::function<void()>& work,
                    TransactionGuard::Isolation isolation = TransactionGuard::Isolation::Default);

// What a failed piece of work means for the operation it belongs to.
enum class OnFailure {
    GoOn,  // told and rolled back: the operation goes on with its next step
    End,   // told and rolled back: the operation ends
};

struct Frame {
    QString failedText;  // told when the work or its COMMIT fails; the work may change it per step
    QString endText;     // told when the transaction cannot be started or rolled back
    OnFailure onFailure = OnFailure::GoOn;
    TransactionGuard::Isolation isolation = TransactionGuard::Isolation::Default;
};

enum class FrameOutcome {
    Committed,
    Failed,  // the work failed under OnFailure::GoOn: told, rolled back, the operation goes on
    Ended,   // the operation ends: the transaction could not start or roll back (endText was
             // told), or the work failed under OnFailure::End
};

// Runs work through runTransaction(). Any exception of the work (a failed statement, a value
// that does not convert) is the work's failure; failures of START TRANSACTION and ROLLBACK are
// the frame's own.
FrameOutcome runFramed(TData& data, UserMessages& messages, const Frame& frame,
                       const std::function<void()>& work);

// What a new connection finds of a piece of work whose answer was lost with the connection.
enum class AfterLoss {
    Stored,     // the work stands: the run did finish, its breaks are forgiven
    NotStored,  // nothing of it stands (the work itself is all or nothing)
    Unknown,    // no new connection answered
};

// Asks stored() on a new connection whether the work stands in the books, and tells which, with
// what naming the work ("a feladás").
AfterLoss checkAfterLoss(TData& data, UserMessages& messages, const QString& what,
                         const std::function<bool()>& stored);
