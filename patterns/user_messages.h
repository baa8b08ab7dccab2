// The one seam through which operations talk to the user: a GUI box, stderr, or a test recorder.
#pragma once

#include <QString>
#include <QStringList>

class UserMessages {
  public:
    virtual ~UserMessages() = default;
    // A message box with an OK button.
    virtual void message(const QString& text) = 0;
    // A confirmation box with the single button "Yes"; returns whether "Yes" was answered.
    virtual bool confirm(const QString& text) = 0;
    // A question with the buttons "Igen" and "Nem"; true when "Igen" was answered. Asked before
    // a change that cannot be taken back.
    virtual bool ask(const QString& text) = 0;
    // A confirmation with an error's own text as its detail, shown only on request.
    virtual bool confirmWithDetail(const QString& text, const QString& detail) {
        (void)detail;
        return confirm(text);
    }
};

// Keeps every message in order; used by the CLI (printed afterwards) and by tests.
class RecordingMessages : public UserMessages {
  public:
    void message(const QString& text) override { texts.append(text); }
    bool confirm(const QString& text) override {
        texts.append(text);
        return true;
    }
    bool confirmWithDetail(const QString& text, const QString& detail) override {
        details.append(detail);
        return confirm(text);
    }
    // Questions are recorded like messages and answered from answers, front first ("Igen" once
    // they run out).
    bool ask(const QString& text) override {
        texts.append(text);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    QList<bool> answers;
    QStringList texts;
    QStringList details;
};
