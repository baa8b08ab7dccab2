// Painting at a screen's resolution: a text sized by the layout shows every line whole.
#include "report/report_layout.h"
#include "report/report_render.h"
#include "report/report_template.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace report;

namespace {

// The lowest row with a dark pixel; -1 when none.
int lowestInk(const QImage& image) {
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return y;
    return -1;
}

// A page image as the preview makes it: its resolution follows the zoom.
QImage blank(double zoom) {
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    const int dpm = qRound(zoom * kUnitsPerInch / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    return image;
}

void paint(QImage& image, const PreparedReport& r, double zoom) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(p, r, 0, zoom, {});
}

}  // namespace

// At small zooms a line takes a little more room than at the layout's resolution; the painter
// clipped the last line of a paragraph at its box (its descenders cut off in the preview).
TEST(ReportPaint, TheLastLineOfAParagraphIsWholeAtEveryZoom) {
    auto source = std::make_shared<ReportTemplate>();
    TextObject t;
    t.width = 500;
    t.fontFamily = QStringLiteral("Arial");
    t.fontSize = 9;
    t.align = HAlign::Justify;
    const QString text = QStringLiteral(
        "Kérjük, hogy a fenti hátralékot a levél kézhezvételétől számított 15 napon belül "
        "szíveskedjék befizetni a szövetkezet pénztárában vagy átutalással a szövetkezet "
        "bankszámlájára. Amennyiben tartozását időközben már rendezte, levelünket tekintse "
        "tárgytalannak, együttműködését köszönjük gyógy");
    t.height = measureTextHeight(t, text);
    for (const double zoom : {0.5, 0.68, 0.75, 1.0, 1.33}) {
        SCOPED_TRACE(zoom);
        PreparedReport r;
        r.source = source;
        r.pages.resize(1);
        r.pages[0].items.push_back({&t, nullptr, QRectF(10, 10, t.width, t.height), text, 0});
        QImage boxed = blank(zoom);
        paint(boxed, r, zoom);
        // The same text with room to spare below.
        r.pages[0].items[0].rect.setHeight(t.height * 3);
        QImage free = blank(zoom);
        paint(free, r, zoom);
        ASSERT_GT(lowestInk(free), 0);
        EXPECT_EQ(lowestInk(boxed), lowestInk(free));
    }
}
