// The key ranges of a period's headers and charges, for reads that must not walk ten years of
// rows to find one year's.
#pragma once

#include <QDate>
#include <QString>

#include <limits>

class Query;
class TData;

// Every header settled in the period has an fID in [firstHeader, lastHeader], every charge dated
// in it an eID in [firstCharge, lastCharge]; an empty period gives empty ranges, and the default
// bounds nothing (for a period that is not a pair of dates). Bounding a read
// by these as well as by the dates lets the server read the period's part of the table by its
// key, where it would otherwise choose another index and read every row of every year.
struct PeriodKeys {
    static constexpr qint64 kAll = std::numeric_limits<qint64>::max();
    qint64 firstHeader = 0, lastHeader = kAll, firstCharge = 0, lastCharge = kAll;

    // Read along the date indexes alone; the charges' range stays unbounded unless asked for.
    // Throws DbError.
    static PeriodKeys read(TData& data, const QDate& from, const QDate& to, bool charges = true);
    // The same, unbounded where a date is not valid or the read fails (the read that follows
    // meets the same failure and reports it).
    static PeriodKeys readOrAll(TData& data, const QDate& from, const QDate& to);
    // Binds :kh1, :kh2 (headers) and :kc1, :kc2 (charges).
    void bind(Query& q) const;
    // The conditions on a header key and a charge key column, with those parameters.
    static QString headerCondition(const QString& column);
    static QString chargeCondition(const QString& column);
};
