// The default error handler.
#include "application.h"

#include "db_error.h"
#include "gui_messages.h"

#include <QMessageBox>

VzApplication::VzApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void VzApplication::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, GuiMessages::title(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool VzApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        showError(e.text());
    } catch (const AppError& e) {
        showError(e.text());
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
    return true;
}
