// A voucher while the editor has it open: its lines are kept apart from the books (a temporary
// table of the connection) and reach them together with the header, in one transaction, only
// when the voucher is saved balanced. Leaving without saving, or losing the connection, leaves
// the stored voucher exactly as it was.
#pragma once

#include "patterns/save_pattern.h"
#include "values/money.h"
#include "vouchers/voucher_header.h"
#include "vouchers/voucher_line.h"

#include <QString>

class TData;
class UserMessages;

namespace vouchers {

// The question before a line is taken out: its column code, amount and partner.
QString deleteLineQuestion(const QString& code, const Money& amount, const QString& partner);

class Draft {
  public:
    // Starts from the lines stored under the number (none for a new voucher). Throws DbError.
    Draft(TData& data, const QString& number);
    // Forgets every line change that was not saved.
    ~Draft();
    Draft(const Draft&) = delete;
    Draft& operator=(const Draft&) = delete;

    const QString& number() const { return number_; }

    // ZQ20: the draft's lines whose column code and partner are registered, with the code's name
    // and the partner's address and owner, in the order they were entered.
    void openLines();
    // The two sums of every line of the draft, listed or not.
    Totals totals();
    // The balance rule, upper and lower sums compared exactly in the database: refuses naming
    // "lines" when there are none, "balance" when they do not balance or sum to 0.
    Refusal checkBalance(UserMessages& messages);

    // The line editor's save: checkLine(), then the line stored in the draft (a new one, or the
    // line of line.draftKey), SavedLineId set and ZQ20 reopened positioned on it (on the first
    // line after a new one). Stored gives the line.
    Saved<Line> saveLine(UserMessages& messages, const Line& line, bool newMode);
    // Asks deleteLineQuestion(), then takes ZQ20's current line out of the draft and reopens the
    // lines on the last one. Nothing happens without a current line or on "Nem".
    void deleteCurrentLine(UserMessages& messages);
    // Takes every line out of the draft (a voucher whose lines are given anew).
    void clearLines();

    // The voucher editor's save: checkHeader(), checkOpenPeriod() and checkBalance() in that
    // order, then the header and the draft's lines stored as one unit (INSERT and the counter in
    // new mode, the header's own row otherwise), SavedVoucherNo set and ZQ10 reloaded by number
    // positioned on it. Stored gives the voucher's number.
    Saved<QString> save(UserMessages& messages, const Header& header, bool newMode);

  private:
    void applyLines();

    TData& data_;
    QString number_;
};

}  // namespace vouchers
