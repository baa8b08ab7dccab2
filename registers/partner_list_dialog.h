// TForm3: the partner list, opened from the menu and as the partner picker.
#pragma once

#include <QDialog>

class DBGrid;
class DBNavigator;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TData;
class UserMessages;

class TForm3 : public QDialog {
    Q_OBJECT
  public:
    TForm3(QWidget* parent, TData& data, UserMessages& messages);

    QLineEdit* Edit1;
    QLabel* Label6;
    DBGrid* DBGrid1;
    DBNavigator* DBNavigator1;
    QTabWidget* PageControl1;
    QPlainTextEdit* Memo;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8;

    void Button2Click();  // new partner
    void Button3Click();  // change partner
    void Button4Click();  // delete partner

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void Edit1Change();
    void DBGrid1TitleClick(const QString& field, bool downward);
    void showCurrentRow();

    TData& data_;
    UserMessages& messages_;
    QList<QLabel*> rowLabels_;
};
