// TForm28 "Nyitás": the year opening, with its settings from nyito.txt and the totals it wrote,
// and the undo of the last opening.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TData;
class UserMessages;

class TForm28 : public QDialog {
    Q_OBJECT
  public:
    TForm28(QWidget* parent, TData& data, UserMessages& messages);

    // The opening date of this year, the boxes from nyito.txt, the totals empty.
    void FormShow();
    // "Nyitás": asks, then runs the opening; the totals show what it wrote and the dialog stays
    // open. A refused box takes the focus.
    void Button7Click();
    // "Visszavonás": asks, then takes back the last opening.
    void Button9Click();

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;
    QPushButton *Button7, *Button8, *Button9;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The undo button is there while an opening is recorded.
    void showUndo();

    TData& data_;
    UserMessages& messages_;
};
