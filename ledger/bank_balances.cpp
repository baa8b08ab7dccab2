// The bank, cash and reserve balances.
#include "ledger/bank_balances.h"

#include "db/query.h"
#include "db/tdata.h"
#include "files/text_files.h"
#include "patterns/user_messages.h"

#include <QDir>
#include <algorithm>

namespace ledger {

namespace {

constexpr int kLinesPerGroup = 5;
constexpr int kFileLines = 3 * kLinesPerGroup;

// The twelve result column names keep the codes the file was first written for, whatever codes
// the boxes hold now.
struct ColumnNames {
    // The order here is both upper names, then both lower ones, while AccountGroup alternates
    // upper and lower. The rows of kColumns are filled by position, so they must follow this
    // order.
    const char *upper1, *upper2, *lower1, *lower2;
};
constexpr ColumnNames kColumns[3] = {
    {"sum_uzF012", "sum_uzF193", "sum_uzA022", "sum_uzA203"},
    {"sum_uzF011", "sum_uzF192", "sum_uzA021", "sum_uzA202"},
    {"sum_uzF013", "sum_uzF191", "sum_uzA023", "sum_uzA201"},
};

Money codeSum(TData& data, const char* amountField, const char* column, const QString& code) {
    Query q(data, QStringLiteral("bankCodeSum"));
    // SQL cannot bind a field or column name as a parameter, so these two are put into the text;
    // callers pass them only from constants of this file. The code comes from the settings file or
    // a box and is therefore bound.
    q.setSql(QStringLiteral("SELECT SUM(%1) AS %2 FROM tetelek WHERE toKod = :p1")
                 .arg(QLatin1String(amountField), QLatin1String(column)));
    q.bindText(QStringLiteral("p1"), code);
    q.open();
    // No line on the code sums to null, which reads as 0.
    return q.isEmpty() ? Money() : q.money(QLatin1String(column));
}

// Maps a line's position within its group to the field it fills, and returns a reference so that
// the caller can assign to it. Position 4, the last of the five, reaches the default branch.
QString& item(AccountGroup& g, int index) {
    switch (index) {
        case 0:
            return g.upper1;
        case 1:
            return g.lower1;
        case 2:
            return g.upper2;
        case 3:
            return g.lower2;
        default:
            return g.opening;
    }
}

}  // namespace

AccountGroups defaultAccountGroups() {
    const QString zero = QStringLiteral("0");
    // Filled by position in the field order of AccountGroup: name, upper 1, lower 1, upper 2,
    // lower 2, opening.
    return {{
        {QStringLiteral("Üzemelési"), QStringLiteral("f012"), QStringLiteral("a022"),
         QStringLiteral("f193"), QStringLiteral("a203"), zero},
        // The trailing space is the installed default; the comparison ignores it.
        {QStringLiteral("Felújítási"), QStringLiteral("f011"), QStringLiteral("a021"),
         QStringLiteral("f192"), QStringLiteral("a202 "), zero},
        {QStringLiteral("Pénztár"), QStringLiteral("f013"), QStringLiteral("a023"),
         QStringLiteral("f191"), QStringLiteral("a201"), zero},
    }};
}

QString bankOpeningFileName() {
    return QStringLiteral("banknyito.txt");
}

AccountGroups readBankOpenings(const QString& workDir, UserMessages& messages) {
    AccountGroups groups = defaultAccountGroups();
    const auto lines = textfiles::readLines(QDir(workDir).filePath(bankOpeningFileName()));
    if (!lines) {
        messages.message(
            QStringLiteral("A \"banknyito.txt\" nem olvasható! A kódok az alapértelmezések, "
                           "a nyitó egyenlegek 0."));
        return groups;
    }
    const int n = std::min<int>(lines->size(), kFileLines);
    // Line index 7 goes to group 7 / 5 = 1, item 7 % 5 = 2, which is the second group's upper2.
    // Lines after the fifteenth are ignored. A blank line does replace its default, with an empty
    // text; the group names never come from the file.
    for (int i = 0; i < n; ++i) item(groups[i / kLinesPerGroup], i % kLinesPerGroup) = lines->at(i);
    if (lines->size() < kFileLines)
        messages.message(QStringLiteral("A \"banknyito.txt\" csak %1 sorból áll a 15 helyett! "
                                        "A hiányzó sorok helyén az alapértelmezések állnak.")
                             .arg(lines->size()));
    return groups;
}

QString badOpeningText(const AccountGroup& group) {
    return QStringLiteral("Hibás nyitó egyenleg (%1): \"%2\" nem szám!")
        .arg(group.name, group.opening);
}

std::array<GroupBalance, 3> computeBalances(TData& data, const AccountGroups& groups,
                                            UserMessages& messages) {
    std::array<GroupBalance, 3> out;
    for (int g = 0; g < 3; ++g) {
        const AccountGroup& group = groups[g];
        const ColumnNames& c = kColumns[g];
        GroupBalance& r = out[g];
        // The two codes are summed separately, so the same code entered in both places counts
        // twice.
        r.upper = codeSum(data, "tFosszeg", c.upper1, group.upper1) +
                  codeSum(data, "tFosszeg", c.upper2, group.upper2);
        r.lower = codeSum(data, "tAosszeg", c.lower1, group.lower1) +
                  codeSum(data, "tAosszeg", c.lower2, group.lower2);
        // Set before the opening is parsed: a group with a bad opening still has totals to show,
        // and an empty balance tells the caller that only the last step failed.
        r.computed = true;
        const auto opening = Money::parse(group.opening.trimmed());
        if (!opening) {
            messages.message(badOpeningText(group));
            break;
        }
        // An opening of 1000 with 500 on the upper codes and 200 on the lower ones gives 1300.
        r.balance = *opening + r.upper - r.lower;
    }
    return out;
}

}  // namespace ledger
