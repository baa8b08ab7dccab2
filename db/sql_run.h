// One statement run on a query of its own, for scratch work that no grid or report shows.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class TData;

namespace sql {

// A bound parameter, ":name" in the text. The value's type picks the binding: text (a null text
// goes as ""), date (an invalid date goes as NULL), whole number, number, or an invalid QVariant
// for NULL.
struct Param {
    QString name;
    QVariant value;
};
using Params = QList<Param>;

// Runs a statement without a result set and returns the rows it affected. Throws DbError.
qint64 run(TData& data, const QString& text, const Params& params = {});

}  // namespace sql
