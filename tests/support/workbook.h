// Workbooks read back for tests: an .xlsx file is a zip of XML parts; unzip gives the parts and
// the cells are read with their kind, value and number format.
#pragma once

#include <gtest/gtest.h>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct WorkbookCell {
    QString kind;    // "n" number, "s" text (shared or inline), "" absent
    QString value;   // the number as written, or the text
    QString format;  // the number format's code; empty for the general one
};

struct Workbook {
    QStringList sheets;                 // the sheet names in order
    QMap<QString, WorkbookCell> cells;  // of the first sheet, by reference ("A1")
    int rows = 0;                       // the last row number that has a cell
};

inline QByteArray zipMember(const QString& path, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    unzip.waitForFinished(60000);
    EXPECT_EQ(unzip.exitCode(), 0)
        << "unzip " << member.toStdString() << ": " << unzip.readAllStandardError().toStdString();
    return unzip.readAllStandardOutput();
}

inline Workbook readWorkbook(const QString& path) {
    Workbook book;
    {
        QXmlStreamReader x(zipMember(path, QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement &&
                x.name() == QLatin1String("sheet"))
                book.sheets << x.attributes().value(QLatin1String("name")).toString();
    }
    // Number formats of the cell styles: built-in 0 is general, 14 Excel's own short date.
    QMap<int, QString> codes{{0, QString()}, {14, QStringLiteral("builtin-14")}};
    QList<int> styleFormats;
    {
        QXmlStreamReader x(zipMember(path, QStringLiteral("xl/styles.xml")));
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                codes[x.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    x.attributes().value(QLatin1String("formatCode")).toString();
            if (x.name() == QLatin1String("cellXfs")) inCellXfs = x.isStartElement();
            if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
                styleFormats << x.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    }
    QStringList shared;
    {
        QProcess list;
        list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
        list.waitForFinished(60000);
        if (QString::fromUtf8(list.readAllStandardOutput())
                .contains(QLatin1String("sharedStrings"))) {
            QXmlStreamReader x(zipMember(path, QStringLiteral("xl/sharedStrings.xml")));
            while (!x.atEnd())
                if (x.readNext() == QXmlStreamReader::StartElement &&
                    x.name() == QLatin1String("si")) {
                    QString text;
                    while (!(x.readNext() == QXmlStreamReader::EndElement &&
                             x.name() == QLatin1String("si")))
                        if (x.isCharacters()) text += x.text();
                    shared << text;
                }
        }
    }
    QXmlStreamReader x(zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("c"))
            continue;
        const QString ref = x.attributes().value(QLatin1String("r")).toString();
        const QString type = x.attributes().value(QLatin1String("t")).toString();
        const int style = x.attributes().value(QLatin1String("s")).toInt();
        QString value;
        while (!(x.readNext() == QXmlStreamReader::EndElement && x.name() == QLatin1String("c")))
            if (x.isCharacters()) value += x.text();
        WorkbookCell cell;
        if (type == QLatin1String("s")) {
            cell = {QStringLiteral("s"), shared.value(value.toInt()), {}};
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
            cell = {QStringLiteral("s"), value, {}};
        } else {
            cell = {QStringLiteral("n"), value, codes.value(styleFormats.value(style))};
        }
        book.cells[ref] = cell;
        int digits = 0;
        while (digits < ref.size() && !ref[digits].isDigit()) ++digits;
        book.rows = std::max(book.rows, ref.mid(digits).toInt());
    }
    return book;
}

// Each expected cell as found in the workbook: {reference, kind, value, number format}.
struct ExpectedCell {
    const char* ref;
    const char* kind;
    QString value;
    QString format = {};
};
inline void expectCells(const Workbook& book, const std::vector<ExpectedCell>& expected) {
    for (const ExpectedCell& e : expected) {
        const WorkbookCell c = book.cells.value(QString::fromLatin1(e.ref));
        EXPECT_EQ(c.kind, QString::fromLatin1(e.kind)) << e.ref;
        EXPECT_EQ(c.value, e.value) << e.ref;
        EXPECT_EQ(c.format, e.format) << e.ref;
    }
}
