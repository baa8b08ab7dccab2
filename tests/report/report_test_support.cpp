// Working folder, partner rows and PDF reading for the report tests.
#include "tests/report/report_test_support.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

// Gives the report tests a private folder of templates, partner rows with predictable values, and
// readers that turn a written PDF back into text, words and positions. SetUp copies the templates
// and makes the folder current, because templates are looked up there; TearDown undoes both
// process-wide changes, the current folder and the preview override. The PDF readers go through
// run(), which starts pdftotext or pdfinfo and marks the test failed when the tool does.
QString fixtureDir() {
    return QStringLiteral(VZ_REPORT_FIXTURES);
}

QString siteDir() {
    return QStringLiteral(VZ_SITE_DIR);
}

QString ReportTest::templateDir() const {
    return fixtureDir();
}

void ReportTest::SetUp() {
    DbTest::SetUp();
    ASSERT_TRUE(work_.isValid());
    const QString from = templateDir();
    // Subfolders are not copied. A template that fails to copy stops the set-up here instead of
    // surfacing later as a missing file.
    for (const QString& f : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + f, work_.filePath(f)));
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(work_.path());
}

void ReportTest::TearDown() {
    // Leaves the working folder before work_ is destroyed and deletes it.
    QDir::setCurrent(previousDir_);
    report::setPreviewOverride({});
}

void ReportTest::loadPartners(int count) {
    // One INSERT carries all rows, so count must be at least 1: with 0 nothing would follow
    // VALUES.
    QString sql = QStringLiteral("INSERT INTO partner (pKod, pTulajnev, pCim, pm2) VALUES ");
    for (int i = 1; i <= count; ++i) {
        if (i > 1) sql += QLatin1Char(',');
        // For i = 1 this gives ('1001', 'Partner 1', 'Fő utca 1.', 51.25). Both %2 markers take
        // the same number, and arg writes a decimal point whatever the locale, as SQL needs.
        sql += QStringLiteral("('%1', 'Partner %2', 'Fő utca %2.', %3)")
                   .arg(1000 + i)
                   .arg(i)
                   .arg(50.25 + i);
    }
    load(sql + QLatin1Char(';'));
}

void ReportTest::openPartnerList() {
    data().ZQ30.setSql(QStringLiteral("SELECT * FROM partner ORDER BY pKod"));
    data().ZQ30.open();
}

static QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // waitForFinished is also false when the program could not be started. Callers then get an
    // empty text and carry on, with the failure already recorded.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfPages(const QString& pdf, bool layout) {
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << pdf << QStringLiteral("-");
    // pdftotext ends each page with a form feed, so three pages split into four pieces and the
    // empty last one is dropped. Just one piece goes, so a blank final page still counts.
    QStringList pages = run(QStringLiteral("pdftotext"), args).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QString pdfText(const QString& pdf) {
    return pdfPages(pdf).join(QLatin1Char('\f'));
}

QString pdfPageSize(const QString& pdf) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+(.*)")).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

double wordTop(const QString& pdf, int page, const QString& word) {
    // page counts from 0, pdftotext from 1; equal -f and -l limit the output to that page.
    const QString html =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page + 1),
             QStringLiteral("-l"), QString::number(page + 1), pdf, QStringLiteral("-")});
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(3) == word) return m.captured(2).toDouble();
    }
    return -1;
}

QVector<PdfWord> pdfWords(const QString& pdf) {
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression re(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QVector<PdfWord> words;
    // Starts at -1 so that the first page tag makes it 0; words take the number of the page tag
    // before them.
    int page = -1;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        // The ampersand is decoded last: "&amp;lt;" has to become "&lt;" and not "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({page,
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                      text});
    }
    return words;
}

QString withoutSpaces(QString s) {
    s.removeIf([](QChar c) { return c.isSpace(); });
    return s;
}

QString textInside(const QVector<PdfWord>& words, int page, const QRectF& rectUnits) {
    constexpr double pt = 72.0 / report::kUnitsPerInch;
    // The box is widened by a point on each side, and a word counts by its centre, so small
    // overhangs do not lose it.
    const QRectF box(rectUnits.left() * pt - 1, rectUnits.top() * pt - 1,
                     rectUnits.width() * pt + 2, rectUnits.height() * pt + 2);
    QVector<PdfWord> inside;
    for (const PdfWord& w : words)
        if (w.page == page && box.contains(w.box.center())) inside << w;
    std::stable_sort(inside.begin(), inside.end(),
                     [](const PdfWord& a, const PdfWord& b) { return a.box.top() < b.box.top(); });
    QString text;
    // Words less than 2 points below the line's first word share its line: tops 100, 101.5 and 103
    // make two lines. The first word always passes its own test, so the loop advances.
    for (qsizetype i = 0; i < inside.size();) {
        qsizetype end = i;
        while (end < inside.size() && inside[end].box.top() < inside[i].box.top() + 2) ++end;
        std::stable_sort(
            inside.begin() + i, inside.begin() + end,
            [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
        for (qsizetype k = i; k < end; ++k) text += inside[k].text;
        i = end;
    }
    return text;
}
