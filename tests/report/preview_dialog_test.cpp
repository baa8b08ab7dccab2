// The preview window: pages, zoom, find, save; the report call's preview seam.
#include "db/db_error.h"
#include "report/report_preview_dialog.h"
#include "tests/report/report_test_support.h"
#include "tests/support/full_disk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace report;

// Drives the preview window the way a user does, through its buttons, page box, zoom box and find
// box, and reads the result back from the dialog's state and from the saved PDF. A report is first
// prepared from ZQ30, which openPartnerList must have opened, and the dialog gets the finished
// pages. The last test skips the window: an override takes the prepared report in its place, which
// shows what showReport hands on and when it stops earlier.
TEST_F(ReportTest, PreviewPagesZoomFindAndSave) {
    loadPartners(120);
    openPartnerList();
    ReportRequest req;
    req.templateName = QStringLiteral("bands.frf");
    req.component = ReportComponent::frReport1;
    // The second argument asks for the find box; with false the dialog has no findBox child at
    // all.
    ReportPreviewDialog dialog(prepareReport(data(), req), true);
    dialog.show();
    ASSERT_EQ(dialog.pageCount(), 3);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("pageCountLabel"))->text(),
              QStringLiteral("/ 3"));
    auto* pageBox = dialog.findChild<QSpinBox*>(QStringLiteral("pageBox"));
    auto click = [&](const char* name) {
        QTest::mouseClick(dialog.findChild<QToolButton*>(QLatin1String(name)), Qt::LeftButton);
    };
    click("nextPageButton");
    // currentPage counts from 0 and the page box from 1, so index 1 reads as 2 in the box.
    EXPECT_EQ(dialog.currentPage(), 1);
    EXPECT_EQ(pageBox->value(), 2);
    click("lastPageButton");
    click("nextPageButton");  // stays on the last page
    EXPECT_EQ(dialog.currentPage(), 2);
    click("firstPageButton");
    click("previousPageButton");
    EXPECT_EQ(dialog.currentPage(), 0);
    pageBox->setValue(3);
    EXPECT_EQ(dialog.currentPage(), 2);
    QTest::keyClick(&dialog, Qt::Key_PageUp);
    EXPECT_EQ(dialog.currentPage(), 1);

    // Zoom: 100% draws a page unit as a pixel, 200% twice that.
    auto* zoom = dialog.findChild<QComboBox*>(QStringLiteral("zoomBox"));
    auto* view = dialog.findChild<QLabel*>(QStringLiteral("pageView"));
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("100%")));
    EXPECT_DOUBLE_EQ(dialog.zoom(), 1.0);
    // The A4 page is 793.7 units wide, which rounds to 794. At 200% the width is 1587.4 and rounds
    // to 1587, not 1588, so scaling must start from the unrounded page size.
    EXPECT_EQ(view->width(), 794);
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("200%")));
    EXPECT_EQ(view->width(), 1587);
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("Teljes oldal")));
    // Fit-to-page depends on the window's size, so just the upper bound is checked.
    EXPECT_LE(view->height(), dialog.findChild<QWidget*>(QStringLiteral("pageScroll"))->height());

    // Find walks the hits page by page and says when there are no more.
    auto* find = dialog.findChild<QLineEdit*>(QStringLiteral("findBox"));
    ASSERT_NE(find, nullptr);
    // Typed in lower case although the rows say "Partner 110": the search ignores case. With 120
    // partners this text occurs once, on the third page.
    QTest::keyClicks(find, QStringLiteral("partner 110"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(dialog.currentPage(), 2);
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(dialog.currentPage(), 2);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("findStatus"))->text(),
              QStringLiteral("Nincs több találat"));
    // Another text is searched from the page on show.
    click("firstPageButton");
    EXPECT_TRUE(dialog.findNext(QStringLiteral("PARTNER 1")));
    EXPECT_EQ(dialog.currentPage(), 0);
    // A text without a hit is reported by the return value, not by an exception.
    EXPECT_FALSE(dialog.findNext(QStringLiteral("nincs ilyen")));

    const QString pdf = pdfPath(QStringLiteral("mentett.pdf"));
    dialog.saveTo(pdf);
    EXPECT_EQ(pdfPages(pdf).size(), 3);

    click("closeButton");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ReportTest, SavingToAFullDiskKeepsTheEarlierPdf) {
    loadPartners(120);
    openPartnerList();
    ReportRequest req;
    req.templateName = QStringLiteral("bands.frf");
    ReportPreviewDialog dialog(prepareReport(data(), req), false);
    FullDisk disk;
    // The earlier file must be written before fill() uses up the room.
    disk.put(QStringLiteral("mentett.pdf"), "earlier");
    disk.fill();
    const QString pdf = disk.filePath(QStringLiteral("mentett.pdf"));
    try {
        dialog.saveTo(pdf);
        ADD_FAILURE() << "saved to a full disk";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("A fájl nem írható: ") + pdf))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(disk.expectedReason())) << e.text().toStdString();
    }
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A failed save must leave the old bytes alone, so the target may not be truncated before the
    // new PDF is complete.
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    // No half-written or temporary file may stay beside the old one.
    EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("mentett.pdf")});
}

TEST_F(ReportTest, FrnyomtatsPreviewHasNoFindButPrintsAndSaves) {
    openPartnerList();
    ReportRequest req;
    req.templateName = QStringLiteral("bands.frf");
    ReportPreviewDialog dialog(prepareReport(data(), req), false);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("findBox")), nullptr);
    for (const char* name : {"printButton", "savePdfButton", "closeButton"})
        EXPECT_NE(dialog.findChild<QToolButton*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Előnézet - bands.frf"));
}

TEST_F(ReportTest, ShowReportHandsThePreparedReportToThePreview) {
    loadPartners(2);
    openPartnerList();
    ReportRequest req;
    req.templateName = QStringLiteral("bands.frf");
    req.variables.set(QStringLiteral("v_cim"), QStringLiteral("Próba"));
    int shown = 0;
    // The lambda writes to the local counter by reference; TearDown removes the override before
    // another test can call it.
    setPreviewOverride([&](const PreparedReport& r, const ReportRequest& asked) {
        ++shown;
        EXPECT_EQ(asked.templateName, QStringLiteral("bands.frf"));
        ASSERT_EQ(r.pages.size(), 1u);
        bool title = false;
        // The title has v_cim filled in, so the request's variables were applied before the
        // preview got the pages.
        for (const PlacedItem& i : r.pages[0].items)
            title = title || i.content == QStringLiteral("Partnerlista: Próba");
        EXPECT_TRUE(title);
    });
    showReport(nullptr, data(), req);
    EXPECT_EQ(shown, 1);
    req.templateName = QStringLiteral("hianyzik.frf");
    EXPECT_THROW(showReport(nullptr, data(), req), AppError);
    // A missing template throws before the override is called, so the count stays at 1.
    EXPECT_EQ(shown, 1);
}
