// TForm9: the voucher editor (header texts and dates, the lines through the line editor, totals,
// save with the balance rule), new or change by DialogMode. Line changes stay in the voucher's
// draft until "OK" stores them with the header; "Mégsem" leaves the voucher as it was.
#pragma once

#include "vouchers/voucher_draft.h"

#include <QDialog>
#include <memory>

class DateBox;
class DBGrid;
class DBNavigator;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TData;
class UserMessages;

class TForm9 : public QDialog {
    Q_OBJECT
  public:
    TForm9(QWidget* parent, TData& data, UserMessages& messages);
    ~TForm9() override;

    // New mode, before showing: the offered number, the clean-up of abandoned lines under it and
    // today's dates. A counter that is not a whole number throws (the editor is then not shown).
    void prepareNew();
    // Change mode, before showing: the boxes from the browser's current voucher and its lines;
    // false (after its message) when the header cannot be read, and the editor is not shown.
    bool loadCurrent();

    QLineEdit *Edit4, *Edit8;          // number, ID
    QLineEdit *Edit1, *Edit2, *Edit7;  // "Fejsor"
    DateBox *Edit3, *Edit6;
    QTabWidget *PageControl1, *PageControl2;
    DBGrid* DBGrid1;
    DBNavigator* DBNavigator1;
    QLineEdit *Edit5, *Edit9;  // totals
    QPushButton *Button4, *Button5, *Button6, *Button2, *Button3;

    void Button4Click();  // new line
    void Button5Click();  // change the current line
    void Button6Click();  // delete the current line
    void Button2Click();  // OK

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void showTotals();
    vouchers::Header header() const;
    bool newMode() const;

    TData& data_;
    UserMessages& messages_;
    std::unique_ptr<vouchers::Draft> draft_;
    bool saving_ = false;  // the save's checks place the focus themselves
    // What the settlement date holds while it still follows the performance date: the date last
    // copied into it, or the loaded one when both dates agree. A date typed over it stays.
    QString followedSettlement_;
};
