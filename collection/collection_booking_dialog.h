// TForm25 "OTP -s listát bekönyveli": reads the list the bank returns, shows its items with the
// accepted ones ticked, and books the ticked items as one voucher.
#pragma once

#include "collection/returned_list.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TData;
class UserMessages;

class TForm25 : public QDialog {
    Q_OBJECT
  public:
    TForm25(QWidget* parent, TData& data, UserMessages& messages);

    void FormShow();
    void Button3Click();  // "Beolvas": read the returned list
    void Button6Click();  // "Könyvel": book the ticked items

    QTabWidget* PageControl1;  // "Beolvas", "Könyvel"
    QLabel *Label1, *Label6;
    QLineEdit* Edit1;
    QPlainTextEdit* Memo2;
    QListWidget* CheckListBox1;
    QPushButton *Button3, *Button6, *Button1;
    QPlainTextEdit* Memo1;  // hidden: the lines of otp.txt
    QLineEdit *Edit8, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7;

  private:
    void forgetList();

    TData& data_;
    UserMessages& messages_;
    collection::ReturnedList list_;  // the last list read well; nothing otherwise
    QString appendedMonth_;          // what the last read appended to the voucher number
};
