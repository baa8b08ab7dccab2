// The stairwell check list of the letter dialogs.
#include "range_check_list.h"

#include "stairwell_ranges.h"
#include "statement_inputs.h"

#include <QLineEdit>

namespace letters {

// Runs a callback after each mouse release over the list, and copies the codes of checked lines
// into two boxes before checking them.
RangeCheckList::RangeCheckList(QWidget* parent) : QListWidget(parent) {}

void RangeCheckList::mouseReleaseEvent(QMouseEvent* event) {
    // A box toggled inside the base handler raises its item change while this flag is true, so
    // listeners can leave the work to onMouseUp.
    releasing_ = true;
    QListWidget::mouseReleaseEvent(event);
    releasing_ = false;
    if (onMouseUp) onMouseUp();
}

void fillRangeFromCheckList(const QListWidget* list, QLineEdit* fromEdit,
                            statements::PartnerCodeInput* from, QLineEdit* toEdit,
                            statements::PartnerCodeInput* to) {
    for (const QString& line : statements::checkedLines(list)) {
        const statements::PartnerRange r = statements::rangeOfLine(line);
        fromEdit->setText(r.from);
        toEdit->setText(r.to);
    }
    if (from->check()) to->check();
}

}  // namespace letters
