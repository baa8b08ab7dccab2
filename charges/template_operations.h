// The monthly template's generation from floor areas and rates and its dating; the posting into
// the charges is in template_posting.h.
#pragma once

#include "patterns/refusal.h"

#include <QDate>
#include <QString>

class TData;
class UserMessages;

namespace charges {

// Template and charge numbers have 8 characters.
inline constexpr qint64 kLargestNumber = 99999999;

// A refusal is told first; failed: a statement failed and everything was rolled back.
struct GenerateResult {
    Refusal refusal;
    int partners = 0;  // partners that got rows
};

// Throws the template away and writes three rows per partner whose floor area times
// renovation rate is above 0: renovation, operating and reserve, each floor area times its rate
// in whole forints (a half rounded up) as the upper amount, on the three codes as given (an empty
// code stays empty). Each partner's rows carry one number, in partner code order, from one past
// the last number given (lastNumberGiven(): the counter sEsorszam and every charge and template
// number), and the counter ends on the last number issued. A counter that is missing or not a
// number, or that would pass 8 digits, refuses before anything changes; then generateQuestion()
// is asked, and "Nem" changes nothing (refused without a message). All or nothing. Ends by
// reopening ZQ100 on the bare template and telling generatedText().
GenerateResult generateTemplate(TData& data, UserMessages& messages, const QString& renovationCode,
                                const QString& operatingCode, const QString& reserveCode);

// Writes the date into every template row, then reopens ZQ100 on the bare template (also after
// a failure, which is reported). An invalid date is refused with "Hibás dátum!" on "date" and
// writes nothing.
Refusal dateTemplate(TData& data, UserMessages& messages, const QDate& date);

// ZQ100 as every template row, without the joins and without an order, as the generation and
// the dating leave it.
void reopenBareTemplate(TData& data);

// The messages of the refusals.
QString counterMissingText();
QString counterOverflowText();
// The question before a generation, naming the rows it replaces, and the word after it.
QString generateQuestion(qint64 templateRows);
QString generatedText(int partners);

}  // namespace charges
