// Dialog tests: nested modal dialogs (pickers, editors, previews) answered by scripted steps
// instead of blocking in exec(), and widgets found by their names.
#pragma once

#include "widgets/dialog_kit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <functional>
#include <vector>

// Runs nested dialogs without blocking: each is shown, handed to the next scripted step, and
// closed with the result the step returns.
class ScriptedDialogs {
  public:
    using Step = std::function<int(QDialog&)>;
    explicit ScriptedDialogs(std::vector<Step> steps) : steps_(std::move(steps)) {
        setModalRunner([this](QDialog& d) {
            d.show();
            QApplication::processEvents();
            if (next_ >= steps_.size()) {
                ADD_FAILURE() << "an unexpected dialog: " << d.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            const int result = steps_[next_++](d);
            d.done(result);
            return result;
        });
    }
    ~ScriptedDialogs() { setModalRunner({}); }
    size_t ran() const { return next_; }

  private:
    std::vector<Step> steps_;
    size_t next_ = 0;
};

// A named child widget; a missing one fails the test.
template <class T>
T* child(QWidget& parent, const char* name) {
    T* w = parent.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
