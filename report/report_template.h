// The template model: page set-up, bands and their text and line objects, and the named-object
// adjustments a print command makes before the report is prepared.
#pragma once

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace report {

// Page units: 96 to the inch, the unit of every position and size in a template.
constexpr double kUnitsPerInch = 96.0;
constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;

struct PageSetup {
    QString sizeName = QStringLiteral("A4");                    // A4, A5, A3, Letter, or "custom"
    QSizeF portraitSize{210 * kUnitsPerMm, 297 * kUnitsPerMm};  // in units, width <= height
    bool landscape = false;
    double marginLeft = 10 * kUnitsPerMm;
    double marginTop = 10 * kUnitsPerMm;
    double marginRight = 10 * kUnitsPerMm;
    double marginBottom = 10 * kUnitsPerMm;

    QSizeF size() const { return landscape ? portraitSize.transposed() : portraitSize; }
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

namespace Frame {
enum : int { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
}

struct TextObject {
    QString name;
    double left = 0, top = 0, width = 0, height = 0;  // on the page, in units
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10;  // points
    bool bold = false;
    bool italic = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    int frame = Frame::None;
    double frameWidth = 1;
    bool wordWrap = true;
    bool stretch = false;    // grows downwards to show all of its text
    bool shrink = false;     // one line, in a smaller font where the text is wider than the object
    bool hideZeros = false;  // an expression whose value is the number 0 prints empty
    QColor color = Qt::black;
    QColor fill;  // invalid: no fill

    // The template's text with its [expressions], and text a print command appended, which
    // prints as given (brackets in it are not expressions).
    QString text;
    QString appended;
};

struct LineObject {
    QString name;
    double left = 0, top = 0, width = 0, height = 0;  // a horizontal line has height 0
    double thickness = 1;
    QColor color = Qt::black;
};

enum class BandKind { Title, PageHeader, MasterData, PageFooter, Summary };

struct Band {
    QString name;
    BandKind kind = BandKind::MasterData;
    double left = 0, top = 0, width = 0, height = 0;  // objects' tops are measured from top
    QString dataset;          // masterData: the report dataset it walks; empty prints once
    bool pagePerRow = false;  // masterData: every row after the first starts a new page
    bool onFirstPage = true;  // pageHeader: also on the first page
    bool keepTop = false;     // never starts higher on a page than its top: the gap above stays
    bool stretch = false;     // texts reaching the band's bottom grow with the band (row frames)
    std::vector<std::unique_ptr<TextObject>> texts;
    std::vector<std::unique_ptr<LineObject>> lines;
};

// A change to a named object before the report is prepared; unset members stay as they are.
struct ObjectAdjustment {
    enum class Kind { Text, Band, Line };
    Kind kind = Kind::Text;
    QString name;
    std::optional<double> left, top, width, height;
    std::optional<double> fontSize;  // text objects only
    QString appendText;              // text objects only
};

class ReportTemplate {
  public:
    ReportTemplate() = default;
    ReportTemplate(const ReportTemplate&) = delete;
    ReportTemplate& operator=(const ReportTemplate&) = delete;

    // The file the template came from (for messages) and its bare name.
    QString filePath;
    QString fileName() const;

    PageSetup page;
    std::vector<std::unique_ptr<Band>> bands;  // in template order

    // Named objects, found without regard to case; nullptr when the template has none.
    TextObject* findText(const QString& name) const;
    LineObject* findLine(const QString& name) const;
    Band* findBand(const QString& name) const;

    // Applies one adjustment; returns false (and changes nothing) when there is no object of
    // that name and kind.
    bool adjust(const ObjectAdjustment& a);
    // Appends text to a text object: on a line of its own below the object's own text, or as
    // its only text when it has none.
    static void appendText(TextObject& t, const QString& text);
};

}  // namespace report
