// The voucher being edited: its draft lines, their totals and balance, and the save of the whole.
#include "vouchers/voucher_draft.h"

#include "db/db_error.h"
#include "db/sql_run.h"
#include "db/tdata.h"
#include "db/transaction.h"
#include "patterns/handover.h"
#include "patterns/user_messages.h"
#include "vouchers/voucher_list.h"

namespace vouchers {

namespace {
// tID is the stored line a draft line stands for; empty for a line added in this visit.
const char* const kCreateDraft =
    "CREATE TEMPORARY TABLE voucher_draft ("
    " dID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
    " tID BIGINT NULL,"
    " tBszam VARCHAR(8) NULL DEFAULT '',"
    " toKod VARCHAR(6) NULL DEFAULT '',"
    " tFosszeg DECIMAL(18,4) NULL DEFAULT 0,"
    " tAosszeg DECIMAL(18,4) NULL DEFAULT 0,"
    " tPkod VARCHAR(6) NULL DEFAULT ''"
    ") ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci";

// Dates go as their texts; a header that never had a recording date keeps none.
void bindDateText(Query& q, const QString& param, const QString& text) {
    // A text of nothing but blanks is stored as NULL, not as an empty string, while "2010.10.1" is
    // bound just as it was typed. The text is not checked here: checkHeader() tests the
    // performance and settlement dates before save() binds them.
    if (text.trimmed().isEmpty())
        q.bindNull(param);
    else
        q.bindText(param, text);
}

// The INSERT and the UPDATE of fej in save() both number their values p1 to p6 in this order, so
// renumbering one of them means changing the other and this function too. The row key p0 exists
// only in the UPDATE and is bound there.
void bindHeader(Query& q, const Header& h) {
    q.bindText(QStringLiteral("p1"), h.number);
    q.bindText(QStringLiteral("p2"), h.original);
    q.bindText(QStringLiteral("p3"), h.text);
    bindDateText(q, QStringLiteral("p4"), h.performed);
    bindDateText(q, QStringLiteral("p5"), h.settled);
    bindDateText(q, QStringLiteral("p6"), h.recorded);
}
}  // namespace

// The table name is fixed, so a connection can serve one Draft at a time: creating or destroying a
// second one would drop the table of the first. The DROP comes before the CREATE because a table
// left on the connection would make the CREATE fail.
Draft::Draft(TData& data, const QString& number) : data_(data), number_(number) {
    sql::run(data_, QStringLiteral("DROP TEMPORARY TABLE IF EXISTS voucher_draft"));
    sql::run(data_, QString::fromLatin1(kCreateDraft));
    // The copy runs in tID order, so the dID values handed out here follow the stored order, and
    // openLines() sorts by dID. Keeping tID is what lets applyLines() tell a stored line from an
    // added one.
    sql::run(
        data_,
        QStringLiteral(
            "INSERT INTO voucher_draft (tID, tBszam, toKod, tFosszeg, tAosszeg, tPkod)"
            " SELECT tID, tBszam, toKod, tFosszeg, tAosszeg, tPkod FROM tetelek WHERE tBszam = :p1"
            " ORDER BY tID"),
        {{QStringLiteral("p1"), number_}});
}

// A destructor must not let an exception out, so errors of the clean-up end here.
Draft::~Draft() {
    try {
        // ZQ20 is shared with the rest of the program. It is closed only while its statement still
        // reads the draft table that is about to go; if it has been given another statement
        // meanwhile, it stays open.
        if (data_.ZQ20.sql().contains(QLatin1String("voucher_draft"))) data_.ZQ20.close();
        sql::run(data_, QStringLiteral("DROP TEMPORARY TABLE IF EXISTS voucher_draft"));
    } catch (const std::exception&) {
        // A lost connection has taken the temporary table with it.
    }
}

// Reopening loses the current row, so callers position ZQ20 afterwards with last() or locate().
// The joins are inner ones: a line whose code or partner has no row in oszlopkod or partner drops
// out of this list but stays in the draft, and still counts in totals() and checkBalance().
void Draft::openLines() {
    Query& q = data_.ZQ20;
    q.close();
    q.setSql(
        QStringLiteral("SELECT voucher_draft.*, oszlopkod.*, partner.* FROM voucher_draft"
                       " JOIN oszlopkod ON oszlopkod.oKod = voucher_draft.toKod"
                       " JOIN partner ON partner.pKod = voucher_draft.tPkod ORDER BY dID"));
    q.open();
}

// Runs on a query of its own, so the current row of ZQ20 does not move. An empty draft gives 0 for
// both sums through COALESCE, not NULL.
Totals Draft::totals() {
    Query q(data_, QStringLiteral("draftTotals"));
    // Every line counts, listed or not.
    q.setSql(QStringLiteral(
        "SELECT COALESCE(SUM(tFosszeg), 0) AS Fossz, COALESCE(SUM(tAosszeg), 0) AS Aossz "
        "FROM voucher_draft"));
    q.open();
    return {q.money(QStringLiteral("Fossz")).money2Text(),
            q.money(QStringLiteral("Aossz")).money2Text()};
}

// The count is tested first because an empty draft has equal sums of 0 and would otherwise be
// reported as a zero total. Upper 100 against lower 100 passes; 100 against 90 fails on egyenlo;
// lines of 100 and -100 on both sides are equal but sum to 0 and fail on nulla. The empty Refusal
// at the end means that nothing was refused.
Refusal Draft::checkBalance(UserMessages& messages) {
    Query q(data_, QStringLiteral("draftBalance"));
    // Compared as DECIMAL in the server: lines of 0,10 and 0,20 balance one of 0,30.
    q.setSql(QStringLiteral(
        "SELECT count(*) AS sdb,"
        " COALESCE(SUM(tFosszeg), 0) = COALESCE(SUM(tAosszeg), 0) AS egyenlo,"
        " COALESCE(SUM(tFosszeg), 0) = 0 AND COALESCE(SUM(tAosszeg), 0) = 0 AS nulla "
        "FROM voucher_draft"));
    q.open();
    if (q.integer(QStringLiteral("sdb")) == 0)
        return Refusal::told(messages, QStringLiteral("lines"),
                             QStringLiteral("Nincs a bizonylatnak tételsora!"));
    if (q.integer(QStringLiteral("egyenlo")) == 0)
        return Refusal::told(messages, QStringLiteral("balance"),
                             QStringLiteral("Alsó-felső összeg nem egyenlő!"));
    if (q.integer(QStringLiteral("nulla")) != 0)
        return Refusal::told(messages, QStringLiteral("balance"),
                             QStringLiteral("Alsó, felső összeg nulla!"));
    return {};
}

// The steps given to runSave() capture the locals of this call by reference, so they may run only
// until this function returns and must not be kept for later.
Saved<Line> Draft::saveLine(UserMessages& messages, const Line& l, bool newMode) {
    if (Refusal r = checkLine(data_, messages, l)) return Saved<Line>::refused(r);
    const Split split = splitAmount(l);
    auto bindLine = [&](Query& q) {
        q.bindText(QStringLiteral("p2"), l.code);
        // Exact decimal texts: the DECIMAL columns take them without a binary rounding.
        q.bindText(QStringLiteral("p3"), split.upper);
        q.bindText(QStringLiteral("p4"), split.lower);
        q.bindText(QStringLiteral("p5"), l.partner);
    };
    Query statement(data_, QStringLiteral("draftLine"));
    SaveSpec spec;
    spec.query = &statement;
    spec.newMode = newMode;
    // tID is left out and stays NULL, which marks the line as an added one for applyLines(). The
    // number comes from the draft, not from the line.
    spec.insert = [&](Query& q) {
        q.close();
        q.setSql(
            QStringLiteral("INSERT INTO voucher_draft (tBszam, toKod, tFosszeg, tAosszeg, tPkod) "
                           "VALUES (:p1, :p2, :p3, :p4, :p5)"));
        q.bindText(QStringLiteral("p1"), number_);
        bindLine(q);
        q.exec();
    };
    // The row is found by dID, the key that added lines have as well. tID is not touched, so a
    // stored line that was changed is later written back to its own row in tetelek.
    spec.replace = [&](Query& q) {
        q.close();
        q.setSql(QStringLiteral(
            "UPDATE voucher_draft SET toKod = :p2, tFosszeg = :p3, tAosszeg = :p4, tPkod = :p5"
            " WHERE dID = :p0"));
        q.bindInt(QStringLiteral("p0"), l.draftKey.toLongLong());
        bindLine(q);
        if (q.exec() != 1)
            throw AppError(QStringLiteral("voucher_draft: no line %1").arg(l.draftKey));
    };
    spec.storeKey = [&] { handOver().SavedLineId = l.id; };
    spec.insertFailure = QStringLiteral("Hiba: Új, INSERT-append a tételek sorben ");
    spec.changeFailure = QStringLiteral("Hiba: Új, INSERT-edit a tételek sorban ");
    spec.generalFailure = QStringLiteral("Hiba az append vagy edit közben a tételek sorban!");
    // A changed line keeps its dID, so it can be found again after the reopening.
    spec.reload = [&] {
        openLines();
        // A new line has no key yet: the list stands on its first line.
        if (!newMode) data_.ZQ20.locate(QStringLiteral("dID"), l.draftKey);
    };
    return runSave(spec, messages, l);
}

// An amount equal to its own rounding to whole units is shown without decimals: 1500 goes through
// wholeText(), 1500.50 through money2Text(). A blank partner is left out, so no comma is left
// hanging after the amount.
QString deleteLineQuestion(const QString& code, const Money& amount, const QString& partner) {
    QStringList naming{(amount.rounded(0) == amount ? amount.wholeText() : amount.money2Text()) +
                       QStringLiteral(" Ft")};
    if (!partner.trimmed().isEmpty()) naming << partner.trimmed();
    return deleteQuestion(QStringLiteral("%1 tételsort").arg(code),
                          naming.join(QStringLiteral(", ")));
}

// Only the draft row goes. The stored line stays in tetelek until save(), where applyLines()
// removes it because its tID is no longer in the draft.
void Draft::deleteCurrentLine(UserMessages& messages) {
    Query& lines = data_.ZQ20;
    if (!lines.isOpen() || lines.row() < 0) return;
    const qint64 key = lines.integer(QStringLiteral("dID"));
    // A line with an upper amount of 0 is named by its lower amount, so the question does not ask
    // about 0 Ft when the money stands on the other side.
    const Money upper = lines.money(QStringLiteral("tFosszeg"));
    if (!messages.ask(
            deleteLineQuestion(lines.text(QStringLiteral("toKod")),
                               upper.isZero() ? lines.money(QStringLiteral("tAosszeg")) : upper,
                               lines.text(QStringLiteral("tPkod")))))
        return;
    try {
        sql::run(data_, QStringLiteral("DELETE FROM voucher_draft WHERE dID = :p1"),
                 {{QStringLiteral("p1"), key}});
        messages.message(QStringLiteral("Az tételsor törölve!"));
    } catch (const std::exception&) {
        messages.message(QStringLiteral("Hiba: A tételsor DELETE törlésekor"));
    }
    // This runs after a failed DELETE too, so the list shows what the draft really holds.
    openLines();
    lines.last();
}

// The stored lines are untouched until save(), which then deletes those not in the draft. ZQ20 is
// not reopened here, so an open list goes on showing the old rows until openLines().
void Draft::clearLines() {
    sql::run(data_, QStringLiteral("DELETE FROM voucher_draft"));
}

void Draft::applyLines() {
    // Lines taken out of the voucher, then the kept ones written back by their key, then the
    // added ones: no statement touches a line of another voucher.
    sql::run(data_,
             QStringLiteral("DELETE FROM tetelek WHERE tBszam = :p1 AND tID NOT IN"
                            " (SELECT tID FROM voucher_draft WHERE tID IS NOT NULL)"),
             {{QStringLiteral("p1"), number_}});
    sql::run(
        data_,
        QStringLiteral(
            "UPDATE tetelek JOIN voucher_draft ON voucher_draft.tID = tetelek.tID"
            " SET tetelek.toKod = voucher_draft.toKod, tetelek.tFosszeg = voucher_draft.tFosszeg,"
            " tetelek.tAosszeg = voucher_draft.tAosszeg, tetelek.tPkod = voucher_draft.tPkod"));
    sql::run(data_,
             QStringLiteral("INSERT INTO tetelek (tBszam, toKod, tFosszeg, tAosszeg, tPkod)"
                            " SELECT tBszam, toKod, tFosszeg, tAosszeg, tPkod FROM voucher_draft"
                            " WHERE tID IS NULL ORDER BY dID"));
}

// The first refusal ends the checks, so the user gets one message at a time. The period check
// parses the settlement date and relies on checkHeader() having accepted it. The header's number
// should equal number(), because the lines are stored under the draft's own number.
Saved<QString> Draft::save(UserMessages& messages, const Header& h, bool newMode) {
    Refusal refusal = checkHeader(h, messages);
    if (!refusal) refusal = checkOpenPeriod(data_, h, newMode, messages);
    if (!refusal) refusal = checkBalance(messages);
    if (refusal) return Saved<QString>::refused(refusal);
    Query statement(data_, QStringLiteral("voucherHeader"));
    SaveSpec spec;
    spec.query = &statement;
    spec.newMode = newMode;
    spec.insert = [&](Query& q) {
        q.close();
        q.setSql(
            QStringLiteral("INSERT INTO fej (fBszam, fEredeti, fSzoveg, fTkelt, fKkelt, fRkelt) "
                           "VALUES (:p1, :p2, :p3, :p4, :p5, :p6)"));
        bindHeader(q, h);
        q.exec();
        applyLines();
        // The counter only rises: with sJel at 41, voucher 42 sets it to 42, while voucher 7
        // leaves it alone. A sJel that is not all digits is replaced, and a number of more than
        // eight digits never moves it.
        try {
            // Only a number the counter can go on from moves it: a typed "CS2612" must not stop
            // the next offered number.
            sql::run(data_,
                     QStringLiteral("UPDATE sorszam SET sJel = :p1 WHERE :p1 REGEXP '^[0-9]{1,8}$'"
                                    " AND (sJel NOT REGEXP '^[0-9]+$' OR CAST(:p1 AS UNSIGNED) > "
                                    "CAST(sJel AS UNSIGNED))"),
                     {{QStringLiteral("p1"), h.number}});
        } catch (const DbError& e) {
            // The server may have rolled the whole save back already (a deadlock): the voucher
            // is stored with its counter or not at all.
            throw StepFailed(e, QStringLiteral("Hiba: Új UPDATE sorszam -ba "));
        }
    };
    // The row is found by fID, the key read when the voucher was loaded, not by its number.
    spec.replace = [&](Query& q) {
        q.close();
        q.setSql(QStringLiteral(
            "UPDATE fej SET fBszam = :p1, fEredeti = :p2, fSzoveg = :p3, fTkelt = :p4,"
            " fKkelt = :p5, fRkelt = :p6 WHERE fID = :p0"));
        q.bindText(QStringLiteral("p0"), h.id);
        bindHeader(q, h);
        q.exec();
        applyLines();
    };
    spec.storeKey = [&] { handOver().SavedVoucherNo = h.number; };
    spec.insertFailure = QStringLiteral("Hiba: Újban, INSERT-append a fejben ");
    spec.changeFailure = QStringLiteral("Hiba: Újban, REPLACE-edit a fejben ");
    spec.generalFailure = QStringLiteral("Hiba az append vagy edit közben a fejben!");
    // The position is found through SavedVoucherNo, so storeKey has to run before this step.
    spec.reload = [&] {
        openHeaders(data_);
        data_.ZQ10.locate(QStringLiteral("fBszam"), handOver().SavedVoucherNo);
    };
    return runSave(spec, messages, h.number);
}

}  // namespace vouchers
