// START TRANSACTION on construction, ROLLBACK on destruction unless commit() ran.
#pragma once

class QSqlDatabase;
class TData;

class TransactionGuard {
public:
    explicit TransactionGuard(TData& data);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void commit();

private:
    TData& data_;
    bool done_ = false;
};
