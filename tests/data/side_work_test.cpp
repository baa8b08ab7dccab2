// Work on a second connection: it runs beside the caller on a connection of its own, its
// failure reaches the caller, and without a second connection it runs on the caller's.
#include "db/side_work.h"
#include "db/db_error.h"
#include "db/sql_run.h"
#include "tests/support/test_database.h"

#include <QDir>

namespace {

qint64 connectionId(TData& data) {
    Query q(data, QStringLiteral("connectionId"));
    q.setSql(QStringLiteral("SELECT CONNECTION_ID() AS id"));
    q.open();
    return q.integer(QStringLiteral("id"));
}

class Side : public DbTest {};

TEST_F(Side, RunsOnAConnectionOfItsOwnAndItsWorkIsCommitted) {
    qint64 sideId = 0;
    SideWork side(data(), [&](TData& d) {
        sideId = connectionId(d);
        sql::run(d, QStringLiteral("INSERT INTO fej (fBszam) VALUES ('OLDAL')"));
    });
    const qint64 ownId = connectionId(data());
    side.wait();
    EXPECT_NE(sideId, 0);
    EXPECT_NE(sideId, ownId);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM fej WHERE fBszam = 'OLDAL'")), 1);
}

TEST_F(Side, ItsFailureReachesTheCaller) {
    SideWork side(data(), [](TData& d) { sql::run(d, QStringLiteral("SELECT * FROM nincs")); });
    EXPECT_THROW(side.wait(), DbError);
}

TEST_F(Side, WithoutASecondConnectionTheWorkRunsOnTheCallers) {
    ConnectionSettings nowhere = TestDatabase::get().settings();
    nowhere.socket = QDir::tempPath() + QStringLiteral("/vz-no-such-server.sock");
    qint64 ranOn = 0;
    SideWork side(data(), nowhere, [&](TData& d) { ranOn = connectionId(d); });
    EXPECT_EQ(ranOn, 0) << "not before wait()";
    side.wait();
    EXPECT_EQ(ranOn, connectionId(data()));
}

}  // namespace
