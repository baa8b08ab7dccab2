// Files written whole or not at all: a temporary file beside the target, every write and the
// final flush checked, then renamed over the target; leftovers of killed runs removed later.
// Files read whole, and why a file operation failed, in the program's words.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

namespace files {

// A write-only device whose bytes become the target file only when commit() succeeds. Until then,
// and whenever anything fails, the earlier file stays as it was. The first failure is kept: later
// writes are refused and commit() reports it. An uncommitted temporary is removed on destruction.
class AtomicFile : public QIODevice {
  public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile() override;

    // Creates the temporary file beside the target and opens the device. Throws AppError naming
    // the target and the reason.
    void openForWriting();
    // Flushes everything to the disk and renames the temporary over the target. Throws AppError
    // naming the target and the reason of the first failure; the temporary is then removed.
    void commit();
    // Gives up: removes the temporary, the earlier file stays.
    void discard();
    // Marks the contents as unusable (a renderer that reported an error); commit() then refuses
    // with this reason.
    void fail(const QString& reason);

    const QString& target() const { return target_; }
    const QString& temporaryPath() const { return temporary_; }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    bool flushBuffer();
    [[noreturn]] void throwFailure();

    QString target_;     // the file the caller named
    QString written_;    // the file actually replaced (a symbolic link's target)
    QString temporary_;  // empty when there is none
    int fd_ = -1;
    int errno_ = 0;   // the first failure's error number
    QString reason_;  // or its text, when it was no system call
    bool existed_ = false;
    QByteArray buffer_;
};

// Writes bytes whole to path or throws AppError; on failure the earlier file stays.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// The reason of a failed file operation in Hungarian, by the kind of the error: "Nincs elég hely
// a lemezen." for ENOSPC, "A fájl nem található." for a missing file to read. Every message that
// gives a system error's reason takes it from here.
enum class FileAccess { Write, Read };
QString reasonText(int errorNumber, FileAccess access = FileAccess::Write);
// The most the program reads of a file it takes whole: a larger one cannot be the file meant (a
// settings file holds a few lines, the bank's returned list for 15,000 flats under 3 MB).
inline constexpr qint64 kSettingsFileLimit = 1024 * 1024;
inline constexpr qint64 kReturnedListLimit = 8 * 1024 * 1024;
inline constexpr qint64 kReadLimit = 64 * 1024 * 1024;  // any other file read whole

// A file read whole, or why not. Only a regular file is opened: a FIFO would wait for a writer
// for ever and a device such as /dev/zero never ends.
struct FileRead {
    std::optional<QByteArray> bytes;
    QString reason;          // why there are no bytes, in the program's words
    bool wrongKind = false;  // no regular file or beyond the limit: not a file of the kind asked
};
FileRead readFile(const QString& path, qint64 limit);
// The bytes of a file, or nothing with the reason (reasonText) when it cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path, QString* reason,
                                        qint64 limit = kReadLimit);
// For readers that open a file themselves (QSettings): why what path names must not be opened
// (no regular file, beyond limit), found by stat alone; empty when it may be, or is missing.
QString wrongKindReason(const QString& path, qint64 limit);
// Why path cannot be read, found by the system calls that read it (a missing file, a folder, no
// right to it); an unreadable disk when those succeed now but a read failed before.
QString readFailureReason(const QString& path);
// The message of a file that could not be read: its path and the reason.
QString readFailureText(const QString& path, const QString& reason);
// The message of a file that could not be written: its path and the reason.
QString writeFailureText(const QString& path, const QString& reason, bool earlierKept);

// Whether a temporary file of ours is named so (the name without its folder).
bool isTemporaryName(const QString& fileName);
// Removes from dir the temporary files of runs that are no longer alive (a killed program or a
// power cut). Temporaries of running programs are left alone. Returns how many were removed.
int removeLeftoverTemporaries(const QString& dir);

// Why a name typed by the user cannot be the name of a file in a given folder.
enum class FileNameFault { None, Empty, Separator, ControlCharacter, DotName };
FileNameFault fileNameFault(const QString& name);

}  // namespace files
