// Whether a value read from the books or computed by a report is a plain number (not a Money,
// not a text that reads as one): the workbook writer and the report expressions treat these alike.
#pragma once

#include <QVariant>

namespace fmt {

inline bool isNumericValue(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

}  // namespace fmt
