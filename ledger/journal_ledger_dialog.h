// TForm11 "Vaduzivevudo": the journal-ledger dialog (date range, build, grid, print).
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class DateBox;
class DBGrid;
class DBNavigator;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class UserMessages;

class TForm11 : public QDialog {
    Q_OBJECT
  public:
    // Tests pass their own message seam.
    TForm11(QWidget* parent, TData& data, UserMessages& messages);
    // The program's: message boxes over the dialog.
    TForm11(QWidget* parent, TData& data);
    ~TForm11() override;

    // The default range: the current year's first and last day.
    void FormShow();
    // Validates the range, builds the journal-ledger and shows it.
    void Button2Click();
    // "Nyomtatás": the preview of the listing of the range in the boxes (built first unless the
    // grid already shows it).
    void Button3Click();
    void Button5Click();

    QLabel* Label1;
    DateBox* Edit1;
    QLabel* Label2;
    DateBox* Edit2;
    QLabel* Label3;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button5;
    DBGrid* DBGrid1;
    DBNavigator* DBNavigator1;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TForm11(QWidget* parent, TData& data, UserMessages* messages);

    std::unique_ptr<UserMessages> ownMessages_;
    TData& data_;
    UserMessages& messages_;
    // The range of the listing in the grid; empty before the first build.
    QString listedFrom_, listedTo_;
};
