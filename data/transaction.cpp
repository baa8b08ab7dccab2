// The transaction guard.
#include "transaction.h"

#include "tdata.h"

TransactionGuard::TransactionGuard(TData& data) : data_(data) {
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
    done_ = true;
}
