// The hand-over strings through which one dialog tells the next what to do; empty at start,
// kept for the whole run.
#pragma once

#include <QString>

struct HandOver {
    QString PartnerKey;
    QString ColumnKey;
    QString DialogMode;
    QString LocateKey;
    QString LineDialogMode;
    QString SavedVoucherNo;
    QString SavedLineId;
    QString SavedTemplateNo;
    QString SavedChargeNo;
    QString VoucherOrderCaption;
};

// The program's one set of hand-over strings.
HandOver& handOver();
