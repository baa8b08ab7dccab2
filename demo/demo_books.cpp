// The demo cooperative: its layout, partners, column codes, counters and settings files.
#include "demo/demo_books.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "demo/demo_months.h"
#include "files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringConverter>

#include <cmath>
#include <optional>

namespace demo {

// Formats a count of hundredths with two decimals and a point: 5230 gives 52.30. The sign is put
// in separately because integer division would lose it for small values: -5 has a whole part of 0
// and must still read -0.05.
QString areaText(qint64 hundredths) {
    const qint64 a = hundredths < 0 ? -hundredths : hundredths;
    return QStringLiteral("%1%2.%3")
        .arg(hundredths < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

BulkWriter::BulkWriter(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                       int rowsPerStatement)
    : db_(db), table_(table), columns_(columns), perStatement_(rowsPerStatement), full_(db) {
    // pending_ is one flat list of values, row after row, with room for one full statement.
    pending_.reserve(columns.size() * rowsPerStatement);
}

// Builds the INSERT with one group of placeholders for each row: two rows of three columns end in
// (?,?,?),(?,?,?). Table and column names go into the text as they are, so they must come from the
// program; only the values are bound.
QString BulkWriter::statement(int rowCount) const {
    const QString one = QLatin1Char('(') +
                        QStringList(columns_.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table_, columns_.join(QLatin1Char(',')));
    sql.reserve(sql.size() + rowCount * (one.size() + 1));
    for (int r = 0; r < rowCount; ++r) {
        if (r) sql += QLatin1Char(',');
        sql += one;
    }
    return sql;
}

// Binds by position, so q must have been prepared by statement() with the same rowCount. The rows
// are counted and pending_ emptied only after the statement succeeded.
void BulkWriter::send(QSqlQuery& q, int rowCount) {
    const int values = rowCount * static_cast<int>(columns_.size());
    for (int i = 0; i < values; ++i) q.bindValue(i, pending_[i]);
    if (!q.exec()) {
        // databaseText() is empty when the error did not come from the server, so the general text
        // stands in for it.
        QString t = q.lastError().databaseText();
        throw DbError(t.isEmpty() ? q.lastError().text() : t);
    }
    rows_ += rowCount;
    pending_.clear();
}

// Collects one row and sends as soon as a full statement's worth is there. Rows are told apart
// only by counting values, so a row must have exactly one value for each column, in the order of
// columns_; a shorter one would shift every value after it.
void BulkWriter::add(const QVariantList& row) {
    for (const QVariant& v : row) pending_.append(v);
    if (pending_.size() < columns_.size() * perStatement_) return;
    // The full-size statement is prepared at the first full batch and reused for the later ones; a
    // table with fewer rows never needs it.
    if (!fullReady_) {
        if (!full_.prepare(statement(perStatement_)))
            throw DbError(full_.lastError().databaseText());
        fullReady_ = true;
    }
    send(full_, perStatement_);
}

// Sends the rows left over after the last full batch, so it has to follow the last add(). With 300
// rows a statement, 650 rows go out as two full statements from add() and one of 50 from here. The
// remainder has a different number of placeholders and so needs a statement of its own. With
// nothing pending it does nothing.
void BulkWriter::flush() {
    if (pending_.isEmpty()) return;
    QSqlQuery q(db_);
    const int rowCount = static_cast<int>(pending_.size() / columns_.size());
    if (!q.prepare(statement(rowCount))) throw DbError(q.lastError().databaseText());
    send(q, rowCount);
}

QString DemoSummary::text() const {
    return QStringLiteral(
               "%1: %2 lépcsőház, %3 lakás, %4 bizonylat, %5 tételsor, %6 előírás (%7 - %8)")
        .arg(cooperative)
        .arg(stairwells)
        .arg(flats)
        .arg(vouchers)
        .arg(lines)
        .arg(charges)
        .arg(first.toString(QStringLiteral("yyyy.MM.dd")),
             last.toString(QStringLiteral("yyyy.MM.dd")));
}

// Returns the text to show when the demo must not be loaded, or an empty string when it may. It
// only reads, so it can be asked before anything is written.
QString refusalReason(TData& data) {
    // Any book data at all: the demo's codes would collide with what is there.
    Query q(data, QStringLiteral("bookData"));
    q.setSql(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM fej) + (SELECT COUNT(*) FROM tetelek) AS vouchers,"
        " (SELECT COUNT(*) FROM partner) + (SELECT COUNT(*) FROM oszlopkod)"
        " + (SELECT COUNT(*) FROM eloiras) + (SELECT COUNT(*) FROM meloiras) AS registers"));
    // A SELECT of subquery counts with no outer FROM gives exactly one row, even on empty tables,
    // so the values are read without a test for the end.
    q.open();
    const qint64 vouchers = q.integer(QStringLiteral("vouchers"));
    const qint64 registers = q.integer(QStringLiteral("registers"));
    q.close();
    // Vouchers are tested first: when both kinds of data are present, the message about vouchers
    // is the one given.
    if (vouchers > 0)
        return QStringLiteral(
            "Az adatbázisban már vannak bizonylatok: a demó csak üres adatbázisba tölthető.");
    if (registers > 0)
        return QStringLiteral(
            "Az adatbázisban már vannak partnerek, oszlopkódok vagy előírások: a demó csak üres "
            "adatbázisba tölthető.");
    return {};
}

namespace {

struct CodeRow {
    const char* code;
    const char* name;
};

// The chart of column codes: every journal-ledger prefix, the balances' bank and cash codes, the
// charge codes of the monthly template and the block statement, the opening codes.
const CodeRow kCodes[] = {
    {"f011", "Felújítási bankszámla jóváírás"},
    {"f012", "Üzemeltetési bankszámla jóváírás"},
    {"f013", "Pénztár bevétel"},
    {"a021", "Felújítási bankszámla terhelés"},
    {"a022", "Üzemeltetési bankszámla terhelés"},
    {"a023", "Pénztár kiadás"},
    {"f041", "Adott előleg"},
    {"a051", "Adott előleg elszámolása"},
    {"a07001", "Nyitó egyenleg (előírás)"},
    {"a07002", "Nyitó egyenleg (befizetés)"},
    {"a07100", "Tagi befizetés, csoportos beszedés"},
    {"a07111", "Felújítási alap befizetés"},
    {"a07211", "Üzemeltetési díj befizetés"},
    {"a07311", "LTP (tartalék) befizetés"},
    {"a081", "Helyiségbérleti díj"},
    {"a082", "Kamatbevétel"},
    {"a091", "Önkormányzati támogatás"},
    {"f101", "Víz- és csatornadíj"},
    {"f102", "Távhő, közös fűtés"},
    {"f103", "Közös villamos energia"},
    {"f104", "Hulladékszállítás"},
    {"f111", "Javítás, karbantartás"},
    {"f112", "Felvonó karbantartás"},
    {"f121", "Takarítás"},
    {"f131", "Gondnok munkabére"},
    {"f132", "Szociális hozzájárulási adó"},
    {"f141", "Könyvelési díj"},
    {"f142", "Irodaszer, posta"},
    {"f151", "Épületbiztosítás"},
    {"f161", "Bankköltség"},
    {"f171", "Tetőfelújítás"},
    {"f172", "Lépcsőház, homlokzat felújítás"},
    {"a181", "Biztosítói kártérítés"},
    {"f191", "Átvezetés pénztárba"},
    {"f192", "Átvezetés felújítási számlára"},
    {"f193", "Átvezetés üzemeltetési számlára"},
    {"a201", "Átvezetés pénztárból"},
    {"a202", "Átvezetés felújítási számláról"},
    {"a203", "Átvezetés üzemeltetési számláról"},
    {"f211", "Lekötött betét elhelyezése"},
    {"a221", "Lekötött betét visszavezetése"},
    {"f231", "Levont SZJA befizetése"},
    {"a241", "Levont személyi jövedelemadó"},
    {"f251", "Hiteltörlesztés"},
    {"a261", "Hitelfelvétel"},
    {"f271", "Kaució visszafizetése"},
    {"a281", "Kaució bevétele"},
    {"f291", "Tárgyi eszköz beszerzése"},
    {"a301", "Tárgyi eszköz értékesítése"},
    {"f311", "Egyéb kiadás"},
    {"a321", "Egyéb bevétel"},
};

// The code is a reference to a string in the code namespace, not a copy, so that string must
// outlive the table. An empty address means the supplier sits in the cooperative's first building;
// writePartners() fills it in.
struct Supplier {
    const QString& code;
    const char* name;
    const char* address;
};

const Supplier kSuppliers[] = {
    {code::water, "Fővárosi Vízművek Zrt.", "1134 Budapest, Váci út 23-27."},
    {code::heating, "Budapesti Távhőszolgáltató Zrt.", "1116 Budapest, Kalotaszeg utca 31-33."},
    {code::power, "MVM Next Energiakereskedelmi Zrt.", "1081 Budapest, II. János Pál pápa tér 20."},
    {code::waste, "FKF Nonprofit Zrt.", "1081 Budapest, Alföldi utca 7."},
    {code::lift, "Lift-Szerviz Kft.", "1106 Budapest, Jászberényi út 55."},
    {code::cleaning, "Tiszta Lépcsőház Takarító Kft.", "1149 Budapest, Egressy út 17."},
    {code::repairs, "Mester-Ház Karbantartó Kft.", "1047 Budapest, Baross utca 91."},
    {code::insurer, "Generali Biztosító Zrt.", "1066 Budapest, Teréz körút 42-44."},
    {code::bank, "OTP Bank Nyrt.", "1051 Budapest, Nádor utca 16."},
    {code::accountant, "Számvitel-Pont Könyvelő Bt.", "1136 Budapest, Hollán Ernő utca 12."},
    {code::roofer, "Tető-Mester Építőipari Kft.", "1183 Budapest, Gyömrői út 85."},
    {code::facade, "Színes Ház Festő Kft.", "1157 Budapest, Zsókavár utca 2."},
    {code::taxOffice, "Nemzeti Adó- és Vámhivatal", "1054 Budapest, Széchenyi utca 2."},
    {code::stationer, "Irodaszer Centrum Kft.", "1139 Budapest, Röppentyű utca 48."},
    {code::tenant, "Sarok Trafik Bt.", ""},
};

// Turns a stairwell's index within its building into its letter: 0 is A, 1 is B. Meant for indexes
// 0 to 25.
QString letter(int i) {
    return QString(QChar(QLatin1Char(static_cast<char>('A' + i))));
}

// Buildings of two to five stairwells, about 25 flats a stairwell (30 in large cooperatives).
void layOut(Cooperative& coop, Rng& rng, int flatCount) {
    // Up to 125 flats the count is rounded and held between 3 and 5: 40 flats round to 2 and get 3
    // stairwells, 100 get 4. Above that it is rounded up so that no stairwell exceeds 30 flats:
    // 126 give 5 and 300 give 10.
    int stairs = flatCount <= 125
                     ? std::clamp(static_cast<int>(std::lround(flatCount / 25.0)), 3, 5)
                     : (flatCount + 29) / 30;
    // There are never more stairwells than flats, so each has at least one flat: 2 flats get 2
    // stairwells, not 3. The outer max keeps the division below away from zero.
    stairs = std::max(1, std::min(stairs, flatCount));
    QVector<int> perStair(stairs, flatCount / stairs);
    // The remainder goes one by one to the first stairwells: 64 flats in 3 stairwells become 22,
    // 21 and 21.
    for (int i = 0; i < flatCount % stairs; ++i) ++perStair[i];

    const QStringList& streetList = streets();
    const int streetOffset = rng.below(static_cast<int>(streetList.size()));
    int stair = 0;
    while (stair < stairs) {
        int group = std::min(stairs - stair, rng.between(2, 5));
        // Takes in a stairwell that would otherwise be left over as a building of its own: with
        // six left and a draw of five, the building gets all six. A building of one stairwell
        // arises only when the whole cooperative has just one.
        if (stairs - stair - group == 1) ++group;
        const int b = static_cast<int>(coop.buildings.size());
        Building building;
        // Even numbers from 2 to 18 in the first pass through the streets. Once there are more
        // buildings than streets, the next pass adds 20 and gives 22 to 38, so a street that
        // returns cannot repeat an address.
        const int houseNo = (b / streetList.size()) * 20 + 2 + 2 * rng.below(9);
        building.street = QStringLiteral("%1 %2.")
                              .arg(streetList[(streetOffset + b) % streetList.size()])
                              .arg(houseNo);
        building.postalAddress =
            QStringLiteral("%1 %2, %3")
                .arg(coop.district.postCode, coop.district.city, building.street);
        building.floors = rng.chance(0.35) ? 10 : 4;
        building.lift = building.floors > 4;
        // The three rates belong to the building; writePartners() copies them to each of its
        // flats.
        building.renovation = 80 + 10 * rng.below(5);
        building.operating = 150 + 10 * rng.below(8);
        building.reserve = QList<int>{0, 20, 25, 30}[rng.below(4)];
        for (int s = 0; s < group; ++s, ++stair) {
            const int count = perStair[stair];
            // Rounded up over the upper floors plus the ground floor, so the last flat never lands
            // above the top floor: 22 flats in a building of 4 floors give 26 / 5 = 5 a floor, and
            // the last one (i = 21) is door 2 on floor 4.
            const int perFloor = std::max(1, (count + building.floors) / (building.floors + 1));
            Stairwell well;
            for (int i = 0; i < count; ++i) {
                Flat f;
                // Three digits for the building, one for the stairwell, two for the flat: the
                // seventh flat of the second stairwell in the first building is 100207. At most
                // six stairwells a building and 30 flats a stairwell keep the parts within their
                // width. The fixed width also makes the codes rise in the order they are made, on
                // which the from-to ranges of the stairwells and settings files rest.
                f.code = QStringLiteral("%1%2%3")
                             .arg(100 + b, 3, 10, QLatin1Char('0'))
                             .arg(s + 1)
                             .arg(i + 1, 2, 10, QLatin1Char('0'));
                f.building = b;
                const int floor = i / perFloor;
                const int door = i % perFloor + 1;
                f.address = building.street + QLatin1Char(' ') + letter(s) +
                            QStringLiteral(" lph. ") +
                            (floor == 0 ? QStringLiteral("fsz. %1.").arg(door)
                                        : QStringLiteral("%1. em. %2.").arg(floor).arg(door));
                static const int lo[] = {2800, 4000, 5300, 6500, 7700};
                static const int hi[] = {3800, 5200, 6400, 7600, 9200};
                // One draw picks the size class for both the area and the residents, so larger
                // flats tend to hold more people. The areas are hundredths, as areaText() expects:
                // class 0 starts at 28.00. The clamp lifts an empty flat to one resident and stops
                // at five.
                const int type = rng.below(5);
                f.area = rng.between(lo[type], hi[type]);
                f.residents = std::clamp(type + rng.between(0, 2), 1, 5);
                // The flat is held by its index, not by a pointer: coop.flats may move its
                // elements while it grows, and indexes stay right in a copy of the whole
                // cooperative too.
                building.flats.append(static_cast<int>(coop.flats.size()));
                if (i == 0) well.from = f.code;
                well.to = f.code;
                coop.flats.append(f);
            }
            well.label =
                building.street + QLatin1Char(' ') + letter(s) + QStringLiteral(" lépcsőház");
            coop.stairwells.append(well);
        }
        // Appended after its flats, at index b, the value each of them already carries in
        // f.building.
        coop.buildings.append(building);
    }
}

// Puts one partner's values in the order of the column list in writePartners(). They are bound by
// position alone, so a column added or moved there has to be changed here in the same way. The
// area comes in hundredths and is turned into decimal text.
QVariantList partnerRow(const QString& code, const QString& address, const QString& owner,
                        const QString& ownerAddress, const QString& phone, const QString& email,
                        const QString& flag, const QString& account, const QString& bank,
                        qint64 area, int residents, int renovation, int operating, int reserve,
                        const QString& memo) {
    return {code, address,        owner,     ownerAddress, phone,     email,   flag, account,
            bank, areaText(area), residents, renovation,   operating, reserve, memo};
}

// The owners of the flats, how they pay and how reliably.
void meetOwners(Cooperative& coop, Rng& rng) {
    static const QStringList memos{QStringLiteral("Albérlő lakik a lakásban."),
                                   QStringLiteral("Részletfizetési megállapodás a hátralékra."),
                                   QStringLiteral("Levelezési cím eltér a lakás címétől."),
                                   QStringLiteral("Kulcs a gondnoknál."),
                                   QStringLiteral("Örökösödési eljárás folyamatban.")};
    for (Flat& f : coop.flats) {
        const Person owner = makePerson(rng);
        f.owner = owner.name;
        f.phone = owner.phone;
        f.email = owner.email;
        f.ownerAddress = coop.district.postCode + QLatin1Char(' ') + coop.district.city +
                         QStringLiteral(", ") + f.address;
        // About one owner in eight lives elsewhere; the flat's own address, set just above, is
        // then replaced.
        if (rng.chance(0.12)) {
            const District& d = districts()[rng.below(static_cast<int>(districts().size()))];
            f.ownerAddress = QStringLiteral("%1 %2, %3 %4.")
                                 .arg(d.postCode, d.city, rng.pick(streets()))
                                 .arg(rng.between(1, 120));
        }
        // The group flag is drawn only inside this branch, so a flat without a bank account never
        // carries it.
        if (rng.chance(0.65)) {
            const BankAccount a = makeBankAccount(rng);
            f.account = a.number;
            f.bank = a.bank;
            if (rng.chance(0.45))
                f.flag = rng.chance(0.85) ? QStringLiteral("x") : QStringLiteral("X");
        }
        // Any flag, small or capital, makes a group payer. Of those without an account half pay in
        // cash, and all the rest transfer. That comes to about 29% group (0.65 x 0.45), 17.5% cash
        // (0.35 x 0.5) and 53% transfer.
        f.payer = !f.flag.isEmpty()
                      ? Payer::Group
                      : (f.account.isEmpty() && rng.chance(0.5) ? Payer::Cash : Payer::Transfer);
        // One draw out of a hundred sets the habit: 0 to 84 pays almost without fail, 85 to 94 now
        // and then misses, 95 to 99 is often in arrears.
        const int habit = rng.below(100);
        f.reliability = habit < 85 ? 0.99 : (habit < 95 ? 0.8 : 0.45);
        if (rng.chance(0.08)) f.memo = rng.pick(memos);
    }
}

// The partners with the rates the books end with.
void writePartners(TData& data, Cooperative& coop, Rng& rng) {
    // Fifteen columns in the order of partnerRow(). A full statement of 300 rows binds 4500
    // values.
    BulkWriter w(
        data.db(), QStringLiteral("partner"),
        {QStringLiteral("pKod"), QStringLiteral("pCim"), QStringLiteral("pTulajnev"),
         QStringLiteral("pTulajcim"), QStringLiteral("pTulajTel"), QStringLiteral("pTulajEmail"),
         QStringLiteral("pCsoportos"), QStringLiteral("pBank"), QStringLiteral("pBanknev"),
         QStringLiteral("pm2"), QStringLiteral("pFo"), QStringLiteral("pFeluj"),
         QStringLiteral("pUzem"), QStringLiteral("pTart"), QStringLiteral("pMemo")},
        300);
    const QString selfAccount = accountNumber(rng, QStringLiteral("117"));
    w.add(partnerRow(code::self, coop.office, coop.name + QStringLiteral(" (saját)"), coop.office,
                     QStringLiteral("06-1-%1-%2")
                         .arg(rng.between(200, 499))
                         .arg(rng.between(0, 9999), 4, 10, QLatin1Char('0')),
                     QStringLiteral("iroda@") +
                         asciiFold(coop.name.section(QLatin1Char(' '), 0, 0)) +
                         QStringLiteral("-lsz.hu"),
                     QString(), selfAccount, QStringLiteral("OTP Bank"), 0, 0, 0, 0, 0,
                     QStringLiteral("A szövetkezet saját tételei (bank, pénztár, átvezetések).")));
    const Person caretaker = makePerson(rng);
    w.add(partnerRow(code::caretaker, coop.office, caretaker.name, coop.office, caretaker.phone,
                     caretaker.email, QString(), QString(), QString(), 0, 0, 0, 0, 0,
                     QStringLiteral("Gondnok, munkaviszonyban.")));
    const QString council = QStringLiteral("%1 Önkormányzata").arg(coop.district.city);
    w.add(partnerRow(code::council, QString(), council,
                     coop.district.postCode + QLatin1Char(' ') + coop.district.city, QString(),
                     QString(), QString(), QString(), QString(), 0, 0, 0, 0, 0, QString()));
    for (const Supplier& s : kSuppliers) {
        // The dereference tests for an empty C string. Such a supplier gets the first building's
        // address, which layOut() has made by then.
        const QString address =
            *s.address ? QString::fromUtf8(s.address) : coop.buildings.first().postalAddress;
        w.add(partnerRow(s.code, address, QString::fromUtf8(s.name), address, QString(), QString(),
                         QString(), accountNumber(rng, QStringLiteral("117")),
                         QStringLiteral("OTP Bank"), 0, 0, 0, 0, 0, QString()));
    }
    for (const Flat& f : coop.flats) {
        // The rates are read from the building as they stand at this moment, not from a copy in
        // the flat.
        const Building& b = coop.buildings[f.building];
        w.add(partnerRow(f.code, f.address, f.owner, f.ownerAddress, f.phone, f.email, f.flag,
                         f.account, f.bank, f.area, f.residents, b.renovation, b.operating,
                         b.reserve, f.memo));
    }
    // Without this the rows after the last full batch of 300 would not be written.
    w.flush();
}

// Writes the chart of codes and works out each code's column and its row within that column.
void writeCodes(TData& data) {
    BulkWriter w(data.db(), QStringLiteral("oszlopkod"),
                 {QStringLiteral("oKod"), QStringLiteral("oMegn"), QStringLiteral("oSor"),
                  QStringLiteral("oOszlop")});
    QString previousColumn;
    int row = 0;
    for (const CodeRow& c : kCodes) {
        const QString code = QString::fromLatin1(c.code);
        // The column is the two digits after the letter, as a number without its leading zero:
        // f011 gives 1, a07001 gives 7, f101 gives 10.
        const QString column = QString::number(code.mid(1, 2).toInt());
        // The row restarts at 1 whenever the column changes: f011, f012 and f013 get 1, 2 and 3,
        // then a021 gets 1. Only the previous code is compared, so the codes of one column must
        // stand together in kCodes; a code added away from its group would start again at 1.
        row = column == previousColumn ? row + 1 : 1;
        previousColumn = column;
        w.add({code, QString::fromUtf8(c.name), QString::number(row), column});
    }
    w.flush();
}

// Replaces the whole file with the lines in UTF-8, the last one ended by a newline too.
void writeTextFile(const QString& path, const QStringList& lines) {
    files::writeWholeFile(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// Sets the cooperative's keys in site.ini, keeping every other line and comment. Values are
// quoted: unquoted, a comma would make the settings reader take them for a list.
void writeSiteIni(const QString& path, QMap<QString, QString> values) {
    // The map came by value, so quoting in place leaves the caller's strings alone.
    for (QString& v : values) v = QLatin1Char('"') + v + QLatin1Char('"');
    QStringList lines;
    // With no file yet, lines stays empty and the section is written from nothing further down.
    QFile in(path);
    if (in.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    in.close();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    // Holds the keys still to be written. The scan takes out each one it finds, and what remains
    // is added at the end of the section.
    QMap<QString, QString> missing = values;
    int section = -1, sectionEnd = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            // The first header after [cooperative] closes the section. This test comes before the
            // next one so that the section's own header does not close it at once.
            if (section >= 0 && sectionEnd < 0) sectionEnd = i;
            if (t == QLatin1String("[cooperative]")) section = i;
            continue;
        }
        // Skips everything outside the section, so a key of the same name elsewhere in the file is
        // not touched.
        if (section < 0 || sectionEnd >= 0) continue;
        const QString key = t.section(QLatin1Char('='), 0, 0).trimmed();
        // take() gives the value and removes the key, so only the first line with that key is
        // rewritten. A commented-out line does not match, as its comment sign is part of the text
        // compared.
        if (missing.contains(key)) lines[i] = key + QLatin1Char('=') + missing.take(key);
    }
    // A file without the section gets it at the end. If the section is the last one, no later
    // header closed it, and its end is the end of the file.
    if (section < 0) {
        lines << QStringLiteral("[cooperative]");
        sectionEnd = static_cast<int>(lines.size());
    } else if (sectionEnd < 0) {
        sectionEnd = static_cast<int>(lines.size());
    }
    // Each insertion pushes the following header down by one: with that header at index 6, one
    // missing key goes in at 6 and the header moves to 7. The index grows with each key, which
    // keeps them in the map's order.
    for (auto it = missing.begin(); it != missing.end(); ++it)
        lines.insert(sectionEnd++, it.key() + QLatin1Char('=') + it.value());
    writeTextFile(path, lines);
}

// Writes the settings that match the generated books. The text files are bare lists without keys,
// so a line's place is all that tells what it is: adding or moving one shifts the meaning of those
// after it. Only site.ini is merged with what it held; the others are replaced.
void writeSettingsFiles(const QString& workDir, const Cooperative& coop, QDate until,
                        quint64 seed) {
    const QDir dir(workDir);
    QStringList stairs;
    // One line for each stairwell, its first and last flat code and then its label, as in
    // 100101-100122 followed by the address.
    for (const Stairwell& s : coop.stairwells)
        stairs << s.from + QLatin1Char('-') + s.to + QLatin1Char(' ') + s.label;
    writeTextFile(dir.filePath(QStringLiteral("lepcsohazak.txt")), stairs);
    writeTextFile(dir.filePath(QStringLiteral("tombfoly.txt")),
                  {QStringLiteral("a021"), QStringLiteral("f31"), operatingCode, renovationCode});
    auto ft = [](Money m) { return m.truncated(0).pointText(); };
    // Three groups of five lines, for the operating account, the renovation account and the cash
    // desk: the codes for money in, money out, transfer to it and transfer from it, then its
    // opening balance.
    writeTextFile(dir.filePath(QStringLiteral("banknyito.txt")),
                  {QStringLiteral("f012"), QStringLiteral("a022"), QStringLiteral("f193"),
                   QStringLiteral("a203"), ft(coop.openingOperating), QStringLiteral("f011"),
                   QStringLiteral("a021"), QStringLiteral("f192"), QStringLiteral("a202"),
                   ft(coop.openingRenovation), QStringLiteral("f013"), QStringLiteral("a023"),
                   QStringLiteral("f191"), QStringLiteral("a201"), ft(coop.openingCash)});
    // The codes rise in the order layOut() made them, so the first and the last flat span them
    // all. There is always at least one flat, because generateDemoBooks() asks for no fewer.
    const QString firstFlat = coop.flats.first().code;
    const QString lastFlat = coop.flats.last().code;
    // The remainder is below nine million, so the number after U always has seven digits. The last
    // line carries the year in two digits: 2025 gives CS25.
    writeTextFile(dir.filePath(QStringLiteral("otp.txt")),
                  {firstFlat, lastFlat, QStringLiteral("U%1").arg(1000000 + seed % 9000000),
                   QStringLiteral("OTPVISSZA.TXT"), coop.collectionReference, coop.collectionText,
                   coop.collectionTotalCode, coop.collectionMemberCode,
                   QStringLiteral("CS%1").arg(until.year() % 100, 2, 10, QLatin1Char('0'))});
    // Named for the year after the books end: books until a day in 2025 give NY2026.
    writeTextFile(dir.filePath(QStringLiteral("nyito.txt")),
                  {QStringLiteral("NY%1").arg(until.year() + 1), QStringLiteral("a07001"),
                   QStringLiteral("a07002"), firstFlat, lastFlat});
    // The tax number comes from the seed itself, not from the random generator, so writing it
    // disturbs no draw. Its first part always has eight digits, and its last lies between 41 and
    // 43.
    writeSiteIni(
        dir.filePath(QStringLiteral("site.ini")),
        {{QStringLiteral("name"), coop.name},
         {QStringLiteral("contact1"), coop.office},
         {QStringLiteral("contact2"),
          QStringLiteral("Adószám: %1-2-%2").arg(10000000 + seed % 89999999).arg(41 + seed % 3)}});
}

}  // namespace

DemoSummary generateDemoBooks(TData& data, const DemoOptions& options, const QString& workDir) {
    // Without a valid end date the books run until today, and the same seed then gives other books
    // on another day.
    const QDate until = options.until.isValid() ? options.until : QDate::currentDate();
    // Part years are rounded to whole months, with at least one: 0.5 gives 6 and 0 gives 1.
    const int months = std::max(1, static_cast<int>(std::lround(options.years * 12)));
    const QDate lastMonth(until.year(), until.month(), 1);
    // The month of the end date counts as one of the months: twelve months until 20 March 2025 run
    // from April 2024 to March 2025.
    const QDate firstMonth = lastMonth.addMonths(1 - months);

    // The draws below all come from this one generator in turn. A draw added, removed or moved
    // changes everything drawn after it, so the same seed would then name different books.
    Rng rng(options.seed * 0x2545F4914F6CDD1DULL + 0x1234567);
    Cooperative coop;
    coop.name = rng.pick(cooperativeNames());
    coop.district = districts()[rng.below(static_cast<int>(districts().size()))];
    layOut(coop, rng, std::max(1, options.flats));
    // Needs layOut() first: the office is in the first building.
    coop.office = coop.buildings.first().postalAddress + QStringLiteral(" fsz. 1. (iroda)");
    const qint64 flats = coop.flats.size();
    // Both account balances grow with the number of flats, while the cash below does not: 100
    // flats and a draw of 15 open the operating account with 1,500,000 forints. The count is
    // 64-bit, so the product is too.
    coop.openingOperating = Money::forints(flats * rng.between(12, 20) * 1000);
    coop.openingRenovation = Money::forints(flats * rng.between(80, 160) * 1000);
    coop.openingCash = Money::forints(rng.between(80, 200) * 1000);

    meetOwners(coop, rng);

    // A run again after a deadlock starts from the same draw: the seed still names the books.
    const Cooperative drawn = coop;
    const Rng drawnRng = rng;
    // Declared outside the work because the summary reads its counts after the commit. emplace()
    // in each attempt throws away the books of the attempt before, so rows that were rolled back
    // are not counted.
    std::optional<MonthlyBooks> books;
    // Codes, months, partners and counters stand or fall together. An error that runTransaction()
    // does not retry leaves this function as an exception, before any settings file is written.
    runTransaction(data, [&] {
        coop = drawn;
        rng = drawnRng;
        writeCodes(data);
        books.emplace(data, coop, rng, until);
        books->run(firstMonth, lastMonth);
        // Comes after run(), because the partner rows take the rates from coop as it is when they
        // are written.
        writePartners(data, coop, rng);
        Query& q = data.ZQ40;
        q.close();
        // Moves the counters to where the demo's vouchers and templates ended, so that numbering
        // can go on from there. There is no WHERE: every row of sorszam is set, and an empty table
        // stays empty.
        q.setSql(QStringLiteral("UPDATE sorszam SET sJel = :p1, sEsorszam = :p2"));
        q.bindText(QStringLiteral("p1"), QString::number(books->lastVoucherNumber()));
        q.bindText(QStringLiteral("p2"), QString::number(books->templateCounter()));
        q.exec();
    });

    // Outside the transaction, since a rollback cannot undo files: they are written once, after
    // the commit, however many attempts the books took.
    writeSettingsFiles(workDir, coop, until, options.seed);

    DemoSummary s;
    s.cooperative = coop.name;
    s.stairwells = static_cast<int>(coop.stairwells.size());
    s.flats = static_cast<int>(flats);
    s.vouchers = books->vouchers();
    s.lines = books->lines();
    s.charges = books->charges();
    // The span runs from the first day of the first month to the end date itself, not to the end
    // of its month.
    s.first = firstMonth;
    s.last = until;
    return s;
}

}  // namespace demo
