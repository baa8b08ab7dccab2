// collection export, read and book: the group collection from a script, with the dialogs'
// operations. Settings come from otp.txt and site.ini in the working folder.
#include "cli/collection_commands.h"

#include "cli/args.h"
#include "collection/collection_booking.h"
#include "collection/collection_export.h"
#include "collection/otp_settings.h"
#include "collection/returned_list.h"
#include "db/db_error.h"
#include "values/formats.h"

#include <QDir>
#include <optional>

using namespace collection;

namespace {

// The returned list named on the command line, relative to the working folder as the dialog's
// list file, read but not yet checked against the books; nothing after the message when what it
// names cannot be the list (a FIFO, a device, a huge file).
std::optional<ReturnedList> listFile(CliContext& ctx, const CommandArgs& a) {
    if (a.positional().size() != 1)
        throw UsageError(QStringLiteral("Adja meg a visszaküldött lista fájlját!"));
    try {
        return readReturnedList(QDir(ctx.workDir).absoluteFilePath(a.positional().first()));
    } catch (const ListRefused& e) {
        ctx.messages.message(e.text());
        return std::nullopt;
    }
}

// Nothing after the message when it is not the returned list's layout.
std::optional<ReturnedList> readList(CliContext& ctx, const CommandArgs& a) {
    std::optional<ReturnedList> list = listFile(ctx, a);
    if (list && !checkReturnedList(ctx.data, ctx.messages, *list)) return std::nullopt;
    return list;
}

// The result is dereferenced unchecked, so call this only for an option that has already gone
// through required(), as the four dates of the export have.
QDate dateOption(const CommandArgs& a, const QString& name) {
    return *fmt::parseDate(a.date(name));  // date() has refused what is no date
}

}  // namespace

// Fills an ExportRequest from three sources: the dates from the command line alone, the partner
// range and list name from the command line or else otp.txt, and the bank's data from the settings
// in the working folder. Only then is the export run, and the path of the file is printed if
// nothing refused.
int runCollectionExport(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(
        args, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("from-partner"),
               QStringLiteral("to-partner"), QStringLiteral("created"),
               QStringLiteral("value-date"), QStringLiteral("list-name")});
    a.noPositional();
    for (const char* required : {"from", "to", "created", "value-date"})
        a.required(QString::fromLatin1(required));
    ExportRequest r;
    r.from = dateOption(a, QStringLiteral("from"));
    r.to = dateOption(a, QStringLiteral("to"));
    r.created = dateOption(a, QStringLiteral("created"));
    r.valueDate = dateOption(a, QStringLiteral("value-date"));
    QStringList otp;
    // otp.txt is read only when at least one of the three values is left out. With all three
    // given, otp stays empty and the otpLine() fallbacks below are still evaluated, but their
    // results go unused.
    if (!a.has(QStringLiteral("from-partner")) || !a.has(QStringLiteral("to-partner")) ||
        !a.has(QStringLiteral("list-name")))
        otp = readOtpSettings(ctx.workDir, 3, ctx.messages);
    r.fromPartner =
        a.value(QStringLiteral("from-partner"), otpLine(otp, 1, QStringLiteral("100701")));
    r.toPartner = a.value(QStringLiteral("to-partner"), otpLine(otp, 2, QStringLiteral("293712")));
    r.listName = a.value(QStringLiteral("list-name"), otpLine(otp, 3, QStringLiteral("U1010885")));
    r.workDir = ctx.workDir;
    r.bank = readBankSettings(ctx.workDir);
    const ExportResult result = exportCollection(ctx.data, ctx.messages, r);
    if (result.refusal) return exitFor(result.refusal);
    ctx.writeLine(result.path);
    return ExitDone;
}

int runCollectionRead(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(args, {});
    const auto list = readList(ctx, a);
    if (!list) return ExitRefused;
    QVector<QVariantList> rows;
    for (int i = 0; i < list->items.size(); ++i) {
        const QString& item = list->items[i];
        // Items are numbered from 1, the same numbers that --tick and --untick of collection book
        // take.
        rows << QVariantList{i + 1, itemPartner(item), *itemAmount(item),
                             itemAccepted(item) ? 1 : 0};
    }
    ctx.writeTable({QStringLiteral("item"), QStringLiteral("partner"), QStringLiteral("amount"),
                    QStringLiteral("accepted")},
                   rows);
    return ExitDone;
}

int runCollectionBook(CliContext& ctx, const QStringList& args) {
    const CommandArgs a(
        args,
        {QStringLiteral("untick"), QStringLiteral("tick"), QStringLiteral("voucher-no"),
         QStringLiteral("reference"), QStringLiteral("text"), QStringLiteral("performed"),
         QStringLiteral("settled"), QStringLiteral("total-code"), QStringLiteral("member-code")},
        {QStringLiteral("again")});
    // The ticks and dates are the command line's own: told before the books are opened.
    const std::optional<ReturnedList> read = listFile(ctx, a);
    if (!read) return ExitRefused;
    const ReturnedList& list = *read;
    BookingRequest r;
    r.list = list;
    for (const QString& item : list.items) r.ticked << itemAccepted(item);
    // Unticks first, then ticks, as the user would change the dialog's check list.
    for (const QString& option : {QStringLiteral("untick"), QStringLiteral("tick")}) {
        for (int n : a.integers(option)) {
            if (n < 1 || n > r.list.items.size())
                throw UsageError(QStringLiteral("Nincs %1. tétel a listában (%2 tétel van).")
                                     .arg(n)
                                     .arg(r.list.items.size()));
            r.ticked[n - 1] = option == QLatin1String("tick");
        }
    }
    const QString today = fmt::today();
    r.performed = a.has(QStringLiteral("performed")) ? a.date(QStringLiteral("performed")) : today;
    r.settled = a.has(QStringLiteral("settled")) ? a.date(QStringLiteral("settled")) : today;
    r.recorded = today;
    if (!checkReturnedList(ctx.data, ctx.messages, list)) return ExitRefused;
    static const QStringList fromOtp{QStringLiteral("reference"), QStringLiteral("text"),
                                     QStringLiteral("total-code"), QStringLiteral("member-code"),
                                     QStringLiteral("voucher-no")};
    QStringList otp;
    QList<int> otpLines;  // the lines of otp.txt taken
    for (int i = 0; i < fromOtp.size(); ++i)
        if (!a.has(fromOtp[i])) otpLines << 5 + i;
    if (!otpLines.isEmpty()) otp = readOtpSettings(ctx.workDir, 9, ctx.messages);
    if (otpControlLine(otp, otpLines, ctx.messages) != 0) return ExitRefused;
    r.reference = a.value(QStringLiteral("reference"), otpLine(otp, 5));
    r.text = a.value(QStringLiteral("text"), otpLine(otp, 6));
    r.totalCode = a.value(QStringLiteral("total-code"), otpLine(otp, 7));
    r.memberCode = a.value(QStringLiteral("member-code"), otpLine(otp, 8));
    r.voucherNo = a.value(QStringLiteral("voucher-no"), otpLine(otp, 9) + list.month);
    // The same payments can come again in a quiet month: booked only when the command says so.
    if (a.flag(QStringLiteral("again")))
        r.ifBookedBefore = BookingRequest::IfBookedBefore::BookAgain;
    const BookingResult result = bookReturnedList(ctx.data, ctx.messages, r);
    if (!result.bookedBefore.isEmpty())
        ctx.messages.message(QStringLiteral(
            "Ha mégis újra kell könyvelni (például mert a hónap tételei éppen ugyanezek), adja meg "
            "a --again kapcsolót is."));
    if (result.refusal) return exitFor(result.refusal);
    ctx.writeLine(r.voucherNo);
    return ExitDone;
}
