// The stairwell check list of the letter dialogs: file order, and the partner range filled from
// the checked lines.
#pragma once

#include <QListWidget>
#include <functional>

class QLineEdit;

namespace statements {
class PartnerCodeInput;
}

namespace letters {

// A check list that reports the release of the mouse button over it, after the click has
// toggled its box.
class RangeCheckList : public QListWidget {
  public:
    explicit RangeCheckList(QWidget* parent);
    std::function<void()> onMouseUp;
    // True while a release is being handled: a box it toggles is followed by onMouseUp.
    bool releasing() const { return releasing_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool releasing_ = false;
};

// Copies the codes of every checked line, in list order, into the two boxes (so the last one
// wins; with none checked the boxes keep their texts), then checks the from code and the to
// code in turn: an unknown code is announced and takes the focus, and the check stops there.
void fillRangeFromCheckList(const QListWidget* list, QLineEdit* fromEdit,
                            statements::PartnerCodeInput* from, QLineEdit* toEdit,
                            statements::PartnerCodeInput* to);

}  // namespace letters
