// The start-up splash.
#include "app/about_box.h"

#include "files/site_settings.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// Builds the splash in its constructor and starts the timer that ends it. Title, subtitle, rule,
// cooperative name and contact lines are stacked in one vertical layout, then the window is sized
// and centred. The countdown begins at construction, not when the dialog shows, and its timeout
// calls accept(), which returns control to the caller's exec().
TAboutBox::TAboutBox(const SiteSettings& site, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Betöltés..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(10);

    auto* title = new QLabel(QStringLiteral("Vaduzivevudo"), this);
    title->setObjectName(QStringLiteral("ProductName"));
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 10);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* subtitle = new QLabel(QStringLiteral("Lakásszövetkezeti naplófőkönyv"), this);
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(subtitle);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto* name = new QLabel(site.cooperativeName, this);
    name->setObjectName(QStringLiteral("Cooperative"));
    QFont nf = name->font();
    nf.setPointSize(nf.pointSize() + 2);
    nf.setBold(true);
    name->setFont(nf);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    layout->addWidget(name);

    // One label per contact line, in the order given; an empty list simply leaves the splash
    // shorter.
    for (const QString& text : site.contactLines) {
        auto* contact = new QLabel(text, this);
        contact->setAlignment(Qt::AlignCenter);
        layout->addWidget(contact);
    }

    // The layout must settle its final size first, because centring uses the frame's current width
    // and height. Without a primary screen the position is left to the window system.
    setMinimumWidth(380);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }

    // Public and owned by the dialog: the caller may change the interval before exec(), which
    // restarts the countdown with the new length.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TAboutBox::Timer1Timer);
    Timer1->start();
}

void TAboutBox::Timer1Timer() {
    accept();
}
