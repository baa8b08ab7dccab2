// The partner details page.
#include "widgets/partner_details.h"

#include "db/query.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <iterator>

namespace {
struct Detail {
    const char* caption;
    const char* field;
};
// The order here is the order on the page. Captions may repeat ("Cím" is both the partner's and
// the owner's address), so values are looked up by field, which must stay unique.
const Detail kDetails[] = {
    {"Kód", "pKod"},        {"Cím", "pCim"},          {"Tulaj.név", "pTulajnev"},
    {"Cím", "pTulajcim"},   {"Telefon", "pTulajTel"}, {"E-mail", "pTulajEmail"},
    {"Bank szla", "pBank"}, {"Bank név", "pBanknev"}, {"Csoportos", "pCsoportos"},
};
constexpr int kCount = static_cast<int>(std::size(kDetails));
}  // namespace

PartnerDetails::PartnerDetails(const Query& partners, int rowsPerColumn, QWidget* parent)
    : QWidget(parent), partners_(partners) {
    auto* grid = new QGridLayout(this);
    int row = 0, column = 0;
    for (const Detail& d : kDetails) {
        auto* value = new QLabel;
        value->setObjectName(QStringLiteral("Partner_") + QString::fromLatin1(d.field));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values_.append({QString::fromLatin1(d.field), value});
        grid->addWidget(new QLabel(QString::fromUtf8(d.caption)), row, column * 2);
        grid->addWidget(value, row, column * 2 + 1);
        // Cells fill downwards, then to the right: with 5 rows per column the nine details take 5
        // and 4 rows. rowsPerColumn must be at least 1, as it is also a divisor below.
        if (++row == rowsPerColumn) {
            row = 0;
            ++column;
        }
    }
    // The values take the width, the rows below the last caption the height.
    for (int c = 0; c <= (kCount - 1) / rowsPerColumn; ++c) grid->setColumnStretch(c * 2 + 1, 1);
    grid->setRowStretch(std::min(rowsPerColumn, kCount), 1);
    // Nothing is filled in here: the values stay empty until the query signals or refresh() is
    // called. The query is held by reference and must outlive the page.
    connect(&partners_, &Query::rowChanged, this, &PartnerDetails::refresh);
    connect(&partners_, &Query::reset, this, &PartnerDetails::refresh);
}

void PartnerDetails::refresh() {
    const bool current = partners_.isOpen() && partners_.row() >= 0;
    // A field the query does not have shows as empty instead of being read.
    for (const auto& [field, label] : values_)
        label->setText(current && partners_.fieldIndex(field) >= 0 ? partners_.text(field)
                                                                   : QString());
}

QString PartnerDetails::text(const QString& field) const {
    for (const auto& [name, label] : values_)
        if (name == field) return label->text();
    return {};
}
