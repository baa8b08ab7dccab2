// The template's three run dialogs opened from its list: generation TForm15, dating TForm16 and
// posting TForm17. Each closes itself when its operation has run.
#pragma once

#include <QDialog>

class DateBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class UserMessages;

// TForm15: "Sablon (nyitó) előírás", the three column codes and "Elkészít".
class TForm15 : public QDialog {
    Q_OBJECT
  public:
    TForm15(QWidget* parent, TData& data, UserMessages& messages);

    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *Button5, *Button1;

    void Button5Click();  // generate

  private:
    TData& data_;
    UserMessages& messages_;
};

// TForm16: "Előírás dátuma", one date for every template row.
class TForm16 : public QDialog {
    Q_OBJECT
  public:
    TForm16(QWidget* parent, TData& data, UserMessages& messages);

    DateBox* DateTimePicker1;
    QPushButton *Button5, *Button1;

    void Button5Click();  // write the date

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TData& data_;
    UserMessages& messages_;
};

// TForm17: "Havi előírás feladása", the template appended to the charges, with the last posting
// shown and taken back from here.
class TForm17 : public QDialog {
    Q_OBJECT
  public:
    TForm17(QWidget* parent, TData& data, UserMessages& messages);

    QLabel* LastPosting;  // the last posting, or that there is none
    QPushButton *Button5, *Button2, *Button1;

    void Button5Click();  // post
    void Button2Click();  // take back the last posting

  private:
    void showLastPosting();

    TData& data_;
    UserMessages& messages_;
};
