// The frame of a run of several steps (fill the work ledger, mark, list, write): each failed step
// has told its own message; the run ends by telling, once, that it stopped without a result.
#pragma once

#include "patterns/refusal.h"

#include <QString>

class UserMessages;

namespace statements {

// Said after a failed step's own message: the run stopped and shows or writes nothing.
QString runFailedText();

class RunReport {
  public:
    explicit RunReport(UserMessages& messages) : messages_(messages) {}
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // Where the steps tell their own messages.
    UserMessages& messages() const { return messages_; }

    // A step failed after telling its message (step names it); the first one is kept. Steps
    // after it may still run (a fill copies its second half), but the run has no result.
    void stepFailed(const QString& step);
    bool failed() const { return failed_; }
    const QString& firstFailedStep() const { return firstStep_; }

    // The run's end: after a failed step, runFailedText() is told (once, however often the run
    // is closed) and the run fails with it; otherwise no refusal.
    Refusal close();

  private:
    UserMessages& messages_;
    QString firstStep_;
    bool failed_ = false;
    bool told_ = false;
};

}  // namespace statements
