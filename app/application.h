// The application object: the default error handler shows what no guard caught.
#pragma once

#include <QApplication>

class TData;

class VzApplication : public QApplication {
  public:
    VzApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // The data module a click or a key starts a new user action on; none until the start-up has
    // connected it, and none again once it is about to close.
    void setActionData(TData* data) { actionData_ = data; }
    // Shows an uncaught error's own text (the server's text, where ours stands in front of it, on
    // request); the dialog it came from stays open.
    static void showError(const QString& text, const QString& detail = {});
    // SIGTERM, SIGHUP and SIGINT end the message loop, so the program leaves its database and
    // private server as "Kilépés" would (a logout must not leave the server behind).
    void quitOnTerminationSignals();

  private:
    TData* actionData_ = nullptr;
};
