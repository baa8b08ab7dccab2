// The voucher browser's operations: the header list's orders and search, following the current
// voucher (its lines and its first line's partner), deleting a voucher, and the print totals.
#pragma once

#include <QString>

class TData;
class UserMessages;

namespace vouchers {

// "A lista, "word" szerint": the caption that names the list's order.
QString orderCaption(const QString& word);
// The caption of the opening order (by voucher number).
QString numberOrderCaption();

// ZQ10: every header ordered by the column (one of a fixed list, never user text), numbers by
// value, downwards when asked; the first row is current.
void openHeaders(TData& data, const QString& column = QStringLiteral("fBszam"),
                 bool downward = false);

// A click on a title of the header grid: the new order's caption, or empty when that column does
// not sort (the list is then left as it is).
QString sortByTitle(TData& data, const QString& field, bool downward = false);

// Reopens ZQ10 by number and positions it on the first number beginning with text (the empty text
// gives the first voucher); returns the caption of this order.
QString searchNumber(TData& data, const QString& text);

// ZQ20 gets the lines of ZQ10's current voucher (those whose column code is registered), then the
// partner half runs.
void followCurrent(TData& data);
// ZQ30 gets every partner; LocateKey becomes the partner code of ZQ20's current line (empty
// without one) and ZQ30 is positioned on it.
void followPartner(TData& data);

// The number of ZQ10's current voucher; empty without one.
QString currentNumber(TData& data);

// Deletes the voucher of this number, its lines and its header in one transaction, with the
// messages of each half. True when the voucher was deleted.
bool removeVoucher(TData& data, UserMessages& messages, const QString& number);
// Deletes ZQ10's current voucher as removeVoucher(); refreshes ZQ10 and ZQ20 and runs the partner
// half. Nothing happens without a current voucher.
bool removeCurrent(TData& data, UserMessages& messages);

// ZQ12: the voucher of this number with its lines, one row per line in the order they were
// entered (one row without line fields for a voucher without lines, none without the voucher):
// fBszam, fRkelt, fTkelt, fKkelt, fEredeti, fSzoveg, toKod, tFosszeg, tAosszeg, tPkod.
void openVoucher(TData& data, const QString& number);

// The question asked before a voucher is deleted.
QString deleteQuestion(const QString& number);

// The two sums of ZQ10's current voucher as the print passes them ("1000", "999,99"); empty texts
// when the voucher has no line.
struct PrintTotals {
    QString upper;  // v_Fossz
    QString lower;  // v_Aossz
};
PrintTotals printTotals(TData& data);

}  // namespace vouchers
