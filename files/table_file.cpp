// Tables to CSV and to Excel workbooks (libxlsxwriter), through the whole-or-nothing file.
#include "files/table_file.h"

#include "db/query.h"
#include "files/atomic_file.h"
#include "values/formats.h"
#include "values/numeric_value.h"

#include <QFile>
#include <QMap>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace tables {

namespace {

// The kind of a workbook cell is settled by trying numberOf, then dateOf, then text. Money is
// tested first because it is a type of the program's own and needs its own conversion to double.
std::optional<double> numberOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toDouble();
    if (!fmt::isNumericValue(v)) return std::nullopt;
    const double d = v.toDouble();
    // An infinity or a NaN gives no number, so writeXlsx goes on and writes it as the text
    // cellText makes of it.
    if (std::isfinite(d)) return d;
    return std::nullopt;
}

// A date and time keeps only its day here. A day outside 1900 to 9999 gives nothing and ends up as
// text: 1899.12.31 is written as those characters, not as a date cell.
std::optional<QDate> dateOf(const QVariant& v) {
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    // Excel counts its days from 1900.
    if (!d.isValid() || d.year() < 1900 || d.year() > 9999) return std::nullopt;
    return d;
}

// Excel refuses a sheet name longer than 31 characters or holding any of []:*?/\ .
QString sheetNameOf(const QString& wanted) {
    // Refused characters are dropped, not replaced: "2024/01" becomes "202401". Excel also refuses
    // an apostrophe at either end of the name, so those go last, after the cut to 31 may have
    // brought a new one to the end. A name with nothing left gets the fixed one.
    QString name;
    for (const QChar c : wanted)
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.category() != QChar::Other_Control)
            name += c;
    name = name.left(31).trimmed();
    while (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\''))) name.chop(1);
    return name.isEmpty() ? QStringLiteral("Munka1") : name;
}

// The reason of a failure the library reports, in the program's words.
// The library prints its own English error lines on stderr; the failure is told in the program's
// words from the error it returns, so stderr is held shut while the library works.
class QuietStderr {
  public:
    QuietStderr() {
        // Text buffered before this point belongs to the real stderr, so it goes out before the
        // descriptor is switched. The switch holds for the whole process: what other threads print
        // meanwhile is lost too.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved copy stderr could not be restored, so it is then left as it is. After
        // dup2 descriptor 2 keeps /dev/null open by itself and the extra one can be closed.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        // Flushed while descriptor 2 still leads to /dev/null; otherwise the library's buffered
        // lines would appear after the restore.
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

// systemError is the errno left by closing the workbook, 0 when there was none. It counts only for
// the file errors: LXW_ERROR_ZIP_CLOSE with ENOSPC gives "Nincs elég hely a lemezen.", with 0 the
// general write error.
QString libraryReason(lxw_error error, int systemError) {
    switch (error) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return QStringLiteral("Nincs elég memória a munkafüzethez.");
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return systemError != 0 ? files::reasonText(systemError)
                                    : QStringLiteral("Írási hiba történt a lemezen.");
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
            return QStringLiteral("Egy szöveg hosszabb, mint amit egy Excel-cella befogad.");
        default:
            return QStringLiteral("A munkafüzet nem készült el (hibakód: %1).").arg(int(error));
    }
}

// Needed when an exception, such as one from table.row, leaves writeXlsx before the close;
// workbook_close frees the workbook itself.
struct WorkbookFree {
    void operator()(lxw_workbook* w) const { lxw_workbook_free(w); }
};

}  // namespace

Table fromRows(const QStringList& titles, const QVector<QVariantList>& rows) {
    Table t;
    for (const QString& title : titles) t.columns << Column{title, {}, double(title.size())};
    // Wide enough for the longest text, as the aligned table is.
    for (const QVariantList& r : rows)
        for (int c = 0; c < r.size() && c < t.columns.size(); ++c) {
            const double w = dateOf(r[c]) ? 10 : double(cellText(r[c]).size());
            // Only cell texts are capped at 60, a longer title still counts in full. With the
            // margin below, a title of 5 characters over a text of 80 gives a width of 62.
            t.columns[c].width = std::max(t.columns[c].width, std::min(w, 60.0));
        }
    for (Column& c : t.columns) c.width += 2;
    t.rowCount = rows.size();
    // Holds a reference: rows must outlive the table, so a temporary must not be passed.
    t.row = [&rows](qsizetype r) { return rows[r]; };
    return t;
}

Table fromQuery(const Query& query, const QVector<ColumnSpec>& specs) {
    Table t;
    QVector<int> fields;
    QVector<ColumnSpec::Form> forms;
    for (const ColumnSpec& s : specs) {
        QString format;
        if (s.form == ColumnSpec::Form::Money2) format = QStringLiteral("#,##0.00");
        if (s.form == ColumnSpec::Form::Whole) format = QStringLiteral("#,##0");
        // Grid pixels to Excel characters (a character is about 7 pixels, plus a margin).
        t.columns << Column{s.title, format, std::max(4.0, (s.width - 5) / 7.0)};
        fields << query.fieldIndex(s.field);
        forms << s.form;
    }
    t.rowCount = query.rowCount();
    // The query is held by reference and must outlive the table. The field indexes and forms are
    // copied, so specs may go, and each field is looked up by name once, not for every cell.
    t.row = [&query, fields, forms](qsizetype r) {
        const int at = static_cast<int>(r);
        QVariantList row;
        row.reserve(fields.size());
        for (int c = 0; c < fields.size(); ++c) {
            QVariant v = query.valueAt(at, fields[c]);
            const ColumnSpec::Form form = forms[c];
            // Amount columns are replaced by Money whatever type the database gave, so both
            // writers treat them alike. Whole only changes the number format, not the value. A
            // null stays null and leaves the cell empty.
            if (!v.isNull() &&
                (form == ColumnSpec::Form::Money2 || form == ColumnSpec::Form::Whole))
                v = QVariant::fromValue(query.moneyAt(at, fields[c]));
            else if (form == ColumnSpec::Form::Date && v.typeId() == QMetaType::QString &&
                     fmt::isDate(v.toString()))
                // A date kept as text reads as the date it names.
                v = *fmt::parseDate(v.toString());
            else if (!v.isNull() && form == ColumnSpec::Form::Text)
                v = v.toString();
            row << v;
        }
        return row;
    };
    return t;
}

QString cellText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().pointText();
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return fmt::csvNumber(v.toDouble());
        case QMetaType::QDate:
            return fmt::formatDate(v.toDate());
        default:
            return v.toString();
    }
}

QString csvRecord(const QStringList& texts) {
    QStringList fields;
    fields.reserve(texts.size());
    for (const QString& s : texts) {
        // A comma, quote or line break would split the field or record, so such a text is quoted
        // and its quotes doubled: 5" cső becomes "5"" cső". Other texts stay bare.
        if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) &&
            !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')))
            fields << s;
        else
            fields << QLatin1Char('"') +
                          QString(s).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                          QLatin1Char('"');
    }
    return fields.join(QLatin1Char(','));
}

void writeCsv(const QString& path, const Table& table) {
    files::AtomicFile file(path);
    file.openForWriting();
    QStringList titles;
    for (const Column& c : table.columns) titles << c.title;
    // The results of write() are not looked at here: the file keeps its first failure and commit()
    // throws it. An exception from table.row leaves without commit, and the temporary goes with
    // the file object.
    file.write((csvRecord(titles) + QStringLiteral("\r\n")).toUtf8());
    for (qsizetype r = 0; r < table.rowCount; ++r) {
        QStringList texts;
        for (const QVariant& v : table.row(r)) texts << cellText(v);
        file.write((csvRecord(texts) + QStringLiteral("\r\n")).toUtf8());
    }
    file.commit();
}

void writeXlsx(const QString& path, const Table& table, const QString& sheetName) {
    files::AtomicFile file(path);
    file.openForWriting();
    writeXlsx(file, table, sheetName);
}

void writeXlsx(files::AtomicFile& file, const Table& table, const QString& sheetName) {
    // A sheet has 1,048,576 rows and the title takes one. The check comes before any row is read;
    // commit() throws the reason given to fail(), so nothing below runs.
    if (table.rowCount > kMaxSheetRows) {
        file.fail(QStringLiteral("A lista %1 sora nem fér el egy Excel-munkalapon (legfeljebb "
                                 "%2 sor). Mentse CSV-be!")
                      .arg(fmt::groupThousands(QString::number(table.rowCount)),
                           fmt::groupThousands(QString::number(kMaxSheetRows))));
        file.commit();
    }
    // The library writes the temporary file by its name; the rename makes it the target.
    const QByteArray temporary = QFile::encodeName(file.temporaryPath());
    lxw_workbook_options options{};
    // Rows go to the disk as they are written: a long list is never held whole.
    options.constant_memory = LXW_TRUE;
    // Declared before the workbook, so that when an exception unwinds, the workbook is freed while
    // stderr is still shut. It is optional so that it can be ended early below.
    std::optional<QuietStderr> quiet(std::in_place);
    std::unique_ptr<lxw_workbook, WorkbookFree> book(
        workbook_new_opt(temporary.constData(), &options));
    lxw_error error = LXW_NO_ERROR;
    lxw_worksheet* sheet = nullptr;
    if (!book)
        error = LXW_ERROR_MEMORY_MALLOC_FAILED;
    else
        sheet = workbook_add_worksheet(book.get(), sheetNameOf(sheetName).toUtf8().constData());
    if (book && !sheet) error = LXW_ERROR_MEMORY_MALLOC_FAILED;

    if (sheet) {
        lxw_format* titleFormat = workbook_add_format(book.get());
        format_set_bold(titleFormat);
        lxw_format* dateFormat = workbook_add_format(book.get());
        format_set_num_format(dateFormat, kDateFormat);
        QVector<lxw_format*> numberFormats;
        // Columns with the same number format share one format object. The workbook owns the
        // formats, so they are not freed here.
        QMap<QString, lxw_format*> made;
        const auto columns = static_cast<lxw_col_t>(table.columns.size());
        for (lxw_col_t c = 0; c < columns; ++c) {
            const Column& column = table.columns[c];
            lxw_format* f = nullptr;
            if (!column.numberFormat.isEmpty()) {
                f = made.value(column.numberFormat);
                if (!f) {
                    f = workbook_add_format(book.get());
                    format_set_num_format(f, column.numberFormat.toUtf8().constData());
                    made.insert(column.numberFormat, f);
                }
            }
            // Appended for every column, null included, so that the index stays the column number.
            numberFormats << f;
            if (column.width > 0) worksheet_set_column(sheet, c, c, column.width, nullptr);
            if (error == LXW_NO_ERROR)
                error = worksheet_write_string(sheet, 0, c, column.title.toUtf8().constData(),
                                               titleFormat);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        // With constant_memory a row is final once a later one is begun, so the titles come first
        // and the rows follow in ascending order.
        for (qsizetype r = 0; r < table.rowCount && error == LXW_NO_ERROR; ++r) {
            const QVariantList values = table.row(r);
            const auto row = static_cast<lxw_row_t>(r + 1);
            for (lxw_col_t c = 0; c < columns && c < values.size() && error == LXW_NO_ERROR; ++c) {
                const QVariant& v = values[c];
                if (v.isNull()) continue;
                if (const auto number = numberOf(v)) {
                    error = worksheet_write_number(sheet, row, c, *number, numberFormats[c]);
                } else if (const auto date = dateOf(v)) {
                    lxw_datetime when{date->year(), date->month(), date->day(), 0, 0, 0.0};
                    error = worksheet_write_datetime(sheet, row, c, &when, dateFormat);
                } else {
                    // An empty text writes no cell, like a null.
                    const QString text = cellText(v);
                    if (!text.isEmpty())
                        error = worksheet_write_string(sheet, row, c, text.toUtf8().constData(),
                                                       nullptr);
                }
            }
        }
    }
    int systemError = 0;
    if (book) {
        // A successful call does not clear errno, so an old value would pass for the reason of
        // this failure. It is read right after the close, before another call can change it.
        errno = 0;
        // The close is made even after a failed cell, as it also frees the workbook; release()
        // keeps the deleter from freeing it again.
        const lxw_error closed = workbook_close(book.release());
        systemError = errno;
        // The first error is the one told; a failing close does not hide it.
        if (error == LXW_NO_ERROR) error = closed;
    }
    quiet.reset();
    if (error != LXW_NO_ERROR) file.fail(libraryReason(error, systemError));
    file.commit();
}

}  // namespace tables
