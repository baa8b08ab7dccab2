// XML template reader: strict about names and values so a mistyped template fails at load with
// its line instead of printing something else.
#include "report/template_loader.h"

#include "db/db_error.h"
#include "files/atomic_file.h"
#include "report/report_expression.h"

#include <QFileInfo>
#include <QHash>
#include <QPageSize>
#include <QSet>
#include <QXmlStreamReader>

namespace report {

namespace {

// A fault in the template's text; turned into one AppError naming the file and line.
struct Malformed {
    // Holds the reason alone; parseTemplate adds the file and the line when it catches this.
    QString why;
};

// Walks the XML once, front to back, building the template as elements arrive. Each method that
// reads an element is entered with the stream on its start tag and must leave it on the matching
// end tag, because the caller's readNextStartElement loop takes the next end tag it meets for its
// own. A fault at any depth leaves through fail as a Malformed, and the unique_ptrs release
// whatever was built so far.
class Reader {
  public:
    explicit Reader(const QByteArray& xml) : xml_(xml) {}

    std::unique_ptr<ReportTemplate> read() {
        auto t = std::make_unique<ReportTemplate>();
        if (!xml_.readNextStartElement()) fail(QStringLiteral("üres fájl"));
        if (xml_.name() != QLatin1String("report"))
            fail(QStringLiteral("a gyökérelem neve nem report, hanem %1").arg(xml_.name()));
        attributes({});
        // The page element may be absent; PageSetup's own defaults, A4 portrait with 10 mm
        // margins, then stand.
        bool pageSeen = false;
        QSet<BandKind> singles;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("page")) {
                if (pageSeen) fail(QStringLiteral("több page elem"));
                pageSeen = true;
                readPage(t->page);
            } else if (xml_.name() == QLatin1String("band")) {
                auto band = readBand();
                // Only masterData may repeat, so a report can walk several datasets; a second band
                // of another kind is refused here.
                if (band->kind != BandKind::MasterData) {
                    if (singles.contains(band->kind))
                        fail(QStringLiteral("a(z) %1 sávfajta csak egyszer szerepelhet")
                                 .arg(kindName(band->kind)));
                    singles.insert(band->kind);
                }
                t->bands.push_back(std::move(band));
            } else {
                fail(QStringLiteral("ismeretlen elem: %1").arg(xml_.name()));
            }
        }
        while (!xml_.atEnd() && !xml_.hasError()) xml_.readNext();
        // The band loop also ends on a parse error, since readNextStartElement returns false for
        // that just as for the end of the root. Without this check a file cut off in the middle
        // would load as a shorter template. Reading on to the end of the document first also
        // brings out faults that follow the root element.
        if (xml_.hasError()) fail(xml_.errorString());
        return t;
    }

    // Still valid after a fault, because the stream stays where reading stopped. For a start tag
    // spread over several lines this is how far the reader has got, which may be below the
    // attribute at fault.
    qint64 line() const { return xml_.lineNumber(); }

  private:
    // The noreturn mark lets flag and choice end with a call to this and no return value after it.
    [[noreturn]] void fail(const QString& why) { throw Malformed{why}; }

    // Gives the spelling used in the template, for the message about a repeated band. Keep it in
    // step with the keyword list in readBand.
    static QString kindName(BandKind k) {
        switch (k) {
            case BandKind::Title:
                return QStringLiteral("title");
            case BandKind::PageHeader:
                return QStringLiteral("pageHeader");
            case BandKind::MasterData:
                return QStringLiteral("masterData");
            case BandKind::PageFooter:
                return QStringLiteral("pageFooter");
            case BandKind::Summary:
                return QStringLiteral("summary");
        }
        return {};
    }

    // The element's attributes; any name outside allowed is a fault.
    QHash<QString, QString> attributes(const QStringList& allowed) {
        QHash<QString, QString> out;
        for (const QXmlStreamAttribute& a : xml_.attributes()) {
            const QString name = a.name().toString();
            // Names must match in exact case: "Left" is refused where "left" is allowed, although
            // most keyword values are compared without case.
            if (!allowed.contains(name))
                fail(
                    QStringLiteral("a(z) %1 elemnek nincs %2 tulajdonsága").arg(xml_.name(), name));
            out.insert(name, a.value().toString().trimmed());
        }
        return out;
    }

    // Returns units. A bare number is already in units and an mm suffix converts: "25.4mm" gives
    // 25.4 * 96 / 25.4 = 96, the same as "96". Zero is accepted, a negative value is not. The
    // fallback covers only an absent attribute; one that is present but empty is a fault. Decimals
    // take a point, so "10,5" is refused.
    double length(const QHash<QString, QString>& a, const QString& key, double fallback) {
        if (!a.contains(key)) return fallback;
        QString v = a.value(key);
        double scale = 1;
        if (v.endsWith(QLatin1String("mm"))) {
            v.chop(2);
            scale = kUnitsPerMm;
        }
        bool ok = false;
        const double d = v.trimmed().toDouble(&ok);
        if (!ok || d < 0) fail(QStringLiteral("hibás méret: %1=\"%2\"").arg(key, a.value(key)));
        return d * scale;
    }

    // For font sizes and line widths: zero is refused here, unlike in length, and no mm suffix is
    // understood.
    double number(const QHash<QString, QString>& a, const QString& key, double fallback) {
        if (!a.contains(key)) return fallback;
        bool ok = false;
        const double d = a.value(key).toDouble(&ok);
        if (!ok || d <= 0) fail(QStringLiteral("hibás szám: %1=\"%2\"").arg(key, a.value(key)));
        return d;
    }

    bool flag(const QHash<QString, QString>& a, const QString& key, bool fallback) {
        if (!a.contains(key)) return fallback;
        const QString v = a.value(key).toLower();
        if (v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("hibás logikai érték: %1=\"%2\"").arg(key, a.value(key)));
    }

    QColor color(const QHash<QString, QString>& a, const QString& key, const QColor& fallback) {
        if (!a.contains(key)) return fallback;
        const QColor c(a.value(key));
        // Checks only a colour that was given. The fallback may be invalid on purpose: readText
        // passes an empty QColor for fill, which means no fill.
        if (!c.isValid()) fail(QStringLiteral("hibás szín: %1=\"%2\"").arg(key, a.value(key)));
        return c;
    }

    // Turns a keyword into its value without regard to case. E need not be an enum: readPage uses
    // bool, so orientation="Landscape" gives true. A keyword outside options is a fault; the
    // fallback is for an absent attribute only.
    template <class E>
    E choice(const QHash<QString, QString>& a, const QString& key, E fallback,
             std::initializer_list<std::pair<const char*, E>> options) {
        if (!a.contains(key)) return fallback;
        for (const auto& [name, value] : options)
            if (a.value(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return value;
        fail(QStringLiteral("hibás érték: %1=\"%2\"").arg(key, a.value(key)));
    }

    // The order matters: the paper size and orientation must be settled before the margins are
    // checked, because PageSetup::size() depends on both.
    void readPage(PageSetup& p) {
        const auto a =
            attributes({QStringLiteral("size"), QStringLiteral("orientation"),
                        QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("left"),
                        QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom")});
        const QString size = a.value(QStringLiteral("size"), QStringLiteral("A4"));
        static const std::pair<const char*, QPageSize::PageSizeId> sizes[] = {
            {"A3", QPageSize::A3},
            {"A4", QPageSize::A4},
            {"A5", QPageSize::A5},
            {"Letter", QPageSize::Letter},
            {"Legal", QPageSize::Legal}};
        bool known = false;
        for (const auto& [name, id] : sizes) {
            if (size.compare(QLatin1String(name), Qt::CaseInsensitive) != 0) continue;
            const QSizeF mm = QPageSize::size(id, QPageSize::Millimeter);
            // Stores the table's spelling, so size="a4" is kept as "A4". Its 210 x 297 mm become
            // about 793.7 x 1122.5 units.
            p.sizeName = QLatin1String(name);
            p.portraitSize = QSizeF(mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
            known = true;
        }
        if (size.compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) {
            if (!a.contains(QStringLiteral("width")) || !a.contains(QStringLiteral("height")))
                fail(QStringLiteral("egyedi lapmérethez width és height kell"));
            const double w = length(a, QStringLiteral("width"), 0);
            const double h = length(a, QStringLiteral("height"), 0);
            // length lets zero through, so a custom size needs this check of its own.
            if (w <= 0 || h <= 0) fail(QStringLiteral("a lap mérete nem lehet nulla"));
            p.sizeName = QStringLiteral("custom");
            // Keeps PageSetup's rule that width <= height. A custom 297mm by 210mm page is stored
            // as 210 by 297 and prints upright unless orientation="landscape" turns it; the order
            // of the two attributes' values alone does not.
            p.portraitSize = QSizeF(std::min(w, h), std::max(w, h));
            known = true;
        } else if (a.contains(QStringLiteral("width")) || a.contains(QStringLiteral("height"))) {
            fail(QStringLiteral("width és height csak size=\"custom\" mellett adható meg"));
        }
        if (!known) fail(QStringLiteral("ismeretlen lapméret: %1").arg(size));
        p.landscape = choice(a, QStringLiteral("orientation"), false,
                             {{"portrait", false}, {"landscape", true}});
        p.marginLeft = length(a, QStringLiteral("left"), p.marginLeft);
        p.marginTop = length(a, QStringLiteral("top"), p.marginTop);
        p.marginRight = length(a, QStringLiteral("right"), p.marginRight);
        p.marginBottom = length(a, QStringLiteral("bottom"), p.marginBottom);
        // The size as turned by the orientation: left 120mm with right 100mm is refused on upright
        // A4, 210 mm wide, but fits on landscape A4, 297 mm wide.
        const QSizeF s = p.size();
        if (p.marginLeft + p.marginRight >= s.width() || p.marginTop + p.marginBottom >= s.height())
            fail(QStringLiteral("a margók nem hagynak helyet a lapon"));
        // Moves to the end tag of page. Without this, the loop in read would meet that end tag,
        // take it for the end of the report and leave out the bands that follow.
        xml_.skipCurrentElement();
    }

    std::unique_ptr<Band> readBand() {
        const auto a = attributes(
            {QStringLiteral("name"), QStringLiteral("kind"), QStringLiteral("left"),
             QStringLiteral("top"), QStringLiteral("width"), QStringLiteral("height"),
             QStringLiteral("dataset"), QStringLiteral("pagePerRow"), QStringLiteral("onFirstPage"),
             QStringLiteral("keepTop"), QStringLiteral("stretch")});
        auto b = std::make_unique<Band>();
        // Tested before choice, which would otherwise quietly make a band without a kind a
        // masterData band.
        if (!a.contains(QStringLiteral("kind")))
            fail(QStringLiteral("a band elemnek nincs kind tulajdonsága"));
        b->kind = choice(a, QStringLiteral("kind"), BandKind::MasterData,
                         {{"title", BandKind::Title},
                          {"pageHeader", BandKind::PageHeader},
                          {"masterData", BandKind::MasterData},
                          {"pageFooter", BandKind::PageFooter},
                          {"summary", BandKind::Summary}});
        b->name = a.value(QStringLiteral("name"));
        b->left = length(a, QStringLiteral("left"), 0);
        b->top = length(a, QStringLiteral("top"), 0);
        b->width = length(a, QStringLiteral("width"), 0);
        b->height = length(a, QStringLiteral("height"), 0);
        // Presence counts, not the value: even pagePerRow="false" is refused on a title band. The
        // same holds for onFirstPage below.
        if (b->kind != BandKind::MasterData &&
            (a.contains(QStringLiteral("dataset")) || a.contains(QStringLiteral("pagePerRow"))))
            fail(QStringLiteral("dataset és pagePerRow csak masterData sávon adható meg"));
        if (b->kind != BandKind::PageHeader && a.contains(QStringLiteral("onFirstPage")))
            fail(QStringLiteral("onFirstPage csak pageHeader sávon adható meg"));
        b->dataset = a.value(QStringLiteral("dataset"));
        b->pagePerRow = flag(a, QStringLiteral("pagePerRow"), false);
        b->onFirstPage = flag(a, QStringLiteral("onFirstPage"), true);
        b->keepTop = flag(a, QStringLiteral("keepTop"), false);
        b->stretch = flag(a, QStringLiteral("stretch"), false);
        // Ends on the band's own end tag, so no skipCurrentElement is needed here. Texts and lines
        // go to separate lists, each in template order; how the two were interleaved is not kept.
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("text"))
                b->texts.push_back(readText());
            else if (xml_.name() == QLatin1String("line"))
                b->lines.push_back(readLine());
            else
                fail(QStringLiteral("ismeretlen elem a sávban: %1").arg(xml_.name()));
        }
        return b;
    }

    std::unique_ptr<TextObject> readText() {
        const auto a =
            attributes({QStringLiteral("name"), QStringLiteral("left"), QStringLiteral("top"),
                        QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("font"),
                        QStringLiteral("size"), QStringLiteral("bold"), QStringLiteral("italic"),
                        QStringLiteral("align"), QStringLiteral("valign"), QStringLiteral("frame"),
                        QStringLiteral("frameWidth"), QStringLiteral("wrap"),
                        QStringLiteral("stretch"), QStringLiteral("color"), QStringLiteral("fill"),
                        QStringLiteral("shrink"), QStringLiteral("hideZeros")});
        auto t = std::make_unique<TextObject>();
        t->name = a.value(QStringLiteral("name"));
        t->left = length(a, QStringLiteral("left"), 0);
        t->top = length(a, QStringLiteral("top"), 0);
        t->width = length(a, QStringLiteral("width"), 0);
        t->height = length(a, QStringLiteral("height"), 0);
        // A missing width reads as 0 and is refused, since wrapping, shrinking and measuring all
        // work against the width. The height may be left out.
        if (t->width <= 0) fail(QStringLiteral("a(z) %1 szövegnek nincs szélessége").arg(t->name));
        // The fallbacks for font and size are the new object's own defaults, Arial at 10 points,
        // so they are set in one place, TextObject.
        t->fontFamily = a.value(QStringLiteral("font"), t->fontFamily);
        t->fontSize = number(a, QStringLiteral("size"), t->fontSize);
        t->bold = flag(a, QStringLiteral("bold"), false);
        t->italic = flag(a, QStringLiteral("italic"), false);
        t->align = choice(a, QStringLiteral("align"), HAlign::Left,
                          {{"left", HAlign::Left},
                           {"center", HAlign::Center},
                           {"right", HAlign::Right},
                           {"justify", HAlign::Justify}});
        t->valign =
            choice(a, QStringLiteral("valign"), VAlign::Top,
                   {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}});
        t->frame = frame(a.value(QStringLiteral("frame")));
        t->frameWidth = number(a, QStringLiteral("frameWidth"), 1);
        t->wordWrap = flag(a, QStringLiteral("wrap"), true);
        t->stretch = flag(a, QStringLiteral("stretch"), false);
        t->shrink = flag(a, QStringLiteral("shrink"), false);
        t->hideZeros = flag(a, QStringLiteral("hideZeros"), false);
        // The two fit long text in opposite ways, one by a smaller font on a single line, the
        // other by a taller object, so a text can ask for only one.
        if (t->shrink && t->stretch)
            fail(QStringLiteral("a(z) %1 szöveg nem lehet egyszerre shrink és stretch")
                     .arg(t->name));
        t->color = color(a, QStringLiteral("color"), Qt::black);
        t->fill = color(a, QStringLiteral("fill"), QColor());
        // Unlike attribute values, the text is not trimmed: spaces and line breaks between the
        // tags stay part of it. A child element inside text raises a stream error, which the next
        // line turns into a fault. On success the stream is left on the end tag, as the loop in
        // readBand needs.
        t->text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml_.hasError()) fail(xml_.errorString());
        // The result is dropped; compiling here only makes a bad expression fail at load instead
        // of at printing. The error is rethrown as Malformed because parseTemplate catches nothing
        // else, and only there are the file and line added.
        try {
            compileText(t->text);
        } catch (const ExpressionError& e) {
            fail(QStringLiteral("%1: %2").arg(
                t->name.isEmpty() ? QStringLiteral("szöveg") : t->name, e.text()));
        }
        return t;
    }

    // Adds up one bit per side: "left, top" gives 1 | 2 = 3, and naming all four sides gives 15,
    // the same as "all". "none" and "all" must stand alone, so "all,left" is a fault. Sides are
    // matched in exact case, empty parts between commas are passed over and a repeated side
    // changes nothing.
    int frame(const QString& spec) {
        if (spec.isEmpty() || spec == QLatin1String("none")) return Frame::None;
        if (spec == QLatin1String("all")) return Frame::All;
        int f = Frame::None;
        for (const QString& part : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString p = part.trimmed();
            if (p == QLatin1String("left"))
                f |= Frame::Left;
            else if (p == QLatin1String("top"))
                f |= Frame::Top;
            else if (p == QLatin1String("right"))
                f |= Frame::Right;
            else if (p == QLatin1String("bottom"))
                f |= Frame::Bottom;
            else
                fail(QStringLiteral("hibás keret: %1").arg(spec));
        }
        return f;
    }

    // Width and height may each be 0, unlike a text's width: a horizontal line has no height.
    std::unique_ptr<LineObject> readLine() {
        const auto a =
            attributes({QStringLiteral("name"), QStringLiteral("left"), QStringLiteral("top"),
                        QStringLiteral("width"), QStringLiteral("height"),
                        QStringLiteral("thickness"), QStringLiteral("color")});
        auto l = std::make_unique<LineObject>();
        l->name = a.value(QStringLiteral("name"));
        l->left = length(a, QStringLiteral("left"), 0);
        l->top = length(a, QStringLiteral("top"), 0);
        l->width = length(a, QStringLiteral("width"), 0);
        l->height = length(a, QStringLiteral("height"), 0);
        l->thickness = number(a, QStringLiteral("thickness"), 1);
        l->color = color(a, QStringLiteral("color"), Qt::black);
        // Needed for the same reason as in readPage. Without it readBand would take this end tag
        // for its own and return early, and the band's next text would be refused as an unknown
        // element of the report.
        xml_.skipCurrentElement();
        return l;
    }

    // The position in this stream is the state that the read methods share.
    QXmlStreamReader xml_;
};

}  // namespace

QString missingTemplateText(const QString& path) {
    return QStringLiteral("Nem található a nyomtatási sablon: %1").arg(path);
}

std::unique_ptr<ReportTemplate> parseTemplate(const QByteArray& xml, const QString& path) {
    // Declared outside the try block so that the handler can still ask it for the line.
    Reader reader(xml);
    try {
        auto t = reader.read();
        t->filePath = path;
        return t;
    } catch (const Malformed& m) {
        throw AppError(QStringLiteral("Hibás nyomtatási sablon: %1\n%2. sor: %3")
                           .arg(path)
                           .arg(reader.line())
                           .arg(m.why));
    }
}

std::unique_ptr<ReportTemplate> loadTemplate(const QString& path) {
    // A folder of that name counts as missing too, since isFile is false for it.
    if (!QFileInfo(path).isFile()) throw AppError(missingTemplateText(path));
    QString reason;
    const std::optional<QByteArray> bytes = files::readWholeFile(path, &reason);
    // Tests for a failed read, not for empty content. A file of zero bytes passes here and is
    // refused by read, which finds no root element.
    if (!bytes)
        throw AppError(
            QStringLiteral("A nyomtatási sablon nem olvasható: %1 (%2)").arg(path, reason));
    return parseTemplate(*bytes, path);
}

}  // namespace report
