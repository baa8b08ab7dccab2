// The bank, cash and reserve balances: the opening balances and codes of banknyito.txt, and the
// upper and lower totals booked on each group's codes over every voucher line.
#pragma once

#include "values/money.h"

#include <QString>
#include <array>
#include <optional>

class TData;
class UserMessages;

namespace ledger {

// One money account: two codes whose upper amounts raise it, two whose lower amounts lower it,
// and its opening balance as typed (a number with a decimal comma).
struct AccountGroup {
    QString name;  // "Üzemelési", "Felújítási", "Pénztár"
    QString upper1, lower1, upper2, lower2;
    QString opening;
};
using AccountGroups = std::array<AccountGroup, 3>;

// The built-in codes of the three groups and opening balances of "0".
AccountGroups defaultAccountGroups();

QString bankOpeningFileName();  // "banknyito.txt"

// The groups as banknyito.txt in workDir gives them: fifteen lines, five per group in the order
// upper code 1, lower code 1, upper code 2, lower code 2, opening balance; each line whole. A
// missing file or one of fewer lines is announced and the items it lacks keep their defaults.
AccountGroups readBankOpenings(const QString& workDir, UserMessages& messages);

struct GroupBalance {
    bool computed = false;  // the totals were summed
    Money upper;
    Money lower;
    std::optional<Money> balance;  // opening + upper - lower; none when the opening is no number
};

// Sums the groups in order over every voucher line of any date (codes matched exactly, case and
// trailing spaces ignored by the collation). An opening balance that is no number is announced;
// that group keeps its totals and the groups after it are not computed.
std::array<GroupBalance, 3> computeBalances(TData& data, const AccountGroups& groups,
                                            UserMessages& messages);

// The message for an opening balance that is no number.
QString badOpeningText(const AccountGroup& group);

}  // namespace ledger
