// The one answer every check gives: nothing when it passes, otherwise the message it told and
// the field the user is sent back to.
#pragma once

#include "patterns/user_messages.h"

#include <QString>

struct Refusal {
    QString message;  // already told through UserMessages; empty when the user declined a question
    // The field that takes the focus; empty for none. The editors' checks name a field of their
    // record ("code", "settled"), which the dialog maps to its box (sendBack with FieldBoxes);
    // the other checks still give the object name of the box.
    QString field;
    bool refused = false;
    bool failed = false;  // the books or a file failed, not the input (the CLI exits 3, not 1)

    explicit operator bool() const { return refused; }

    static Refusal at(const QString& field, const QString& message = {}) {
        return {message, field, true, false};
    }
    // Tells the message, then refuses with it.
    static Refusal told(UserMessages& messages, const QString& field, const QString& message) {
        messages.message(message);
        return at(field, message);
    }
    static Refusal failure(const QString& message, const QString& field = {}) {
        return {message, field, true, true};
    }
    // Tells the message, then fails with it.
    static Refusal toldFailure(UserMessages& messages, const QString& message) {
        messages.message(message);
        return failure(message);
    }
};
