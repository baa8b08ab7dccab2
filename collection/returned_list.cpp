// Reading the bank's returned list and checking it against the record layout and the partner
// register.
#include "returned_list.h"

#include "atomic_file.h"
#include "collection_records.h"
#include "db_error.h"
#include "formats.h"
#include "money.h"
#include "query.h"
#include "tdata.h"
#include "text_files.h"
#include "user_messages.h"

#include <QDate>
#include <QHash>
#include <QSet>

namespace collection {

namespace {

const QString kHeaderType = QStringLiteral("80102");
const QString kItemType = QStringLiteral("88000");
const QString kTrailerType = QStringLiteral("88888");
constexpr qint64 kMaxTotal = 99'999'999'999'999;  // the trailer's 14 digits
constexpr int kCodesPerQuery = 250;
constexpr int kOwnerWidth = 32;  // positions 87-118: the owner's name and address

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

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A field as the message shows it: control characters of a binary file would garble the text.
QString shown(const QString& field) {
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

    std::optional<ListDefect> run() {
        if (lines_.isEmpty())
            return defect(1, QStringLiteral("a fájl üres, nincs benne fejrekord."));
        if (auto d = header()) return d;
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
    QString type(int n) const { return line(n).left(5); }

    std::optional<ListDefect> length(int n) const {
        if (line(n).size() == kRecordLength) return std::nullopt;
        return defect(n, QStringLiteral("%1 karakter hosszú, de minden rekord %2 karakteres.")
                             .arg(line(n).size())
                             .arg(kRecordLength));
    }

    std::optional<ListDefect> header() const {
        if (auto d = length(1)) return d;
        if (type(1) != kHeaderType)
            return defect(1, QStringLiteral("nem fejrekord (az elején \"%1\" helyett \"%2\" áll).")
                                 .arg(kHeaderType, shown(type(1))));
        // The month of the voucher number comes from this date.
        const QString valueDate = line(1).mid(49, 8);
        if (!allDigits(valueDate) ||
            !QDate::fromString(valueDate, QStringLiteral("yyyyMMdd")).isValid())
            return defect(1, QStringLiteral("a fejrekord értéknapja (50-57. pozíció) nem "
                                            "érvényes dátum: \"%1\".")
                                 .arg(shown(valueDate)));
        return std::nullopt;
    }

    std::optional<ListDefect> middle(int n) {
        if (auto d = length(n)) return d;
        const QString t = type(n);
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
        const QString sequence = l.mid(5, 7);
        if (!allDigits(sequence))
            return defect(n, QStringLiteral("a tétel sorszáma (6-12. pozíció) nem szám: \"%1\".")
                                 .arg(shown(sequence)));
        const auto amount = itemAmount(l);
        if (!amount)
            return defect(n, QStringLiteral("a tétel összege (13-26. pozíció) nem egész szám: "
                                            "\"%1\".")
                                 .arg(shown(l.mid(12, 14))));
        // A larger amount fits no voucher line, and its sums would overflow every statement.
        if (*amount > kLargestItem)
            return defect(n, QStringLiteral("a tétel összege %1 Ft, ez több a könyvelhető "
                                            "legnagyobb összegnél (%2 Ft).")
                                 .arg(fmt::whole(Money::forints(*amount)),
                                      fmt::whole(Money::forints(kLargestItem))));
        // Only positions 43-48 are read as the code: anything after them would be cut off.
        const QString partner = itemPartner(l);
        if (partner.isEmpty())
            return defect(n, QStringLiteral("hiányzik a partnerkód (43-48. pozíció)."));
        if (!l.mid(48, 14).trimmed().isEmpty())
            return defect(n, QStringLiteral("a partnerkód hosszabb 6 karakternél: \"%1\".")
                                 .arg(shown(l.mid(42, 20).trimmed())));
        const auto onFile = partner_(partner);
        if (!onFile)
            return defect(n, QStringLiteral("a(z) \"%1\" partnerkód nincs a partnerek között.")
                                 .arg(shown(partner)));
        if (toBeBooked(n))
            if (auto d = fits(n, partner, *onFile)) return d;
        // Our list has one item per partner, numbered from 1: a sequence number or a partner
        // seen again is an item given twice.
        const qint64 number = sequence.toLongLong();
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
            return defect(n, QStringLiteral("a tétel számlaszáma (63-86. pozíció) nem 16 vagy 24 "
                                            "számjegy: \"%1\".")
                                 .arg(shown(account.trimmed())));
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
        const QString count = line(n).mid(49, 7);
        if (!allDigits(count))
            return defect(n, QStringLiteral("a zárórekord tételszáma (50-56. pozíció) nem szám: "
                                            "\"%1\".")
                                 .arg(shown(count)));
        if (count.toLongLong() != items_)
            return defect(n, QStringLiteral("a zárórekord szerint %1 tétel van, a listában %2.")
                                 .arg(count.toLongLong())
                                 .arg(items_));
        const QString total = line(n).mid(56, 14);
        if (!allDigits(total))
            return defect(n, QStringLiteral("a zárórekord végösszege (57-70. pozíció) nem szám: "
                                            "\"%1\".")
                                 .arg(shown(total)));
        if (total.toLongLong() != total_)
            return defect(
                n, QStringLiteral("a zárórekord végösszege %1 Ft, a tételeké együtt "
                                  "%2 Ft.")
                       .arg(total.toLongLong())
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
            return defect(2, QStringLiteral("a bank egyik tételt sem fogadta el (a 127. pozíción "
                                            "sehol sincs \"1\"): ez a bankba küldött fájl lehet, "
                                            "nem a bank válasza."));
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
    if (!list.lines.isEmpty()) list.month = list.lines.first().mid(53, 2);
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
    return item.size() >= 127 && item.at(126) == QLatin1Char('1');
}

std::optional<qint64> itemAmount(const QString& item) {
    if (item.size() < 26) return std::nullopt;
    const QString digits = item.mid(12, 14);
    if (!allDigits(digits)) return std::nullopt;
    return digits.toLongLong();
}

QString itemPartner(const QString& item) {
    return item.mid(42, 6).trimmed();
}

QString itemAccount(const QString& item) {
    return item.mid(62, 24);
}

QString itemOwner(const QString& item) {
    return item.mid(86, kOwnerWidth);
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

bool checkReturnedList(TData& data, UserMessages& messages, const ReturnedList& list) {
    const auto defect = findListDefect(data, list);
    if (defect) messages.message(listDefectText(*defect));
    return !defect;
}

}  // namespace collection
