// The collection export dialog.
#include "collection/collection_export_dialog.h"

#include "collection/collection_export.h"
#include "collection/otp_settings.h"
#include "db/tdata.h"
#include "patterns/user_messages.h"
#include "values/formats.h"
#include "widgets/date_box.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"
#include "widgets/statement_inputs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace collection;

// Collects the ranges, dates and list name of one collection export, runs it and opens the
// resulting file. The constructor builds the widgets and ends with FormShow, which fills in the
// defaults and forgets the last file. Button2Click packs the boxes into an ExportRequest; a
// refusal from exportCollection goes back to the box it names, a success leaves the path in
// written_. Button5Click opens that path or, while there is none, the one the boxes describe.
// data_ and messages_ are held by reference and must outlive the dialog.
TForm12::TForm12(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("OTP -nek feladás"));

    Label1 = makeLabel(this, QStringLiteral("Dátum"), QStringLiteral("Label1"));
    DateTimePicker1 = makeDateBox(this, QStringLiteral("DateTimePicker1"));
    Label2 = makeLabel(this, QStringLiteral("_"), QStringLiteral("Label2"));
    DateTimePicker2 = makeDateBox(this, QStringLiteral("DateTimePicker2"));
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Partnertól"));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Partnerig"));
    Label4 = makeLabel(this, QStringLiteral("Partner"), QStringLiteral("Label4"));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"), 6);
    Edit2 = makeEdit(this, QStringLiteral("Edit2"), 6);
    Label5 = makeLabel(this, QStringLiteral("Készítés"), QStringLiteral("Label5"));
    Label6 = makeLabel(this, QStringLiteral("(a küldés napja)"), QStringLiteral("Label6"));
    DateTimePicker4 = makeDateBox(this, QStringLiteral("DateTimePicker4"));
    Label3 = makeLabel(this, QStringLiteral("Értéknap"), QStringLiteral("Label3"));
    Label9 = makeLabel(this, QStringLiteral("Küldés + 5 banknap"), QStringLiteral("Label9"));
    DateTimePicker3 = makeDateBox(this, QStringLiteral("DateTimePicker3"));
    Label7 = makeLabel(this, QStringLiteral("Lista neve"), QStringLiteral("Label7"));
    Edit3 = makeEdit(this, QStringLiteral("Edit3"));
    Label8 = makeLabel(this, QStringLiteral("Újabb lekérés előtt visszalépni  a menübe."),
                       QStringLiteral("Label8"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Matches the 0 to 4 that exportCollection reports as its steps pass.
    ProgressBar1->setRange(0, 4);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("OK"),
                         QStringLiteral("Új számla készítése"));
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("Nyomtat"),
                         QStringLiteral("Kilépés"));
    Button4 = makeButton(this, QStringLiteral("Button4"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Memo1 is in no layout; left visible, it would appear with the dialog and lie over the other
    // widgets.
    Memo1->setVisible(false);
    for (QLineEdit* e : {Edit1, Edit2}) e->setFixedWidth(80);
    Edit3->setFixedWidth(120);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addLayout(forms::fieldRow({DateTimePicker1, Label2, DateTimePicker2}), 0, 1, 1, 3);
    grid->addWidget(Label4, 1, 0);
    grid->addLayout(forms::fieldRow({Button1, Edit1, forms::Gap{12}, Button3, Edit2}), 1, 1, 1, 3);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(DateTimePicker4, 2, 1);
    grid->addWidget(Label6, 2, 2);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(DateTimePicker3, 3, 1);
    grid->addWidget(Label9, 3, 2);
    grid->addWidget(Label7, 4, 0);
    grid->addWidget(Edit3, 4, 1);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Label8);
    layout->addWidget(ProgressBar1);
    layout->addLayout(forms::splitRow({}, {Button2, Button5, Button4}));

    from_ = new statements::PartnerCodeInput(this, data_, messages_, Button1, Edit1, {}, Button4);
    // Must stand before the loop below: findChildren lists only the filters Edit2 has at that
    // moment, and one added later would stay active.
    to_ = new statements::PartnerCodeInput(this, data_, messages_, Button3, Edit2, {}, Button4);
    // The to partner box takes any key; the check on leaving it refuses what is no partner code.
    for (KeyFilter* f : Edit2->findChildren<KeyFilter*>()) f->deleteLater();
    new EnterAsTab(this);
    connect(Button2, &QPushButton::clicked, this, &TForm12::Button2Click);
    connect(Button5, &QPushButton::clicked, this, &TForm12::Button5Click);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    forms::setTabOrder(this, {DateTimePicker1, DateTimePicker2, Button1, Edit1, Button3, Edit2,
                              DateTimePicker4, DateTimePicker3, Edit3, Button2, Button5, Button4});
    finishFixedDialog(this);
    // Runs last because it writes to boxes that must exist by now. showEvent does not call it, so
    // showing the same dialog again keeps what was typed.
    FormShow();
}

void TForm12::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DateTimePicker1->setFocus();
}

void TForm12::FormShow() {
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(QDate(today.year(), 1, 1));
    // Opened on 14 March, the range runs from 1 January to 25 March. Every month has a 25th, so
    // this is a valid date all year.
    DateTimePicker2->setDate(QDate(today.year(), today.month(), 25));
    // No banking-day calendar: "Küldés + 5 banknap" tells the user how to set the value date.
    DateTimePicker3->setDate(today.addDays(5));
    DateTimePicker4->setDate(today.addDays(5));
    // The same lines feed the hidden Memo1 and the three boxes below: number 1 the from partner, 2
    // the to partner, 3 the list name.
    const QStringList lines = readOtpSettings(QDir::currentPath(), 3, messages_);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Edit1->setText(otpLine(lines, 1, QStringLiteral("100701")));
    Edit2->setText(otpLine(lines, 2, QStringLiteral("293712")));
    Edit3->setText(otpLine(lines, 3, QStringLiteral("U1010885")));
    ProgressBar1->setValue(0);
    written_.clear();
}

// A refused run returns before written_ is set, so the file of an earlier success stays the one
// Button5Click opens.
void TForm12::Button2Click() {
    ExportRequest r;
    r.from = DateTimePicker1->date();
    r.to = DateTimePicker2->date();
    r.fromPartner = Edit1->text();
    r.toPartner = Edit2->text();
    r.created = DateTimePicker4->date();
    r.valueDate = DateTimePicker3->date();
    r.listName = Edit3->text();
    r.workDir = QDir::currentPath();
    r.bank = readBankSettings(r.workDir);
    // With the range ending on the 25th, a value date on the 29th of that month gives true, one on
    // the 15th false. It does not hold back the export; it only decides whether the focus moves to
    // the value date after a success.
    const bool valueDateDoubtful = r.to < r.valueDate;
    const ExportResult result =
        exportCollection(data_, messages_, r, [this](int step) { ProgressBar1->setValue(step); });
    // The names on the left must match the member names a refusal carries, or the user cannot be
    // led to the right box.
    if (sendBack(this, result.refusal,
                 {{"from", DateTimePicker1},
                  {"to", DateTimePicker2},
                  {"valueDate", DateTimePicker3},
                  {"created", DateTimePicker4},
                  {"fromPartner", Edit1},
                  {"toPartner", Edit2},
                  {"listName", Edit3}}))
        return;
    written_ = result.path;
    if (valueDateDoubtful) DateTimePicker3->setFocus();
}

// Once a file is written, its path wins over the boxes: a list name or creation date changed
// afterwards has no effect here until the next successful "OK" or a call of FormShow.
void TForm12::Button5Click() {
    // The file just written; before any "OK" the file the boxes name, if one was written earlier.
    if (written_.isEmpty() && !DateTimePicker4->date().isValid()) {
        sendBack(
            this,
            Refusal::told(messages_, QStringLiteral("created"), QStringLiteral("Hibás dátum!")),
            {{"created", DateTimePicker4}});
        return;
    }
    const QString path =
        !written_.isEmpty()
            ? written_
            : collectionFilePath(QDir::currentPath(), Edit3->text(), DateTimePicker4->date());
    // The file can have been moved or deleted since it was written, and a path built from the
    // boxes may never have existed.
    if (!QFile::exists(path)) {
        messages_.message(
            QStringLiteral("Nincs ilyen fájl: %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // fromLocalFile is needed because in a plain URL the drive letter of a Windows path would be
    // taken for the scheme.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        messages_.message(
            QStringLiteral("A fájl nem nyitható meg: %1").arg(QDir::toNativeSeparators(path)));
}
