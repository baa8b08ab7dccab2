// A date as the user gave it.
#include "values/entered_date.h"

#include "values/formats.h"

// Keeps a text together with the date it names, so that two entries compare as dates when both
// have one.
EnteredDate::EnteredDate(const QDate& date) : text_(fmt::formatDate(date)) {
    // An invalid date leaves both parts empty, like an empty box.
    if (date.isValid()) date_ = date;
}

EnteredDate EnteredDate::fromText(const QString& text) {
    EnteredDate d;
    d.text_ = text;
    d.date_ = fmt::parseDate(text);
    return d;
}

bool inOrder(const EnteredDate& from, const EnteredDate& to) {
    if (from.date() && to.date()) return *from.date() <= *to.date();
    return QString::compare(from.text(), to.text()) <= 0;
}
