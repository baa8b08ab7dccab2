// TForm12 "OTP -nek feladás": the group collection file for OTP Bank from a partner and date
// range, and a look at the written file.
#pragma once

#include <QDialog>

class DateBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TData;
class UserMessages;

namespace statements {
class PartnerCodeInput;
}

class TForm12 : public QDialog {
    Q_OBJECT
  public:
    TForm12(QWidget* parent, TData& data, UserMessages& messages);

    void FormShow();
    void Button2Click();  // "OK": write the file
    void Button5Click();  // "Nyomtat": open the written file in the text editor

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9;
    DateBox *DateTimePicker1, *DateTimePicker2, *DateTimePicker3, *DateTimePicker4;
    QPushButton *Button1, *Button3;
    QLineEdit *Edit1, *Edit2, *Edit3;
    QProgressBar* ProgressBar1;
    QPushButton *Button2, *Button5, *Button4;
    QPlainTextEdit* Memo1;  // hidden: the lines of otp.txt

    // The file the last "OK" wrote; empty before.
    QString writtenFile() const { return written_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TData& data_;
    UserMessages& messages_;
    statements::PartnerCodeInput* from_;
    statements::PartnerCodeInput* to_;
    QString written_;
};
