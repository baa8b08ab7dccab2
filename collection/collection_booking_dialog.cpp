// The returned-list booking dialog.
#include "collection/collection_booking_dialog.h"

#include "collection/collection_booking.h"
#include "collection/otp_settings.h"
#include "collection/returned_list.h"
#include "db/db_error.h"
#include "db/tdata.h"
#include "patterns/user_messages.h"
#include "values/formats.h"
#include "widgets/date_box.h"
#include "widgets/dialog_kit.h"
#include "widgets/form_layout.h"
#include "widgets/window_geometry.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace collection;

// Reads a returned list on the first tab and books it with the data of the second. The constructor
// builds both tabs and has FormShow() fill the boxes from the settings; Button3Click() then loads
// the list, and Button6Click() turns the boxes and ticks into a request for bookReturnedList().
// The list, the rows on screen and the month at the end of the voucher number describe the same
// read, so forgetList() drops them together before new ones are set.
TForm25::TForm25(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form25"));
    setWindowTitle(QStringLiteral("OTP -s listát bekönyveli"));
    setSizeGripEnabled(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* readPage = new QWidget;
    auto* bookPage = new QWidget;
    PageControl1->addTab(readPage, QStringLiteral("Beolvas"));
    PageControl1->addTab(bookPage, QStringLiteral("Könyvel"));

    Label1 = makeLabel(readPage, QStringLiteral("Lista helye"), QStringLiteral("Label1"));
    Edit1 = makeEdit(readPage, QStringLiteral("Edit1"));
    Label6 = makeLabel(readPage, QStringLiteral("OTP által elfogadva = pipálva"),
                       QStringLiteral("Label6"));
    Memo2 = new QPlainTextEdit(readPage);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed(QStringLiteral("Liberation Mono"));
    fixed.setStyleHint(QFont::Monospace);
    Memo2->setFont(fixed);
    Memo2->setPlainText(QStringLiteral("Az OTP-ből érkező fálj tartalma"));
    CheckListBox1 = new QListWidget(readPage);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setFont(fixed);
    Button3 = makeButton(readPage, QStringLiteral("Button3"), QStringLiteral("Beolvas"),
                         QStringLiteral("OTP -s fálj beolvasása"));
    Button6 = makeButton(readPage, QStringLiteral("Button6"), QStringLiteral("Könyvel"),
                         QStringLiteral("Bekönyvelés"));
    Button1 = makeButton(readPage, QStringLiteral("Button1"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVisible(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Label1);
    fileRow->addWidget(Edit1, 1);
    auto* readLayout = new QVBoxLayout(readPage);
    readLayout->addLayout(fileRow);
    readLayout->addWidget(Memo2, 1);
    readLayout->addWidget(CheckListBox1, 2);
    readLayout->addLayout(forms::splitRow({Label6}, {Button3, Button6, Button1}));

    Edit8 = makeEdit(bookPage, QStringLiteral("Edit8"));
    Edit2 = makeEdit(bookPage, QStringLiteral("Edit2"));
    Edit3 = makeEdit(bookPage, QStringLiteral("Edit3"));
    Edit4 = makeDateBox(bookPage, QStringLiteral("Edit4"));
    Edit5 = makeDateBox(bookPage, QStringLiteral("Edit5"));
    Edit6 = makeEdit(bookPage, QStringLiteral("Edit6"));
    Edit7 = makeEdit(bookPage, QStringLiteral("Edit7"));
    auto* form = new QFormLayout(bookPage);
    form->addRow(QStringLiteral("Bizonylatszám"), Edit8);
    form->addRow(QStringLiteral("Eredeti"), Edit2);
    form->addRow(QStringLiteral("Szöveg"), Edit3);
    form->addRow(QStringLiteral("Teljesités"), Edit4);
    form->addRow(QStringLiteral("Kiegyenlités"), Edit5);
    form->addRow(QStringLiteral("Mindösszesen"), Edit6);
    form->addRow(QStringLiteral("Tagi befizetés"), Edit7);
    for (QLineEdit* e : {Edit8, Edit6, Edit7}) e->setMaximumWidth(140);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    connect(Button3, &QPushButton::clicked, this, &TForm25::Button3Click);
    connect(Button6, &QPushButton::clicked, this, &TForm25::Button6Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    windows::place(this, windows::Sizing::Resizable, QSize(1000, 600));
    // Has to stay after the widgets are created, because it writes into the boxes of both tabs.
    FormShow();
}

void TForm25::FormShow() {
    const QStringList lines = readOtpSettings(QDir::currentPath(), 9, messages_);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // A line with a control character is told and leaves its box as it was.
    QLineEdit* boxes[] = {Edit1, Edit2, Edit3, Edit6, Edit7, Edit8};
    for (int n = 4; n <= 9; ++n)
        if (otpControlLine(lines, {n}, messages_) == 0)
            boxes[n - 4]->setText(otpLine(lines, n, boxes[n - 4]->text()));
    Edit4->setText(fmt::today());
    Edit5->setText(fmt::today());
    // The number box now counts as a bare stem, so the next forgetList() cuts nothing off it.
    appendedMonth_.clear();
}

// A read that fails leaves nothing to book: no items and no month of an earlier read.
void TForm25::forgetList() {
    list_ = {};
    CheckListBox1->clear();
    QString number = Edit8->text();
    // The month is cut only while it still ends the number: if 05 was appended to AB, AB05 becomes
    // AB again, but a number the user has since changed to AB05x stays as typed.
    if (!appendedMonth_.isEmpty() && number.endsWith(appendedMonth_))
        number.chop(appendedMonth_.size());
    appendedMonth_.clear();
    Edit8->setText(number);
}

void TForm25::Button3Click() {
    ReturnedList list;
    try {
        // A relative name is taken from the current folder, the one the settings are read from; an
        // absolute path is used as it is.
        list = readReturnedList(QDir::current().absoluteFilePath(Edit1->text()));
    } catch (const AppError& e) {
        messages_.message(e.text());
        forgetList();
        return;
    }
    // Shown even when malformed, so the user can find the line the message names.
    Memo2->setPlainText(list.lines.join(QLatin1Char('\n')));
    // Comes before the check, so a list that fails it leaves nothing bookable, and before the new
    // month is appended, so months do not pile up at the end of the number.
    forgetList();
    if (!checkReturnedList(data_, messages_, list)) return;
    // A second read replaces the first: its items and month are not added again, so no payment
    // can be booked twice.
    list_ = list;
    for (const QString& line : list.items) {
        // Giving the list widget as parent appends the row, so row i shows list.items[i].
        // Button6Click() passes the ticks on by position alone; sorting or filtering the rows
        // would tick other payments.
        auto* item = new QListWidgetItem(line, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Only the starting state: the user may change a tick, and the booking goes by the ticks
        // as they stand then.
        item->setCheckState(itemAccepted(line) ? Qt::Checked : Qt::Unchecked);
    }
    // Kept exactly as appended below, since forgetList() recognises the month by this text.
    appendedMonth_ = list.month;
    Edit8->setText(Edit8->text() + list.month);
}

void TForm25::Button6Click() {
    BookingRequest r;
    r.voucherNo = Edit8->text();
    r.reference = Edit2->text();
    r.text = Edit3->text();
    r.performed = Edit4->text();
    r.settled = Edit5->text();
    r.recorded = fmt::today();
    r.totalCode = Edit6->text();
    r.memberCode = Edit7->text();
    // Still empty when no list was read well; bookReturnedList() then refuses with the text that
    // asks for one.
    r.list = list_;
    // Replaces the default, which refuses outright: here a user is present to decide about a list
    // booked before.
    r.ifBookedBefore = BookingRequest::IfBookedBefore::Ask;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        r.ticked << (CheckListBox1->item(i)->checkState() == Qt::Checked);
    // The names must match the fields bookReturnedList() gives its refusals, or the user is not
    // led to the right box. A defect in the list leads to the file name. After a refusal the
    // dialog stays open with its contents, so the user can correct them and try again; it closes
    // only after a booking.
    if (sendBack(this, bookReturnedList(data_, messages_, r).refusal,
                 {{"list", Edit1},
                  {"reference", Edit2},
                  {"text", Edit3},
                  {"performed", Edit4},
                  {"settled", Edit5},
                  {"totalCode", Edit6},
                  {"memberCode", Edit7},
                  {"voucherNo", Edit8}}))
        return;
    accept();
}
