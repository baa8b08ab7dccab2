// The transaction guard and the framed run.
#include "transaction.h"

#include "tdata.h"
#include "user_messages.h"

#include <exception>
#include <optional>

TransactionGuard::TransactionGuard(TData& data, Isolation isolation) : data_(data) {
    // The level has to be set before START TRANSACTION, since it applies to the transaction that
    // starts next.
    if (isolation == Isolation::ReadCommitted)
        data_.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    // If this throws, the object was never completed, so its destructor does not run and no
    // ROLLBACK is sent.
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
    // Set only after COMMIT succeeded: when it throws, rollback() or the destructor still has a
    // transaction to end.
    done_ = true;
}

void TransactionGuard::rollback() {
    done_ = true;  // tried once: a failed ROLLBACK is not repeated by the destructor
    data_.execute(QStringLiteral("ROLLBACK"));
}

FrameOutcome runFramed(TData& data, UserMessages& messages, const Frame& frame,
                       const std::function<void()>& work) {
    // Held in an optional so that a failed start is caught apart from a failure of the work.
    std::optional<TransactionGuard> transaction;
    try {
        transaction.emplace(data, frame.isolation);
    } catch (const std::exception&) {
        messages.message(frame.endText);
        return FrameOutcome::Ended;
    }
    try {
        work();
        transaction->commit();
        return FrameOutcome::Committed;
    } catch (const std::exception&) {
        // The frame is held by reference, so this shows the text as the work last left it.
        messages.message(frame.failedText);
    }
    try {
        transaction->rollback();
    } catch (const std::exception&) {
        messages.message(frame.endText);
        return FrameOutcome::Ended;
    }
    return frame.onFailure == OnFailure::GoOn ? FrameOutcome::Failed : FrameOutcome::Ended;
}
