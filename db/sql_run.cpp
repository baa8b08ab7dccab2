// The scratch statement run.
#include "db/sql_run.h"

#include "db/db_error.h"
#include "db/query.h"

#include <QDate>

namespace sql {

namespace {

// The type the variant holds decides, with no conversion tried: QVariant(true) reaches the default
// branch and throws, though it could be read as 1.
void bind(Query& q, const Param& p) {
    switch (p.value.typeId()) {
        // Only a QVariant without a type lands here; a null QString keeps its type and goes to
        // bindText().
        case QMetaType::UnknownType:
            q.bindNull(p.name);
            break;
        case QMetaType::QString:
            q.bindText(p.name, p.value.toString());
            break;
        case QMetaType::QDate:
            q.bindDate(p.name, p.value.toDate());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            q.bindInt(p.name, p.value.toLongLong());
            break;
        case QMetaType::Double:
            q.bindFloat(p.name, p.value.toDouble());
            break;
        default:
            // A value the statement layer would have to guess at: a fault of the caller.
            throw AppError(QStringLiteral("%1: no binding for a value of type %2")
                               .arg(p.name, QString::fromLatin1(p.value.typeName())));
    }
}

}  // namespace

qint64 run(TData& data, const QString& text, const Params& params) {
    // A local outside TData's list of named queries: query() cannot find it and disconnect() does
    // not close it.
    Query q(data, QStringLiteral("sql::run"));
    q.setSql(text);
    // A value bind() refuses throws AppError here, before exec() is reached.
    for (const Param& p : params) bind(q, p);
    return q.exec();
}

}  // namespace sql
