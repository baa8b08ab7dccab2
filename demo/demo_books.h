// The demo cooperative: a believable Hungarian housing cooperative generated from a seed into an
// empty database, with the settings files of its working folder. The benchmarks use the same
// generator at larger sizes.
#pragma once

#include <QDate>
#include <QString>

class TData;

namespace demo {

struct DemoOptions {
    int flats = 100;
    double years = 1.5;  // of vouchers and monthly charges, ending with the month of `until`
    quint64 seed = 1;
    QDate until;  // the last day of the books; invalid: today
};

struct DemoSummary {
    QString cooperative;
    int stairwells = 0;
    int flats = 0;
    qint64 vouchers = 0;
    qint64 lines = 0;
    qint64 charges = 0;
    QDate first;
    QDate last;
    // One line for the user.
    QString text() const;
};

// Empty when the database holds no books; otherwise the message that refuses the demo.
QString refusalReason(TData& data);

// Fills the database and writes lepcsohazak.txt, tombfoly.txt, banknyito.txt, otp.txt, nyito.txt
// and the cooperative's name in site.ini into workDir. The caller has made sure the database is
// empty (refusalReason). Throws DbError or AppError.
DemoSummary generateDemoBooks(TData& data, const DemoOptions& options, const QString& workDir);

}  // namespace demo
