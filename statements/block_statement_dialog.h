// TForm22 "Tömb folyószámla": the block figures of one partner range on screen, and the block
// table of every checked stairwell printed landscape.
#pragma once

#include "statements/block_statement.h"

#include <QDialog>

class PartnerRangeGroup;
class QGroupBox;
class DateBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TData;
class UserMessages;

class TForm22 : public QDialog {
    Q_OBJECT
  public:
    TForm22(QWidget* parent, TData& data, UserMessages& messages);

    void FormShow();
    void Button3Click();  // "Lekérdez": the figures of the single page
    void Button7Click();  // "Nyomtat": the group print
    void Edit1Change();   // an input changed: the figures no longer match it

    QTabWidget* PageControl1;
    QPushButton *Button1, *Button2;
    QLineEdit *Edit1, *Edit2;
    DateBox *Edit3, *Edit4;
    QLabel *Label1, *Label2, *Label9, *Label6, *Label7, *Label12, *Label8;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4;
    QLineEdit *Edit14, *Edit15, *Edit16, *Edit17;
    QLineEdit *Edit5, *Edit6, *Edit13, *Edit7, *Edit8, *Edit18, *Edit10, *Edit9;
    QPushButton *Button3, *Button6;
    QListWidget* CheckListBox1;
    QPushButton *Button4, *Button5, *Button7, *Button8;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    statements::BlockCodes codes() const;
    void showFigures(const statements::BlockFigures& f);
    TData& data_;
    UserMessages& messages_;
    PartnerRangeGroup* range_;
};
