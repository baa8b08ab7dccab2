// The template's generation, dating and posting dialogs.
#include "charges/template_run_dialogs.h"

#include "charges/template_operations.h"
#include "charges/template_posting.h"
#include "db/tdata.h"
#include "values/formats.h"
#include "widgets/code_boxes.h"
#include "widgets/date_box.h"
#include "widgets/dialog_kit.h"
#include "widgets/edit_checks.h"
#include "widgets/form_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One text serves both the labels and the boxes of TForm15, because a double click on a box opens
// the column code picker.
const QString kPickerHint = QStringLiteral("Dupla klikkre oszlopkód ablak nyitás");

// The run dialogs' buttons, a little below what they ask.
QHBoxLayout* buttonRow(forms::Parts buttons) {
    QHBoxLayout* row = forms::splitRow({}, buttons);
    // The margins run left, top, right, bottom, so only the 12 pixels above the buttons remain.
    row->setContentsMargins(0, 12, 0, 0);
    return row;
}
}  // namespace

// The dialog keeps references to data and messages, not copies, so both must outlive it. The grid
// starts without a parent and gets its owner when the outer layout takes it in.
TForm15::TForm15(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("Sablon (nyitó) előírás"));
    auto* grid = new QGridLayout;
    grid->addWidget(makeLabel(this, QStringLiteral("Oszlopkód"), QStringLiteral("Label4")), 0, 1);
    const char* captions[] = {"Felúj.", "Üzem.", "Tartalék"};
    // These are the addresses of the member pointers, so that the loop can fill them. Entry i of
    // captions belongs to entry i here: "Tartalék" at i = 2 gets Label3, Edit3 and grid row 3.
    // Button5Click() passes the boxes on by position, so changing the order here changes which
    // code each caption stands for.
    QLineEdit** boxes[] = {&Edit1, &Edit2, &Edit3};
    for (int i = 0; i < 3; ++i) {
        QLabel* label =
            makeLabel(this, QString::fromUtf8(captions[i]), QStringLiteral("Label%1").arg(i + 1));
        label->setToolTip(kPickerHint);
        QLineEdit* box = makeEdit(this, QStringLiteral("Edit%1").arg(i + 1), 6, kPickerHint);
        box->setFixedWidth(90);
        installColumnCodeFilter(box);
        // The box pointer is captured by value because the loop variable is gone by the time of a
        // double click.
        new DoubleClickWatcher(box, [this, box] { pickColumnCode(this, data_, messages_, box); });
        *boxes[i] = box;
        // Row 0 holds the "Oszlopkód" heading, hence i + 1.
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(box, i + 1, 1);
    }
    // The empty third column takes the spare width, so the boxes stay beside their labels.
    grid->setColumnStretch(2, 1);
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("Elkészít"),
                         QStringLiteral("Új sablon állomány készítése"));
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Mégsem"),
                         QStringLiteral("Kilépés"));
    QLabel* warning = makeLabel(this, QStringLiteral("Az előző adatok törlésre kerülnek!"),
                                QStringLiteral("Label5"));
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(warning);
    layout->addWidget(makeLabel(this,
                                QStringLiteral("A partner m2  szorozva  pl. felújítási Ft/m2 -rel"),
                                QStringLiteral("Label6")));
    layout->addLayout(buttonRow({Button5, Button1}));
    forms::setTabOrder(this, {Edit1, Edit2, Edit3, Button5, Button1});

    connect(Button5, &QPushButton::clicked, this, &TForm15::Button5Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    finishFixedDialog(this);
}

// A plain refusal leaves the dialog open with the typed codes still in the boxes. Success and
// failure both end in accept(), so an accepted dialog alone doesn't tell the caller that a
// template was made.
void TForm15::Button5Click() {
    const auto result =
        charges::generateTemplate(data_, messages_, Edit1->text(), Edit2->text(), Edit3->text());
    // A failure was told and rolled back: the dialog has nothing left to offer.
    if (!result.refusal || result.refusal.failed) accept();
}

// The date box gets its value in showEvent(), not here.
TForm16::TForm16(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("Előírás dátuma"));
    DateTimePicker1 = makeDateBox(this, QStringLiteral("DateTimePicker1"));
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("Beírás"));
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Mégsem"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeLabel(this, QStringLiteral("Az előirás érvénybe lépésének dátuma"),
                                QStringLiteral("Label1")));
    layout->addWidget(DateTimePicker1, 0, Qt::AlignLeft);
    layout->addLayout(buttonRow({Button5, Button1}));
    connect(Button5, &QPushButton::clicked, this, &TForm16::Button5Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    finishFixedDialog(this);
}

// Today's date is written at each show, so a date picked earlier in the same dialog object doesn't
// survive hiding and showing it again.
void TForm16::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DateTimePicker1->setDate(QDate::currentDate());
}

void TForm16::Button5Click() {
    DateTimePicker1->showDate();
    const Refusal refusal = charges::dateTemplate(data_, messages_, DateTimePicker1->date());
    // Only a refusal that isn't a failure returns to the input. The key "date" ties the refusal's
    // field name to the box, so it has to match the name dateTemplate() gives.
    if (refusal && !refusal.failed) {
        sendBack(this, refusal, {{"date", DateTimePicker1}});
        return;
    }
    accept();
}

TForm17::TForm17(QWidget* parent, TData& data, UserMessages& messages)
    : QDialog(parent), data_(data), messages_(messages) {
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("Havi előírás feladása"));
    Button5 = makeButton(this, QStringLiteral("Button5"), QStringLiteral("Feladás"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Feladás visszavonása"),
                         QStringLiteral("Az utolsó feladás előírásait törli"));
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Mégsem"));
    auto* layout = new QVBoxLayout(this);
    QLabel* text = makeLabel(this, QStringLiteral("Az előző havi  előírásokhoz hozzáad."),
                             QStringLiteral("Label1"));
    text->setMinimumWidth(300);
    layout->addWidget(text);
    // Empty until showLastPosting() fills it at the end of the constructor.
    LastPosting = makeLabel(this, QString(), QStringLiteral("LastPosting"));
    layout->addWidget(LastPosting);
    layout->addLayout(buttonRow({Button5, Button2, Button1}));
    connect(Button5, &QPushButton::clicked, this, &TForm17::Button5Click);
    connect(Button2, &QPushButton::clicked, this, &TForm17::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    // Needs Button2 and LastPosting to exist already, as it sets both.
    showLastPosting();
    finishFixedDialog(this);
}

// Button and text come from one reading of the records, so they agree: without a posting the
// button is disabled and the text says there is none.
void TForm17::showLastPosting() {
    const auto last = charges::lastPosting(data_);
    Button2->setEnabled(last.has_value());
    // All five values go in through a single arg() call, so a "%1" inside a login name would stay
    // as it is and not be replaced by a later value.
    LastPosting->setText(last ? QStringLiteral("Utolsó feladás: %1, %2 előírás, %3 Ft (%4, %5)")
                                    .arg(fmt::formatDate(last->date),
                                         fmt::whole(double(last->count)), fmt::whole(last->total),
                                         last->postedAt, last->user)
                              : QStringLiteral("Még nincs feladás."));
}

// With OfferTheRest a month posted for 30 of 40 partners leads to a question about the other 10
// instead of an outright refusal. After a refusal the dialog stays open, so the last posting can
// still be taken back from here.
void TForm17::Button5Click() {
    const Refusal refusal =
        charges::postTemplate(data_, messages_, charges::PartlyPosted::OfferTheRest).refusal;
    if (!refusal || refusal.failed) accept();
}

void TForm17::Button2Click() {
    const Refusal refusal = charges::undoLastPosting(data_, messages_).refusal;
    // Answering "Nem" to the question also arrives as a refusal without failure, so it keeps the
    // dialog open.
    if (!refusal || refusal.failed) {
        accept();
        return;
    }
    // The records are read again because the last posting may have changed since the dialog showed
    // it, for instance through another connection.
    showLastPosting();
}
