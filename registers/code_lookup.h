// Looking up partner and column codes for the code boxes and pickers: existence counts, the
// shared lists positioned on a code, and the texts that describe the chosen row.
#pragma once

#include <QString>

class TData;
class Query;

namespace lookup {

// Rows with exactly this partner code.
qint64 partnerCount(TData& data, const QString& code);
// Rows with exactly this column code.
qint64 columnCodeCount(TData& data, const QString& code);

// ZQ30: all partners by code, positioned on the first code beginning with key.
void openPartners(TData& data, const QString& key);
// ZQ110: all column codes by code, positioned on the first code beginning with key.
void openColumnCodes(TData& data, const QString& key);

// The code check on leaving a box: false (nothing reopened) when no row has the code; else the
// shared list is reopened and positioned on it.
bool checkPartner(TData& data, const QString& code);
bool checkColumnCode(TData& data, const QString& code);

// Texts of the current partner of ZQ30 for the description labels.
struct PartnerDescription {
    QString code, name, address, area, residents;
};
PartnerDescription describePartner(const Query& partners);
// The name of the current column code of ZQ110.
QString describeColumnCode(const Query& codes);

}  // namespace lookup
