// Reading the bank's returned list and checking it against the record layout and the partner
// register.
#include "collection/returned_list.h"

#include "collection/collection_records.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tdata.h"
#include "files/atomic_file.h"
#include "files/text_files.h"
#include "patterns/user_messages.h"
#include "values/formats.h"
#include "values/money.h"

#include <QDate>
#include <QHash>
#include <QSet>

namespace collection {

namespace {

// The returned list is read by the table the file was written by.
constexpr RecordLayout kHeader = kOtp.header;
constexpr RecordLayout kItem = kOtp.item;
constexpr RecordLayout kTrailer = kOtp.trailer;
// The books' partner codes are 6 characters: the first ones of the item's partner field.
constexpr int kPartnerCodeWidth = 6;
constexpr int kCodesPerQuery = 250;

const QString kHeaderType = constantText(fieldOf(kHeader, Field::Type));
const QString kItemType = constantText(fieldOf(kItem, Field::Type));
const QString kTrailerType = constantText(fieldOf(kTrailer, Field::Type));
const qint64 kMaxTotal = largestNumber(fieldOf(kTrailer, Field::Total));
const int kOwnerWidth = fieldOf(kItem, Field::Owner).width;

QString partnerCodePositions() {
    const int first = fieldOf(kItem, Field::Partner).position;
    return QStringLiteral("%1-%2").arg(first).arg(first + kPartnerCodeWidth - 1);
}

QString grouped(const QString& digits) {
    QStringList groups;
    for (int i = 0; i < digits.size(); i += 8) groups << digits.mid(i, 8);
    return groups.join(QLatin1Char('-'));
}

// 16 digits are the 24-digit account ending in eight zeros.
std::optional<QString> fullAccount(const QString& text) {
    auto digits = accountDigits(text);
    if (digits && digits->size() == 16) *digits += QStringLiteral("00000000");
    return digits;
}

// A name as a bank may write it back: without accents, in capitals, with other runs of spaces.
QString folded(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    bool gap = false;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            gap = true;
            continue;
        }
        if (gap && !out.isEmpty()) out += QLatin1Char(' ');
        gap = false;
        out += c;
    }
    return out.toCaseFolded();
}

// A field as the message shows it: control characters of a binary file would garble the text.
QString shown(const QString& field) {
    // Works on a copy: the comparisons use the field as it was read, only the message gets the
    // replaced characters.
    QString out = field;
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
    return out;
}

// Walks the lines once, in order, so the first wrong line is the one told.
class LayoutCheck {
  public:
    // The items are checked as the booking takes them, not as the file's lines hold them.
    LayoutCheck(const ReturnedList& list, const PartnerLookup& partner, const QVector<bool>& ticked)
        : lines_(list.lines.size() < 3 ? list.lines
                                       : QStringList{list.lines.first()} + list.items +
                                             QStringList{list.lines.last()}),
          partner_(partner),
          ticked_(ticked) {}

    // The header must be right before the items are walked, and the trailer comes after them
    // because it is compared with the count and total the walk gathered. Each step returns at its
    // first defect. The counters are never reset, so one object serves one run.
    std::optional<ListDefect> run() {
        if (lines_.isEmpty())
            return defect(1, QStringLiteral("a fájl üres, nincs benne fejrekord."));
        if (auto d = header()) return d;
        // The last line is kept out of the loop and must be the trailer. With two lines the loop
        // does nothing: the trailer is checked against zero items, and nothingAccepted() then
        // reports the empty list.
        const int last = static_cast<int>(lines_.size());
        if (last == 1)
            return defect(2, QStringLiteral("hiányzik: a fejrekord után a tételeknek és a "
                                            "zárórekordnak kell következnie."));
        for (int n = 2; n < last; ++n)
            if (auto d = middle(n)) return d;
        if (auto d = trailer(last)) return d;
        return nothingAccepted();
    }

  private:
    static ListDefect defect(int line, const QString& reason) { return {line, reason}; }
    const QString& line(int n) const { return lines_[n - 1]; }
    // Every record begins with its type, so the item's table reads it from any line.
    QString type(int n) const { return fieldText(kItem, Field::Type, line(n)); }

    std::optional<ListDefect> length(int n) const {
        if (line(n).size() == kOtp.recordLength) return std::nullopt;
        return defect(n, QStringLiteral("%1 karakter hosszú, de minden rekord %2 karakteres.")
                             .arg(line(n).size())
                             .arg(kOtp.recordLength));
    }

    std::optional<ListDefect> header() const {
        if (auto d = length(1)) return d;
        if (type(1) != kHeaderType)
            return defect(1, QStringLiteral("nem fejrekord (az elején \"%1\" helyett \"%2\" áll).")
                                 .arg(kHeaderType, shown(type(1))));
        // The month of the voucher number comes from this date.
        if (!fieldDate(kHeader, Field::ValueDate, line(1)))
            return defect(1, QStringLiteral("a fejrekord értéknapja (%1. pozíció) nem "
                                            "érvényes dátum: \"%2\".")
                                 .arg(positions(fieldOf(kHeader, Field::ValueDate)),
                                      shown(fieldText(kHeader, Field::ValueDate, line(1)))));
        return std::nullopt;
    }

    // Called only for lines between the first and the last, so a trailer or a second header found
    // here is out of place whatever its contents are.
    std::optional<ListDefect> middle(int n) {
        if (auto d = length(n)) return d;
        const QString t = type(n);
        // The trailer itself may be right; the line after it is the wrong one, so n + 1 is
        // reported. That line exists because n is less than the last line's number.
        if (t == kTrailerType)
            return defect(
                n + 1,
                QStringLiteral("a zárórekord (%1. sor) után nem következhet több sor.").arg(n));
        if (t == kHeaderType)
            return defect(n, QStringLiteral("újabb fejrekord; fejrekord csak az első sor lehet."));
        if (t != kItemType)
            return defect(n, QStringLiteral("ismeretlen rekordtípus: \"%1\" (tétel: \"%2\", "
                                            "zárórekord: \"%3\").")
                                 .arg(shown(t), kItemType, kTrailerType));
        return item(n);
    }

    std::optional<ListDefect> item(int n) {
        const QString& l = line(n);
        const auto sequence = fieldNumber(kItem, Field::Sequence, l);
        if (!sequence)
            return defect(n, QStringLiteral("a tétel sorszáma (%1. pozíció) nem szám: \"%2\".")
                                 .arg(positions(fieldOf(kItem, Field::Sequence)),
                                      shown(fieldText(kItem, Field::Sequence, l))));
        const auto amount = itemAmount(l);
        if (!amount)
            return defect(n, QStringLiteral("a tétel összege (%1. pozíció) nem egész szám: "
                                            "\"%2\".")
                                 .arg(positions(fieldOf(kItem, Field::Amount)),
                                      shown(fieldText(kItem, Field::Amount, l))));
        // A larger amount fits no voucher line, and its sums would overflow every statement.
        if (*amount > kLargestItem)
            return defect(n, QStringLiteral("a tétel összege %1 Ft, ez több a könyvelhető "
                                            "legnagyobb összegnél (%2 Ft).")
                                 .arg(fmt::whole(Money::forints(*amount)),
                                      fmt::whole(Money::forints(kLargestItem))));
        // Only the code's first characters are read as the code: anything after them would be
        // cut off.
        const QString partner = itemPartner(l);
        if (partner.isEmpty())
            return defect(
                n,
                QStringLiteral("hiányzik a partnerkód (%1. pozíció).").arg(partnerCodePositions()));
        const QString partnerField = fieldText(kItem, Field::Partner, l);
        if (!partnerField.mid(kPartnerCodeWidth).trimmed().isEmpty())
            return defect(n, QStringLiteral("a partnerkód hosszabb %1 karakternél: \"%2\".")
                                 .arg(kPartnerCodeWidth)
                                 .arg(shown(partnerField.trimmed())));
        const auto onFile = partner_(partner);
        if (!onFile)
            return defect(n, QStringLiteral("a(z) \"%1\" partnerkód nincs a partnerek között.")
                                 .arg(shown(partner)));
        if (toBeBooked(n))
            if (auto d = fits(n, partner, *onFile)) return d;
        // Our list has one item per partner, numbered from 1: a sequence number or a partner
        // seen again is an item given twice.
        const qint64 number = *sequence;
        if (const auto seen = sequenceLines_.constFind(number); seen != sequenceLines_.cend())
            return defect(n, QStringLiteral("ez a tétel (sorszám: %1) már szerepelt a(z) %2. "
                                            "sorban.")
                                 .arg(number)
                                 .arg(*seen));
        if (const auto seen = partnerLines_.constFind(partner); seen != partnerLines_.cend())
            return defect(n, QStringLiteral("a(z) \"%1\" partner tétele már szerepelt a(z) %2. "
                                            "sorban.")
                                 .arg(shown(partner))
                                 .arg(*seen));
        sequenceLines_.insert(number, n);
        partnerLines_.insert(partner, n);
        ++items_;
        total_ = std::min(total_ + *amount, kMaxTotal + 1);  // past 14 digits no trailer matches
        if (itemAccepted(l)) ++accepted_;
        return std::nullopt;
    }

    // Lines 2 to the last but one are the items, in order.
    bool toBeBooked(int n) const {
        const int index = n - 2;
        return itemAccepted(line(n)) || (index < ticked_.size() && ticked_[index]);
    }

    // A digit changed in a partner code can name another registered flat: the account and the
    // owner that the export wrote beside the code tell whose payment it is.
    std::optional<ListDefect> fits(int n, const QString& partner, const PartnerOnFile& onFile) {
        const QString account = itemAccount(line(n));
        const auto digits = accountDigits(account);
        if (!digits)
            return defect(
                n, QStringLiteral("a tétel számlaszáma (%1. pozíció) nem 16 vagy 24 "
                                  "számjegy: \"%2\".")
                       .arg(positions(fieldOf(kItem, Field::Account)), shown(account.trimmed())));
        if (!sameAccount(account, onFile.account)) {
            const auto stored = accountDigits(onFile.account);
            if (!stored)
                return defect(n, QStringLiteral("a(z) \"%1\" partnernél nincs érvényes (16 vagy 24 "
                                                "jegyű) számlaszám (\"%2\"), a tételben %3 áll.")
                                     .arg(shown(partner), onFile.account, grouped(*digits)));
            return defect(n, QStringLiteral("a(z) \"%1\" partner számlaszáma %2, a tételben "
                                            "viszont %3 áll: a tétel nem ennek a partnernek a "
                                            "befizetése.")
                                 .arg(shown(partner), grouped(*stored), grouped(*digits)));
        }
        const QString owner = itemOwner(line(n));
        if (!ownerFits(owner, onFile.name))
            return defect(
                n, QStringLiteral("a(z) \"%1\" partner tulajdonosa \"%2\", a tételben "
                                  "viszont \"%3\" áll: a tétel nem ennek a partnernek "
                                  "a befizetése.")
                       .arg(shown(partner), onFile.name.simplified(), shown(owner.simplified())));
        return std::nullopt;
    }

    std::optional<ListDefect> trailer(int n) const {
        if (auto d = length(n)) return d;
        if (type(n) != kTrailerType)
            return defect(n, QStringLiteral("nem zárórekord (\"%1\"): a lista csonka, vagy "
                                            "hiányzik a vége.")
                                 .arg(kTrailerType));
        const auto count = fieldNumber(kTrailer, Field::Count, line(n));
        if (!count)
            return defect(n, QStringLiteral("a zárórekord tételszáma (%1. pozíció) nem szám: "
                                            "\"%2\".")
                                 .arg(positions(fieldOf(kTrailer, Field::Count)),
                                      shown(fieldText(kTrailer, Field::Count, line(n)))));
        if (*count != items_)
            return defect(n, QStringLiteral("a zárórekord szerint %1 tétel van, a listában %2.")
                                 .arg(*count)
                                 .arg(items_));
        const auto total = fieldNumber(kTrailer, Field::Total, line(n));
        if (!total)
            return defect(n, QStringLiteral("a zárórekord végösszege (%1. pozíció) nem szám: "
                                            "\"%2\".")
                                 .arg(positions(fieldOf(kTrailer, Field::Total)),
                                      shown(fieldText(kTrailer, Field::Total, line(n)))));
        if (*total != total_)
            return defect(
                n, QStringLiteral("a zárórekord végösszege %1 Ft, a tételeké együtt "
                                  "%2 Ft.")
                       .arg(*total)
                       .arg(total_ > kMaxTotal ? QStringLiteral("több mint %1").arg(kMaxTotal)
                                               : QString::number(total_)));
        return std::nullopt;
    }

    // The file we sent has the same layout with "000" where the bank puts the status: a list
    // with no accepted item would only use up the month's voucher number.
    std::optional<ListDefect> nothingAccepted() const {
        if (items_ == 0)
            return defect(2, QStringLiteral("a listában nincs tétel, nincs mit könyvelni."));
        if (accepted_ == 0)
            return defect(2, QStringLiteral("a bank egyik tételt sem fogadta el (a %1. pozíción "
                                            "sehol sincs \"1\"): ez a bankba küldött fájl lehet, "
                                            "nem a bank válasza.")
                                 .arg(positions(fieldOf(kItem, Field::Status))));
        return std::nullopt;
    }

    const QStringList lines_;
    const PartnerLookup& partner_;
    const QVector<bool>& ticked_;
    QHash<qint64, int> sequenceLines_;
    QHash<QString, int> partnerLines_;
    qint64 items_ = 0;
    qint64 total_ = 0;
    qint64 accepted_ = 0;
};

// The partners, by their codes lower-cased, that the register holds; many codes a statement, since
// a list holds an item for every marked flat. A code with a character Latin-2 lacks would make the
// server refuse the comparison, so each is converted to the register's character set first; a
// character lost on the way turns into "?" and the caller's exact comparison rejects the match.
QHash<QString, PartnerOnFile> partnersOnFile(TData& data, const QStringList& codes) {
    QHash<QString, PartnerOnFile> found;
    Query q(data, QStringLiteral("registeredPartners"));
    for (int start = 0; start < codes.size(); start += kCodesPerQuery) {
        const int end = std::min<int>(start + kCodesPerQuery, codes.size());
        QStringList params;
        for (int i = start; i < end; ++i)
            params << QStringLiteral("CONVERT(:k%1 USING latin2) COLLATE latin2_hungarian_ci")
                          .arg(i - start);
        q.close();
        q.setSql(QStringLiteral("SELECT pKod, pBank, pTulajnev FROM partner WHERE pKod IN (%1)")
                     .arg(params.join(QStringLiteral(", "))));
        for (int i = start; i < end; ++i)
            q.bindText(QStringLiteral("k%1").arg(i - start), codes[i]);
        q.open();
        for (int r = 0; r < q.rowCount(); ++r)
            found.insert(
                q.textAt(r, QStringLiteral("pKod")).trimmed().toLower(),
                {q.textAt(r, QStringLiteral("pBank")), q.textAt(r, QStringLiteral("pTulajnev"))});
        q.close();
    }
    return found;
}

}  // namespace

ReturnedList parseReturnedList(const QByteArray& bytes) {
    ReturnedList list;
    list.read = true;
    list.lines = textfiles::splitLines(textfiles::fromWindows1250(bytes));
    // A blank line after the trailer holds nothing; the trailer is the last record.
    while (!list.lines.isEmpty() && list.lines.last().isEmpty()) list.lines.removeLast();
    if (list.lines.size() >= 3) list.items = list.lines.mid(1, list.lines.size() - 2);
    // yyyymmdd: the month is the value date's fifth and sixth characters.
    if (!list.lines.isEmpty())
        list.month = fieldText(kHeader, Field::ValueDate, list.lines.first()).mid(4, 2);
    return list;
}

ReturnedList readReturnedList(const QString& path) {
    const files::FileRead file = files::readFile(path, files::kReturnedListLimit);
    if (!file.bytes) {
        const QString text =
            QStringLiteral("Az OTP -s fájl nem olvasható: %1 (%2)").arg(path, file.reason);
        if (file.wrongKind) throw ListRefused(text);
        throw AppError(text);
    }
    return parseReturnedList(*file.bytes);
}

bool itemAccepted(const QString& item) {
    return fieldText(kItem, Field::Status, item) == QLatin1String("1");
}

std::optional<qint64> itemAmount(const QString& item) {
    return fieldNumber(kItem, Field::Amount, item);
}

QString itemPartner(const QString& item) {
    return fieldText(kItem, Field::Partner, item).left(kPartnerCodeWidth).trimmed();
}

QString itemAccount(const QString& item) {
    return fieldText(kItem, Field::Account, item);
}

QString itemOwner(const QString& item) {
    return fieldText(kItem, Field::Owner, item);
}

bool sameAccount(const QString& itemField, const QString& stored) {
    const auto a = fullAccount(itemField);
    const auto b = fullAccount(stored);
    return a && b && *a == *b;
}

bool ownerFits(const QString& itemField, const QString& storedName) {
    const QString written = folded(itemField);
    if (written.isEmpty()) return true;
    // The export wrote the name without its leading spaces and cut what followed to the field.
    int start = 0;
    while (start < storedName.size() && storedName[start].isSpace()) ++start;
    return written.startsWith(folded(storedName.mid(start, kOwnerWidth)));
}

// The reason is put in last because it may quote text from the file, and a later arg call would
// replace place markers inside it.
QString listDefectText(const ListDefect& defect) {
    return QStringLiteral("A visszaküldött lista %1. sora hibás: %2 Ellenőrizze a fájlt!")
        .arg(defect.line)
        .arg(defect.reason);
}

std::optional<ListDefect> findListDefect(const ReturnedList& list, const PartnerLookup& partner,
                                         const QVector<bool>& ticked) {
    return LayoutCheck(list, partner, ticked).run();
}

std::optional<ListDefect> findListDefect(TData& data, const ReturnedList& list,
                                         const QVector<bool>& ticked) {
    QSet<QString> wanted;
    for (const QString& item : list.items)
        if (const QString code = itemPartner(item); !code.isEmpty()) wanted.insert(code);
    const QHash<QString, PartnerOnFile> known =
        partnersOnFile(data, QStringList(wanted.begin(), wanted.end()));
    return findListDefect(
        list,
        [&known](const QString& code) -> std::optional<PartnerOnFile> {
            const auto found = known.constFind(code.toLower());
            if (found == known.cend()) return std::nullopt;
            return *found;
        },
        ticked);
}

// True means no defect and no message. A failed check has already told the user, so the caller
// need only stop.
bool checkReturnedList(TData& data, UserMessages& messages, const ReturnedList& list) {
    const auto defect = findListDefect(data, list);
    if (defect) messages.message(listDefectText(*defect));
    return !defect;
}

}  // namespace collection
