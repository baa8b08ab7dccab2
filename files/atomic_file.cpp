// Whole-or-nothing file writing through a temporary file beside the target, and the clean-up of
// temporaries that killed runs left behind.
#include "files/atomic_file.h"

#include "db/db_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

namespace files {

namespace {

// Writes are gathered so that a renderer's many small pieces cost few system calls.
constexpr qsizetype kBufferSize = 64 * 1024;
// The target's name in a temporary's name is cut so the whole stays a legal name.
constexpr qsizetype kMaxStemLength = 200;

// Must agree with the prefix built in openForWriting and the six characters of randomSuffix, or
// leftovers would no longer be recognised. The dot matches line breaks too, since a file name may
// contain them. Group 1 is the process id that removeLeftoverTemporaries reads.
const QRegularExpression& temporaryPattern() {
    // .<target name>.vztmp-<process id>-<six letters or digits>
    static const QRegularExpression re(QStringLiteral("^\\..*\\.vztmp-(\\d+)-[A-Za-z0-9]{6}$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

QString randomSuffix() {
    // The array's size counts the closing NUL, hence the minus one below: the index runs over the
    // 62 letters and digits only.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return s;
}

// Signal 0 delivers nothing and only asks whether the process exists. EPERM means it does exist
// but belongs to another user, so its temporary must stay.
bool processAlive(qint64 pid) {
    // For kill, zero and negative numbers mean process groups, not a single process.
    if (pid <= 0 || pid > INT32_MAX) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

// Only works out the paths and touches no file. target_ keeps the name as given for error
// messages, while written_ is the absolute path that is really replaced.
AtomicFile::AtomicFile(const QString& target) : target_(target) {
    const QFileInfo fi(target);
    // A symbolic link keeps pointing at the file: the file behind it is replaced.
    const QString canonical = fi.canonicalFilePath();
    // Three cases: a plain path is made absolute, a link whose file is missing yields the path it
    // points to, so the file is created there, and a working link yields the file at the end of
    // the chain.
    written_ = !fi.isSymLink()       ? fi.absoluteFilePath()
               : canonical.isEmpty() ? fi.symLinkTarget()
                                     : canonical;
}

// An object destroyed without commit, for instance by an exception, takes its temporary along.
// After a successful commit there is nothing left for discard to remove.
AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::openForWriting() {
    const QFileInfo fi(written_);
    struct stat st {};
    const bool present = ::stat(QFile::encodeName(written_).constData(), &st) == 0;
    // Besides guarding the checks below, this decides whether the old permissions are copied and
    // whether the error text says the earlier file is unchanged.
    existed_ = present && S_ISREG(st.st_mode);
    // A device or a pipe would be replaced by a plain file, not written.
    if (present && S_ISDIR(st.st_mode)) {
        errno_ = EISDIR;
        throwFailure();
    }
    if (present && !existed_) {
        fail(QStringLiteral("Ezen a néven nem közönséges fájl (például eszköz) van."));
        throwFailure();
    }
    // The temporary goes into the target's own folder, so that is where leftovers are looked for.
    removeLeftoverTemporaries(fi.absolutePath());
    const QString stem = fi.fileName().left(kMaxStemLength);
    const QString prefix = QStringLiteral(".%1.vztmp-%2-").arg(stem, QString::number(::getpid()));
    // Only a name already taken (EEXIST) is worth another try with a new suffix; another error
    // ends the loop, and errno still holds it for the check below.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const QString path = QDir(fi.absolutePath()).filePath(prefix + randomSuffix());
        // 0666 under the umask: a new file gets the permissions any other new file would.
        fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     0666);
        if (fd_ >= 0)
            temporary_ = path;
        else if (errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        errno_ = errno;
        throwFailure();
    }
    // The umask does not apply to fchmod, so the replacement gets exactly the old file's
    // permission bits. The mask drops the file type from st_mode.
    if (existed_ && ::fchmod(fd_, st.st_mode & 07777) != 0) {
        errno_ = errno;
        throwFailure();
    }
    // The base class is opened last, when the descriptor is ready to take what write() passes to
    // writeData.
    QIODevice::open(QIODevice::WriteOnly);
}

// The returned size means accepted, not stored: bytes may wait in the buffer until the next flush
// or commit. After the first failure every call returns -1.
qint64 AtomicFile::writeData(const char* data, qint64 size) {
    if (fd_ < 0 || errno_ != 0 || !reason_.isEmpty()) return -1;
    buffer_.append(data, size);
    if (buffer_.size() >= kBufferSize && !flushBuffer()) return -1;
    return size;
}

// One write call may take only part of the data, so the loop moves on by what was taken until
// nothing is left.
bool AtomicFile::flushBuffer() {
    const char* p = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same piece is tried
            // again.
            if (errno == EINTR) continue;
            errno_ = errno;
            break;
        }
        p += n;
        left -= n;
    }
    // Emptied after a failure too; the stored errno_ stops further writing, so the lost bytes
    // cannot leave a gap in a committed file.
    buffer_.clear();
    return errno_ == 0;
}

// The first cause wins and later ones are dropped, as they are often its consequences. Nothing is
// thrown here; commit refuses and reports the reason.
void AtomicFile::fail(const QString& reason) {
    if (errno_ == 0 && reason_.isEmpty()) reason_ = reason;
}

// The order matters: flush, fsync, close, and only then rename. The target name thus keeps
// pointing at the old file until the new one is complete on disk.
void AtomicFile::commit() {
    // Reached when openForWriting was not called, and also on a second commit, since the first one
    // gave up the descriptor.
    if (fd_ < 0 && errno_ == 0 && reason_.isEmpty())
        fail(QStringLiteral("A fájl nincs megnyitva."));
    if (errno_ != 0 || !reason_.isEmpty() || !flushBuffer()) throwFailure();
    // Some file systems tell of a full disk only when the data reach it.
    if (::fsync(fd_) != 0 && errno != EINVAL) errno_ = errno;
    const int fd = fd_;
    // Forgotten before closing, so that discard cannot close the same number again if close
    // reports an error.
    fd_ = -1;
    if (::close(fd) != 0 && errno_ == 0 && errno != EINTR) errno_ = errno;
    if (errno_ != 0) throwFailure();
    // Both names are in one folder, so rename replaces the target in a single step, without
    // copying.
    if (::rename(QFile::encodeName(temporary_).constData(),
                 QFile::encodeName(written_).constData()) != 0) {
        errno_ = errno;
        throwFailure();
    }
    // The temporary's name no longer exists; clearing it keeps the destructor from trying to
    // unlink it.
    temporary_.clear();
    QIODevice::close();
    // The rename itself reaches the disk with the folder's entries.
    const int dir = ::open(QFile::encodeName(QFileInfo(written_).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new file is in place, so a failure to open or sync the folder is not reported.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Can be called repeatedly. errno_ and reason_ are left as they are, so an object that failed goes
// on refusing data.
void AtomicFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty()) ::unlink(QFile::encodeName(temporary_).constData());
    temporary_.clear();
    buffer_.clear();
    if (isOpen()) QIODevice::close();
}

// Does not return. A system error takes precedence over a reason given to fail, and the temporary
// is gone before the exception leaves.
void AtomicFile::throwFailure() {
    const QString reason = errno_ != 0 ? reasonText(errno_) : reason_;
    discard();
    throw AppError(writeFailureText(QFileInfo(target_).absoluteFilePath(), reason, existed_));
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    AtomicFile file(path);
    file.openForWriting();
    // The result needs no check: a failed write is remembered in the object and commit throws for
    // it.
    file.write(bytes);
    file.commit();
}

// The access only changes the wording. A missing path, for example, means a missing file when
// reading, but a missing folder when writing, because writing creates the file itself.
QString reasonText(int errorNumber, FileAccess access) {
    const bool reading = access == FileAccess::Read;
    switch (errorNumber) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral(
                "Nincs elég hely a lemezen. Szabadítson fel helyet, majd próbálja újra!");
        case EACCES:
        case EPERM:
            return reading ? QStringLiteral("Nincs jogosultság a fájl olvasásához.")
                           : QStringLiteral("Nincs jogosultság a fájl vagy a mappa írásához.");
        case EROFS:
            return QStringLiteral("A lemez csak olvasható.");
        case ENOENT:
        case ENOTDIR:
            return reading ? QStringLiteral("A fájl nem található.")
                           : QStringLiteral("A mappa nem létezik.");
        case ELOOP:
            return QStringLiteral("A fájl útvonalán körbe mutató hivatkozás van.");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("A fájlt egy másik program használja.");
        case EISDIR:
            return QStringLiteral("Ezen a néven egy mappa van.");
        case EFBIG:
            return QStringLiteral("A fájl nagyobb, mint amit a rendszer megenged.");
        case ENAMETOOLONG:
            return QStringLiteral("A fájl neve túl hosszú.");
        case EIO:
            return reading ? QStringLiteral("Olvasási hiba történt a lemezen.")
                           : QStringLiteral("Írási hiba történt a lemezen.");
        case EPIPE:
            return QStringLiteral("A kimenetet fogadó program már kilépett.");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("Túl sok a megnyitott fájl.");
        default:
            return QStringLiteral("Rendszerhiba: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

namespace {

// Why what stat found must not be read whole; empty for a regular file within the limit.
QString kindFault(const struct stat& st, qint64 limit) {
    if (S_ISDIR(st.st_mode)) return reasonText(EISDIR, FileAccess::Read);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral(
            "Ez nem közönséges fájl (hanem például csővezeték vagy eszköz), ezért nem olvasható "
            "be.");
    // A file of exactly the limit is accepted. The message shows whole megabytes, rounded down.
    if (st.st_size > limit)
        return QStringLiteral(
                   "A fájl nagyobb %1 MB-nál, ekkora nem lehet a keresett fájl. "
                   "Ellenőrizze, hogy a megfelelő fájlt adta-e meg!")
            .arg(limit / (1024 * 1024));
    return {};
}

}  // namespace

// bytes is set only on success, so an empty file gives an empty array, not a missing one. On
// failure reason is filled, and wrongKind tells an unsuitable file from a system error.
FileRead readFile(const QString& path, qint64 limit) {
    FileRead r;
    auto failed = [&r](int error) {
        r.reason = reasonText(error, FileAccess::Read);
        return r;
    };
    auto wrongKind = [&r](const QString& reason) {
        r.reason = reason;
        r.wrongKind = true;
        return r;
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Checked before opening, because merely opening a pipe or a device can have effects.
    if (::stat(name.constData(), &st) != 0) return failed(errno);
    if (const QString fault = kindFault(st, limit); !fault.isEmpty()) return wrongKind(fault);
    // Not blocking, and checked again on the descriptor: the name may have become a FIFO since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    QString fault;
    // The error is saved at once, as the close further down may overwrite errno.
    int error = ::fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0) fault = kindFault(st, limit);
    QByteArray bytes;
    char chunk[64 * 1024];
    // A file that grows while read (or one of /proc, which tells no size) stops at the limit too.
    while (error == 0 && fault.isEmpty()) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        bytes.append(chunk, n);
        // Tested after each chunk, so memory use exceeds the limit by one chunk at most.
        if (bytes.size() > limit) {
            // The count of bytes really read replaces the size stat gave, so kindFault produces
            // the same "too large" message.
            st.st_size = bytes.size();
            fault = kindFault(st, limit);
        }
    }
    ::close(fd);
    if (!fault.isEmpty()) return wrongKind(fault);
    if (error != 0) return failed(error);
    r.bytes = std::move(bytes);
    return r;
}

// reason may be null, and it is written only on failure; after a success it keeps its earlier
// content.
std::optional<QByteArray> readWholeFile(const QString& path, QString* reason, qint64 limit) {
    FileRead r = readFile(path, limit);
    if (!r.bytes && reason) *reason = r.reason;
    return std::move(r.bytes);
}

// An empty answer does not prove the file readable: it also comes back when stat itself fails, and
// the caller learns that error on opening.
QString wrongKindReason(const QString& path, qint64 limit) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return kindFault(st, limit);
}

// Finds the cause after the fact by repeating the open and reading one byte, for callers that know
// only that reading failed.
QString readFailureReason(const QString& path) {
    // Never waits on a FIFO: what is no regular file is told so without opening it.
    if (const QString fault = wrongKindReason(path, std::numeric_limits<qint64>::max());
        !fault.isEmpty())
        return fault;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        char byte;
        ssize_t n;
        do n = ::read(fd, &byte, 1);
        while (n < 0 && errno == EINTR);
        if (n < 0) error = errno;
        ::close(fd);
    }
    // If the second attempt succeeds, the original cause is unknown and the general read error is
    // given.
    return reasonText(error != 0 ? error : EIO, FileAccess::Read);
}

// Both values go into one arg call, so a "%2" within the path is left alone and not replaced by
// the reason.
QString readFailureText(const QString& path, const QString& reason) {
    return QStringLiteral("A fájl nem olvasható: %1\r%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

// earlierKept should be true only if a file was there before and still has its old content;
// AtomicFile passes existed_.
QString writeFailureText(const QString& path, const QString& reason, bool earlierKept) {
    QString text =
        QStringLiteral("A fájl nem írható: %1\r%2").arg(QDir::toNativeSeparators(path), reason);
    if (earlierKept) text += QStringLiteral("\rA korábbi fájl változatlan maradt.");
    return text;
}

bool isTemporaryName(const QString& fileName) {
    return temporaryPattern().match(fileName).hasMatch();
}

int removeLeftoverTemporaries(const QString& dir) {
    int removed = 0;
    const QDir d(dir);
    const QStringList names =
        d.entryList({QStringLiteral(".*.vztmp-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = temporaryPattern().match(name);
        if (!m.hasMatch()) continue;
        // The wildcard above is only a rough filter; the pattern has to match before the process
        // id is taken from the name.
        const qint64 pid = m.captured(1).toLongLong();
        // This process's own temporaries are skipped, as another AtomicFile may be writing one
        // right now. Those of other running processes stay for the same reason.
        if (pid == ::getpid() || processAlive(pid)) continue;
        // A file that cannot be removed is just not counted; cleaning up must not stop the writing
        // that called it.
        if (QFile::remove(d.filePath(name))) ++removed;
    }
    return removed;
}

// Returns the first fault met, with separators and control characters judged in the order they
// appear. A name of spaces alone counts as empty.
FileNameFault fileNameFault(const QString& name) {
    if (name.trimmed().isEmpty()) return FileNameFault::Empty;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) return FileNameFault::Separator;
        if (c.category() == QChar::Other_Control) return FileNameFault::ControlCharacter;
    }
    // Only the whole names "." and ".." are refused; ".profile" passes.
    if (name == QLatin1String(".") || name == QLatin1String("..")) return FileNameFault::DotName;
    return FileNameFault::None;
}

}  // namespace files
