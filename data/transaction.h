// The one transaction frame: the guard (START TRANSACTION on construction, ROLLBACK on
// destruction unless committed) and the framed run that tells a failure and says whether the
// operation goes on.
#pragma once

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

// Runs work in a transaction of its own. Any exception of the work (a failed statement, a value
// that does not convert) is the work's failure; failures of START TRANSACTION and ROLLBACK are
// the frame's own.
FrameOutcome runFramed(TData& data, UserMessages& messages, const Frame& frame,
                       const std::function<void()>& work);
