// The editor of one charge row, new or change by DialogMode: one implementation serving the
// charge editor TForm20 (eloiras) and the template row editor TForm18 (meloiras).
#pragma once

#include "charges/charge_register.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class UserMessages;

class ChargeEditor : public QDialog {
    Q_OBJECT
  public:
    // Change mode: fills the boxes from the list's current row; false (after its message) when
    // that cannot be read, and the editor is then not shown.
    bool loadCurrent();

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit6, *Edit7, *Edit8, *Edit9;
    QLabel *Label1, *Label6, *Label7;
    QPushButton *Button1, *Button2, *Button3, *Button4;

    void Button2Click();  // OK
    void Button1Click();  // column-code picker
    void Button4Click();  // partner picker

  protected:
    // captionsAboveBoxes: the template editor's "Oszlopkód" and "Partnerkód" above the boxes.
    ChargeEditor(QWidget* parent, TData& data, UserMessages& messages,
                 const charges::ChargeTable& table, bool captionsAboveBoxes);
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void Edit2Exit();  // the silent column-code check
    void Edit3Exit();  // the silent partner check
    charges::Fields fields() const;

    TData& data_;
    UserMessages& messages_;
    const charges::ChargeTable& table_;
    std::optional<charges::Loaded> loaded_;
    bool shown_ = false;
};

// TForm20: the charge editor ("Előírások").
class TForm20 : public ChargeEditor {
    Q_OBJECT
  public:
    TForm20(QWidget* parent, TData& data, UserMessages& messages);
};

// TForm18: the template row editor ("Új havi (sablon) előírás bevitel").
class TForm18 : public ChargeEditor {
    Q_OBJECT
  public:
    TForm18(QWidget* parent, TData& data, UserMessages& messages);
};
