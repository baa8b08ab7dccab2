// The message seam shown as boxes: OK for messages, the single "Yes" for confirmations.
#pragma once

#include "patterns/user_messages.h"

class QWidget;

class GuiMessages : public UserMessages {
  public:
    explicit GuiMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    bool ask(const QString& text) override;
    // A confirmation whose detail (an error's own text) is shown only on request.
    bool confirmWithDetail(const QString& text, const QString& detail) override;

    // The box title of every message.
    static QString title();

  private:
    QWidget* parent_;
};
