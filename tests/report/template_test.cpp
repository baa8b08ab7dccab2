// Template files: where the report call finds them, what a missing or malformed one says, and
// what loading reads.
#include "db/db_error.h"
#include "report/report_render.h"
#include "report/template_loader.h"
#include "tests/report/report_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>

using namespace report;

// Checks the path from a template's name to a loaded ReportTemplate: finding the file, refusing
// bad XML with a message, and reading page, bands and objects. The fixture tests use the working
// folder and stop at the errors that must come before any output. The plain tests call
// parseTemplate and loadTemplate directly and need neither database nor current folder. The last
// two cover text appended to an object and the font a text object really prints in.
TEST_F(ReportTest, AMissingTemplateIsAMessageNamingTheFile) {
    ReportRequest req;
    req.templateName = QStringLiteral("nincs.frf");
    // The adjustment works on a loaded template, so it must not run when there is none to load.
    bool adjusted = false;
    req.adjust = [&](ReportTemplate&) { adjusted = true; };
    const QString pdf = pdfPath(QStringLiteral("nincs.pdf"));
    try {
        renderReportToPdf(data(), req, pdf);
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The message gives the full path in the working folder, not the bare name from the
        // request, so the user sees where the file was expected.
        EXPECT_EQ(e.text(), QStringLiteral("Nem található a nyomtatási sablon: %1")
                                .arg(QDir(workDir()).filePath(QStringLiteral("nincs.frf"))));
    }
    // Nothing else happens: no adjustment, no file.
    EXPECT_FALSE(adjusted);
    EXPECT_FALSE(QFile::exists(pdf));

    // The preview seam is not reached either.
    bool previewed = false;
    setPreviewOverride([&](const PreparedReport&, const ReportRequest&) { previewed = true; });
    // The request is the same one, so preparing fails at the same lookup as writing the PDF did.
    EXPECT_THROW(prepareReport(data(), req), AppError);
    EXPECT_FALSE(previewed);
}

TEST_F(ReportTest, TemplatesAreFoundByBareNameInTheirFolder) {
    ReportRequest req;
    req.templateName = QStringLiteral("bands.frf");
    EXPECT_EQ(templatePath(req), QDir(workDir()).filePath(QStringLiteral("bands.frf")));
    // A name written in another case still finds the file.
    req.templateName = QStringLiteral("BANDS.FRF");
    // The path returned carries the spelling on disk, not the one asked for; returning the
    // request's own spelling would fail on a case-sensitive file system.
    EXPECT_EQ(templatePath(req), QDir(workDir()).filePath(QStringLiteral("bands.frf")));
    // The voting sheet's template comes from the program's folder, not the working folder.
    req.templateName = QStringLiteral("lista.frf");
    // The folder choice belongs to the request, so changing the working folder does not affect
    // this lookup.
    req.folder = TemplateFolder::Program;
    EXPECT_EQ(templatePath(req),
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lista.frf")));
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
}

TEST(ReportTemplates, MalformedTemplatesAreRefusedWithFileLineAndReason) {
    struct Case {
        const char* xml;
        // Compared whole, so a change of wording in the loader has to be repeated here.
        const char* reason;  // after "<line>. sor: "
    };
    // Each entry breaks one rule. The two English reasons are the texts of Qt's XML reader, passed
    // on unchanged; the others are the loader's own. In the margin case 110 mm and 100 mm use up
    // the 210 mm width of A4 exactly, so zero room left is refused as well. An unknown attribute
    // such as heigth is an error too, which keeps a misspelling from being ignored.
    const Case cases[] = {
        {"", "üres fájl"},
        {"<riport/>", "a gyökérelem neve nem report, hanem riport"},
        {"<report>\n<band kind=\"masterData\">", "Premature end of document."},
        {"<report>\n<band kind=\"fejléc\"/></report>", "hibás érték: kind=\"fejléc\""},
        {"<report>\n<band/></report>", "a band elemnek nincs kind tulajdonsága"},
        {"<report>\n<oldal/></report>", "ismeretlen elem: oldal"},
        {"<report>\n<band kind=\"title\"><text width=\"10\" heigth=\"5\"/></band></report>",
         "a(z) text elemnek nincs heigth tulajdonsága"},
        {"<report>\n<band kind=\"title\"><text width=\"tíz\"/></band></report>",
         "hibás méret: width=\"tíz\""},
        {"<report>\n<band kind=\"title\"><text name=\"A\" height=\"5\"/></band></report>",
         "a(z) A szövegnek nincs szélessége"},
        {"<report>\n<band kind=\"title\"><text name=\"B\" width=\"9\" "
         "align=\"közép\"/></band></report>",
         "hibás érték: align=\"közép\""},
        {"<report>\n<band kind=\"title\"><text name=\"C\" width=\"9\" "
         "bold=\"igen\"/></band></report>",
         "hibás logikai érték: bold=\"igen\""},
        {"<report>\n<band kind=\"title\"><text name=\"S\" width=\"9\" shrink=\"true\" "
         "stretch=\"true\"/></band></report>",
         "a(z) S szöveg nem lehet egyszerre shrink és stretch"},
        {"<report>\n<band kind=\"title\"><text name=\"D\" width=\"9\">[v_F | "
         "pénz]</text></band></report>",
         "D: [v_F | pénz]: ismeretlen formátum: pénz"},
        {"<report>\n<band kind=\"title\"><text name=\"E\" width=\"9\" "
         "frame=\"körben\"/></band></report>",
         "hibás keret: körben"},
        {"<report>\n<band kind=\"title\"><kep/></band></report>", "ismeretlen elem a sávban: kep"},
        {"<report>\n<band kind=\"title\"/><band kind=\"title\"/></report>",
         "a(z) title sávfajta csak egyszer szerepelhet"},
        {"<report>\n<band kind=\"title\" dataset=\"frDBDataSet6\"/></report>",
         "dataset és pagePerRow csak masterData sávon adható meg"},
        {"<report>\n<page size=\"B9\"/></report>", "ismeretlen lapméret: B9"},
        {"<report>\n<page size=\"A4\" left=\"110mm\" right=\"100mm\"/></report>",
         "a margók nem hagynak helyet a lapon"},
        {"<report>\n<page/><page/></report>", "több page elem"},
        {"<report/>\n<report/>", "Extra content at end of document."},
    };
    for (const Case& c : cases) {
        // The try sits inside the loop and the failures are non-fatal, so one wrong case does not
        // hide the ones after it.
        try {
            // The path serves the message alone: the XML comes from memory and no such file is
            // needed.
            parseTemplate(QByteArray(c.xml), QStringLiteral("/munka/hibas.frf"));
            ADD_FAILURE() << c.xml << ": loaded";
        } catch (const AppError& e) {
            const QString t = e.text();
            EXPECT_TRUE(t.startsWith(QStringLiteral("Hibás nyomtatási sablon: /munka/hibas.frf\n")))
                << t.toStdString();
            // The first section drops the heading line, the second everything up to ". sor: ".
            // From "2. sor: több page elem" there remains "több page elem"; the line number is not
            // compared.
            EXPECT_TRUE(t.section(QLatin1Char('\n'), 1).section(QStringLiteral(". sor: "), 1) ==
                        QString::fromUtf8(c.reason))
                << c.xml << " -> " << t.toStdString();
        }
    }
    try {
        // The same heading has to come from a real file, with the path as it was given to
        // loadTemplate.
        loadTemplate(fixtureDir() + QStringLiteral("/malformed.frf"));
        ADD_FAILURE() << "malformed.frf loaded";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith(
            QStringLiteral("Hibás nyomtatási sablon: %1/malformed.frf\n").arg(fixtureDir())))
            << e.text().toStdString();
    }
}

TEST(ReportTemplates, LoadingReadsPageBandsAndObjects) {
    const auto t = loadTemplate(fixtureDir() + QStringLiteral("/bands.frf"));
    // fileName is the bare name although the template was loaded by its full path.
    EXPECT_EQ(t->fileName(), QStringLiteral("bands.frf"));
    EXPECT_EQ(t->page.sizeName, QStringLiteral("A4"));
    EXPECT_FALSE(t->page.landscape);
    // Sizes are held in page units, 96 to the inch: the 210 mm of A4 become 793.7, and a margin of
    // 37.8 is 10 mm.
    EXPECT_NEAR(t->page.size().width(), 793.7, 0.1);
    EXPECT_NEAR(t->page.marginLeft, 37.8, 0.1);
    ASSERT_EQ(t->bands.size(), 5u);
    const Band* master = t->findBand(QStringLiteral("masterdata1"));
    // Fatal, because the pointer is used in the next lines.
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->kind, BandKind::MasterData);
    EXPECT_EQ(master->dataset, QStringLiteral("frDBDataSet6"));
    const TextObject* area = t->findText(QStringLiteral("Terulet"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->align, HAlign::Right);
    // Loading keeps the expression as written, with the format after the bar; no data is needed to
    // load a template.
    EXPECT_EQ(area->text, QStringLiteral("[frDBDataSet6.\"pm2\" | money]"));
    const TextObject* head = t->findText(QStringLiteral("FejKod"));
    EXPECT_TRUE(head->bold);
    EXPECT_EQ(head->frame, Frame::Bottom);
    EXPECT_EQ(head->fontFamily, QStringLiteral("Arial"));
    EXPECT_NE(t->findLine(QStringLiteral("Vonal")), nullptr);
    // The name exists, but as a line: each lookup sees just its own kind of object, and a miss
    // gives null instead of an error.
    EXPECT_EQ(t->findText(QStringLiteral("Vonal")), nullptr);
    EXPECT_EQ(t->findBand(QStringLiteral("Nincs")), nullptr);

    // A custom size is used as written: landscape sets the flag but does not swap width and
    // height, so the page stays 100 mm wide and 50 mm high. A number without a unit is already in
    // page units, which is why top="5" reads back as exactly 5.
    const auto custom = parseTemplate(
        "<report><page size=\"custom\" width=\"100mm\" height=\"50mm\" orientation=\"landscape\" "
        "top=\"5\"/></report>",
        QStringLiteral("x.frf"));
    EXPECT_TRUE(custom->page.landscape);
    EXPECT_NEAR(custom->page.size().width(), 100 * kUnitsPerMm, 1e-9);
    EXPECT_NEAR(custom->page.size().height(), 50 * kUnitsPerMm, 1e-9);
    EXPECT_EQ(custom->page.marginTop, 5);
}

TEST(ReportTemplates, AppendedTextGoesOnALineOfItsOwn) {
    TextObject empty, filled;
    filled.text = QStringLiteral("Cím:");
    ReportTemplate::appendText(empty, QStringLiteral("első"));
    ReportTemplate::appendText(empty, QStringLiteral("második"));
    ReportTemplate::appendText(filled, QStringLiteral("első"));
    // An object with no text gets no leading line break; the break comes between the two
    // additions.
    EXPECT_EQ(empty.appended, QStringLiteral("első\nmásodik"));
    // Here "Cím:" comes first, so the addition starts with a break. It is kept in appended, apart
    // from the template's own text.
    EXPECT_EQ(filled.appended, QStringLiteral("\nelső"));
}

TEST(ReportFonts, ArialPrintsInLiberationSans) {
    TextObject t;  // asks for Arial
    // QFontInfo tells which font was really chosen, not which was asked for, so the Liberation
    // fonts have to be installed where the test runs.
    EXPECT_EQ(QFontInfo(reportFont(t)).family(), QStringLiteral("Liberation Sans"));
    // The lower-case name shows that the substitution ignores case.
    t.fontFamily = QStringLiteral("courier new");
    EXPECT_EQ(QFontInfo(reportFont(t)).family(), QStringLiteral("Liberation Mono"));
    // A family without a substitute comes back unchanged.
    EXPECT_EQ(substituteFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
}
