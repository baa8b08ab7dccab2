// Drawing prepared pages on any paint device: PDF files, printers and the preview's images.
#pragma once

#include "report/report_layout.h"

#include <QFont>
#include <QPageLayout>

class QPainter;
class QPagedPaintDevice;

namespace report {

// The font a text object prints with: the family it asks for, with the Liberation fonts standing
// in for Arial, Times New Roman and Courier New.
QFont reportFont(const TextObject& t);
QString substituteFamily(const QString& family);

// The height (units) a text object needs to show all of text in its width, padding included.
double measureTextHeight(const TextObject& t, const QString& text);

// The font size (points) a shrinking text prints text with: its own, or the largest smaller one
// at which every line fits the object's width.
double fittedFontSize(const TextObject& t, const QString& text);

// The paper of a prepared report, without margins (objects carry their own positions).
QPageLayout pageLayout(const PreparedReport& r);

// Paints one page; scale is device pixels per unit. highlight (units) is drawn over the page.
void paintPage(QPainter& p, const PreparedReport& r, int page, double scale,
               const QRectF& highlight = QRectF());

// Renders pages [from, to] (all by default) onto a device whose page layout the caller has
// set; the painter's origin is the paper's corner. Throws AppError when the device refuses.
void renderToDevice(const PreparedReport& r, QPagedPaintDevice& device, int from = 0, int to = -1);

// Writes pages [from, to] (all by default) to a PDF file, whole or not at all: on any failure
// the earlier file stays. Throws AppError naming the file and the reason.
void renderPdf(const PreparedReport& r, const QString& path, int from = 0, int to = -1);

}  // namespace report
