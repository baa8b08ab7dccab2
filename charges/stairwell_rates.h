// The three per-square-metre rates written at once to every partner of the checked stairwells.
#pragma once

#include "patterns/refusal.h"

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

// Gives every partner whose code lies in a checked line's range (as texts, both ends included)
// the three rates, all lines in one transaction. A typed rate that is no number is refused naming
// its field of Rates ("renovation", ...), an empty one is announced with ratesFailedText(); both
// change nothing; a line whose range holds no registered partner (a typo in the file) is refused
// with noPartnerLineText(); then ratesQuestion() is asked, and "Nem" changes nothing. A failed
// statement is announced with ratesFailedText(): no stairwell keeps a new rate. Nothing to do is
// done, without a question.
Refusal updateStairwellRates(TData& data, UserMessages& messages, const QStringList& checkedLines,
                             const Rates& rates);

QString ratesFailedText();  // "Hiba a CheckListBox1 update partner -ben!"
// The refusal of a stairwell line that names no registered partner.
QString noPartnerLineText(const QString& line);
// The question before the rates are written: the checked stairwells and their partners.
QString ratesQuestion(int stairwells, qint64 partners);

}  // namespace charges
