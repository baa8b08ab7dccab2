// TForm23 "Egyenlegek": the operating and renovation bank accounts and the cash desk, each its
// opening balance plus the upper amounts on two codes minus the lower amounts on two others.
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TData;
class UserMessages;

class TForm23 : public QDialog {
    Q_OBJECT
  public:
    TForm23(QWidget* parent, TData& data, UserMessages& messages);

    // Openings "0", results empty, the codes and openings of banknyito.txt, focus on "Lekérdez".
    void FormShow();
    // Computes the three groups from the boxes as they are.
    void Button3Click();

    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    // Per group: upper code 1, lower code 1, upper code 2, lower code 2, opening, upper total,
    // lower total, balance (Edit1-Edit8, Edit9-Edit16, Edit17-Edit24).
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;
    QLineEdit *Edit9, *Edit10, *Edit11, *Edit12, *Edit13, *Edit14, *Edit15, *Edit16;
    QLineEdit *Edit17, *Edit18, *Edit19, *Edit20, *Edit21, *Edit22, *Edit23, *Edit24;
    QPushButton *Button3, *Button6;
    QPlainTextEdit* Memo1;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* box(int group, int item) const;

    TData& data_;
    UserMessages& messages_;
};
