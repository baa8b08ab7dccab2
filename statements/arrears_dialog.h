// TForm24 "Túlfizetés / Hátralék": the overpayment and arrears lists for a partner range or for
// every checked stairwell.
#pragma once

#include "statements/arrears_list.h"

#include <QDialog>

class PartnerRangeGroup;
class QGroupBox;
class DateBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TData;
class UserMessages;

class TForm24 : public QDialog {
    Q_OBJECT
  public:
    TForm24(QWidget* parent, TData& data, UserMessages& messages);

    void FormShow();
    void Button4Click();  // "Nyomtat" of the single page
    void Button7Click();  // "Nyomtat" of the group page: one preview per checked line

    QTabWidget* PageControl1;
    QPushButton *Button1, *Button2;
    QLineEdit *Edit1, *Edit9;
    DateBox *Edit3, *Edit4;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label9, *Label10, *Label11, *Label6,
        *Label7, *Label8;
    QGroupBox* GroupBox1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QPushButton *Button4, *Button6;
    QLabel *Label12, *Label24, *Label25;
    QListWidget* CheckListBox1;
    QPushButton *Button3, *Button5, *Button7, *Button8;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    statements::ArrearsKind kind() const;
    // Shows the prepared list; the caller goes on once the preview is closed.
    void printList(const statements::ArrearsSummary& summary);
    TData& data_;
    UserMessages& messages_;
    PartnerRangeGroup* range_;
};
