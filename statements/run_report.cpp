// The frame of a run of several steps.
#include "statements/run_report.h"

#include "patterns/user_messages.h"

namespace statements {

QString runFailedText() {
    return QStringLiteral(
        "A futás egy hiba miatt megszakadt, eredmény nem készült. Kérem, próbálja újra!");
}

void RunReport::stepFailed(const QString& step) {
    // When lines and charges both fail, the text of the lines is kept.
    if (!failed_) firstStep_ = step;
    failed_ = true;
}

// Only the message is limited to once; each close after a failed step returns the failure again.
Refusal RunReport::close() {
    if (!failed_) return {};
    if (!told_) messages_.message(runFailedText());
    told_ = true;
    return Refusal::failure(runFailedText());
}

}  // namespace statements
