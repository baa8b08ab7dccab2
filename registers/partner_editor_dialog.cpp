// The partner editor.
#include "registers/partner_editor_dialog.h"

#include "db/tdata.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "registers/partner_ranges.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TForm5::TForm5(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form5"));
    const bool change = handOver().DialogMode != partners::kNewMode;
    setWindowTitle(change ? partners::kChangeMode : QStringLiteral("Partner"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* dataPage = new QWidget;
    dataPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* form = new QFormLayout(dataPage);
    auto withUnit = [&](QLineEdit* e, const QString& unit) {
        auto* row = new QWidget;
        QHBoxLayout* h = forms::fieldRow({e, new QLabel(unit)});
        h->setContentsMargins(0, 0, 0, 0);
        row->setLayout(h);
        e->setFixedWidth(110);
        return row;
    };
    Edit1 = makeEdit(this, QStringLiteral("Edit1"), 6);
    Edit1->setFixedWidth(110);
    Edit2 = makeEdit(this, QStringLiteral("Edit2"), 100);
    Edit3 = makeEdit(this, QStringLiteral("Edit3"), 100);
    Edit4 = makeEdit(this, QStringLiteral("Edit4"), 100);
    Edit5 = makeEdit(this, QStringLiteral("Edit5"), 45);
    Edit6 = makeEdit(this, QStringLiteral("Edit6"), 100);
    Edit7 = makeEdit(this, QStringLiteral("Edit7"), 1);
    Edit7->setFixedWidth(40);
    Edit8 = makeEdit(this, QStringLiteral("Edit8"), 40);
    Edit9 = makeEdit(this, QStringLiteral("Edit9"), 45);
    Edit10 = makeEdit(this, QStringLiteral("Edit10"), 20);
    Edit11 = makeEdit(this, QStringLiteral("Edit11"), 6);
    Edit12 = makeEdit(this, QStringLiteral("Edit12"), 20);
    Edit13 = makeEdit(this, QStringLiteral("Edit13"), 20);
    Edit14 = makeEdit(this, QStringLiteral("Edit14"), 20);
    Edit15 = makeEdit(this, QStringLiteral("Edit15"));
    Edit15->setReadOnly(true);
    Edit15->hide();
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit6}) e->setMinimumWidth(320);
    for (QLineEdit* e : {Edit10, Edit11, Edit12, Edit13, Edit14}) e->setText(QStringLiteral("0"));
    installDigitFilter(Edit1);
    installDigitFilter(Edit11);
    installFlagFilter(Edit7);
    installAccountFilter(Edit8);
    for (QLineEdit* e : {Edit10, Edit12, Edit13, Edit14}) installAmountFilter(e);

    form->addRow(QStringLiteral("Kód"), Edit1);
    form->addRow(QStringLiteral("Cim"), Edit2);
    form->addRow(QStringLiteral("Tulajdonos"), Edit3);
    form->addRow(QStringLiteral("Tulajdonos cime"), Edit4);
    form->addRow(QStringLiteral("Telefon"), Edit5);
    form->addRow(QStringLiteral("E-mail"), Edit6);
    form->addRow(QStringLiteral("Csoportos (x)"), Edit7);
    form->addRow(QStringLiteral("Bank számla száma"), Edit8);
    form->addRow(QStringLiteral("Megnevezése"), Edit9);
    form->addRow(QStringLiteral("Alapterület"), withUnit(Edit10, QStringLiteral("m2")));
    form->addRow(QStringLiteral("Fők száma"), withUnit(Edit11, QStringLiteral("fő")));
    form->addRow(QStringLiteral("Felújitás"), withUnit(Edit12, QString()));
    form->addRow(QStringLiteral("Üzemelési"), withUnit(Edit13, QString()));
    form->addRow(QStringLiteral("LTP"), withUnit(Edit14, QString()));
    PageControl1->addTab(dataPage, QStringLiteral("Adatok"));

    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    auto* memoPage = new QWidget;
    memoPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* memoLayout = new QVBoxLayout(memoPage);
    memoLayout->addWidget(Memo1);
    PageControl1->addTab(memoPage, QStringLiteral("Feljegyzés"));

    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("OK"),
                         QStringLiteral("Partner letárolása."));
    Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(forms::splitRow({}, {Button2, Button3}));

    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0) partners::showDataPage(data_);
    });
    new EnterAsTab(this);
    finishFixedDialog(this);
}

void TForm5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (PageControl1->currentIndex() == 0) partners::showDataPage(data_);
    Edit1->setFocus();
}

bool TForm5::loadCurrent() {
    setWindowTitle(partners::kChangeMode);
    partners::Fields f;
    try {
        f = partners::load(data_.ZQ30);
    } catch (const std::exception&) {
        messages_.message(
            QStringLiteral("Hiba a partner módosítás Edit-ben való megjelenitésekor!"));
        return false;
    }
    Edit1->setText(f.code);
    Edit2->setText(f.address);
    Edit3->setText(f.owner);
    Edit4->setText(f.ownerAddress);
    Edit5->setText(f.phone);
    Edit6->setText(f.email);
    Edit7->setText(f.group);
    Edit8->setText(f.account);
    Edit9->setText(f.bankName);
    Edit10->setText(f.area);
    Edit11->setText(f.residents);
    Edit12->setText(f.renovation);
    Edit13->setText(f.operating);
    Edit14->setText(f.reserve);
    Edit15->setText(f.id);
    Memo1->setPlainText(f.memo);
    return true;
}

void TForm5::setCodeLocked(bool locked) {
    Edit1->setReadOnly(locked);
    Edit1->setToolTip(locked ? partners::kCodeLocked : QString());
}

partners::Fields TForm5::fields() const {
    partners::Fields f;
    f.code = Edit1->text();
    f.address = Edit2->text();
    f.owner = Edit3->text();
    f.ownerAddress = Edit4->text();
    f.phone = Edit5->text();
    f.email = Edit6->text();
    f.group = Edit7->text();
    f.account = Edit8->text();
    f.bankName = Edit9->text();
    f.area = Edit10->text();
    f.residents = Edit11->text();
    f.renovation = Edit12->text();
    f.operating = Edit13->text();
    f.reserve = Edit14->text();
    f.id = Edit15->text();
    f.memo = Memo1->toPlainText();
    return f;
}

void TForm5::Button2Click() {
    const partners::Fields f = fields();
    const bool newMode = handOver().DialogMode == partners::kNewMode;
    const Saved<QString> saved = partners::save(data_, messages_, f, newMode);
    if (!saved.closesEditor()) {
        sendBack(this, saved.refusal,
                 {{"code", Edit1},
                  {"address", Edit2},
                  {"owner", Edit3},
                  {"ownerAddress", Edit4},
                  {"phone", Edit5},
                  {"email", Edit6},
                  {"group", Edit7},
                  {"account", Edit8},
                  {"bankName", Edit9},
                  {"area", Edit10},
                  {"residents", Edit11},
                  {"renovation", Edit12},
                  {"operating", Edit13},
                  {"reserve", Edit14},
                  {"memo", Memo1}});
        return;
    }
    if (saved)
        if (const QString outside =
                partners::outsideRangesText(QDir::currentPath(), saved.stored, f.group);
            !outside.isEmpty())
            messages_.message(outside);
    accept();
}
