// The shared charge-row list and the charges list TForm19.
#include "charges/charge_list_dialog.h"

#include "charges/charge_editor_dialog.h"
#include "charges/charge_register.h"
#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/dialog_kit.h"
#include "widgets/form_layout.h"
#include "widgets/partner_details.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Shows one table's rows in a grid with a navigator and a partner page, and starts new, change and
// delete for the current row. The list query is shared through TData: the grid, the navigator, the
// editor's loadCurrent() and the deletion all work on its current row. For new and change the
// dialog first puts the mode in handOver(), then creates the editor through createEditor() and
// runs it modally. A title click reopens the query in another order and then brings the caption
// and the sort mark into line.
ChargeListDialog::ChargeListDialog(QWidget* parent, TData& data, UserMessages& messages,
                                   const charges::ChargeTable& table, const QString& heading,
                                   const QString& listPage, QVector<ColumnSpec> columns)
    : QDialog(parent), data_(data), messages_(messages), table_(table) {
    Label1 = makeLabel(this, heading, QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    Label1->setFont(big);
    Label2 = makeLabel(this, charges::kOpeningCaption, QStringLiteral("Label2"));

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Opened before the grid is set up, because the columns below come from this query's fields
    // when the caller passes none, as TForm19 does.
    charges::openList(data_, table_, table_.number);
    Query& list = table_.listQuery(data_);
    if (columns.isEmpty()) {
        for (const QString& field : list.fieldNames()) columns.append({field, field, 90});
    }
    DBGrid1->setQuery(list, std::move(columns));
    // Must name the same field and direction as the openList() call above, or the mark would show
    // an order the rows do not have.
    DBGrid1->markSorted(table_.number);
    DBGrid1->setMinimumSize(860, 320);
    DBNavigator2 =
        new DBNavigator(this, DBNavigator::Buttons(DBNavigator::First | DBNavigator::Prior |
                                                   DBNavigator::Next | DBNavigator::Last));
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setQuery(&list);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent; addTab() places it in the tab widget, which then owns it.
    auto* listWidget = new QWidget;
    listWidget->setObjectName(QStringLiteral("TabSheet1"));
    auto* listLayout = new QVBoxLayout(listWidget);
    listLayout->addWidget(DBGrid1, 1);
    listLayout->addWidget(DBNavigator2, 0, Qt::AlignLeft);
    PageControl1->addTab(listWidget, listPage);
    // The page follows the shared partner query, wherever the editor or a picker left it.
    partnerPage_ = new PartnerDetails(data_.ZQ30, 9);
    partnerPage_->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(partnerPage_, QStringLiteral("Partner"));
    PageControl1->setCurrentIndex(0);

    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Új"));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Módosít"));
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Töröl"));
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("Mégsem"));
    buttonRow_ = forms::splitRow({Button2, Button3, Button1}, {Button5});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttonRow_);

    connect(DBGrid1, &DBGrid::titleClicked, this, [this](int, const QString& field, bool downward) {
        DBGrid1TitleClick(field, downward);
    });
    connect(Button2, &QPushButton::clicked, this, &ChargeListDialog::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &ChargeListDialog::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &ChargeListDialog::Button1Click);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    partnerPage_->refresh();
}

void ChargeListDialog::DBGrid1TitleClick(const QString& field, bool downward) {
    const QString caption = charges::sortByField(data_, table_, field, downward);
    // An empty caption means the field is not among the table's orders. The query was not reopened
    // then, so the caption and the sort mark must stay as they are.
    if (caption.isEmpty()) return;
    Label2->setText(caption);
    DBGrid1->markSorted(field, downward);
}

void ChargeListDialog::Button2Click() {
    // Set before the editor runs, since the editor reads the mode when it is first shown and again
    // on OK.
    handOver().DialogMode = table_.newMode;
    // The unique_ptr destroys the editor when this method returns; as a deleted Qt child it also
    // leaves its parent's list, so it is not deleted twice.
    const auto editor = createEditor();
    runModal(*editor);
}

void ChargeListDialog::Button3Click() {
    Query& list = table_.listQuery(data_);
    // A row of a closed period or an opening is refused before the editor appears. With no current
    // row this test is skipped, and loadCurrent() then reports the failure.
    if (list.row() >= 0 && charges::refuseClosedRow(data_, table_, list.text(table_.id), messages_))
        return;
    handOver().DialogMode = table_.changeMode;
    const auto editor = createEditor();
    // Returning here destroys the editor without its ever being shown.
    if (!editor->loadCurrent()) return;
    runModal(*editor);
}

void ChargeListDialog::Button1Click() {
    // The result is not needed: remove() stops by itself without a current row and refreshes the
    // list as part of the deletion.
    charges::remove(data_, messages_, table_);
}

TForm19::TForm19(QWidget* parent, TData& data, UserMessages& messages)
    : ChargeListDialog(parent, data, messages, charges::chargeTable(),
                       QStringLiteral("Feladott tételek listája"), QStringLiteral("Előírások"),
                       {}) {
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Előírás"));
    // Done here rather than in the base constructor, so that the title and the whole content are
    // already in place.
    finishFixedDialog(this);
}

// Called from the click handlers, not from the base constructor, where a call to this pure virtual
// method could not reach the override.
std::unique_ptr<ChargeEditor> TForm19::createEditor() {
    return std::make_unique<TForm20>(this, data_, messages_);
}
