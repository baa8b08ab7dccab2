// The application object: the default error handler shows what no guard caught.
#pragma once

#include <QApplication>

class VzApplication : public QApplication {
  public:
    VzApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Shows an uncaught error's own text (the server's text, where ours stands in front of it, on
    // request); the dialog it came from stays open.
    static void showError(const QString& text, const QString& detail = {});
    // SIGTERM, SIGHUP and SIGINT end the message loop, so the program leaves its database and
    // private server as "Kilépés" would (a logout must not leave the server behind).
    void quitOnTerminationSignals();
};
