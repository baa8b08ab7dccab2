// The edit dialogs' save and the lists' delete, built once and parametrised by each dialog's
// statements and texts: the statements in one transaction frame with the failure message and
// ROLLBACK, the reload afterwards, and the general failure that keeps the dialog open.
#pragma once

#include <QString>
#include <functional>

class Query;
class UserMessages;

struct SaveSpec {
    Query* query = nullptr;  // the statement query the transaction texts also run through
    bool newMode = true;
    std::function<void(Query&)> insert;  // new mode: runs the INSERT (throws on failure)
    std::function<void(Query&)>
        replace;  // change mode: writes the row back by its key (throws on failure)
    std::function<void()> storeKey;  // writes the saved key into its hand-over string
    QString insertFailure;
    QString changeFailure;
    QString generalFailure;
    std::function<void()> reload;     // reopens the list and positions it on the saved key
    std::function<void()> committed;  // after COMMIT: what was saved is in the books
};

enum class SaveOutcome {
    Closed,     // stored or failed inside the guard: the list was reloaded, the dialog closes
    StaysOpen,  // a transaction statement itself failed: the general failure was shown
};

SaveOutcome runSave(const SaveSpec& spec, UserMessages& messages);

struct DeleteSpec {
    std::function<qint64()> usageCount;  // uses that forbid the delete
    QString inUseWarning;                // shown as a confirmation box, then nothing is deleted
    QString question;  // asked once the row may go ("Nem" deletes nothing); none when empty
    std::function<void()> remove;  // runs the DELETE (throws on failure)
    QString success;
    QString failure;
    std::function<void()> refresh;  // refreshes the list after a delete
};

// "Törli a(z) 000123 partnert (Kovács Anna)?": what is deleted, and in brackets what names it
// (left out when empty).
QString deleteQuestion(const QString& what, const QString& naming);

enum class DeleteOutcome { Deleted, InUse, Declined, Failed };

DeleteOutcome runDelete(const DeleteSpec& spec, UserMessages& messages);
