// The layout and tab-order helpers of the dialogs.
#include "widgets/form_layout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace forms {

void setTabOrder(QWidget* form, Widgets order) {
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        Q_ASSERT(form == w || form->isAncestorOf(w));
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

namespace {
void split(QBoxLayout* line, Widgets lead, Widgets trail) {
    for (QWidget* w : lead) line->addWidget(w);
    line->addStretch();
    for (QWidget* w : trail) line->addWidget(w);
}
}  // namespace

QHBoxLayout* splitRow(Widgets lead, Widgets trail) {
    auto* row = new QHBoxLayout;
    split(row, lead, trail);
    return row;
}

QVBoxLayout* splitColumn(Widgets lead, Widgets trail) {
    auto* column = new QVBoxLayout;
    split(column, lead, trail);
    return column;
}

QHBoxLayout* fieldRow(std::initializer_list<RowPart> parts) {
    auto* row = new QHBoxLayout;
    for (const RowPart& part : parts) {
        if (part.widget())
            row->addWidget(part.widget());
        else
            row->addSpacing(part.gap());
    }
    row->addStretch();
    return row;
}

}  // namespace forms
