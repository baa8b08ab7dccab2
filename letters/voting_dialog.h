// TForm26 "Lista készítés": the yes/no voting sheet of a partner range, with its title,
// question and answer line sized and placed from the dialog.
#pragma once

#include "letters/voting_sheet.h"

#include <QDialog>

class PartnerRangeGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class StairwellCheckList;
class TData;
class UserMessages;

class TForm26 : public QDialog {
    Q_OBJECT
  public:
    TForm26(QWidget* parent, TData& data, UserMessages& messages);

    void FormShow();
    void CheckListBox1Fill();  // the range of the ticked lines into Edit7 and Edit8
    void Button3Click();       // "Nyomtat": the voting sheet
    // The sheet as the boxes give it; a size or height that is not a whole number throws.
    letters::VotingSheet sheet() const;

    QTabWidget *PageControl1, *PageControl2, *PageControl3, *PageControl4;
    QPlainTextEdit *Memo1, *Memo2, *Memo3;
    QLabel *Label1, *Label4, *Label7, *Label8, *Label15, *Label21;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
    QSlider *TrackBar1, *TrackBar2, *TrackBar3, *TrackBar4, *TrackBar5, *TrackBar6;
    QPushButton *Button3, *Button1;
    QPushButton *Button2, *Button4;
    QLineEdit *Edit7, *Edit8;
    QLabel *Label22, *Label23, *Label24, *Label25, *Label26;
    StairwellCheckList* CheckListBox1;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TData& data_;
    UserMessages& messages_;
    PartnerRangeGroup* range_;
    bool filling_ = false;  // the list is being filled: its new items are no ticks
};
