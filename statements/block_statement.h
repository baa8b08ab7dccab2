// The block account statement: for a partner range (a stairwell) and a date range, what was
// charged and paid on a column-code range, the operating and renovation charges, and what the
// flats owe by floor area and rates; the group print collects one line per stairwell in nf.
#pragma once

#include "statements/stairwell_ranges.h"

#include "patterns/refusal.h"
#include "values/entered_date.h"
#include "values/money.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Query;
class TData;
class UserMessages;

namespace statements {

// The four codes of the figures; the defaults stand where "tombfoly.txt" gives no line.
struct BlockCodes {
    QString first = QStringLiteral("a021");
    QString last = QStringLiteral("f31");
    QString operating = QStringLiteral("a07211");
    QString renovation = QStringLiteral("a07111");
};

// Lines 1 to 4 of "tombfoly.txt" in folder workDir, each whole; missing lines keep the defaults.
// A missing file or one of fewer than four lines is announced when messages are given, so the
// user knows the defaults stand in.
BlockCodes readBlockCodes(const QString& workDir, UserMessages* messages = nullptr);
QString blockCodesMissingText();
QString blockCodesShortText();

// The calendar months the date range touches, both ends included (2010.01.01-2010.12.31: 12,
// inside one month: 1, 2010.11.01-2011.02.28: 4); 0 when either names no date or they are reversed.
int monthsCovered(const EnteredDate& from, const EnteredDate& to);

struct BlockFigures {
    Money charged;            // upper amounts of the charges on the code range
    Money paid;               // lower amounts of the voucher lines on the code range
    Money operatingCharged;   // charges on the operating code
    Money renovationCharged;  // charges on the renovation code
    // Products of two four-place columns carry eight places, shown as they are: not Money.
    double blockArea = 0;        // floor areas of the range's partners
    double blockRenovation = 0;  // renovation rate x area x months
    double blockOperating = 0;   // operating rate x area x months
    Money balance() const { return paid - charged; }
};

// The single page's checks, told when they refuse: the dates in order (refused on "from"), then
// both partner codes registered ("fromPartner", "toPartner"). The group print checks nothing: its
// ranges come from the stairwell list.
Refusal checkBlockPage(TData& data, UserMessages& messages, const PartnerRange& partners,
                       const EnteredDate& from, const EnteredDate& to);

BlockFigures computeBlockFigures(TData& data, const PartnerRange& partners, const EnteredDate& from,
                                 const EnteredDate& to, const BlockCodes& codes);

// The group print's data: empties nf, writes one line per range (in the order given) and opens
// the lines by from code. A failed line is announced and the other lines still go in, but the
// run then has no report: refused, after runFailedText(), whenever a line is missing.
struct BlockGroupLine {
    PartnerRange range;
    BlockFigures figures;
};
struct BlockGroupRun {
    Refusal refusal;
    // The group lines, open when not refused; the print reads them as frDBDataSet1.
    Query* rows = nullptr;
    // The last range computed, also when a line failed (the single page shows it).
    BlockGroupLine last;
};
BlockGroupRun writeBlockGroup(TData& data, UserMessages& messages,
                              const QVector<PartnerRange>& ranges, const EnteredDate& from,
                              const EnteredDate& to, const BlockCodes& codes);

}  // namespace statements
