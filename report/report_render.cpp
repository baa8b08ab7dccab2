// Painting prepared reports: fonts, text with its frame and fill, lines; PDF output.
#include "report/report_render.h"

#include "db/db_error.h"
#include "files/atomic_file.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

namespace report {

namespace {

// Text is measured at print resolution so that wrapping matches the PDF and the printer.
constexpr int kMeasureDpi = 1200;

QImage& measureDevice() {
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

Qt::Alignment alignment(const TextObject& t) {
    Qt::Alignment f;
    switch (t.align) {
        case HAlign::Left:
            f |= Qt::AlignLeft;
            break;
        case HAlign::Center:
            f |= Qt::AlignHCenter;
            break;
        case HAlign::Right:
            f |= Qt::AlignRight;
            break;
        case HAlign::Justify:
            f |= Qt::AlignJustify;
            break;
    }
    switch (t.valign) {
        case VAlign::Top:
            f |= Qt::AlignTop;
            break;
        case VAlign::Center:
            f |= Qt::AlignVCenter;
            break;
        case VAlign::Bottom:
            f |= Qt::AlignBottom;
            break;
    }
    return f;
}

// A wrapping text breaks between words, and inside a word only where the word alone is wider than
// the object (a 24-digit account), so that nothing runs past the object's edge.
QTextOption textOption(const TextObject& t) {
    QTextOption o(alignment(t));
    o.setWrapMode(t.wordWrap && !t.shrink ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                          : QTextOption::NoWrap);
    return o;
}

QFont fontOf(const TextObject& t, double size) {
    QFont f = reportFont(t);
    if (size > 0) f.setPointSizeF(size);
    return f;
}

QRectF toDevice(const QRectF& r, double scale) {
    return QRectF(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale);
}

// At a screen's resolution the lines of a text can take a pixel more each than at the layout's,
// and the painter clips what runs past the rectangle (the last line's descenders, in a preview).
// The rectangle grows to hold the text, on the side its vertical alignment leaves free.
QRectF roomFor(QPainter& p, const QRectF& inner, const QString& text, const QTextOption& o) {
    const double extra = p.boundingRect(inner, text, o).height() - inner.height();
    if (extra <= 0) return inner;
    const Qt::Alignment v = o.alignment() & Qt::AlignVertical_Mask;
    if (v & Qt::AlignBottom) return inner.adjusted(0, -extra, 0, 0);
    if (v & Qt::AlignVCenter) return inner.adjusted(0, -extra / 2, 0, extra / 2);
    return inner.adjusted(0, 0, 0, extra);
}

}  // namespace

QString substituteFamily(const QString& family) {
    static const std::pair<const char*, const char*> stands[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"}};
    static const QStringList installed = QFontDatabase::families();
    for (const auto& [asked, liberation] : stands)
        if (family.compare(QLatin1String(asked), Qt::CaseInsensitive) == 0 &&
            installed.contains(QLatin1String(liberation), Qt::CaseInsensitive))
            return QLatin1String(liberation);
    return family;
}

QFont reportFont(const TextObject& t) {
    QFont f(substituteFamily(t.fontFamily));
    f.setPointSizeF(t.fontSize);
    f.setBold(t.bold);
    f.setItalic(t.italic);
    // Unhinted outlines scale linearly, so a text measures the same at every resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

double measureTextHeight(const TextObject& t, const QString& text) {
    const double scale = kMeasureDpi / kUnitsPerInch;
    const double innerWidth = std::max(1.0, (t.width - 2 * kTextPadX) * scale);
    const QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
    // Measured by the painter's own layout, so that the breaks are those printed.
    QPainter p(&measureDevice());
    p.setFont(reportFont(t));
    const QRectF br = p.boundingRect(QRectF(0, 0, innerWidth, 1e9), shown, textOption(t));
    return br.height() / scale + 2 * kTextPadY;
}

double fittedFontSize(const TextObject& t, const QString& text) {
    if (!t.shrink || text.isEmpty()) return t.fontSize;
    const double scale = kMeasureDpi / kUnitsPerInch;
    const double innerWidth = (t.width - 2 * kTextPadX) * scale;
    double size = t.fontSize;
    // Unhinted outlines scale linearly: one step reaches the size, the loop only guards rounding.
    for (int i = 0; i < 8 && size > 1; ++i) {
        double widest = 0;
        const QFontMetricsF fm(fontOf(t, size), &measureDevice());
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        if (widest <= innerWidth) break;
        size = std::max(1.0, size * innerWidth / widest * 0.995);
    }
    return size;
}

QPageLayout pageLayout(const PreparedReport& r) {
    const PageSetup& p = r.page;
    QPageSize size;
    const QSizeF mm(p.portraitSize.width() / kUnitsPerMm, p.portraitSize.height() / kUnitsPerMm);
    const QPageSize::PageSizeId id =
        QPageSize::id(mm, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    size =
        id == QPageSize::Custom ? QPageSize(mm, QPageSize::Millimeter, p.sizeName) : QPageSize(id);
    return QPageLayout(size, p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

void paintPage(QPainter& p, const PreparedReport& r, int page, double scale,
               const QRectF& highlight) {
    if (page < 0 || page >= static_cast<int>(r.pages.size())) return;
    QHash<const TextObject*, QFont> fonts;
    for (const PlacedItem& item : r.pages[page].items) {
        if (item.line) {
            const LineObject& l = *item.line;
            p.setPen(QPen(l.color, std::max(0.5, l.thickness * scale), Qt::SolidLine, Qt::FlatCap));
            const QRectF d = toDevice(item.rect, scale);
            p.drawLine(d.topLeft(), d.bottomRight());
            continue;
        }
        const TextObject& t = *item.text;
        const QRectF d = toDevice(item.rect, scale);
        if (t.fill.isValid()) p.fillRect(d, t.fill);
        if (!item.content.isEmpty()) {
            if (item.fontSize > 0) {
                p.setFont(fontOf(t, item.fontSize));
            } else {
                auto f = fonts.find(&t);
                if (f == fonts.end()) f = fonts.insert(&t, reportFont(t));
                p.setFont(*f);
            }
            p.setPen(t.color);
            const QRectF inner = d.adjusted(kTextPadX * scale, kTextPadY * scale,
                                            -kTextPadX * scale, -kTextPadY * scale);
            const QTextOption option = textOption(t);
            p.drawText(roomFor(p, inner, item.content, option), item.content, option);
        }
        if (t.frame != Frame::None) {
            p.setPen(
                QPen(Qt::black, std::max(0.5, t.frameWidth * scale), Qt::SolidLine, Qt::SquareCap));
            if (t.frame & Frame::Left) p.drawLine(d.topLeft(), d.bottomLeft());
            if (t.frame & Frame::Top) p.drawLine(d.topLeft(), d.topRight());
            if (t.frame & Frame::Right) p.drawLine(d.topRight(), d.bottomRight());
            if (t.frame & Frame::Bottom) p.drawLine(d.bottomLeft(), d.bottomRight());
        }
    }
    if (!highlight.isNull()) p.fillRect(toDevice(highlight, scale), QColor(255, 200, 0, 90));
}

// Paints and ends the painter; false when the device reported an error.
static bool paintAll(QPainter& p, const PreparedReport& r, QPagedPaintDevice& device, int from,
                     int to) {
    const int last = static_cast<int>(r.pages.size()) - 1;
    if (to < 0 || to > last) to = last;
    from = std::max(0, from);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double scale = device.logicalDpiX() / kUnitsPerInch;
    for (int i = from; i <= to; ++i) {
        if (i > from && !device.newPage()) {
            p.end();
            return false;
        }
        paintPage(p, r, i, scale);
    }
    return p.end();
}

void renderToDevice(const PreparedReport& r, QPagedPaintDevice& device, int from, int to) {
    QPainter p;
    if (!p.begin(&device)) throw AppError(QStringLiteral("A nyomtatás nem indítható el."));
    if (!paintAll(p, r, device, from, to))
        throw AppError(QStringLiteral("A nyomtatás nem sikerült."));
}

void renderPdf(const PreparedReport& r, const QString& path, int from, int to) {
    // Rendered into a temporary file that replaces the target once every byte is on the disk.
    files::AtomicFile file(path);
    file.openForWriting();
    {
        QPdfWriter writer(&file);
        writer.setTitle(r.name());
        writer.setCreator(QStringLiteral("Vaduzivevudo"));
        writer.setResolution(600);
        writer.setPageLayout(pageLayout(r));
        QPainter p;
        if (!p.begin(&writer) || !paintAll(p, r, writer, from, to))
            file.fail(QStringLiteral("A PDF nem készíthető el."));
    }
    file.commit();
}

}  // namespace report
