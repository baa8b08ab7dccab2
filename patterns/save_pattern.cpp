// The save and delete patterns.
#include "patterns/save_pattern.h"

#include "db/query.h"
#include "db/transaction.h"
#include "patterns/user_messages.h"

SaveRun runSaveStatements(const SaveSpec& spec, UserMessages& messages) {
    Query& q = *spec.query;
    q.close();
    // A change may take several statements (a voucher's header and lines): one unit.
    const Frame frame{spec.newMode ? spec.insertFailure : spec.changeFailure, spec.generalFailure};
    // The insert or replace and the key hand-over run as one unit. The outcome decides the rest:
    // Ended leaves at once, while a commit and a failed statement both go on to the reload.
    const FrameOutcome outcome = runFramed(q.data(), messages, frame, [&] {
        if (spec.newMode)
            spec.insert(q);
        else
            spec.replace(q);
        // Comes after the statement, so a statement that throws leaves the hand-over string as it
        // was.
        if (spec.storeKey) spec.storeKey();
    });
    if (outcome == FrameOutcome::Ended)
        return {SaveState::Interrupted, Refusal::failure(spec.generalFailure)};
    // Runs after a failure too, so the list shows what the books hold by the time the editor
    // closes.
    if (spec.reload) spec.reload();
    if (outcome == FrameOutcome::Committed) return {};
    return {SaveState::Failed, Refusal::failure(frame.failedText)};
}

QString deleteQuestion(const QString& what, const QString& naming) {
    const QString named =
        naming.trimmed().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(naming.trimmed());
    // Both texts go in with one arg() call, so a "%2" typed inside what is not taken for a
    // placeholder.
    return QStringLiteral("Törli a(z) %1%2?").arg(what, named);
}

DeleteOutcome runDelete(const DeleteSpec& spec, UserMessages& messages) {
    // Uses are counted before the question, so nobody is asked about a row that must stay. The
    // answer to the warning box is ignored.
    if (spec.usageCount() != 0) {
        messages.confirm(spec.inUseWarning);
        return DeleteOutcome::InUse;
    }
    if (!spec.question.isEmpty() && !messages.ask(spec.question)) return DeleteOutcome::Declined;
    try {
        spec.remove();
        messages.message(spec.success);
        if (spec.refresh) spec.refresh();
        return DeleteOutcome::Deleted;
    } catch (const std::exception&) {
        messages.message(spec.failure);
        return DeleteOutcome::Failed;
    }
}
