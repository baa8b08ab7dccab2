// The edit dialogs' save and the lists' delete, built once and parametrised by each dialog's
// statements and texts: the statements in one transaction frame with the failure message and
// ROLLBACK, the reload afterwards, and the general failure that keeps the dialog open. A save
// answers with Saved<What>: what was stored, or the refusal.
#pragma once

#include "patterns/refusal.h"

#include <QString>
#include <functional>
#include <utility>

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
    std::function<void()> reload;  // reopens the list and positions it on the saved key
};

// How a save ended, for the books and for the editor that asked for it.
enum class SaveState {
    Stored,       // committed: what was stored is in the books
    Refused,      // a check refused the input (told, the refusal names its field): nothing stored
    Failed,       // a statement failed: told, rolled back, the list reloaded; the editor closes
    Interrupted,  // the transaction could not start or roll back: the general failure was told
                  // and the editor stays open
};

// The one answer of an editor's save: stored, with what was stored (the key, the number, the
// row), or not, with the refusal saying why (a check's, or failed for the books).
template <class What>
struct Saved {
    SaveState state = SaveState::Refused;
    What stored{};    // what reached the books; only when state is Stored
    Refusal refusal;  // a check's refusal, or failed with the save's failure text

    explicit operator bool() const { return state == SaveState::Stored; }
    // The editor closes once the books answered, stored or not; a refusal or an interrupted
    // transaction leaves it open for another try.
    bool closesEditor() const { return state == SaveState::Stored || state == SaveState::Failed; }

    static Saved refused(Refusal r) { return {SaveState::Refused, What{}, std::move(r)}; }
};

// The part of runSave() that does not depend on what is stored.
struct SaveRun {
    SaveState state = SaveState::Stored;
    Refusal refusal;  // failed with the frame's text unless stored
};
SaveRun runSaveStatements(const SaveSpec& spec, UserMessages& messages);

// Runs spec's statements in one transaction. stored is the caller's own value that the
// statements fill (a code taken inside the transaction): it is read once they committed.
template <class What>
Saved<What> runSave(const SaveSpec& spec, UserMessages& messages, const What& stored) {
    SaveRun run = runSaveStatements(spec, messages);
    if (run.state != SaveState::Stored) return {run.state, What{}, std::move(run.refusal)};
    return {SaveState::Stored, stored, {}};
}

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
