// Report tests: a working folder holding the fixture templates, partners to print, and the
// text of written PDFs as pdftotext reads it.
#pragma once

#include "report/report_call.h"
#include "tests/support/test_database.h"

#include <QRectF>
#include <QTemporaryDir>
#include <QVector>

// A test with clean tables whose current folder is a fresh working folder with the templates of
// templateDir().
class ReportTest : public DbTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The folder whose templates the working folder gets: the engine's fixtures unless a test
    // prints the program's own templates.
    virtual QString templateDir() const;

    // count partners 1001, 1002, ... named "Partner 1" ... with floor areas 50,25 + i.
    void loadPartners(int count);
    // ZQ30 on every partner in code order, as the partner list leaves it.
    void openPartnerList();
    QString pdfPath(const QString& name) const { return work_.filePath(name); }
    QString workDir() const { return work_.path(); }

    QTemporaryDir work_;
    QString previousDir_;
};

// The fixture template folder.
QString fixtureDir();

// pdftotext's reading of a PDF, one entry per page (-layout keeps each printed line together).
QStringList pdfPages(const QString& pdf, bool layout = true);
// The same, every page in one text.
QString pdfText(const QString& pdf);
// The program's own templates, as shipped in the working folder.
QString siteDir();
// pdfinfo's "Page size" line, "595.276 x 841.89 pts (A4)".
QString pdfPageSize(const QString& pdf);
// A word as pdftotext reads it: its page (from 0), box (points from the page's corner) and text.
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};
QVector<PdfWord> pdfWords(const QString& pdf);
// The words of words found inside a printed object (its rectangle in page units) on page, line
// by line, left to right, without spaces between them.
QString textInside(const QVector<PdfWord>& words, int page, const QRectF& rectUnits);
// s without any space (a wrapped text compared with the text it printed).
QString withoutSpaces(QString s);
// The top (in points from the page's top) of the first word equal to word on page (from 0);
// -1 when the word is not there.
double wordTop(const QString& pdf, int page, const QString& word);
