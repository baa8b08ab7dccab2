// The one answer every check gives: nothing when it passes, otherwise the message it told and
// the field the user is sent back to.
#pragma once

#include "patterns/user_messages.h"

#include <QString>

struct Refusal {
    QString message;  // already told through UserMessages; empty when the user declined a question
    // The field the user is sent back to; empty for none. A check names a member of its record or
    // input ("code", "settled", "fromPartner"), never a box: each dialog maps the field to its own
    // box (sendBack with FieldBoxes).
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
