// The group collection export: the marked partners' balances over a partner and date range,
// gathered in the work ledger, written as the OTP collection file.
#pragma once

#include "collection/collection_records.h"
#include "patterns/refusal.h"

#include <QDate>
#include <QString>
#include <functional>

class TData;
class UserMessages;

namespace collection {

// A refusal names the member it sends the user back to ("from", "listName"); partners whose
// account is not 16 or 24 digits and a total beyond the file's 14-digit field are refused without
// one.
struct ExportRequest {
    QDate from, to;  // vouchers settled / charges dated in this range
    QString fromPartner, toPartner;
    QDate created, valueDate;  // "Készítés", "Értéknap"
    QString listName;          // the file name's stem
    BankSettings bank;
    QString workDir;  // where the file is written
};

struct ExportResult {
    Refusal refusal;  // failed: a step of the work ledger fill failed (its messages were shown)
    QString path;     // the written file
    int items = 0;
    qint64 total = 0;  // whole forints, the sum of the items
    bool done() const { return !refusal; }
};

// The path of the file an export with this list name and creation date writes.
QString collectionFilePath(const QString& workDir, const QString& listName, const QDate& created);

// Why a list name cannot name the collection file (empty, a folder in it, a control character,
// "." or ".."); empty when it can.
QString listNameFaultText(const QString& listName);

// Runs the export with its checks and messages; progress gets 0 to 4 as the steps pass. Once the
// file is written, the partners marked for collection outside the partner range are named. The file
// is written completely (through a temporary file renamed into place) or not at all. Database
// failures outside the guarded fill steps and file failures throw (DbError, AppError).
ExportResult exportCollection(TData& data, UserMessages& messages, const ExportRequest& request,
                              const std::function<void(int)>& progress = {});

}  // namespace collection
