// The partner details page of the lists: the code, address, owner and bank of the partner query's
// current row, captions beside the values, following the query wherever it moves.
#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

class QLabel;
class Query;

class PartnerDetails : public QWidget {
  public:
    // The captions run down in columns of rowsPerColumn; each value is named "Partner_" + its
    // field ("Partner_pKod") and can be selected with the mouse.
    PartnerDetails(const Query& partners, int rowsPerColumn, QWidget* parent = nullptr);

    // Shows the query's current row; empty values without one.
    void refresh();
    // The text a value shows ("pTulajnev").
    QString text(const QString& field) const;

  private:
    const Query& partners_;
    QList<QPair<QString, QLabel*>> values_;
};
