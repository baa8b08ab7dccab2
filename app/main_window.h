// TForm1: the main window, nothing but the main menu.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

class DatabaseSession;
class UserMessages;
class TData;
class QAction;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    TForm1(DatabaseSession& session, TData& data, UserMessages& messages, const QString& workDir,
           QWidget* parent = nullptr);

    // The start-up steps: splash, database, formats, caption. False when the program must end
    // before the main window shows. Damaged books open it with the data menu alone, for the
    // restore that mends them.
    bool FormCreate();

    // The version text start-up filled in.
    const QString& versionText() const { return versionText_; }
    // The menu entry with the given component name ("Felads1").
    QAction* menuItem(const QString& name) const;

    // Shows the splash for this long (tests shorten it).
    static inline int splashMilliseconds = 1000;

  private:
    void buildMenu();
    void offerOnlyTheData();
    // After a restore replaced the books: the whole menu again for whole books, the data menu
    // alone (with the reason told) for books that cannot be worked on.
    void settleAfterRestore();
    void openedBooksCleanUp();

    DatabaseSession& session_;
    TData& data_;
    UserMessages& messages_;
    QString workDir_;
    QString versionText_;
    QList<QPointer<QAction>> heldBack_;  // the entries damaged books disabled
};
