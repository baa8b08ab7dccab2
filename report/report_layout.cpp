// The band engine: title, page header, master data rows, summary and page footer on pages,
// with page breaks between objects, never through one.
#include "report/report_layout.h"

#include "db/db_error.h"
#include "db/tdata.h"
#include "report/report_render.h"
#include "values/formats.h"

#include <QSet>
#include <QSignalBlocker>
#include <QTime>
#include <algorithm>

namespace report {

// Lays a template out on pages. The Layouter compiles all texts first; run then opens a page,
// walks the rows of each master band, adds the summary and closes the last page. Each band is
// built with coordinates relative to its own top and then moved to its place, with a page break
// first if it does not fit. The same object is the EvalContext of the texts, so variables, fields
// and totals depend on its current page, query row and evaluation flags.
std::optional<QVariant> ReportVariables::value(const QString& name) const {
    const auto it = values_.constFind(name.toLower());
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

namespace {

// Stands for the page count until the last page is known.
const QString& totalPagesMark() {
    // Private-use characters frame the mark so that ordinary report text is not mistaken for it
    // when run replaces it.
    static const QString mark = QString(QChar(0xE000)) + QStringLiteral("TP") + QChar(0xE000);
    return mark;
}

// Holds either what one row adds to an aggregate or what has been added up so far.
struct Totals {
    double sum = 0;
    qint64 count = 0;
};

// One band evaluated for the current row, items relative to the band's top.
struct BandInstance {
    double height = 0;
    std::vector<PlacedItem> items;
};

class Layouter : public EvalContext {
  public:
    // Sorts the bands by kind and compiles every text before anything is placed, so a syntax error
    // stops the report before its first page. Of several title, header, footer or summary bands
    // the last one wins; master bands are all kept, in template order.
    Layouter(std::shared_ptr<const ReportTemplate> tpl, const LayoutInputs& in)
        : tpl_(std::move(tpl)), in_(in) {
        // The result carries the template along because its placed items point at the template's
        // text and line objects.
        out_.source = tpl_;
        out_.page = tpl_->page;
        pageSize_ = tpl_->page.size();
        for (const auto& b : tpl_->bands) {
            switch (b->kind) {
                case BandKind::Title:
                    title_ = b.get();
                    break;
                case BandKind::PageHeader:
                    header_ = b.get();
                    break;
                case BandKind::PageFooter:
                    footer_ = b.get();
                    break;
                case BandKind::Summary:
                    summary_ = b.get();
                    break;
                case BandKind::MasterData:
                    masters_.push_back(b.get());
                    break;
            }
            for (const auto& t : b->texts) {
                currentObject_ = t.get();
                try {
                    CompiledText c = compileText(t->text);
                    // These pointers stay good when the compiled text is moved into the hash
                    // below, since the expression nodes are on the heap and do not move.
                    for (const AggregateExpr* a : c.aggregates()) aggregates_.push_back(a);
                    if (c.variableNames().contains(QStringLiteral("TOTALPAGES"),
                                                   Qt::CaseInsensitive))
                        countsPages_.insert(t.get());
                    compiled_.insert(t.get(), std::move(c));
                } catch (const ExpressionError& e) {
                    throw failure(e.text());
                }
            }
        }
        currentObject_ = nullptr;
    }

    // Works once per Layouter, because it moves the result out. The summary comes after all rows
    // and so sees the full totals. The page count is known after the last finishPage, which is why
    // the marks are replaced in a second pass, limited to the texts that read TOTALPAGES.
    PreparedReport run() {
        startPage();
        for (const Band* m : masters_) runMaster(*m);
        if (summary_) placeBand(*summary_);
        finishPage();
        const QString total = QString::number(out_.pages.size());
        for (PreparedPage& p : out_.pages)
            for (PlacedItem& item : p.items)
                if (item.text && countsPages_.contains(item.text))
                    item.content.replace(totalPagesMark(), total);
        return std::move(out_);
    }

    // EvalContext
    QVariant variable(const QString& name) override {
        // The order decides who wins: the callback first, then the engine's names, then the
        // request's variables. A request variable called DATE is therefore not reached, while a
        // callback may replace even PAGE#.
        if (in_.callback)
            if (auto v = in_.callback(name)) return *v;
        if (name.compare(QLatin1String("PAGE#"), Qt::CaseInsensitive) == 0) return pageNumber();
        if (name.compare(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive) == 0)
            return totalPagesMark();
        if (name.compare(QLatin1String("LINE#"), Qt::CaseInsensitive) == 0) return line_;
        if (name.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0) return fmt::today();
        if (name.compare(QLatin1String("TIME"), Qt::CaseInsensitive) == 0)
            return QTime::currentTime().toString(QStringLiteral("HH:mm"));
        if (auto v = in_.variables.value(name)) return *v;
        return QString();  // a variable the print command did not set prints empty
    }

    QVariant field(const FieldExpr& f) override {
        // Each field expression is resolved on first use and its column kept for the whole run, so
        // later rows cost one hash lookup. The value itself is read from the query's current row.
        auto it = fields_.find(&f);
        if (it == fields_.end()) it = fields_.insert(&f, resolve(f));
        const ResolvedField& r = *it;
        if (r.column < 0) return {};
        return r.query->valueAt(r.query->row(), r.column);
    }

    // The page footer gets the totals of its page, all other bands those of the report so far.
    // While a row is being built, its own share is added from pending_, so a running total in the
    // row includes that row: after 4000, a row of 500 shows 4500.
    QVariant aggregate(const AggregateExpr& a) override {
        const auto it = totals_.constFind(&a);
        Totals t;
        if (it != totals_.constEnd()) t = evaluatingFooter_ ? it->page : it->report;
        if (evaluatingRow_) {
            const auto p = pending_.constFind(&a);
            if (p != pending_.constEnd()) {
                t.sum += p->sum;
                t.count += p->count;
            }
        }
        if (a.func == AggregateExpr::Func::Count) return t.count;
        return t.sum;
    }

  private:
    struct ResolvedField {
        Query* query = nullptr;
        int column = -1;
    };
    struct AggregateTotals {
        Totals report, page;
    };

    // Counts from 1, because startPage adds the page before any band is built on it.
    int pageNumber() const { return static_cast<int>(out_.pages.size()); }

    // Names the text object being compiled or evaluated. It must be called before currentObject_
    // is cleared, or the message names just the file.
    AppError failure(const QString& why) const {
        QString where = tpl_->fileName();
        if (currentObject_ && !currentObject_->name.isEmpty())
            where += QStringLiteral(", ") + currentObject_->name;
        return AppError(QStringLiteral("Hiba a nyomtatási sablonban (%1): %2").arg(where, why));
    }

    ResolvedField resolve(const FieldExpr& f) {
        ResolvedField r;
        if (f.viaDataset) {
            const ReportDataset* d = in_.data.reportDataset(f.source);
            if (!d)
                throw ExpressionError(QStringLiteral("ismeretlen adatkészlet: %1").arg(f.source));
            r.query = d->query;
        } else {
            r.query = in_.data.query(f.source);
            if (!r.query)
                throw ExpressionError(QStringLiteral("ismeretlen lekérdezés: %1").arg(f.source));
        }
        // A query that is not open has no rows: its fields print empty.
        if (!r.query->isOpen()) return r;
        r.column = r.query->fieldIndex(f.field);
        if (r.column < 0)
            throw ExpressionError(QStringLiteral("a(z) %1 lekérdezésnek nincs \"%2\" mezője")
                                      .arg(r.query->name(), f.field));
        return r;
    }

    QString evaluate(const TextObject& t) {
        currentObject_ = &t;
        QString s;
        try {
            s = compiled_[&t].evaluate(*this, t.hideZeros);
        } catch (const ExpressionError& e) {
            throw failure(e.text());
        }
        currentObject_ = nullptr;
        return s + t.appended;
    }

    // Evaluates the band's texts for the current row and works out how far they grow, without
    // touching the page. Positions are relative to the band's top, so placeBand can throw the
    // result away and build again.
    BandInstance build(const Band& b) {
        struct Work {
            PlacedItem item;
            double origTop, origBottom, growth = 0, shift = 0;
        };
        std::vector<Work> work;
        work.reserve(b.texts.size() + b.lines.size());
        for (const auto& t : b.texts) {
            Work w;
            w.item.text = t.get();
            w.item.content = evaluate(*t);
            // An object drawn above its band's top is pulled down to the top edge.
            w.origTop = std::max(0.0, t->top - b.top);
            w.origBottom = w.origTop + t->height;
            double h = t->height;
            if (t->stretch) h = std::max(h, measureTextHeight(*t, w.item.content));
            if (t->shrink) {
                // The item carries its own font size when the text must shrink; the template's
                // object stays as it is for the next row.
                const double size = fittedFontSize(*t, w.item.content);
                if (size < t->fontSize) w.item.fontSize = size;
            }
            w.growth = h - t->height;
            w.item.rect = QRectF(t->left, w.origTop, t->width, h);
            work.push_back(std::move(w));
        }
        for (const auto& l : b.lines) {
            Work w;
            w.item.line = l.get();
            w.origTop = std::max(0.0, l->top - b.top);
            w.origBottom = w.origTop + l->height;
            w.item.rect = QRectF(l->left, w.origTop, l->width, l->height);
            work.push_back(std::move(w));
        }
        // What lies wholly below a grown text moves down with it.
        std::stable_sort(work.begin(), work.end(),
                         [](const Work& a, const Work& c) { return a.origTop < c.origTop; });
        double origExtent = b.height, newExtent = b.height, maxOrigBottom = 0, maxNewBottom = 0;
        // The sort puts anything wholly above an object before it, so its shift is already final
        // here. The largest push counts, not the sum: beside a cell that grew by 15, one that grew
        // by 5 adds nothing. Growth further up arrives through that cell's own shift.
        for (size_t i = 0; i < work.size(); ++i) {
            for (size_t j = 0; j < i; ++j)
                if (work[j].origBottom <= work[i].origTop)
                    work[i].shift = std::max(work[i].shift, work[j].shift + work[j].growth);
            work[i].item.rect.translate(0, work[i].shift);
            maxOrigBottom = std::max(maxOrigBottom, work[i].origBottom);
            maxNewBottom = std::max(maxNewBottom, work[i].item.rect.bottom());
        }
        origExtent = std::max(origExtent, maxOrigBottom);
        // Keeps the blank space designed under the lowest object. In a band of 30 with objects
        // down to 20, growth that moves the lowest edge to 35 gives 30 + 15 = 45.
        newExtent = origExtent + std::max(0.0, maxNewBottom - maxOrigBottom);
        // A stretching band's row cells end together, however far one of them grew.
        if (b.stretch && newExtent > origExtent)
            for (Work& w : work)
                if (w.item.text && w.origBottom >= origExtent - 0.5)
                    w.item.rect.setBottom(std::max(w.item.rect.bottom(), newExtent));
        BandInstance inst;
        // The height was settled with all objects, so dropping empty texts below does not make the
        // row shorter.
        inst.height = newExtent;
        inst.items.reserve(work.size());
        for (Work& w : work) {
            // A text that prints nothing is not kept: a long journal-ledger is mostly empty
            // amount cells, and every page is held until the preview closes.
            const TextObject* t = w.item.text;
            if (t && w.item.content.isEmpty() && t->frame == Frame::None && !t->fill.isValid())
                continue;
            inst.items.push_back(std::move(w.item));
        }
        return inst;
    }

    // Turns band-relative positions into page positions by adding y, and hands the items to the
    // last page. The vector is left empty.
    void put(std::vector<PlacedItem>& items, double y) {
        auto& page = out_.pages.back().items;
        for (PlacedItem& i : items) {
            i.rect.translate(0, y);
            page.push_back(std::move(i));
        }
        items.clear();
    }

    // The page is added first, so that the title and header print the right number. The title
    // stands above the page header and appears on page 1; the header can be left out there.
    void startPage() {
        out_.pages.emplace_back();
        for (AggregateTotals& t : totals_) t.page = Totals();
        y_ = tpl_->page.marginTop;
        const double footer = footer_ ? footer_->height : 0;
        bodyBottom_ = pageSize_.height() - tpl_->page.marginBottom - footer;
        if (pageNumber() == 1 && title_) place(build(*title_));
        if (header_ && (pageNumber() > 1 || header_->onFirstPage)) place(build(*header_));
        // Reset after the title and header: until a body band is placed, a page break would just
        // give another page with the same room.
        bodyPlaced_ = false;
    }

    void finishPage() {
        if (!footer_) return;
        // While this is set, aggregate answers with the totals of the page being closed.
        evaluatingFooter_ = true;
        BandInstance f = build(*footer_);
        evaluatingFooter_ = false;
        // The footer sits on the bottom margin: with a page height of 297, a margin of 10 and a
        // footer of 12, its top is at 275.
        put(f.items, pageSize_.height() - tpl_->page.marginBottom - f.height);
    }

    void place(BandInstance b) {
        put(b.items, y_);
        y_ += b.height;
    }

    void newPage() {
        finishPage();
        startPage();
    }

    // Built again after a page break so that the page number it prints is the new page's.
    void placeBand(const Band& band) {
        BandInstance b = build(band);
        // Moves the band down to its designed top if the page is not yet that far; it does not
        // move a band up.
        if (band.keepTop) y_ = std::max(y_, band.top);
        if (y_ + b.height > bodyBottom_ + 1e-6 && bodyPlaced_) {
            const bool row = evaluatingRow_;
            // The row goes to the next page, so the old page's footer must not count it. With 4000
            // on the page and a row of 500 waiting, the footer prints 4000, and so does a report
            // total in the new page's header. The flag returns before the rebuild, so the row
            // itself includes its 500.
            evaluatingRow_ = false;
            newPage();
            evaluatingRow_ = row;
            b = build(band);
            if (band.keepTop) y_ = std::max(y_, band.top);
        }
        placeBody(std::move(b));
    }

    void placeBody(BandInstance b) {
        if (y_ + b.height > bodyBottom_ + 1e-6 && bodyPlaced_) newPage();
        // Taller than a whole page: break between objects, each object whole on one page.
        while (y_ + b.height > bodyBottom_ + 1e-6 && !b.items.empty()) {
            // With 100 left and objects at 0-40, 40-80 and 80-120, the cut falls at 80, since 100
            // would go through the third. Two objects stay, the third moves to the top of the next
            // page, and the remaining height is 40.
            const double cut = cutAt(b.items, bodyBottom_ - y_);
            std::vector<PlacedItem> now, later;
            for (PlacedItem& i : b.items)
                (i.rect.top() < cut - 1e-6 ? now : later).push_back(std::move(i));
            if (later.empty()) {
                // Every object fits: only the band's own height is over; keep them together.
                b.items = std::move(now);
                break;
            }
            put(now, y_);
            // Positions are made relative to the cut, so the rest of the band starts at its own
            // zero again.
            for (PlacedItem& i : later) i.rect.translate(0, -cut);
            b.items = std::move(later);
            b.height -= cut;
            newPage();
        }
        place(std::move(b));
        bodyPlaced_ = true;
    }

    // The lowest place at or above avail that no object straddles; when even the first object
    // does not fit, just below it.
    static double cutAt(const std::vector<PlacedItem>& items, double avail) {
        std::vector<double> candidates{avail};
        for (const PlacedItem& i : items) {
            candidates.push_back(i.rect.top());
            candidates.push_back(i.rect.bottom());
        }
        // Sorted from the lowest place upwards, so the first edge that passes leaves the least
        // space unused.
        std::sort(candidates.begin(), candidates.end(), std::greater<>());
        for (double c : candidates) {
            if (c > avail + 1e-6 || c <= 1e-6) continue;
            bool straddles = false;
            for (const PlacedItem& i : items)
                straddles = straddles || (i.rect.top() < c - 1e-6 && i.rect.bottom() > c + 1e-6);
            if (!straddles) return c;
        }
        double firstBottom = 0, firstTop = 1e300;
        for (const PlacedItem& i : items)
            if (i.rect.top() < firstTop) {
                firstTop = i.rect.top();
                firstBottom = i.rect.bottom();
            }
        // Nothing above avail can be cut, so the topmost object goes on this page whole, even past
        // the body's end. The result is at least 1, which keeps the caller's loop moving forward.
        return std::max(firstBottom, 1.0);
    }

    void runMaster(const Band& band) {
        if (band.dataset.isEmpty()) {
            line_ = 1;
            placeRow(band);
            return;
        }
        const ReportDataset* d = in_.data.reportDataset(band.dataset);
        if (!d) throw failure(QStringLiteral("ismeretlen adatkészlet: %1").arg(band.dataset));
        Query& q = *d->query;
        const int saved = q.row();
        // The walk is the report's business: grids over the query do not follow it, and the
        // query ends on the row it started on.
        const QSignalBlocker quiet(&q);
        line_ = 0;
        try {
            for (int r = 0; r < q.rowCount(); ++r) {
                q.setRow(r);
                // Rows that are not accepted are left out of LINE# and the totals as well as the
                // print.
                if (d->accepts && !d->accepts(q)) continue;
                ++line_;
                // Breaks before the second and later accepted rows, so no empty page comes first.
                // The previous row is already in the totals here, and the footer counts it.
                if (band.pagePerRow && line_ > 1) newPage();
                placeRow(band);
            }
        } catch (...) {
            // The signals are still blocked here, because the blocker stands outside the try, so
            // the query goes back to its row unnoticed by the grids.
            q.setRow(saved);
            throw;
        }
        q.setRow(saved);
    }

    // Works out what this row adds, prints it, and then books it. The share must be known before
    // the band is built, because texts in the row may show running totals.
    void placeRow(const Band& band) {
        pending_.clear();
        for (const AggregateExpr* a : aggregates_) {
            // An aggregate that names a band takes that band's rows; one without a name takes the
            // rows of every master band.
            if (!a->band.isEmpty() && a->band.compare(band.name, Qt::CaseInsensitive) != 0)
                continue;
            Totals t;
            t.count = 1;
            if (a->func == AggregateExpr::Func::Sum) {
                try {
                    // Amounts held as text count too, and null or blank ones add 0.
                    t.sum = toNumber(a->arg->eval(*this));
                } catch (const ExpressionError& e) {
                    throw failure(QStringLiteral("SUM: %1").arg(e.text()));
                }
            }
            pending_.insert(a, t);
        }
        evaluatingRow_ = true;
        placeBand(band);
        evaluatingRow_ = false;
        // Booked after placing, because a break inside placeBand clears the page totals. A row of
        // 500 that moved to page 2 thus starts that page's sum at 500, while the report sum goes
        // from 4000 to 4500.
        for (auto it = pending_.constBegin(); it != pending_.constEnd(); ++it) {
            AggregateTotals& t = totals_[it.key()];
            t.report.sum += it->sum;
            t.report.count += it->count;
            t.page.sum += it->sum;
            t.page.count += it->count;
        }
        pending_.clear();
    }

    std::shared_ptr<const ReportTemplate> tpl_;
    // A reference, so the inputs must live until run has returned.
    const LayoutInputs& in_;
    PreparedReport out_;
    QSizeF pageSize_;
    const Band *title_ = nullptr, *header_ = nullptr, *footer_ = nullptr, *summary_ = nullptr;
    std::vector<const Band*> masters_;
    // This and the sets and hashes below use the addresses of template objects or expression nodes
    // as keys, so neither may be replaced while the layout runs.
    QHash<const TextObject*, CompiledText> compiled_;
    QSet<const TextObject*> countsPages_;
    QHash<const FieldExpr*, ResolvedField> fields_;
    std::vector<const AggregateExpr*> aggregates_;
    QHash<const AggregateExpr*, AggregateTotals> totals_;
    QHash<const AggregateExpr*, Totals> pending_;
    const TextObject* currentObject_ = nullptr;
    bool evaluatingFooter_ = false;
    bool evaluatingRow_ = false;
    bool bodyPlaced_ = false;
    // y_ is where the next band goes and bodyBottom_ where the body must end, both measured from
    // the top of the page.
    double y_ = 0, bodyBottom_ = 0;
    int line_ = 0;
};

}  // namespace

PreparedReport layoutReport(std::shared_ptr<const ReportTemplate> tpl, const LayoutInputs& in) {
    Layouter l(std::move(tpl), in);
    return l.run();
}

}  // namespace report
