// Result printing and stderr messages of the command-line tool.
#include "cli/cli_context.h"

#include "db/query.h"
#include "files/atomic_file.h"
#include "files/table_file.h"

#include <unistd.h>
#include <cerrno>

// The descriptor is borrowed: this class never closes it, finishOutput() does.
OutputDevice::OutputDevice(int fd) : fd_(fd) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// Returns size only when every byte was written; the first errno is kept and blocks later writes.
qint64 OutputDevice::writeData(const char* data, qint64 size) {
    // After a failure nothing more is written: the output would have a gap.
    if (error_ != 0) return -1;
    // write() may take less than asked. Of 10 bytes with 4 taken, the next round sends 6 from data
    // + 4.
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
        // An interrupted call is no failure, so it is retried before the general test can record
        // it.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = errno;
            return -1;
        }
        done += n;
    }
    return size;
}

QString outputFailureText(int errorNumber) {
    return QStringLiteral("A kimenet nem írható: ") + files::reasonText(errorNumber);
}

void checkOutput(QTextStream& out) {
    // The stream has its own buffer, so a failed write may show in the status only after this
    // flush.
    out.flush();
    if (out.status() != QTextStream::WriteFailed) return;
    auto* device = dynamic_cast<OutputDevice*>(out.device());
    // Marked before the throw, since the catcher prints the text; finished() in runCli() then does
    // not repeat it.
    if (device) device->setTold();
    throw OutputFailed(outputFailureText(device && device->error() != 0 ? device->error() : EIO));
}

void StderrMessages::message(const QString& text) {
    QTextStream err(stderr);
    err << QString(text)
               .replace(QLatin1Char('\r'), QLatin1Char(' '))
               .replace(QLatin1Char('\n'), QLatin1Char(' '))
        << '\n';
}

// Shows the text and agrees at once, as there is no one to wait for.
bool StderrMessages::confirm(const QString& text) {
    message(text);
    return true;
}

bool StderrMessages::ask(const QString&) {
    // The command line itself is the answer: a command that changes the books was asked for.
    return true;
}

void CliContext::writeTable(const QStringList& header, const QVector<QVariantList>& rows) {
    if (workbook) {
        files::AtomicFile* file = workbook;
        // Cleared before writing, so a second table of the same command does not go into the
        // workbook again.
        workbook = nullptr;
        tables::writeXlsx(*file, tables::fromRows(header, rows), sheetName);
    }
    QVector<QStringList> texts;
    texts.reserve(rows.size());
    for (const auto& r : rows) {
        QStringList t;
        for (const QVariant& v : r) t << tables::cellText(v);
        texts << t;
    }
    if (csv) {
        out << tables::csvRecord(header) << "\r\n";
        for (const auto& t : texts) out << tables::csvRecord(t) << "\r\n";
        checkOutput(out);
        return;
    }
    // Widths start from the header: "sumF" over "1200.5" gives 6.
    QVector<int> widths(header.size());
    for (int i = 0; i < header.size(); ++i) widths[i] = static_cast<int>(header[i].size());
    for (const auto& t : texts)
        for (int i = 0; i < t.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], static_cast<int>(t[i].size()));
    auto line = [&](const QStringList& t) {
        QStringList f;
        // The last cell is not padded, which avoids trailing spaces.
        for (int i = 0; i < t.size(); ++i)
            f << (i + 1 < t.size() ? t[i].leftJustified(widths[i]) : t[i]);
        out << f.join(QStringLiteral("  ")) << '\n';
    };
    line(header);
    for (const auto& t : texts) line(t);
    checkOutput(out);
}

void CliContext::writeLine(const QString& text) {
    out << text << '\n';
    checkOutput(out);
}

// Column positions are looked up once, then reused for each row.
QVector<QVariantList> rowsOf(const Query& q, const QStringList& fields) {
    QVector<int> columns;
    for (const QString& f : fields) columns << q.fieldIndex(f);
    QVector<QVariantList> rows;
    for (int r = 0; r < q.rowCount(); ++r) {
        QVariantList row;
        for (int c : columns) row << q.valueAt(r, c);
        rows << row;
    }
    return rows;
}
