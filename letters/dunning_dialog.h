// TForm27 "Felszólítás": the dunning letters of the checked stairwells for a date range.
#pragma once

#include <QDialog>
#include <QString>

class PartnerRangeGroup;
class DateBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class StairwellCheckList;
class TData;
class UserMessages;

class TForm27 : public QDialog {
    Q_OBJECT
  public:
    TForm27(QWidget* parent, TData& data, UserMessages& messages);

    void FormShow();
    void CheckListBox1MouseUp();  // the range of the checked lines into Edit1 and Edit2
    void Button7Click();          // "Nyomtat": the letter run

    QTabWidget* PageControl1;
    QPushButton *Button1, *Button2;
    QLineEdit *Edit1, *Edit2, *Edit6, *Edit7;
    DateBox *Edit3, *Edit4, *Edit5;
    QLabel *Label1, *Label2, *Label5, *Label9, *Label6, *Label7, *Label12, *Label8, *Label10,
        *Label11, *Label4, *Label3;
    StairwellCheckList* CheckListBox1;
    QPushButton *Button4, *Button5, *Button7, *Button8;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TData& data_;
    UserMessages& messages_;
    PartnerRangeGroup* range_;
    QString proposedEnd_;  // the letter date put into Edit4, which follows the letter date
};
