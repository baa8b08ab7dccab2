// A folder whose disk is full, for tests of honest write failures. A small tmpfs is mounted in a
// private mount namespace (it vanishes with the test process) and filled up; where mounting is
// not allowed, the process's file-size limit is set to what the files hold instead. A test that
// can have neither fails loudly.
#pragma once

#include "files/atomic_file.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

class FullDisk {
  public:
    FullDisk() {
        if (!folder_.isValid()) {
            ADD_FAILURE() << "no temporary folder for the full disk";
            return;
        }
        mounted_ =
            privateNamespace() && ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(),
                                          "tmpfs", 0, "size=1m,mode=0777") == 0;
        if (!mounted_) {
            // Without mounting rights a file-size limit gives the same refused write (EFBIG).
            ::signal(SIGXFSZ, SIG_IGN);
            if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0)
                ADD_FAILURE() << "cannot read RLIMIT_FSIZE";
        }
    }
    ~FullDisk() {
        if (limited_) ::setrlimit(RLIMIT_FSIZE, &saved_);
        if (mounted_) ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // Writes a file before the disk is filled (an earlier output, a settings file).
    void put(const QString& name, const QByteArray& bytes) const {
        QFile f(filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush())
            << name.toStdString();
    }

    // Takes the rest of the space: every later write of a file's contents fails.
    void fill() {
        if (mounted_) {
            const QByteArray chunk(4096, 'x');
            const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            ssize_t n = 0;
            while ((n = ::write(fd, chunk.constData(), chunk.size())) > 0) {
            }
            const int err = errno;
            ::close(fd);
            ASSERT_EQ(err, ENOSPC) << "the tmpfs did not fill up";
            return;
        }
        rlimit limit = saved_;
        limit.rlim_cur = 0;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0) << "cannot set RLIMIT_FSIZE";
        limited_ = true;
    }

    // The reason the program must name for this kind of full disk.
    QString expectedReason() const { return files::reasonText(mounted_ ? ENOSPC : EFBIG); }

    // The files a test finds there, the filler left out.
    QStringList entries() const {
        QStringList e = QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        e.removeAll(QStringLiteral("filler"));
        return e;
    }

  private:
    static bool privateNamespace() {
        static const bool ok = ::unshare(CLONE_NEWNS) == 0 &&
                               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return ok;
    }

    QTemporaryDir folder_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit saved_{};
};
