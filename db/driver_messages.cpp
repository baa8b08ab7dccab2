// The filter of the driver's warnings.
#include "db/driver_messages.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler g_previous = nullptr;

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The statement handle cannot be closed over a connection that is gone; the server freed it.
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QMYSQLResult::cleanup: unable to free statement handle")))
        return;
    if (g_previous) g_previous(type, context, message);
}

}  // namespace

void quietenDriverWarnings() {
    if (g_previous) return;
    g_previous = qInstallMessageHandler(filter);
}
