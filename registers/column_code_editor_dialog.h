// TForm7: the column-code editor, new or change by DialogMode.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TData;
class UserMessages;

class TForm7 : public QDialog {
    Q_OBJECT
  public:
    TForm7(QWidget* parent, TData& data, UserMessages& messages);

    // Change mode: fills the boxes from the current code; false (after its message) when a field
    // cannot be read, and the editor is then not shown.
    bool loadCurrent();
    // A code in use keeps its text: the code box becomes read-only.
    void setCodeLocked(bool locked);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QPushButton *Button2, *Button3;

    void Button2Click();  // OK

  private:
    TData& data_;
    UserMessages& messages_;
};
