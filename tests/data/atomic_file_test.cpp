// Whole-or-nothing file writing: the file replaced only by complete contents, the earlier file
// kept and no temporary left on every kind of failure, the reasons in Hungarian; file names.
#include "files/atomic_file.h"

#include "db/db_error.h"
#include "tests/support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

using namespace files;

namespace {

// A file that cannot be opened and an empty file both give an empty array, so the tests compare
// with contents that are not empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden entries must be listed because the temporary names start with a dot; without that flag a
// leftover would go unnoticed.
QStringList allEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs |
                               QDir::NoDotAndDotDot);
}

// The message a failed write throws, or empty when it succeeded.
QString failureOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}

TEST(AtomicFile, ReplacesTheFileWholeAndKeepsItsPermissions) {
    QTemporaryDir dir;
    // A name that looks like a placeholder stays a name.
    const QString path = dir.filePath(QStringLiteral("U1%2.031"));
    // A large write passes the device's own buffer several times.
    const QByteArray big(300 * 1024 + 17, 'a');
    writeWholeFile(path, big);
    EXPECT_EQ(fileBytes(path), big);
    // Sets a mode of its own, so the second write has to carry the permissions over from the file
    // it replaces.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    writeWholeFile(path, "new");
    EXPECT_EQ(fileBytes(path), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask removes the file type bits that st_mode also holds and keeps the permission and
    // special bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(allEntries(dir.path()), QStringList{QStringLiteral("U1%2.031")});
}

TEST(AtomicFile, WritingThroughALinkReplacesTheLinkedFile) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.pdf")),
                  link = dir.filePath(QStringLiteral("link.pdf"));
    writeWholeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    writeWholeFile(link, "new");
    // Replacing the path itself would turn the link into a plain file and leave real.pdf with its
    // old contents.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(real), QByteArray("new"));
}

TEST(AtomicFile, AFullDiskKeepsTheEarlierFileAndLeavesNoTemporary) {
    FullDisk disk;
    // The earlier file has to be stored before the disk is filled, or there would be nothing to
    // keep.
    disk.put(QStringLiteral("U1.031"), "earlier");
    disk.fill();
    const QString path = disk.filePath(QStringLiteral("U1.031"));
    // The write must fail for want of space, not for the path: the same name was written just
    // before.
    const QString text = failureOf([&] { writeWholeFile(path, QByteArray(5000, 'x')); });
    EXPECT_EQ(text, writeFailureText(path, disk.expectedReason(), true));
    EXPECT_EQ(fileBytes(path), QByteArray("earlier"));
    EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("U1.031")});
}

TEST(AtomicFile, FailuresNameTheFileAndTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // An error number of 0 means that the case checks only the opening words and the path, not the
    // reason.
    const struct {
        const char* name;
        QString path;
        int errorNumber;
    } cases[] = {
        {"folder missing", dir.filePath(QStringLiteral("nincs/U1.031")), ENOENT},
        {"a folder of that name", dir.filePath(QStringLiteral("folder")), EISDIR},
        {"a device of that name", QStringLiteral("/dev/full"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = failureOf([&] { writeWholeFile(c.path, "x"); });
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.startsWith(QStringLiteral("A fájl nem írható: ") + c.path))
            << text.toStdString();
        if (c.errorNumber) {
            EXPECT_TRUE(text.contains(reasonText(c.errorNumber))) << text.toStdString();
        }
    }
    // The device must still be a device. A writer that moved a temporary over the path would leave
    // a regular file there.
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
    // Shows that the missing folder "nincs" was not created to make the write possible; the next
    // check shows that no temporary was left inside "folder".
    EXPECT_EQ(allEntries(dir.path()), QStringList{QStringLiteral("folder")});
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}

TEST(AtomicFile, AFailedRendererCommitsNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kivonat.pdf"));
    writeWholeFile(path, "earlier");
    const QString text = failureOf([&] {
        AtomicFile file(path);
        file.openForWriting();
        file.write("%PDF-1.4 half a page");
        // Stands for a renderer that breaks off after part of the output is written. The reason
        // given here must be the one in the message, and the commit after it must not put the half
        // page in place.
        file.fail(QStringLiteral("A PDF nem készíthető el."));
        file.commit();
    });
    EXPECT_EQ(text, writeFailureText(path, QStringLiteral("A PDF nem készíthető el."), true));
    EXPECT_EQ(fileBytes(path), QByteArray("earlier"));
    // Given up without commit: nothing changes either.
    {
        // The block ends the object's life without a commit, so its destructor has to discard what
        // was written; the checks after the block look for the old contents and for leftovers.
        AtomicFile file(path);
        file.openForWriting();
        file.write("never committed");
    }
    EXPECT_EQ(fileBytes(path), QByteArray("earlier"));
    EXPECT_EQ(allEntries(dir.path()), QStringList{QStringLiteral("kivonat.pdf")});
}

TEST(AtomicFile, ReasonsAreHungarian) {
    EXPECT_TRUE(reasonText(ENOSPC).startsWith(QStringLiteral("Nincs elég hely a lemezen")));
    // An exhausted quota is told in the same words as a full disk.
    EXPECT_EQ(reasonText(EDQUOT), reasonText(ENOSPC));
    EXPECT_EQ(reasonText(EACCES),
              QStringLiteral("Nincs jogosultság a fájl vagy a mappa írásához."));
    EXPECT_EQ(reasonText(EROFS), QStringLiteral("A lemez csak olvasható."));
}

TEST(AtomicFile, EveryKindOfFailureIsToldInHungarian) {
    // No system text ("No such file or directory") reaches a message the program words.
    for (const FileAccess access : {FileAccess::Write, FileAccess::Read})
        for (const int e : {ENOENT, ENOTDIR, EACCES, EPERM, ENOSPC, EDQUOT, EROFS, EISDIR, EFBIG,
                            ENAMETOOLONG, EIO, EMFILE, ELOOP, EBUSY}) {
            const QString text = reasonText(e, access);
            EXPECT_FALSE(text.contains(QString::fromLocal8Bit(std::strerror(e))))
                << text.toStdString();
            // Every error number in the list needs wording of its own, so adding one here means
            // adding its text to reasonText for both kinds of access.
            EXPECT_FALSE(text.startsWith(QStringLiteral("Rendszerhiba"))) << text.toStdString();
        }
    // The same ENOENT means different things: a read misses the file, a write misses the folder
    // that should hold it. Calls without the second argument get the wording for writing.
    EXPECT_EQ(reasonText(ENOENT, FileAccess::Read), QStringLiteral("A fájl nem található."));
    EXPECT_EQ(reasonText(ENOENT), QStringLiteral("A mappa nem létezik."));

    QTemporaryDir dir;
    writeWholeFile(dir.filePath(QStringLiteral("lista.txt")), "sor\r\n");
    QDir(dir.path()).mkdir(QStringLiteral("mappa"));
    // An error number of 0 marks the readable file. "lista.txt/x" goes through a regular file as
    // if it were a folder, which is ENOTDIR and not ENOENT.
    const struct {
        const char* name;
        QString path;
        int errorNumber;
    } cases[] = {
        {"a file", dir.filePath(QStringLiteral("lista.txt")), 0},
        {"no such file", dir.filePath(QStringLiteral("nincs.txt")), ENOENT},
        {"a folder", dir.filePath(QStringLiteral("mappa")), EISDIR},
        {"under a file", dir.filePath(QStringLiteral("lista.txt/x")), ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        const std::optional<QByteArray> bytes = readWholeFile(c.path, &reason);
        EXPECT_EQ(bytes.has_value(), c.errorNumber == 0);
        if (c.errorNumber == 0) {
            EXPECT_EQ(*bytes, QByteArray("sor\r\n"));
        } else {
            EXPECT_EQ(reason, reasonText(c.errorNumber, FileAccess::Read));
        }
    }
}

TEST(AtomicFile, PlainFileNames) {
    // Spaces inside a name are allowed, but a name of spaces alone counts as empty. "../U1" is
    // reported for its separator, not as a dot name. The name with a NUL is built with an explicit
    // length of 4, as the text would otherwise end at the NUL. 0x85 is a control character outside
    // ASCII.
    const struct {
        QString name;
        FileNameFault fault;
    } cases[] = {
        {QStringLiteral("U1010885"), FileNameFault::None},
        {QStringLiteral("OTP lista"), FileNameFault::None},
        {QStringLiteral("  "), FileNameFault::Empty},
        {QStringLiteral("../U1"), FileNameFault::Separator},
        {QStringLiteral("a\\b"), FileNameFault::Separator},
        {QString::fromUtf8("U1\0x", 4), FileNameFault::ControlCharacter},
        {QStringLiteral("U1\tx"), FileNameFault::ControlCharacter},
        {QStringLiteral("U1\r"), FileNameFault::ControlCharacter},
        {QString(QChar(0x85)) + QStringLiteral("U1"), FileNameFault::ControlCharacter},
        {QStringLiteral("."), FileNameFault::DotName},
        {QStringLiteral(".."), FileNameFault::DotName},
    };
    for (const auto& c : cases) EXPECT_EQ(fileNameFault(c.name), c.fault) << c.name.toStdString();
}

TEST(AtomicFile, TemporaryNamesAreRecognisedExactly) {
    // The full pattern is a leading dot, the file's name, ".vztmp-", a number, a hyphen and six
    // characters. Each refused name below breaks one part: no dot, a letter in the number, five
    // characters at the end.
    EXPECT_TRUE(isTemporaryName(QStringLiteral(".U1.031.vztmp-1234-aB3xY9")));
    EXPECT_FALSE(isTemporaryName(QStringLiteral("U1.031.vztmp-1234-aB3xY9")));
    EXPECT_FALSE(isTemporaryName(QStringLiteral(".U1.031.vztmp-12x4-aB3xY9")));
    EXPECT_FALSE(isTemporaryName(QStringLiteral(".U1.031.vztmp-1234-aB3xY")));
}

}  // namespace

TEST(AtomicFile, OnlyRegularFilesWithinTheLimitAreRead) {
    QTemporaryDir dir;
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened
    // it before checking its kind would hang this test.
    const QString fifo = dir.filePath(QStringLiteral("lista.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Gives the file its length through resize without writing contents. The file is closed when
    // the lambda returns, before readFile sees the path.
    const auto sized = [&](const char* name, qint64 size) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
        return f.fileName();
    };
    // Three outcomes are told apart: read, refused for its kind or size, and a plain failure such
    // as a missing file, where both flags are false. The limit itself is still allowed; one byte
    // more is not.
    const struct {
        const char* name;
        QString path;
        bool read;
        bool wrongKind;
    } cases[] = {
        {"a file at the limit", sized("at.txt", kSettingsFileLimit), true, false},
        {"a file past the limit", sized("past.txt", kSettingsFileLimit + 1), false, true},
        {"a FIFO, never opened", fifo, false, true},
        {"a device that never ends", QStringLiteral("/dev/zero"), false, true},
        {"a folder", dir.path(), false, true},
        {"no such file", dir.filePath(QStringLiteral("nincs.txt")), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileRead r = readFile(c.path, kSettingsFileLimit);
        EXPECT_EQ(r.bytes.has_value(), c.read);
        EXPECT_EQ(r.wrongKind, c.wrongKind);
        // The reason is empty exactly when bytes were returned, so a caller has something to show
        // for every refusal.
        EXPECT_EQ(r.reason.isEmpty(), c.read);
    }
    // Readers that open a file themselves are told the same before they do.
    EXPECT_FALSE(wrongKindReason(fifo, kSettingsFileLimit).isEmpty());
    // For a path of the wrong kind both functions must give the same text, so the message does not
    // depend on which one a reader asks.
    EXPECT_EQ(readFailureReason(fifo), wrongKindReason(fifo, kSettingsFileLimit));
}
