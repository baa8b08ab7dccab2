// The save and delete patterns.
#include "save_pattern.h"

#include "query.h"
#include "user_messages.h"

// Runs a save or a delete from a spec of callbacks and turns their exceptions into messages.
// runSave() starts a transaction on the spec's query, hands that query to the insert or replace
// callback and commits through it. executeText() replaces the query's text each time, so a
// callback must set its own.
void executeText(Query& query, const QString& text) {
    query.close();
    query.setSql(text);
    query.exec();
}

SaveOutcome runSave(const SaveSpec& spec, UserMessages& messages) {
    Query& q = *spec.query;
    try {
        if (spec.newMode) {
            executeText(q, QStringLiteral("START TRANSACTION"));
            try {
                spec.insert(q);
                // Runs before COMMIT, so an exception here rolls the insert back too.
                if (spec.storeKey) spec.storeKey();
                executeText(q, QStringLiteral("COMMIT"));
                if (spec.committed) spec.committed();
            } catch (const std::exception&) {
                messages.message(spec.insertFailure);
                executeText(q, QStringLiteral("ROLLBACK"));
            }
        } else {
            // A change may take several statements (a voucher's header and lines): one unit.
            executeText(q, QStringLiteral("START TRANSACTION"));
            try {
                spec.replace(q);
                if (spec.storeKey) spec.storeKey();
                executeText(q, QStringLiteral("COMMIT"));
                if (spec.committed) spec.committed();
            } catch (const std::exception&) {
                messages.message(spec.changeFailure);
                executeText(q, QStringLiteral("ROLLBACK"));
            }
        }
    } catch (const std::exception&) {
        // Reached when START TRANSACTION or ROLLBACK itself throws; the reload is then skipped.
        messages.message(spec.generalFailure);
        return SaveOutcome::StaysOpen;
    }
    if (spec.reload) spec.reload();
    return SaveOutcome::Closed;
}

bool runDelete(const DeleteSpec& spec, UserMessages& messages) {
    // Counted outside the try block, so an exception from the count goes to the caller.
    if (spec.usageCount() != 0) {
        messages.confirm(spec.inUseWarning);
        return false;
    }
    try {
        spec.remove();
        messages.message(spec.success);
        if (spec.refresh) spec.refresh();
        return true;
    } catch (const std::exception&) {
        messages.message(spec.failure);
        return false;
    }
}
