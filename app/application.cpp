// The default error handler.
#include "app/application.h"

#include "db/db_error.h"
#include "db/tdata.h"
#include "widgets/gui_messages.h"

#include <QMessageBox>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {
int g_signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the message loop reads the pipe.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}
}  // namespace

VzApplication::VzApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void VzApplication::showError(const QString& text, const QString& detail) {
    QMessageBox box(QMessageBox::Critical, GuiMessages::title(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    if (!detail.isEmpty()) box.setDetailedText(detail);
    box.exec();
}

bool VzApplication::notify(QObject* receiver, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            // A click or a key starts a new action: a transaction that broke with the connection
            // is over by now, so the action may connect again.
            if (actionData_) actionData_->beginUserAction();
            break;
        default:
            break;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        showError(e.text(), e.detail());
    } catch (const AppError& e) {
        showError(e.text());
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

void VzApplication::quitOnTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &c, 1);
        // Modal dialogs run loops of their own: close every window so each loop returns.
        closeAllWindows();
        quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
}
