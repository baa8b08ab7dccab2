// TForm8 "Könyvelés": the voucher browser (headers, the current voucher's lines and partner; new,
// change, delete, print).
#pragma once

#include <QDialog>

class DBGrid;
class DBNavigator;
class PartnerDetails;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TData;
class UserMessages;

class TForm8 : public QDialog {
    Q_OBJECT
  public:
    TForm8(QWidget* parent, TData& data, UserMessages& messages);

    QLabel* Label19;
    QLineEdit* Edit1;
    QPushButton* Button4;
    QLabel* Label18;
    QTabWidget* PageControl1;  // "Fejsor"
    DBGrid* DBGrid1;
    DBNavigator* DBNavigator1;
    QTabWidget* PageControl2;  // "Kontirsor", "Partner"
    DBGrid* DBGrid2;
    DBNavigator* DBNavigator2;
    QPushButton *Button2, *Button3, *Button1, *Button6, *Button5;

    void Button4Click();  // search
    void Button2Click();  // new voucher
    void Button3Click();  // change the current voucher
    void Button1Click();  // delete the current voucher
    void Button6Click();  // print the current voucher

    // The text a partner page label shows ("pTulajnev").
    QString partnerText(const QString& field) const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void DBGrid1TitleClick(const QString& field, bool downward);
    void follow();
    void afterEditor(int result);
    bool refuseClosed();

    TData& data_;
    UserMessages& messages_;
    PartnerDetails* partnerPage_;
    QString followed_;      // the voucher whose lines and partner are shown
    bool editing_ = false;  // the editor reloads the list itself; the browser follows afterwards
};
