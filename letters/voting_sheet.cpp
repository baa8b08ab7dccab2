// The yes/no voting sheet.
#include "letters/voting_sheet.h"

#include "db/db_error.h"
#include "db/tdata.h"

namespace letters {

QString defaultAnswerLine() {
    return QStringLiteral("Igen") + QString(42, QLatin1Char(' ')) + QStringLiteral("Nem") +
           QString(27, QLatin1Char(' '));
}

VotingSheet VotingSheet::defaults() {
    VotingSheet s;
    s.title = {QStringLiteral("Cim sor helye"), 12, 50};
    s.body = {QStringLiteral("Szövegrész helye"), 10, 80};
    s.answer = {defaultAnswerLine(), 12, 25};
    return s;
}

QString votingTemplateName() {
    return QStringLiteral("lista.frf");
}

// Blanks around the number are dropped before parsing, so " 12 " gives 12. An empty box, "12.5" or
// a value too large for int throws with the text as typed. Zero and negative numbers pass.
int wholeNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) throw AppError(QStringLiteral("\"%1\" nem egész szám!").arg(text));
    return n;
}

// Replaces whatever ZQ31 held before. The bounds are bound as text, and a from above to matches no
// row, so the list opens empty.
void openVotingPartners(TData& data, const QString& from, const QString& to) {
    Query& q = data.ZQ31;
    q.close();
    q.setSql(QStringLiteral(
        "SELECT * FROM partner WHERE (pKod >= :p1) AND (pKod <= :p2) ORDER BY pKod"));
    q.bindText(QStringLiteral("p1"), from);
    q.bindText(QStringLiteral("p2"), to);
    q.open();
}

}  // namespace letters
