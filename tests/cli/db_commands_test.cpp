// db init and db check against an external server given by --config.
#include "cli/cli_main.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(DbCommands, InitCreatesTheDatabaseAndSchemaOnAnExternalServer) {
    TestDatabase& db = TestDatabase::get();
    db.admin(QStringLiteral("DROP DATABASE IF EXISTS uj_konyvek"));
    // The user may create this database but it does not exist yet.
    db.admin(QStringLiteral("GRANT ALL PRIVILEGES ON uj_konyvek.* TO 'lirabo'@'localhost'"));
    QTemporaryDir dir;
    const QString config = db.writeConfig(dir.path(), QStringLiteral("uj_konyvek"));
    const QStringList common{QStringLiteral("--config"), config, QStringLiteral("--workdir"),
                             dir.filePath(QStringLiteral("work"))};

    EXPECT_EQ(runCli(common + QStringList{QStringLiteral("db"), QStringLiteral("check")}), 3)
        << "nothing there yet";
    EXPECT_EQ(runCli(common + QStringList{QStringLiteral("db"), QStringLiteral("init")}), 0);
    EXPECT_EQ(runCli(common + QStringList{QStringLiteral("db"), QStringLiteral("init")}), 0)
        << "idempotent";
    EXPECT_EQ(runCli(common + QStringList{QStringLiteral("db"), QStringLiteral("check")}), 0);

    // A missing settings file named on the command line is an error, not the private server.
    EXPECT_EQ(runCli({QStringLiteral("--config"), dir.filePath(QStringLiteral("nincs.conf")),
                      QStringLiteral("--workdir"), dir.filePath(QStringLiteral("work")),
                      QStringLiteral("db"), QStringLiteral("check")}),
              3);
    EXPECT_EQ(runCli({QStringLiteral("--config")}), 2);
}

// A relative --config names a file where the command was started, as a shell user means it;
// failing that, one in the working folder. Nowhere, it is refused by the name typed.
TEST(DbCommands, ARelativeConfigIsLookedUpWhereTheCommandStartsThenInTheWorkingFolder) {
    TestDatabase& db = TestDatabase::get();
    const QString started = QDir::currentPath();
    QTemporaryDir dir;
    const QString here = dir.filePath(QStringLiteral("itt"));
    const QString work = dir.filePath(QStringLiteral("work"));
    struct Case {
        const char* name;
        QString folder;  // where my.conf is written; empty: nowhere
        int exit;
    };
    const Case cases[] = {
        {"in the folder the command starts in", here, 0},
        {"in the working folder", work, 0},
        {"nowhere", QString(), 3},
    };
    for (const Case& c : cases) {
        QDir().mkpath(here);
        QDir().mkpath(work);
        QFile::remove(QDir(here).filePath(QStringLiteral("my.conf")));
        QFile::remove(QDir(work).filePath(QStringLiteral("my.conf")));
        if (!c.folder.isEmpty())
            QFile::rename(db.writeConfig(c.folder),
                          QDir(c.folder).filePath(QStringLiteral("my.conf")));
        ASSERT_TRUE(QDir::setCurrent(here));
        EXPECT_EQ(runCli({QStringLiteral("--config"), QStringLiteral("my.conf"),
                          QStringLiteral("--workdir"), work, QStringLiteral("db"),
                          QStringLiteral("check")}),
                  c.exit)
            << c.name;
    }
    QDir::setCurrent(started);
}
