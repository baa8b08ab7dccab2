// db init and db check against an external server given by --config.
#include "cli_main.h"
#include "test_database.h"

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
