// TForm21 "Partner folyószámla": one partner's account statement for a date range, shown and
// printed.
#pragma once

#include "statements/partner_statement.h"

#include <QDialog>

class DBGrid;
class DBNavigator;
class DateBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class UserMessages;

namespace statements {
class PartnerCodeInput;
}

class TForm21 : public QDialog {
    Q_OBJECT
  public:
    TForm21(QWidget* parent, TData& data, UserMessages& messages);

    void FormShow();
    void Button3Click();  // "Lekérdez": run the statement
    void Button4Click();  // "Nyomtat"
    void Edit1Change();   // an input changed: the last run no longer matches it

    QPushButton* Button1;
    QLineEdit* Edit1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label6, *Label7, *Label8;
    DateBox *Edit3, *Edit4;
    DBGrid* DBGrid1;
    DBNavigator* DBNavigator1;
    QLineEdit *Edit5, *Edit6, *Edit7;
    QPushButton *Button3, *Button4, *Button6;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void setBalanceColour(bool negative);
    TData& data_;
    UserMessages& messages_;
    statements::PartnerCodeInput* partner_;
    statements::PartnerStatement last_;
    QString lastPartner_;
};
