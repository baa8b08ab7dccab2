// The three per-square-metre rates written at once to every partner of the checked stairwells.
#pragma once

#include <QString>
#include <QStringList>

class TData;
class UserMessages;

namespace charges {

// The three rates as typed: numbers with a decimal comma, forints per square metre per month.
struct Rates {
    QString renovation;  // pFeluj
    QString operating;   // pUzem
    QString reserve;     // pTart
};

// Walks the checked stairwell lines in order and gives every partner whose code lies in a line's
// range (as texts, both ends included) the three rates, each line committed by itself. A rate
// that is no number is announced with ratesFailedText() and changes nothing; then
// ratesQuestion() is asked, and "Nem" changes nothing. A failed statement is announced the same
// way and ends the walk at that line: the lines before it stay updated, the later ones are not
// touched. Returns whether every line was done (nothing to do is done, without a question).
bool updateStairwellRates(TData& data, UserMessages& messages, const QStringList& checkedLines,
                          const Rates& rates);

QString ratesFailedText();  // "Hiba a CheckListBox1 update partner -ben!"
// The question before the rates are written: the checked stairwells and their partners.
QString ratesQuestion(int stairwells, qint64 partners);

}  // namespace charges
