// Named-object look-up and adjustment of a loaded template.
#include "report/report_template.h"

#include <QFileInfo>

namespace report {

// Finds a template's objects by name and changes them in place. adjust picks the search by the
// adjustment's kind, overwrites the position and size members that are set, and for a text also
// handles the font size and appended text. The searches return pointers into objects the template
// still owns.
QString ReportTemplate::fileName() const {
    return QFileInfo(filePath).fileName();
}

// Names need not be unique: the first match in template order wins, and a later text of the same
// name can't be reached this way.
TextObject* ReportTemplate::findText(const QString& name) const {
    for (const auto& b : bands)
        for (const auto& t : b->texts)
            if (t->name.compare(name, Qt::CaseInsensitive) == 0) return t.get();
    return nullptr;
}

LineObject* ReportTemplate::findLine(const QString& name) const {
    for (const auto& b : bands)
        for (const auto& l : b->lines)
            if (l->name.compare(name, Qt::CaseInsensitive) == 0) return l.get();
    return nullptr;
}

Band* ReportTemplate::findBand(const QString& name) const {
    for (const auto& b : bands)
        if (b->name.compare(name, Qt::CaseInsensitive) == 0) return b.get();
    return nullptr;
}

template <class Object>
static void place(Object& o, const ObjectAdjustment& a) {
    // Tests whether a value is set, not whether it is zero, so an adjustment can move an object to
    // 0.
    if (a.left) o.left = *a.left;
    if (a.top) o.top = *a.top;
    if (a.width) o.width = *a.width;
    if (a.height) o.height = *a.height;
}

bool ReportTemplate::adjust(const ObjectAdjustment& a) {
    switch (a.kind) {
        case ObjectAdjustment::Kind::Text: {
            TextObject* t = findText(a.name);
            if (!t) return false;
            place(*t, a);
            if (a.fontSize) t->fontSize = *a.fontSize;
            if (!a.appendText.isEmpty()) appendText(*t, a.appendText);
            return true;
        }
        case ObjectAdjustment::Kind::Band: {
            Band* b = findBand(a.name);
            if (!b) return false;
            place(*b, a);
            return true;
        }
        case ObjectAdjustment::Kind::Line: {
            LineObject* l = findLine(a.name);
            if (!l) return false;
            place(*l, a);
            return true;
        }
    }
    return false;
}

void ReportTemplate::appendText(TextObject& t, const QString& text) {
    // With own text "A", appending "x" then "y" leaves appended as "\nx\ny"; with no own text it
    // becomes "x\ny", so no blank first line prints.
    if (t.appended.isEmpty() && t.text.isEmpty())
        t.appended = text;
    else
        t.appended += QLatin1Char('\n') + text;
}

}  // namespace report
