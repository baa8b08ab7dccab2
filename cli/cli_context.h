// What a command of the command-line tool works with, and how it reports.
#pragma once

#include "db/database_session.h"
#include "db/db_error.h"
#include "patterns/refusal.h"
#include "patterns/user_messages.h"

#include <QIODevice>
#include <QStringList>
#include <QTextStream>
#include <QVariant>
#include <QVector>
#include <functional>
#include <stdexcept>

class TData;
namespace files {
class AtomicFile;
}

enum ExitCode { ExitDone = 0, ExitRefused = 1, ExitUsage = 2, ExitFailure = 3 };

// A command line that does not fit the contract.
// The exit code of a command after its operation: ExitDone when nothing refused, ExitRefused
// for the input (its message already on stderr), ExitFailure when the books or a file failed.
inline int exitFor(const Refusal& refusal) {
    if (!refusal) return ExitDone;
    return refusal.failed ? ExitFailure : ExitRefused;
}

class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

// The tool's stdout. Every write goes straight to the descriptor and its first failure is kept:
// a QTextStream on stdio's stdout would hide a full disk or a reader that went away.
class OutputDevice : public QIODevice {
  public:
    explicit OutputDevice(int fd);
    // The error number of the first failed write; 0 while every write succeeded.
    int error() const { return error_; }
    // Whether the failure's message is on stderr already.
    bool told() const { return told_; }
    void setTold() { told_ = true; }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    int fd_;
    int error_ = 0;
    bool told_ = false;
};

// A write to stdout failed: the output is not whole ("A kimenet nem írható: " and the reason).
class OutputFailed : public AppError {
  public:
    using AppError::AppError;
};
QString outputFailureText(int errorNumber);
// Flushes out; throws OutputFailed when a write to it failed (its device then counts as told).
void checkOutput(QTextStream& out);

// Messages go to stderr one per line, in order, as they come.
class StderrMessages : public UserMessages {
  public:
    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    bool ask(const QString& text) override;
};

struct CliContext {
    TData& data;
    UserMessages& messages;
    bool csv = false;
    QString workDir;
    QTextStream& out;
    DatabaseTarget target;  // where the books are (the connection is made before the command)
    // --xlsx: the workbook the printed rows also go to (opened before the command runs, so that
    // an unwritable file is found before the books change), and its sheet's name.
    files::AtomicFile* workbook = nullptr;
    QString sheetName = QString();

    // A result table: RFC 4180 CSV with --csv, an aligned table otherwise. Doubles print in their
    // shortest form with "." as the point, dates as yyyy.mm.dd, nulls as empty fields. With
    // --xlsx the same rows are written into the workbook first (throws AppError when it fails).
    // Both throw OutputFailed when stdout cannot be written.
    void writeTable(const QStringList& header, const QVector<QVariantList>& rows);
    void writeLine(const QString& text);
};

struct CliCommand {
    QStringList words;  // "db", "init"
    QString synopsis;   // the options, for the usage text
    std::function<int(CliContext&, const QStringList& args)> run;
    bool takesLock = true;    // works on the books: one program at a time
    bool opensBooks = true;   // false: runs without a connection (commands about the server)
    bool printsRows = false;  // prints a result table (the only commands --xlsx is given to)
};

class Query;
// The rows of an open query, the given fields in order, for writeTable().
QVector<QVariantList> rowsOf(const Query& q, const QStringList& fields);

// Every command of the tool.
const std::vector<CliCommand>& cliCommands();
