// The preview window: one page at a time as an image drawn the same way as the PDF, a toolbar
// for pages, zoom, find, print and save.
#include "report/report_preview_dialog.h"

#include "report/report_render.h"
#include "widgets/window_geometry.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace report;

// Draws a prepared report one page at a time into an image and lets the user browse, search, print
// or save it. Page changes go through showPage() and zoom changes through setZoomMode(); both end
// in refresh(), which derives zoom_ from zoomMode_ and the viewport and paints the page.
// findNext() keeps its last hit in hitPage_, hitItem_ and highlight_, and refresh() paints the
// highlight while that page is on show. buildToolbar() and the scroll area have to exist before
// the first showPage(). When a preview override is installed, it receives the prepared report and
// no dialog opens.
void showReport(QWidget* parent, TData& data, const ReportRequest& request) {
    PreparedReport prepared = prepareReport(data, request);
    if (const PreviewHandler& stand = previewOverride()) {
        stand(prepared, request);
        return;
    }
    ReportPreviewDialog dialog(std::move(prepared), request.component == ReportComponent::frReport1,
                               parent);
    dialog.exec();
}

namespace {
// mode is a value for setZoomMode(): 0 and -1 fit the page to the window, a positive number is a
// fixed factor.
struct ZoomChoice {
    const char* label;
    double mode;
};
// The combo box is filled in this order and zoomChosen() indexes the table with the box's index,
// so the position is the link between the two. The whole-page entry stays first because zoomMode_
// starts at 0 and the box starts on its first entry.
const ZoomChoice kZooms[] = {{"Teljes oldal", 0}, {"Oldalszélesség", -1}, {"50%", 0.5},
                             {"75%", 0.75},       {"100%", 1.0},          {"150%", 1.5},
                             {"200%", 2.0}};

// SP_CustomBase serves as the "no icon" value: such a button keeps its text alone, while any other
// icon is shown beside the text.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    if (icon != QStyle::SP_CustomBase) {
        b->setIcon(parent->style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    b->setAutoRaise(true);
    return b;
}
}  // namespace

// The report is moved in, and its shared template moves with it, so the text and line objects the
// placed items point to live as long as the dialog.
ReportPreviewDialog::ReportPreviewDialog(PreparedReport prepared, bool find, QWidget* parent)
    : QDialog(parent), report_(std::move(prepared)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Előnézet - %1").arg(report_.name()));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // Built ahead of the scroll area because showPage() below writes to pageBox_; nothing in the
    // toolbar may therefore call refresh() while it is being built.
    QHBoxLayout* bar = buildToolbar(find);
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // Created without a parent because setWidget() takes ownership of it.
    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("pageView"));
    scroll_->setWidget(pageView_);
    layout->addWidget(scroll_, 1);
    // The page is fitted whenever the room for it changes: also when the layout first gives the
    // view its size, which is only as the window shows.
    scroll_->viewport()->installEventFilter(this);

    showPage(0);
    // As tall as the screen allows and as wide as the page then is; portrait and landscape pages
    // each keep the size the user leaves.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QMargins frame = windows::assumedFrame();
    const int height =
        screen ? screen->availableGeometry().height() - frame.top() - frame.bottom() : 1000;
    const QMargins margins = layout->contentsMargins();
    const int around = 2 * scroll_->frameWidth() + 8;  // the view's frame and refresh()'s margin
    // What is left for the page once the margins, the toolbar, the spacing and the view's own
    // frame are taken from the window height.
    const int pageHeight = height - margins.top() - margins.bottom() - bar->sizeHint().height() -
                           layout->spacing() - around;
    const QSizeF paper = report_.page.size();
    // The width follows from the paper's proportions: a page height of 1000 pixels gives 707 for a
    // 210 x 297 portrait sheet and 1414 for the same sheet in landscape, plus margins and frame.
    const int width = qRound(pageHeight * paper.width() / paper.height()) + margins.left() +
                      margins.right() + around;
    // The toolbar's width is the lower bound, so a narrow page does not cut off its buttons.
    windows::place(
        this, windows::Sizing::Resizable,
        QSize(std::max(width, bar->sizeHint().width() + margins.left() + margins.right()), height),
        QStringLiteral("ReportPreview.") +
            (report_.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")));
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

QHBoxLayout* ReportPreviewDialog::buildToolbar(bool find) {
    auto* bar = new QHBoxLayout;

    auto* first = toolButton(this, QStringLiteral("firstPageButton"), QStringLiteral("Első"),
                             QStyle::SP_MediaSkipBackward);
    auto* prev = toolButton(this, QStringLiteral("previousPageButton"), QStringLiteral("Előző"),
                            QStyle::SP_MediaSeekBackward);
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    // The box counts from 1 while page_ counts from 0. An empty report still gets the valid range
    // 1 to 1.
    pageBox_->setRange(1, std::max(1, pageCount()));
    pageCountLabel_ = new QLabel(QStringLiteral("/ %1").arg(pageCount()), this);
    pageCountLabel_->setObjectName(QStringLiteral("pageCountLabel"));
    auto* next = toolButton(this, QStringLiteral("nextPageButton"), QStringLiteral("Következő"),
                            QStyle::SP_MediaSeekForward);
    auto* last = toolButton(this, QStringLiteral("lastPageButton"), QStringLiteral("Utolsó"),
                            QStyle::SP_MediaSkipForward);
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    // Filled before currentIndexChanged is connected below: the first entry moves the index from
    // -1 to 0, and that would reach refresh() while scroll_ is still null.
    for (const ZoomChoice& z : kZooms) zoomBox_->addItem(QString::fromUtf8(z.label));
    auto* printButton =
        toolButton(this, QStringLiteral("printButton"), QStringLiteral("Nyomtatás..."));
    auto* saveButton =
        toolButton(this, QStringLiteral("savePdfButton"), QStringLiteral("Mentés PDF-be..."));
    auto* closeButton = toolButton(this, QStringLiteral("closeButton"), QStringLiteral("Bezárás"));

    for (QWidget* w : std::initializer_list<QWidget*>{first, prev, pageBox_, pageCountLabel_, next,
                                                      last, zoomBox_})
        bar->addWidget(w);
    if (find) {
        // findBox_ and findStatus_ stay null without the search box, so code outside this block
        // has to test them before use.
        findBox_ = new QLineEdit(this);
        findBox_->setObjectName(QStringLiteral("findBox"));
        findBox_->setPlaceholderText(QStringLiteral("Keresett szöveg"));
        findBox_->setClearButtonEnabled(true);
        findBox_->setMinimumWidth(180);
        auto* findButton = toolButton(this, QStringLiteral("findButton"), QStringLiteral("Keres"));
        findStatus_ = new QLabel(this);
        findStatus_->setObjectName(QStringLiteral("findStatus"));
        bar->addWidget(findBox_);
        bar->addWidget(findButton);
        bar->addWidget(findStatus_);
        // An empty box searches for nothing; contains() would otherwise match every text object.
        auto runFind = [this] {
            if (!findBox_->text().isEmpty() && !findNext(findBox_->text()))
                findStatus_->setText(QStringLiteral("Nincs több találat"));
        };
        connect(findButton, &QToolButton::clicked, this, runFind);
        // Return only searches here: the bar holds tool buttons, and QDialog picks its default
        // button from push buttons, so the key does not also press one.
        connect(findBox_, &QLineEdit::returnPressed, this, runFind);
        // Editing the text forgets the last hit, so the next search starts from the page on show,
        // and an old "no more hits" message goes away.
        connect(findBox_, &QLineEdit::textChanged, this, [this] {
            hitPage_ = hitItem_ = -1;
            findStatus_->clear();
        });
    }
    bar->addStretch(1);
    bar->addWidget(printButton);
    bar->addWidget(saveButton);
    bar->addWidget(closeButton);

    connect(first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(prev, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // Reacts to the user's own changes of the number; showPage() blocks the box's signals when it
    // sets the value itself.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != page_) showPage(v - 1);
    });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, &ReportPreviewDialog::zoomChosen);
    connect(printButton, &QToolButton::clicked, this, &ReportPreviewDialog::print);
    connect(saveButton, &QToolButton::clicked, this, &ReportPreviewDialog::saveAs);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);
    return bar;
}

void ReportPreviewDialog::showPage(int page) {
    // Out-of-range pages stop at the nearest end, which lets the previous and next buttons pass
    // page_ - 1 and page_ + 1 unchecked. The inner max keeps the upper bound at 0 for an empty
    // report, since std::clamp needs its bounds in order.
    page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
    // Leaving the page of the hit drops the highlight for good; coming back does not restore it,
    // but the next search still continues after that hit.
    if (page_ != hitPage_) highlight_ = QRectF();
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page_ + 1);
    refresh();
}

void ReportPreviewDialog::zoomChosen(int index) {
    if (index >= 0 && index < static_cast<int>(std::size(kZooms))) setZoomMode(kZooms[index].mode);
}

void ReportPreviewDialog::setZoomMode(double mode) {
    zoomMode_ = mode;
    for (int i = 0; i < static_cast<int>(std::size(kZooms)); ++i)
        if (kZooms[i].mode == mode) {
            // Without the block, setting the index would call zoomChosen() and come back into this
            // method.
            const QSignalBlocker block(zoomBox_);
            zoomBox_->setCurrentIndex(i);
        }
    refresh();
}

void ReportPreviewDialog::refresh() {
    const QSizeF paper = report_.page.size();
    // The room without the scroll bars, so that a bar coming or going does not change the zoom.
    QSize room = scroll_->viewport()->size() - QSize(8, 8);
    // Adding a visible bar's width back gives the same room either way: a viewport of 1000 yields
    // 992, and with a 16-pixel bar it shrinks to 984, giving 976 + 16 = 992. Otherwise the fitted
    // zoom could flip back and forth as resizing the page brings the bar in and out.
    if (scroll_->verticalScrollBar()->isVisible())
        room.rwidth() += scroll_->verticalScrollBar()->width();
    if (scroll_->horizontalScrollBar()->isVisible())
        room.rheight() += scroll_->horizontalScrollBar()->height();
    // The smaller of the two ratios makes both sides fit. Page width instead always reserves the
    // vertical bar's width, so the bar appearing does not push the page into horizontal scrolling.
    if (zoomMode_ == 0)
        zoom_ = std::min(room.width() / paper.width(), room.height() / paper.height());
    else if (zoomMode_ < 0)
        zoom_ = (room.width() - scroll_->verticalScrollBar()->sizeHint().width()) / paper.width();
    else
        zoom_ = zoomMode_;
    // The lower bound also covers a viewport smaller than the 8-pixel margin, where the computed
    // zoom would be zero or negative and the image empty.
    zoom_ = std::clamp(zoom_, 0.1, 4.0);  // a page image stays within tens of megabytes
    // Drawn at the zoom's resolution so fonts scale with the page, as on paper.
    QImage image((paper * zoom_).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Dots per metre, from zoom_ pixels per unit and 0.0254 metres per inch. Font sizes are in
    // points, so the image's resolution has to match zoom_ for text to keep its proportion to the
    // rectangles.
    const int dpm = qRound(zoom_ * kUnitsPerInch / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage has undefined contents, and paintPage() fills only objects with a fill of their
    // own.
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is turned into a pixmap.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintPage(p, report_, page_, zoom_, page_ == hitPage_ ? highlight_ : QRectF());
    }
    pageView_->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by itself, so the label takes the image's size
    // here; one label pixel is then one image pixel, which findNext() relies on when scrolling.
    pageView_->resize(image.size());
}

bool ReportPreviewDialog::findNext(const QString& what) {
    // A new text is searched from the page on show.
    if (what.compare(lastFind_, Qt::CaseInsensitive) != 0) hitPage_ = hitItem_ = -1;
    lastFind_ = what;
    const int pages = pageCount();
    int startPage = hitPage_ < 0 ? page_ : hitPage_;
    // A repeated search resumes just behind the last hit, even if the user has paged elsewhere
    // meanwhile.
    int startItem = hitPage_ < 0 ? 0 : hitItem_ + 1;
    // One pass more than there are pages, so the starting page is visited again from its first
    // item. With 3 pages and the last hit at page 1, item 4, the order is page 1 from item 5, page
    // 2, page 0, then page 1 from item 0.
    for (int n = 0; n <= pages; ++n) {
        const int pg = (startPage + n) % std::max(1, pages);
        const auto& items = report_.pages[pg].items;
        for (int i = n == 0 ? startItem : 0; i < static_cast<int>(items.size()); ++i) {
            if (!items[i].text || !items[i].content.contains(what, Qt::CaseInsensitive)) continue;
            // Coming round to the last hit means it is the only one, which counts as nothing
            // further found.
            if (pg == hitPage_ && i == hitItem_) return false;
            hitPage_ = pg;
            hitItem_ = i;
            // Set together with hitPage_ before showPage(), which would clear the highlight of any
            // other page.
            highlight_ = items[i].rect;
            if (findStatus_) findStatus_->clear();
            showPage(pg);
            // The hit's centre in page units times zoom_ gives label pixels. It has to follow
            // showPage(), whose refresh() may change zoom_.
            scroll_->ensureVisible(qRound(highlight_.center().x() * zoom_),
                                   qRound(highlight_.center().y() * zoom_), 50, 50);
            return true;
        }
    }
    return false;
}

void ReportPreviewDialog::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout(report_));
    // Page coordinates start at the paper's edge and pageLayout() sets no margins, so the origin
    // must be the sheet's corner rather than the printable area's.
    printer.setFullPage(true);
    printer.setDocName(report_.name());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted) return;
    int from = 0, to = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        // The dialog counts pages from 1, the renderers from 0 with both ends included: pages 2 to
        // 4 become 1 to 3.
        from = printer.fromPage() - 1;
        to = printer.toPage() - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = page_;
    }
    // "Print to file" writes a PDF too: whole or not at all, as the save button does.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return renderPdf(report_, printer.outputFileName(), from, to);
    renderToDevice(report_, printer, from, to);
}

void ReportPreviewDialog::saveAs() {
    QString base = report_.name();
    // Only the last extension is cut: "a.b.c" becomes "a.b", and a name without a dot stays whole.
    base = base.left(base.lastIndexOf(QLatin1Char('.')) < 0 ? base.size()
                                                            : base.lastIndexOf(QLatin1Char('.')));
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Mentés PDF-be"),
                                     QDir::current().filePath(base + QStringLiteral(".pdf")),
                                     QStringLiteral("PDF fájlok (*.pdf)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    saveTo(path);
}

void ReportPreviewDialog::saveTo(const QString& path) {
    renderPdf(report_, path);
}

bool ReportPreviewDialog::eventFilter(QObject* watched, QEvent* e) {
    // Only the fitted modes depend on the room; a fixed factor keeps its image when the window is
    // resized. The event is then passed on, so the scroll area still handles it.
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize && zoomMode_ <= 0) refresh();
    return QDialog::eventFilter(watched, e);
}

void ReportPreviewDialog::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_PageDown:
            showPage(page_ + 1);
            return;
        case Qt::Key_PageUp:
            showPage(page_ - 1);
            return;
        case Qt::Key_Home:
            // Home and End without Ctrl go on to the base class.
            if (e->modifiers() & Qt::ControlModifier) return showPage(0);
            break;
        case Qt::Key_End:
            if (e->modifiers() & Qt::ControlModifier) return showPage(pageCount() - 1);
            break;
        default:
            break;
    }
    if (e->matches(QKeySequence::Find) && findBox_) {
        findBox_->setFocus();
        findBox_->selectAll();
        return;
    }
    if (e->matches(QKeySequence::Print)) return print();
    // Keys not handled above keep the dialog's usual meaning, such as Escape closing the preview.
    QDialog::keyPressEvent(e);
}
