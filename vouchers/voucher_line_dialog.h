// TForm10 "Tételsor": the voucher line editor (column code and partner with their pickers and
// checks, the amount), new or change by LineDialogMode.
#pragma once

#include "vouchers/voucher_draft.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class UserMessages;

class TForm10 : public QDialog {
    Q_OBJECT
  public:
    // The line goes into the draft of the voucher editor (TForm9) that opens the line editor.
    TForm10(QWidget* parent, TData& data, UserMessages& messages, vouchers::Draft& draft);

    // Change mode, before showing: the boxes and descriptions from the current line of ZQ20;
    // false (after its message) when the line cannot be read, and the editor is not shown.
    bool loadCurrent();

    QLineEdit *Edit4, *Edit5;  // voucher number, line key
    QPushButton* Button1;      // "Oszlopkód"
    QLineEdit *Edit1, *Edit6;  // column code, the confirmed one (hidden)
    QLabel* Label5;
    QPushButton* Button4;      // "Partner"
    QLineEdit *Edit7, *Edit8;  // partner code, the confirmed one (hidden)
    QLabel *Label6, *Label7;
    QLineEdit* Edit2;  // amount
    QPushButton *Button2, *Button3;

    void Button1Click();  // column-code picker
    void Button4Click();  // partner picker
    void Button2Click();  // OK

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void checkColumnCode();
    void checkPartner();
    vouchers::Line line() const;
    bool newMode() const;

    TData& data_;
    UserMessages& messages_;
    vouchers::Draft& draft_;
    QString draftKey_;     // the draft line being changed
    bool saving_ = false;  // the save's checks place the focus themselves
};
