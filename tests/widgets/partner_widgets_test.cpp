// The partner range group (where its labels go, the stairwell list and its buttons, the range a
// checked line fills) and the partner details page (where its values go, following the query).
#include "patterns/user_messages.h"
#include "tests/support/test_database.h"
#include "widgets/partner_details.h"
#include "widgets/partner_range.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Where a widget sits in a grid: "row,column".
QString cell(QGridLayout* grid, QWidget* w) {
    // A widget that is not in the grid keeps the -1 values and gives "-1,-1", which matches no
    // expected cell.
    int row = -1, column = -1, rows = 0, columns = 0;
    const int index = grid->indexOf(w);
    if (index >= 0) grid->getItemPosition(index, &row, &column, &rows, &columns);
    return QString::number(row) + QLatin1Char(',') + QString::number(column);
}

// Loads two partners and a stairwell file and makes the temporary directory the current one, where
// the group is to find the file. The form is a member, so it outlives the group that each test
// makes on it.
class PartnerRangeTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        load(
            QStringLiteral("INSERT INTO partner (pKod, pCim, pTulajnev, pm2, pFo) VALUES"
                           " ('010001', 'Fő utca 1. 1/1', 'Kiss Anna', 50, 2),"
                           " ('010002', 'Fő utca 1. 1/2', 'Nagy Béla', 60, 3)"));
        // The current directory belongs to the whole process, so it is kept here and put back in
        // TearDown, before work_ is deleted.
        previous_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
        QFile f(work_.filePath(QStringLiteral("lepcsohazak.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte F5 is "ő" in the Central European one-byte code pages, and the list must show
        // it as that letter. The higher codes come first, so that file order and sorted order
        // differ.
        f.write("020001-020099 Kert utca 2.\r\n010001-010002 F\xf5 utca 1.\r\n");
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    QTemporaryDir work_;
    QString previous_;
    RecordingMessages messages;
    QDialog form;
    // Filled in by makeBoxes and makeList through the addresses that the tests pass; a pointer
    // that is not passed stays null.
    QPushButton *fromButton = nullptr, *toButton = nullptr, *all = nullptr, *none = nullptr;
    QLineEdit *fromEdit = nullptr, *toEdit = nullptr;
    QLabel *name1 = nullptr, *address1 = nullptr, *area1 = nullptr, *persons1 = nullptr;
    QLabel *address2 = nullptr, *persons2 = nullptr;
};

TEST_F(PartnerRangeTest, LabelsFillTheColumnsBesideTheirBoxTopToBottom) {
    PartnerRangeGroup group(&form, data(), messages);
    QGridLayout* grid = group.makeBoxes(&form,
                                        {.button = {&fromButton, "Button1"},
                                         .edit = {&fromEdit, "Edit1"},
                                         .name = {&name1, "Label1"},
                                         .address = {&address1, "Label2"},
                                         .area = {&area1, "Label3"},
                                         .persons = {&persons1, "Label4"}},
                                        {.button = {&toButton, "Button2"},
                                         .edit = {&toEdit, "Edit2"},
                                         .address = {&address2, "Label9"},
                                         .persons = {&persons2, "Label11"}},
                                        300);
    form.setLayout(grid);
    // Each box takes two rows. The four labels of the from box fill column 2 and then column 3:
    // name 0,2, address 1,2, area 0,3, persons 1,3. The to box has just two labels, and these
    // close up in column 2 without leaving gaps for the name and the area.
    const struct {
        QWidget* widget;
        const char* name;
        const char* cell;
    } expected[] = {
        {fromButton, "Button1", "0,0"}, {fromEdit, "Edit1", "0,1"}, {name1, "Label1", "0,2"},
        {address1, "Label2", "1,2"},    {area1, "Label3", "0,3"},   {persons1, "Label4", "1,3"},
        {toButton, "Button2", "2,0"},   {toEdit, "Edit2", "2,1"},   {address2, "Label9", "2,2"},
        {persons2, "Label11", "3,2"},
    };
    for (const auto& e : expected) {
        ASSERT_NE(e.widget, nullptr) << e.name;
        EXPECT_EQ(e.widget->objectName(), QString::fromLatin1(e.name));
        EXPECT_EQ(cell(grid, e.widget), QString::fromLatin1(e.cell)) << e.name;
    }
    EXPECT_EQ(fromButton->text(), QStringLiteral("Partnertól"));
    EXPECT_EQ(toButton->text(), QStringLiteral("Partnerig"));
    EXPECT_EQ(fromEdit->maxLength(), 6);
    EXPECT_EQ(toEdit->minimumWidth(), 80);
    EXPECT_EQ(toEdit->maximumWidth(), 80);
    EXPECT_EQ(grid->columnMinimumWidth(2), 300);
    EXPECT_EQ(grid->columnStretch(2), 1);
    // Two buttons, two edits, four labels for the from box and two for the to box.
    EXPECT_EQ(grid->count(), 10) << "no label is made that was not named";
    // A long name or address does not widen the window.
    const int width = form.sizeHint().width();
    // The size hint was taken with short texts; 200 wide letters in each column 2 label must leave
    // it unchanged.
    name1->setText(QString(200, QLatin1Char('W')));
    address2->setText(QString(200, QLatin1Char('W')));
    EXPECT_EQ(form.sizeHint().width(), width);
}

TEST_F(PartnerRangeTest, CheckedLinesFillTheRangeTheLastOneWinning) {
    PartnerRangeGroup group(&form, data(), messages);
    auto* layout = new QVBoxLayout(&form);
    layout->addLayout(group.makeBoxes(&form,
                                      {.button = {&fromButton, "Button1"},
                                       .edit = {&fromEdit, "Edit1"},
                                       .name = {&name1, "Label1"}},
                                      {.button = {&toButton, "Button2"},
                                       .edit = {&toEdit, "Edit2"},
                                       .address = {&address2, "Label9"}},
                                      0));
    StairwellCheckList* list =
        group.makeList(&form, QStringLiteral("tipp"), {&all, "Button4"}, {&none, "Button5"});
    layout->addWidget(list);
    group.checkCodes(nullptr);
    EXPECT_EQ(list->objectName(), QStringLiteral("CheckListBox1"));
    EXPECT_EQ(list->toolTip(), QStringLiteral("tipp"));
    // The space at the end is part of the caption that is expected.
    EXPECT_EQ(all->text(), QStringLiteral("Mind "));
    EXPECT_EQ(none->text(), QStringLiteral("Egyiksem"));

    // The file has Kert utca first, so finding 010001 at the top shows that the list was sorted;
    // the second load must bring the file's own order back.
    group.loadStairwells(statements::ListOrder::Sorted);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("010001-010002 Fő utca 1."));
    group.loadStairwells(statements::ListOrder::FileOrder);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("020001-020099 Kert utca 2."));

    // Nothing checked: the boxes keep what they hold and their labels follow them, untold.
    fromEdit->setText(QStringLiteral("010002"));
    toEdit->setText(QStringLiteral("010002"));
    group.fillFromCheckedLines();
    EXPECT_EQ(name1->text(), QStringLiteral("Nagy Béla"));
    EXPECT_EQ(name1->toolTip(), QStringLiteral("Nagy Béla")) << "the whole text, where it is cut";
    EXPECT_EQ(address2->text(), QStringLiteral("Fő utca 1. 1/2"));
    // No partner has this code, so the name must go. A code that came from the box and not from a
    // checked line brings no message.
    fromEdit->setText(QStringLiteral("999"));
    group.fillFromCheckedLines();
    EXPECT_TRUE(name1->text().isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty());

    // Checks both lines. In file order 010001-010002 is the last, and its two codes replace those
    // of Kert utca; the ranges are not joined into 010001-020099.
    all->click();
    group.fillFromCheckedLines();
    EXPECT_EQ(fromEdit->text(), QStringLiteral("010001"));
    EXPECT_EQ(toEdit->text(), QStringLiteral("010002"));
    EXPECT_EQ(name1->text(), QStringLiteral("Kiss Anna"));

    // Only Kert utca: its from code is unknown, so the to code is not checked at all.
    none->click();
    // Item 0 is Kert utca, as the list is still in file order.
    list->item(0)->setCheckState(Qt::Checked);
    group.fillFromCheckedLines();
    EXPECT_EQ(fromEdit->text(), QStringLiteral("020001"));
    // The code 020099 is unknown as well, so a second message here would mean that the to box had
    // been checked too.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Nincs ilyen partnerkód!")});
    // This address is left from the step before, when the to box held 010002.
    EXPECT_EQ(address2->text(), QStringLiteral("Fő utca 1. 1/2")) << "the to box kept its details";
    group.fillFromCheckedLines();  // the same lines again (a toggle and its release): told once
    EXPECT_EQ(messages.texts.size(), 1);

    group.clearDetails();
    EXPECT_TRUE(name1->text().isEmpty());
    EXPECT_TRUE(address2->text().isEmpty());
}

class PartnerDetailsTest : public DbTest {};

TEST_F(PartnerDetailsTest, ValuesRunDownInColumnsAndFollowTheQuery) {
    load(
        QStringLiteral("INSERT INTO partner (pKod, pCim, pTulajnev, pBank) VALUES"
                       " ('100', 'Akác u. 1.', 'Bíró Béla', '11773016-00000000'),"
                       " ('101', 'Béke tér 2.', 'Kovács Anna', '')"));
    Query partners(data(), QStringLiteral("testPartners"));
    partners.setSql(QStringLiteral("SELECT * FROM partner ORDER BY pKod"));
    // The page is built on a query that is not open yet and shows the values five to a column.
    PartnerDetails page(partners, 5);
    auto* grid = qobject_cast<QGridLayout*>(page.layout());
    ASSERT_NE(grid, nullptr);
    // The ninth value, pCsoportos, is the fourth of the second column.
    const struct {
        const char* field;
        const char* cell;
    } expected[] = {
        {"pKod", "0,1"}, {"pTulajTel", "4,1"}, {"pTulajEmail", "0,3"}, {"pCsoportos", "3,3"}};
    for (const auto& e : expected) {
        // The label of a value is found by its object name, "Partner_" and the field.
        auto* value =
            page.findChild<QLabel*>(QStringLiteral("Partner_") + QString::fromLatin1(e.field));
        ASSERT_NE(value, nullptr) << e.field;
        EXPECT_EQ(cell(grid, value), QString::fromLatin1(e.cell)) << e.field;
    }
    EXPECT_EQ(grid->columnStretch(1), 1);
    EXPECT_EQ(grid->columnStretch(3), 1);
    // Row 5 lies under the five rows of values and takes the spare height, so they stay together
    // at the top.
    EXPECT_EQ(grid->rowStretch(5), 1);

    // From here on only the query is moved; the page must follow its opening, stepping and closing
    // without a call of its own.
    partners.open();
    EXPECT_EQ(page.text(QStringLiteral("pTulajnev")), QStringLiteral("Bíró Béla"));
    EXPECT_EQ(page.text(QStringLiteral("pBank")), QStringLiteral("11773016-00000000"));
    partners.next();
    EXPECT_EQ(page.text(QStringLiteral("pKod")), QStringLiteral("101"));
    // The second partner has no bank account, so the first one's number must be cleared and not
    // left standing.
    EXPECT_TRUE(page.text(QStringLiteral("pBank")).isEmpty());
    partners.close();
    EXPECT_TRUE(page.text(QStringLiteral("pKod")).isEmpty());
}

}  // namespace
