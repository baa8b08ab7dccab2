// Reports over real queries rendered to PDF: bands, page breaks, the dunning row filter, the
// frReport1 callback, named-object adjustments and landscape output.
#include "db/db_error.h"
#include "report/report_render.h"
#include "tests/report/report_test_support.h"

#include <map>

using namespace report;

namespace {

// Variables, component, adjustments and orientation stay at their defaults until a test sets them.
ReportRequest request(const QString& name) {
    ReportRequest r;
    r.templateName = name;
    return r;
}

// Every object of every page lies between the margins: nothing was cut by a page break.
void expectInsideBody(const PreparedReport& r) {
    // Item rectangles are measured from the top edge of the paper, so the lower limit is the page
    // height less the bottom margin.
    const double top = r.page.marginTop, bottom = r.page.size().height() - r.page.marginBottom;
    for (size_t p = 0; p < r.pages.size(); ++p)
        for (const PlacedItem& i : r.pages[p].items) {
            // The slack of 1e-6 absorbs rounding in summed positions. EXPECT rather than ASSERT
            // lets one run list every stray object.
            EXPECT_GE(i.rect.top(), top - 1e-6)
                << "page " << p + 1 << ": " << i.content.toStdString();
            EXPECT_LE(i.rect.bottom(), bottom + 1e-6)
                << "page " << p + 1 << ": " << i.content.toStdString();
        }
}

}  // namespace

TEST_F(ReportTest, EveryBandKindPrintsInOrderOverPages) {
    // The names carry ő and ű, which lie outside Latin-1, so the PDF text also shows that such
    // letters survive the font encoding.
    load(
        QStringLiteral("INSERT INTO partner (pKod, pTulajnev, pm2) VALUES "
                       "('0001', 'Őszi Űrhajós Szűcs Ödön', 10.5), ('0002', 'ŐRI ŰRSULA', 20);"));
    // With the two rows above this makes 60, enough to spill onto a second page.
    loadPartners(58);
    openPartnerList();
    // A row other than the first, so that a walk which failed to restore the position would show.
    data().ZQ30.setRow(5);
    ReportRequest req = request(QStringLiteral("bands.frf"));
    req.variables.set(QStringLiteral("v_cim"), QStringLiteral("Teszt Lakásszövetkezet"));
    const QString pdf = pdfPath(QStringLiteral("bands.pdf"));
    renderReportToPdf(data(), req, pdf);
    // The walk leaves the partner list where it was.
    EXPECT_EQ(data().ZQ30.row(), 5);
    // Restoring the row is not enough: the walk must also be silent, since anything connected to
    // rowChanged would otherwise follow every printed row. The counter is compared before the loop
    // further down moves the query on purpose.
    int moves = 0;
    QObject::connect(&data().ZQ30, &Query::rowChanged, [&] { ++moves; });
    prepareReport(data(), req);
    EXPECT_EQ(moves, 0);

    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    const QString& one = pages[0];
    const QString& two = pages[1];
    // Title, page header, the first rows, the page footer, in this order on page one.
    const QStringList order{QStringLiteral("Partnerlista: Teszt Lakásszövetkezet"),
                            QStringLiteral("Tulajdonos"),
                            QStringLiteral("1. Őszi Űrhajós Szűcs Ödön"),
                            QStringLiteral("2. ŐRI ŰRSULA"),
                            QStringLiteral("3. Partner 1"),
                            QStringLiteral("1/2. oldal")};
    // indexOf gives -1 for a missing text, which is never greater than the last position, so one
    // comparison checks both presence and order. Starting from -1 lets the first text stand at
    // position 0.
    qsizetype at = -1;
    for (const QString& s : order) {
        const qsizetype found = one.indexOf(s);
        EXPECT_GT(found, at) << s.toStdString() << "\n" << one.toStdString();
        at = found;
    }
    EXPECT_TRUE(one.contains(QStringLiteral("0001")));
    EXPECT_TRUE(one.contains(QStringLiteral("10,50")));
    // The summary belongs after the last row only, so it must not show on a page that the rows
    // continue from.
    EXPECT_FALSE(one.contains(QStringLiteral("Összesen")));
    // The second page repeats the header, not the title, and ends with the summary.
    EXPECT_FALSE(two.contains(QStringLiteral("Partnerlista")));
    EXPECT_LT(two.indexOf(QStringLiteral("Tulajdonos")),
              two.indexOf(QStringLiteral("60. Partner 58")));
    EXPECT_LT(two.indexOf(QStringLiteral("60. Partner 58")),
              two.indexOf(QStringLiteral("Összesen: 60 partner")));
    EXPECT_TRUE(two.contains(QStringLiteral("2/2. oldal")));

    // Totals: the summary over every row, each footer over its own page's rows.
    double all = 10.5 + 20, perPage[2] = {0, 0};
    // Partner i has an area of 50.25 + i. The 58 of them add 2914.5 + 1711 to the 30.5 above, 4656
    // in all.
    for (int i = 1; i <= 58; ++i) all += 50.25 + i;
    // The page break depends on the layout, so the number of rows on page one is read from the
    // prepared report instead of being fixed here.
    const PreparedReport r = prepareReport(data(), req);
    ASSERT_EQ(r.pages.size(), 2u);
    int rowsOnOne = 0;
    // A detail row places one object named Kod, so counting these counts rows. The null check is
    // needed because an item need not be a text.
    for (const PlacedItem& i : r.pages[0].items)
        if (i.text && i.text->name == QLatin1String("Kod")) ++rowsOnOne;
    // Rows are printed in query order, so the first rowsOnOne rows belong to page one and the rest
    // to page two. Reading a value means moving the query, which is harmless now that the row and
    // signal checks are done.
    for (int row = 0; row < 60; ++row) {
        data().ZQ30.setRow(row);
        perPage[row < rowsOnOne ? 0 : 1] += data().ZQ30.number(QStringLiteral("pm2"));
    }
    EXPECT_TRUE(two.contains(
        QStringLiteral("Összesen: 60 partner, %1 m2").arg(formatValue(all, Format::Money))));
    // A page footer has to start its sum afresh on each page. A running total would still be right
    // on page one and wrong on page two.
    EXPECT_TRUE(
        one.contains(QStringLiteral("lapösszeg: %1").arg(formatValue(perPage[0], Format::Money))));
    EXPECT_TRUE(
        two.contains(QStringLiteral("lapösszeg: %1").arg(formatValue(perPage[1], Format::Money))));
    expectInsideBody(r);
}

// No partner is loaded, so the query is open with zero rows. The summary must then print a count
// of 0 and a sum of 0,00, and the page total must still be known to be 1.
TEST_F(ReportTest, AnEmptyDatasetStillPrintsTheFrameOfTheReport) {
    openPartnerList();
    const QString pdf = pdfPath(QStringLiteral("empty.pdf"));
    renderReportToPdf(data(), request(QStringLiteral("bands.frf")), pdf);
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Összesen: 0 partner, 0,00 m2")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("1/1. oldal")));
}

// The dunning letter dataset: only rows that owe something (felso - also > 0) reach the
// template, one letter per page, however the unprinted rows fall.
TEST_F(ReportTest, RowFilterPassesOverEveryRowThatOwesNothing) {
    struct Row {
        const char* name;
        double felso, also;
    };
    // The differences are 0, 0.5, -10, 0, 0, 2000 and 0, so only the second and sixth rows pass.
    // Unprinted rows thus stand first, last and three in a run between the two letters, the places
    // where a filter that skips one row at a time would slip.
    const Row rows[] = {{"Elso Nulla", 100, 100},    {"Masodik Fel", 100.5, 100},
                        {"Harmadik Tobb", 50, 60},   {"Negyedik Ures", 0, 0},
                        {"Otodik Egyenlo", 10, 10},  {"Hatodik Tartozo", 2000, 0},
                        {"Hetedik Utolso", 100, 100}};
    QString sql;
    // The rows become one SELECT each, joined by UNION ALL, so no table is needed. The
    // two-argument arg fills %1 and %2 in one step, and the calls after it fill %3 and %4. The
    // second row adds " UNION ALL SELECT 'Masodik Fel' AS pTulajnev, 100.5 AS felso, 100 AS also".
    for (const Row& r : rows)
        sql += QStringLiteral("%1SELECT '%2' AS pTulajnev, %3 AS felso, %4 AS also")
                   .arg(sql.isEmpty() ? QString() : QStringLiteral(" UNION ALL "),
                        QLatin1String(r.name))
                   .arg(r.felso)
                   .arg(r.also);
    data().ZQ90.setSql(sql);
    data().ZQ90.open();
    ReportRequest req = request(QStringLiteral("letters.frf"));
    // Given without leading zeros on purpose: the letter prints it once as typed and once as
    // 2024.03.05.
    req.variables.set(QStringLiteral("v_kelt"), QStringLiteral("2024.3.5"));
    req.variables.set(QStringLiteral("v_hely"), QStringLiteral("Győr"));
    const QString pdf = pdfPath(QStringLiteral("letters.pdf"));
    renderReportToPdf(data(), req, pdf);
    const QStringList pages = pdfPages(pdf, false);
    // Two letters, two pages: a skipped row must not leave a blank page behind.
    ASSERT_EQ(pages.size(), 2);
    // The debt of 100.5 - 100 is printed as a whole number, so 0.5 shows as 1. The filter works on
    // the unrounded difference.
    EXPECT_TRUE(
        pages[0].contains(QStringLiteral("Tisztelt Masodik Fel! Kelt: 2024.3.5. Tartozása 1 Ft.")))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Győr, 2024.03.05")));
    EXPECT_TRUE(pages[1].contains(
        QStringLiteral("Tisztelt Hatodik Tartozo! Kelt: 2024.3.5. Tartozása 2 000 Ft.")));
    // The first word of each name is unique, so finding it anywhere in the joined pages means a
    // filtered row was printed.
    for (const char* skipped : {"Elso", "Harmadik", "Negyedik", "Otodik", "Hetedik"})
        EXPECT_FALSE(pages.join(QString()).contains(QLatin1String(skipped))) << skipped;
}

TEST_F(ReportTest, Frreport1AnswersVar1AndVar2AndLeavesTheRestToTheEngine) {
    loadPartners(1);
    data().ZQ31.setSql(QStringLiteral("SELECT * FROM partner ORDER BY pKod"));
    data().ZQ31.open();
    ReportRequest req = request(QStringLiteral("voting.frf"));
    // Both values are set in the request so that the two sources can be told apart in the output.
    // Under frReport1 they must not show; under frNyomtat they are what prints.
    req.variables.set(QStringLiteral("Var1"), QStringLiteral("sajat"));  // the callback wins
    req.variables.set(QStringLiteral("Var2"), 40);

    struct Case {
        ReportComponent component;
        const char* printed;
    };
    // Var1 is the text "1" and Var2 the number 2: "1" + 2 joins, 2 * 2 counts.
    const Case cases[] = {{ReportComponent::frReport1, "1/4/12"},
                          {ReportComponent::frNyomtat, "sajat/80/sajat40"}};
    for (const Case& c : cases) {
        req.component = c.component;
        const PreparedReport r = prepareReport(data(), req);
        ASSERT_EQ(r.pages.size(), 1u);
        // Without this flag the test would pass if Memo6 were never placed, as the loop would then
        // compare nothing.
        bool found = false;
        for (const PlacedItem& i : r.pages[0].items)
            if (i.text && i.text->name == QLatin1String("Memo6")) {
                EXPECT_EQ(i.content, QLatin1String(c.printed));
                found = true;
            }
        EXPECT_TRUE(found);
    }
}

// The voting sheet's adjustments: H, B, A heights move everything below them.
TEST_F(ReportTest, NamedObjectAdjustmentsMoveResizeAndAppend) {
    loadPartners(3);
    data().ZQ31.setSql(QStringLiteral("SELECT * FROM partner ORDER BY pKod"));
    data().ZQ31.open();
    // h, b and a are the heights of Memo1, Memo2 and Memo3, and each top below is worked out from
    // them. Names that the template does not know are added to missing.
    auto sheet = [&](int h, int b, int a, QStringList* missing) {
        ReportRequest req = request(QStringLiteral("voting.frf"));
        req.component = ReportComponent::frReport1;
        // The callback runs inside prepareReport, before the layout, so the layout already sees
        // the changed sizes. It copies the numbers and the pointer, and the list pointed to must
        // outlive the call.
        req.adjust = [=](ReportTemplate& t) {
            using K = ObjectAdjustment::Kind;
            // Positions are absolute template units, so applying them to a fresh report never adds
            // up. An empty value leaves that property as the template has it. Memo9 does not
            // exist, and Memo1 is a text and not a band, so these two must be refused.
            const ObjectAdjustment changes[] = {
                {K::Text, QStringLiteral("Memo1"), 48, 48, 700, h, 20,
                 QStringLiteral("Szavazás [nem kifejezés]")},
                {K::Text, QStringLiteral("Memo2"), 48, h + 73, 700, b, 10,
                 QStringLiteral("Kérdés")},
                {K::Text, QStringLiteral("Memo3"), 48, h + b + 98, 700, a, 12,
                 QStringLiteral("Igen   Nem")},
                {K::Text, QStringLiteral("Memo4"), 28, h + b + a + 148, 168, {}, {}, {}},
                {K::Text, QStringLiteral("Memo9"), 1, 1, 1, 1, {}, {}},
                {K::Band, QStringLiteral("PageHeader1"), 48, 48, 700, h + b + a + 75, {}, {}},
                {K::Band, QStringLiteral("MasterData1"), 48, h + b + a + 148, 700, 50, {}, {}},
                {K::Band, QStringLiteral("Memo1"), 1, 1, 1, 1, {}, {}},
            };
            // adjust answers false when no object of that kind and name is found, and the other
            // changes still apply.
            for (const ObjectAdjustment& c : changes)
                if (!t.adjust(c)) missing->append(c.name);
        };
        return prepareReport(data(), req);
    };
    // Gives the first placed copy, which for an object of a row band is the first row's. The -1
    // for an object not found can equal none of the expected positions.
    auto top = [](const PreparedReport& r, const char* name, int page = 0) {
        for (const PlacedItem& i : r.pages[page].items)
            if (i.text && i.text->name == QLatin1String(name)) return i.rect.top();
        return -1.0;
    };

    QStringList missing;
    const PreparedReport defaults = sheet(50, 80, 25, &missing);
    // Compared before the second call of sheet, which appends the same two names again.
    EXPECT_EQ(missing, QStringList({QStringLiteral("Memo9"), QStringLiteral("Memo1")}));
    // The page header sits at the top margin (0 here) with its objects 0, 75 and 180 below.
    EXPECT_DOUBLE_EQ(top(defaults, "Memo1"), 0);
    // Memo2 is set to 50 + 73 = 123 and the header band to 48, which leaves 75. Memo3 is at 50 +
    // 80 + 98 = 228, which leaves 180.
    EXPECT_DOUBLE_EQ(top(defaults, "Memo2"), 75);
    EXPECT_DOUBLE_EQ(top(defaults, "Memo3"), 180);
    // The rows start under the 230 high header band, 50 apart.
    EXPECT_DOUBLE_EQ(top(defaults, "Memo4"), 230);
    EXPECT_DOUBLE_EQ(top(defaults, "Memo5"), 230);
    // The report keeps the template it was laid out from, so the adjusted font size and height can
    // be read back there.
    const TextObject* title = defaults.source->findText(QStringLiteral("Memo1"));
    EXPECT_EQ(title->fontSize, 20);
    EXPECT_EQ(title->height, 50);

    // Only Memo1 grows, by 50, and each object below it must move by exactly that much.
    const PreparedReport taller = sheet(100, 80, 25, &missing);
    EXPECT_DOUBLE_EQ(top(taller, "Memo2"), 125);
    EXPECT_DOUBLE_EQ(top(taller, "Memo3"), 230);
    EXPECT_DOUBLE_EQ(top(taller, "Memo4"), 280);

    // The same in the PDF: the first row's code moves down by 50 units (37.5 points).
    const QString a = pdfPath(QStringLiteral("a.pdf")), b = pdfPath(QStringLiteral("b.pdf"));
    renderPdf(defaults, a);
    renderPdf(taller, b);
    // Taking the difference of two tops cancels the offset between an object's top and its
    // letters. A unit is 0.75 point, so 50 units make 37.5.
    EXPECT_NEAR(wordTop(b, 0, QStringLiteral("1001")) - wordTop(a, 0, QStringLiteral("1001")), 37.5,
                0.5);
    const QString text = pdfPages(a, false).join(QString());
    // Appended text prints as typed: its brackets are no expression.
    EXPECT_TRUE(text.contains(QStringLiteral("Szavazás [nem kifejezés]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kérdés")));
}

TEST_F(ReportTest, LandscapeOnRequestTurnsThePage) {
    loadPartners(40);
    openPartnerList();
    ReportRequest req = request(QStringLiteral("bands.frf"));
    const QString portrait = pdfPath(QStringLiteral("portrait.pdf"));
    renderReportToPdf(data(), req, portrait);
    // An A4 page measures 595 by 842 points, so the width printed first tells the orientation.
    EXPECT_TRUE(pdfPageSize(portrait).startsWith(QStringLiteral("595")))
        << pdfPageSize(portrait).toStdString();
    // The same request is reused with only this flag changed, so any difference between the two
    // files comes from the orientation.
    req.landscape = true;
    const QString landscape = pdfPath(QStringLiteral("landscape.pdf"));
    renderReportToPdf(data(), req, landscape);
    EXPECT_TRUE(pdfPageSize(landscape).startsWith(QStringLiteral("842")))
        << pdfPageSize(landscape).toStdString();
    // A shorter page holds fewer rows: the 40 partners need a second page.
    EXPECT_EQ(pdfPages(portrait).size(), 1);
    const QStringList pages = pdfPages(landscape);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("2/2. oldal")));
    // The lower limit is taken from the prepared page's own size, so the rows are held against the
    // turned page and not the upright one.
    expectInsideBody(prepareReport(data(), req));
}

// A text that stretches pushes what lies below it down, and a band taller than the room left
// moves to the next page whole; a band taller than a page breaks between its objects.
TEST_F(ReportTest, StretchedTextsAndPageBreaksNeverCutAnObject) {
    // The template is built in code, so the geometry that the checks rely on stands here in full.
    auto tpl = std::make_unique<ReportTemplate>();
    tpl->filePath = QStringLiteral("stretch.frf");
    auto band = std::make_unique<Band>();
    band->name = QStringLiteral("MasterData1");
    band->dataset = QStringLiteral("frDBDataSet6");
    // Object tops are given in the same coordinates as the band's top, not relative to it: an
    // object at 130 lies 30 below the edge of this band.
    band->top = 100;
    band->height = 60;
    // Each object is handed over to the band, so every call has to come before the band itself is
    // moved into the template.
    auto text = [&](const char* name, double top, const QString& content, bool stretch) {
        auto t = std::make_unique<TextObject>();
        t->name = QLatin1String(name);
        t->left = 40;
        t->top = top;
        t->width = 300;
        t->height = 20;
        t->stretch = stretch;
        t->text = content;
        band->texts.push_back(std::move(t));
    };
    // Body ends at 120 and Below starts at 130, which is the gap of 10 to be kept. Beside starts
    // level with Body, so the growth must not move it.
    text("Body", 100, QStringLiteral("[Data.ZQ30.\"pMemo\"]"), true);
    text("Below", 130, QStringLiteral("[Data.ZQ30.\"pKod\"]"), false);
    text("Beside", 100, QStringLiteral("mellette"), false);
    tpl->bands.push_back(std::move(band));
    // About 1700 characters, many lines at a width of 300. The rows before and after it are short,
    // so growth that leaked from one row into another would show.
    const QString longText =
        QStringLiteral("Hosszú szöveg, amely sok sorba tördelődik. ").repeated(40);
    load(
        QStringLiteral(
            "INSERT INTO partner (pKod, pMemo) VALUES ('1', 'rövid'), ('2', '%1'), ('3', 'rövid');")
            .arg(longText));
    openPartnerList();

    const PreparedReport r = layoutReport(std::move(tpl), {data(), ReportVariables(), {}});
    // Rectangles are collected per object name in print order across the pages, so index 1 is the
    // second row wherever it landed. Every object here is a text, so i.text needs no null check.
    std::map<QString, std::vector<QRectF>> rects;
    for (const PreparedPage& p : r.pages)
        for (const PlacedItem& i : p.items) rects[i.text->name].push_back(i.rect);
    // Stops the test before the indexing below would read past the end.
    ASSERT_EQ(rects[QStringLiteral("Body")].size(), 3u);
    const QRectF shortBody = rects[QStringLiteral("Body")][0];
    const QRectF tallBody = rects[QStringLiteral("Body")][1];
    EXPECT_DOUBLE_EQ(shortBody.height(), 20);
    EXPECT_GT(tallBody.height(), 200);
    // "Below" keeps its 10 units under the grown text; "Beside" stays at the band's top.
    EXPECT_NEAR(rects[QStringLiteral("Below")][1].top(), tallBody.bottom() + 10, 1e-6);
    EXPECT_DOUBLE_EQ(rects[QStringLiteral("Beside")][1].top(), tallBody.top());
    expectInsideBody(r);
}

// A row of a stretching band: a word wider than its object breaks and grows the row, the framed
// cells that reach the row's bottom end with it, an amount shrinks instead of wrapping, and a
// zero under hideZeros prints empty. Every text is found whole inside its object in the PDF.
TEST_F(ReportTest, WideWordsBreakAmountsShrinkAndTheRowsCellsEndTogether) {
    auto tpl = std::make_unique<ReportTemplate>();
    tpl->filePath = QStringLiteral("row.frf");
    auto band = std::make_unique<Band>();
    band->name = QStringLiteral("MasterData1");
    band->dataset = QStringLiteral("frDBDataSet6");
    band->top = 100;
    band->height = 20;
    // Lets the row as a whole grow, not just the text that stretches. Without it the framed
    // neighbours would have no reason to end lower than they were drawn.
    band->stretch = true;
    // All cells share the band's top and height, so each of them reaches the bottom of the row.
    // The returned pointer lets the caller set one more flag; it stays valid because moving a
    // unique_ptr does not move the object it owns.
    auto text = [&](const char* name, double left, double width, const QString& content) {
        auto t = std::make_unique<TextObject>();
        t->name = QLatin1String(name);
        t->left = left;
        t->top = 100;
        t->width = width;
        t->height = 20;
        t->frame = Frame::All;
        t->text = content;
        band->texts.push_back(std::move(t));
        return band->texts.back().get();
    };
    // The account number of 24 digits has no space to wrap at, so at a width of 60 it has to be
    // broken inside the word.
    text("Account", 40, 60, QStringLiteral("[Data.ZQ30.\"pBank\"]"))->stretch = true;
    text("Code", 100, 40, QStringLiteral("[Data.ZQ30.\"pKod\"]"));
    text("Area", 140, 40, QStringLiteral("[Data.ZQ30.\"pm2\" | money]"))->shrink = true;
    // The zero prints empty but the text after it stays, so the first row gives " fő" and the
    // second "3 fő".
    text("Heads", 180, 40, QStringLiteral("[Data.ZQ30.\"pFo\" | whole] fő"))->hideZeros = true;
    tpl->bands.push_back(std::move(band));
    load(QStringLiteral(
             "INSERT INTO partner (pKod, pBank, pm2, pFo) VALUES ('1', '%1', 99999.99, 0), ('2', "
             "'1177', 1, 3);")
             .arg(QStringLiteral("123456789012345678901234")));
    openPartnerList();

    const PreparedReport r = layoutReport(std::move(tpl), {data(), ReportVariables(), {}});
    ASSERT_EQ(r.pages.size(), 1u);
    std::map<QString, std::vector<PlacedItem>> items;
    for (const PlacedItem& i : r.pages[0].items) items[i.text->name].push_back(i);
    const auto& account = items[QStringLiteral("Account")];
    ASSERT_EQ(account.size(), 2u);
    // More than 30 is beyond the design height of 20 by a clear margin. The second row, with four
    // digits, must fall back to exactly 20.
    EXPECT_GT(account[0].rect.height(), 30) << "the 24 digits take more than one line";
    EXPECT_DOUBLE_EQ(account[1].rect.height(), 20);
    for (const char* cell : {"Code", "Area", "Heads"})
        EXPECT_DOUBLE_EQ(items[QLatin1String(cell)][0].rect.bottom(), account[0].rect.bottom())
            << cell;
    // The second row has to start below the grown bottom of the first, not below its design
    // height.
    EXPECT_GE(items[QStringLiteral("Code")][1].rect.top(), account[0].rect.bottom());

    const PlacedItem& bigArea = items[QStringLiteral("Area")][0];
    EXPECT_EQ(bigArea.content, QStringLiteral("99 999,99"));
    // An item's font size is set only when the text had to shrink. 0 means that the size of the
    // object itself applies, so the lower bound of 1 tells a shrunk text from an untouched one.
    EXPECT_GT(bigArea.fontSize, 1);
    EXPECT_LT(bigArea.fontSize, 10);
    EXPECT_EQ(items[QStringLiteral("Area")][1].fontSize, 0) << "a text that fits keeps its size";
    EXPECT_EQ(items[QStringLiteral("Heads")][0].content, QStringLiteral(" fő"));
    EXPECT_EQ(items[QStringLiteral("Heads")][1].content, QStringLiteral("3 fő"));

    const QString pdf = pdfPath(QStringLiteral("row.pdf"));
    renderPdf(r, pdf);
    const QVector<PdfWord> words = pdfWords(pdf);
    // A broken word comes back from the PDF in pieces, one for each line, so spaces are dropped on
    // both sides before comparing. A letter clipped or drawn outside its cell would be missing
    // from the left side.
    for (const PlacedItem& i : r.pages[0].items)
        EXPECT_EQ(withoutSpaces(textInside(words, 0, i.rect)), withoutSpaces(i.content))
            << i.text->name.toStdString();
}

TEST_F(ReportTest, ABandTallerThanAPageBreaksBetweenObjects) {
    auto tpl = std::make_unique<ReportTemplate>();
    tpl->filePath = QStringLiteral("tall.frf");
    auto band = std::make_unique<Band>();
    // The band has no dataset, so it is printed once, and its 40 objects reach down to 39 * 70 +
    // 60 = 2790 units.
    band->top = 0;
    for (int i = 0; i < 40; ++i) {
        auto t = std::make_unique<TextObject>();
        t->name = QStringLiteral("T%1").arg(i);
        t->top = i * 70;  // 2800 units: 15 objects fit on a page
        t->width = 200;
        t->height = 60;
        // The name doubles as content, so a placed item tells which object it came from.
        t->text = t->name;
        band->texts.push_back(std::move(t));
    }
    tpl->bands.push_back(std::move(band));
    const PreparedReport r = layoutReport(std::move(tpl), {data(), ReportVariables(), {}});
    // 15 objects on each of the first two pages leave 10 for the third.
    ASSERT_EQ(r.pages.size(), 3u);
    size_t objects = 0;
    for (const PreparedPage& p : r.pages) objects += p.items.size();
    // Neither lost nor printed twice: an object that meets the page end must move on whole.
    EXPECT_EQ(objects, 40u);
    EXPECT_EQ(r.pages[0].items.size(), 15u);
    expectInsideBody(r);
    // Order is kept across the breaks.
    EXPECT_EQ(r.pages[1].items.front().content, QStringLiteral("T%1").arg(r.pages[0].items.size()));
}

TEST_F(ReportTest, TemplateFaultsFoundWhilePreparingNameTheTemplate) {
    // One partner is needed: the field of the masterData case is computed for a row, and with no
    // rows its fault would not come up.
    loadPartners(1);
    openPartnerList();
    struct Case {
        const char* body;
        const char* message;  // after "Hiba a nyomtatási sablonban (fault.frf"; "" for none
    };
    // A fault inside an object adds the object's name to the template's, as in ", X)", followed by
    // the expression. A fault of the band itself, such as an unknown dataset, closes the bracket
    // at once.
    const Case cases[] = {
        {R"(<band kind="masterData" dataset="frDBDataSet9"/>)",
         "): ismeretlen adatkészlet: frDBDataSet9"},
        {R"(<band kind="title"><text name="X" width="9">[Data.ZQ99."a"]</text></band>)",
         R"(, X): [Data.ZQ99."a"]: ismeretlen lekérdezés: ZQ99)"},
        // A query that is not open has no rows: its fields print empty.
        {R"(<band kind="title"><text name="X" width="9">[Data.ZQ31."pKod"]</text></band>)", ""},
        {R"(<band kind="masterData" dataset="frDBDataSet6"><text name="Y" width="9">[Data.ZQ30."nincs"]</text></band>)",
         R"(, Y): [Data.ZQ30."nincs"]: a(z) ZQ30 lekérdezésnek nincs "nincs" mezője)"},
        {R"(<band kind="title"><text name="Z" width="9">[1 / 0]</text></band>)",
         ", Z): [1 / 0]: nullával osztás"},
        {R"(<band kind="title"><text name="W" width="9">['a' * 2]</text></band>)",
         ", W): ['a' * 2]: nem szám: 'a'"},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file, so each message carries the same template name.
        // Truncate matters because a shorter body would otherwise keep the tail of the one before.
        QFile f(QStringLiteral("fault.frf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("<report>%1</report>").arg(QString::fromUtf8(c.body)).toUtf8());
        // Closing flushes the buffer; until then the reader could find an incomplete file.
        f.close();
        try {
            prepareReport(data(), request(QStringLiteral("fault.frf")));
            // Reached only when nothing was thrown, which is right just for the case with the
            // empty message. In the other cases this comparison fails and shows the fault that was
            // expected.
            EXPECT_STREQ(c.message, "") << c.body;
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Hiba a nyomtatási sablonban (fault.frf") +
                                    QString::fromUtf8(c.message))
                << c.body;
        }
    }
}
