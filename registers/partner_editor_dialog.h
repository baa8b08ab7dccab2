// TForm5: the partner editor, new or change by DialogMode.
#pragma once

#include "registers/partner_register.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TData;
class UserMessages;

class TForm5 : public QDialog {
    Q_OBJECT
  public:
    TForm5(QWidget* parent, TData& data, UserMessages& messages);

    // Change mode: fills the boxes from the current partner; false (after its message) when a
    // field cannot be read, and the editor is then not shown.
    bool loadCurrent();
    // A partner in use keeps its code: the code box becomes read-only.
    void setCodeLocked(bool locked);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10,
        *Edit11, *Edit12, *Edit13, *Edit14, *Edit15;
    QPlainTextEdit* Memo1;
    QTabWidget* PageControl1;
    QPushButton *Button2, *Button3;

    void Button2Click();  // OK

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    partners::Fields fields() const;

    TData& data_;
    UserMessages& messages_;
};
