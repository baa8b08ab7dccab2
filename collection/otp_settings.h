// The bank settings file otp.txt: nine lines, read by number, never written by the program.
#pragma once

#include <QString>
#include <QStringList>

class UserMessages;

namespace collection {

QString otpFileName();  // "otp.txt"

// The lines of otp.txt in workDir. A missing file, or one shorter than `needed` lines, is told
// once; the lines it does have are returned (the callers keep their defaults for the rest).
QStringList readOtpSettings(const QString& workDir, int needed, UserMessages& messages);

// The first of the given line numbers (from 1) whose line holds a control character, told with
// a message naming the file and the line; 0 when they are clean. Lines 4-9 become the booked
// voucher's texts and the list's file name.
int otpControlLine(const QStringList& lines, const QList<int>& numbers, UserMessages& messages);

// Line n (from 1), or fallback when the file did not reach it.
QString otpLine(const QStringList& lines, int n, const QString& fallback = {});

}  // namespace collection
