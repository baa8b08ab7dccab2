// TForm6: the column-code list, opened from the menu and as the column-code picker.
#pragma once

#include <QDialog>

class DBGrid;
class DBNavigator;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class UserMessages;

class TForm6 : public QDialog {
    Q_OBJECT
  public:
    TForm6(QWidget* parent, TData& data, UserMessages& messages);

    QLineEdit* Edit1;
    QLabel* Label6;
    DBGrid* DBGrid1;
    DBNavigator* DBNavigator1;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7;

    void Button2Click();  // new code
    void Button3Click();  // change code
    void Button4Click();  // delete code

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TData& data_;
    UserMessages& messages_;
};
