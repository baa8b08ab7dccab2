// The benchmarks' server folder, connection and memory figure.
#include "bench/bench_support.h"

#include "db/database_session.h"
#include "db/db_error.h"
#include "db/tdata.h"
#include "values/formats.h"

#include <sys/resource.h>
#include <QDir>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Compacts argv in place: options not taken here move down to out, which starts at 1 to keep the
// program name. With "prog --year 2024 --x", argc ends as 2 and argv[1] is "--x".
BenchBooks::BenchBooks(int& argc, char** argv) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Accepts "--year=2024" and "--year 2024"; the second form advances the loop's own i, so
        // the value is not read as an option. "--yearly" does not match, and a last "--year"
        // without a value stays in argv.
        auto value = [&](const char* name) -> const char* {
            const size_t n = std::strlen(name);
            if (std::strncmp(a, name, n) != 0) return nullptr;
            if (a[n] == '=') return a + n + 1;
            if (a[n] == 0 && i + 1 < argc) return argv[++i];
            return nullptr;
        };
        if (const char* v = value("--server-dir")) {
            serverDir_ = QDir(QString::fromLocal8Bit(v)).absolutePath();
        } else if (const char* w = value("--workdir")) {
            workDir_ = QDir(QString::fromLocal8Bit(w)).absolutePath();
        } else if (const char* y = value("--year")) {
            // Text that is no number gives 0, which year() treats as no year given.
            year_ = std::atoi(y);
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    if (serverDir_.isEmpty()) {
        std::fprintf(
            stderr,
            "usage: %s --server-dir DIR [--workdir WORK] [--year YYYY] [benchmark options]\n"
            "a tier made with: vaduzivevudo-cli --server-dir DIR --workdir WORK demo "
            "--flats N --years Y --until 2024.12.31 (WORK defaults to DIR/../work)\n",
            argv[0]);
        std::exit(2);
    }
    // serverDir_ is absolute already: "/t/server" gives "/t/work".
    if (workDir_.isEmpty()) workDir_ = QDir(serverDir_ + QStringLiteral("/../work")).absolutePath();
}

BenchBooks::~BenchBooks() {
    // Closed here while both objects still live; as members, data_ would be destroyed before
    // session_.
    if (session_ && data_) session_->close(*data_);
}

// Must run before data(), which dereferences the pointer set here.
TData& BenchBooks::open() {
    DatabaseTarget target;
    target.serverDir = serverDir_;
    session_ = std::make_unique<DatabaseSession>(target);
    data_ = std::make_unique<TData>();
    try {
        session_->open(*data_);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        std::exit(3);
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        std::exit(3);
    }
    fmt::applyFormats();
    QSqlQuery q(data_->db());
    // A failed query and an empty table end the same way; value(0) is read only once next() has
    // found the row.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM fej")) || !q.next() ||
        q.value(0).toLongLong() == 0) {
        std::fprintf(stderr, "%s holds no vouchers: generate the tier first (bench/README.md)\n",
                     serverDir_.toLocal8Bit().constData());
        std::exit(3);
    }
    return *data_;
}

int BenchBooks::year() {
    // The answer is kept, so the query runs once; with no vouchers MAX is NULL and the year stays
    // 0. Without a given year, open() must come first.
    if (year_ == 0) {
        QSqlQuery q(data_->db());
        if (q.exec(QStringLiteral("SELECT MAX(YEAR(fKkelt)) FROM fej")) && q.next())
            year_ = q.value(0).toInt();
    }
    return year_;
}

double BenchBooks::peakRssMb() {
    // A high-water mark: it never falls when memory is freed. 204800 gives 200.0.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}
