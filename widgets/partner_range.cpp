// The partner range group and its stairwell check list.
#include "widgets/partner_range.h"

#include "widgets/dialog_kit.h"
#include "widgets/eliding_label.h"
#include "widgets/statement_inputs.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

StairwellCheckList::StairwellCheckList(QWidget* parent) : QListWidget(parent) {}

void StairwellCheckList::mouseReleaseEvent(QMouseEvent* event) {
    // The base class toggles the check box inside its release handler, so a slot on the item's
    // change sees releasing() true and can leave the work to onMouseUp. The flag is down again
    // before onMouseUp runs.
    releasing_ = true;
    QListWidget::mouseReleaseEvent(event);
    releasing_ = false;
    if (onMouseUp) onMouseUp();
}

namespace {

template <class Widget>
Widget* keep(const Named<Widget>& named, Widget* widget) {
    // The dialog's member and the group's own record end up pointing to the same widget; a dialog
    // that needs no pointer leaves member null.
    if (named.member) *named.member = widget;
    return widget;
}

}  // namespace

PartnerRangeGroup::PartnerRangeGroup(QWidget* form, TData& data, UserMessages& messages)
    : QObject(form), form_(form), data_(data), messages_(messages) {}

PartnerRangeGroup::Made PartnerRangeGroup::makeBox(QWidget* page, QGridLayout* grid, int row,
                                                   const QString& text, const Box& box) {
    Made m;
    m.button = keep(box.button, makeButton(page, QString::fromLatin1(box.button.name), text));
    m.edit = keep(box.edit, makeEdit(page, QString::fromLatin1(box.edit.name), 6));
    m.edit->setFixedWidth(80);
    grid->addWidget(m.button, row, 0);
    grid->addWidget(m.edit, row, 1);
    int placed = 0;
    // placed counts only the labels made, so an unnamed one leaves no hole. For the box at row 0
    // with all four named, they land at (0,2), (1,2), (0,3) and (1,3); without an address, the
    // area moves up to (1,2). Labels not made stay null in Made.
    for (auto [label, made] : {std::pair{box.name, &m.name}, std::pair{box.address, &m.address},
                               std::pair{box.area, &m.area}, std::pair{box.persons, &m.persons}}) {
        if (!label.name) continue;
        // A long name or address must not widen the window under the mouse when a code is typed.
        QLabel* l =
            made == &m.name || made == &m.address ? new ElidingLabel(page) : new QLabel(page);
        l->setObjectName(QString::fromLatin1(label.name));
        *made = keep(label, l);
        grid->addWidget(*made, row + placed % 2, 2 + placed / 2);
        ++placed;
    }
    return m;
}

QGridLayout* PartnerRangeGroup::makeBoxes(QWidget* page, const Box& from, const Box& to,
                                          int detailWidth) {
    auto* grid = new QGridLayout;
    from_ = makeBox(page, grid, 0, QStringLiteral("Partnertól"), from);
    // The second box starts at row 2 because the labels of the first may take up rows 0 and 1.
    to_ = makeBox(page, grid, 2, QStringLiteral("Partnerig"), to);
    grid->setColumnStretch(2, 1);
    if (detailWidth > 0) grid->setColumnMinimumWidth(2, detailWidth);
    return grid;
}

StairwellCheckList* PartnerRangeGroup::makeList(QWidget* page, const QString& toolTip,
                                                Named<QPushButton> all, Named<QPushButton> none) {
    list_ = new StairwellCheckList(page);
    list_->setObjectName(QStringLiteral("CheckListBox1"));
    if (!toolTip.isEmpty()) list_->setToolTip(toolTip);
    if (all.name) {
        QPushButton* b =
            keep(all, makeButton(page, QString::fromLatin1(all.name), QStringLiteral("Mind ")));
        // This click lands on the button, not on the list, so it does not bring about the list's
        // onMouseUp.
        connect(b, &QPushButton::clicked, this, [this] { statements::setAllChecked(list_, true); });
    }
    if (none.name) {
        QPushButton* b = keep(
            none, makeButton(page, QString::fromLatin1(none.name), QStringLiteral("Egyiksem")));
        connect(b, &QPushButton::clicked, this,
                [this] { statements::setAllChecked(list_, false); });
    }
    return list_;
}

statements::PartnerCodeInput* PartnerRangeGroup::makeCheck(const Made& made, const Made& other,
                                                           QPushButton* cancel) {
    // The form is the parent of the check and deletes it; the group only keeps the pointer.
    auto* input = new statements::PartnerCodeInput(
        form_, data_, messages_, made.button, made.edit,
        {made.name, made.address, made.area, made.persons}, cancel);
    QLineEdit* box = made.edit;
    QLineEdit* otherBox = other.edit;
    // Leaving a from box that holds "12" for the to box announces an unknown code; leaving it for
    // the list, or leaving it empty, only refreshes the labels. next may be null, which is why it
    // is only compared.
    input->announceLeavingWhen([box, otherBox](const QWidget* next) {
        return next == otherBox && !box->text().isEmpty();
    });
    return input;
}

// Call this after makeBoxes, since the checks copy the box and label pointers, and before
// fillFromCheckedLines, which uses both checks without testing for null.
void PartnerRangeGroup::checkCodes(QPushButton* cancel) {
    fromCheck_ = makeCheck(from_, to_, cancel);
    toCheck_ = makeCheck(to_, from_, cancel);
}

void PartnerRangeGroup::loadStairwells(statements::ListOrder order) {
    statements::fillCheckList(list_,
                              statements::loadStairwellList(QDir::currentPath(), order, messages_));
}

void PartnerRangeGroup::fillFromCheckedLines() {
    const QStringList lines = statements::checkedLines(list_);
    for (const QString& line : lines) {
        const statements::PartnerRange r = statements::rangeOfLine(line);
        from_.edit->setText(r.from);
        to_.edit->setText(r.to);
    }
    // A toggle and the release that follows it fill twice; the same lines are told once.
    const bool tell = !lines.isEmpty() && lines != told_;
    // Remembered even when empty, so unchecking everything and then checking the same lines again
    // tells an unknown code anew.
    told_ = lines;
    // When telling, an unknown from code skips the to check: one message at most appears, and the
    // to labels keep their texts. When not telling, both sides are refreshed whatever the first
    // result.
    if (fromCheck_->describe(tell) || !tell) toCheck_->describe(tell);
}

void PartnerRangeGroup::clearDetails() {
    for (QLabel* l : {from_.name, from_.address, from_.area, from_.persons, to_.name, to_.address,
                      to_.area, to_.persons})
        if (l) l->clear();
}
