// TForm13 "Előírás (Ft/m2)": three per-square-metre rates written to every partner of the
// checked stairwells; opened from the partner list's "Ft/m2" button.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TData;
class UserMessages;

class TForm13 : public QDialog {
    Q_OBJECT
  public:
    TForm13(QWidget* parent, TData& data, UserMessages& messages);

    // The rates at "0" and the stairwell list read afresh, sorted, nothing checked.
    void FormShow();
    // ">>>": the rates into the checked stairwells; the dialog closes when every line is done.
    void Button1Click();

    QLineEdit *Edit1, *Edit2, *Edit3;  // renovation, operating, reserve
    QListWidget* CheckListBox1;
    QPushButton *Button1, *Button5;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TData& data_;
    UserMessages& messages_;
};
