// The list of charge rows shared by the charges list TForm19 and the template list TForm14: the
// grid sorted by a title click, the "Partner" page, and new, change and delete through the
// shared editor.
#pragma once

#include "charges/charge_table.h"
#include "db/query_model.h"

#include <QDialog>
#include <memory>

class ChargeEditor;
class DBGrid;
class DBNavigator;
class PartnerDetails;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class TData;
class UserMessages;

class ChargeListDialog : public QDialog {
    Q_OBJECT
  public:
    QLabel *Label1, *Label2;
    QTabWidget* PageControl1;
    DBGrid* DBGrid1;
    DBNavigator* DBNavigator2;
    QPushButton *Button1, *Button2, *Button3, *Button5;

    void Button2Click();  // new row
    void Button3Click();  // change the current row
    void Button1Click();  // delete the current row

  protected:
    // columns empty: every column of the list query, titled by field name, in its order.
    ChargeListDialog(QWidget* parent, TData& data, UserMessages& messages,
                     const charges::ChargeTable& table, const QString& heading,
                     const QString& listPage, QVector<ColumnSpec> columns);
    // The editor of this list (TForm20, TForm18).
    virtual std::unique_ptr<ChargeEditor> createEditor() = 0;

    TData& data_;
    UserMessages& messages_;
    const charges::ChargeTable& table_;
    QHBoxLayout* buttonRow_;

  private:
    void DBGrid1TitleClick(const QString& field, bool downward);

    PartnerDetails* partnerPage_;
};

// TForm19: the charges ("Előírás").
class TForm19 : public ChargeListDialog {
    Q_OBJECT
  public:
    TForm19(QWidget* parent, TData& data, UserMessages& messages);

  protected:
    std::unique_ptr<ChargeEditor> createEditor() override;
};
