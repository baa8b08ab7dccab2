// Reading and checking the statements of a dump. Strings and quoted names are masked before any
// pattern is tried, so that nothing inside a value can pass for a keyword, and every accepted
// statement has one fixed form: its table a plain name of this database, its values literals.
#include "backup/dump_statements.h"

#include <QRegularExpression>
#include <QSet>

#include <cctype>

namespace backup::dump {

namespace {

// mariadb-dump keeps a statement near its net buffer (1 MB); a far longer one is no dump's.
constexpr qint64 kMaxStatement = 64LL << 20;
// A line is read in pieces of at most 1 MB, so the size limit is tested while a very long line is
// still being gathered.
constexpr qint64 kLinePiece = 1 << 20;
constexpr int kMaxTableName = 40;  // room left for the side names in MariaDB's 64

// The two escaped states remember that the last byte was a backslash. Backtick has none, because a
// backslash has no special meaning inside a quoted name.
enum class Quote { None, Single, Double, Backtick, SingleEscaped, DoubleEscaped };

// Moves the quoting on by one byte without looking ahead. A doubled quote needs no case of its
// own: the first closes the string and the second opens it again at once.
Quote step(char c, Quote q) {
    switch (q) {
        case Quote::None:
            if (c == '\'') return Quote::Single;
            if (c == '"') return Quote::Double;
            if (c == '`') return Quote::Backtick;
            return q;
        case Quote::Single:
            if (c == '\\') return Quote::SingleEscaped;
            return c == '\'' ? Quote::None : q;
        case Quote::Double:
            if (c == '\\') return Quote::DoubleEscaped;
            return c == '"' ? Quote::None : q;
        case Quote::SingleEscaped:
            return Quote::Single;
        case Quote::DoubleEscaped:
            return Quote::Double;
        case Quote::Backtick:
            return c == '`' ? Quote::None : q;
    }
    return q;
}

// Follows the quoting through bytes; strings may run over line ends.
Quote follow(const QByteArray& bytes, Quote q) {
    // The state comes in from the line before and goes out to the next one, which is how a string
    // with a line break in it stays open.
    for (const char c : bytes) q = step(c, q);
    return q;
}

// The statement with the insides of its strings and quoted names replaced by "x", byte for byte
// (a doubled quote counts as a closing and an opening one); empty when a quote is left open.
QByteArray masked(const QByteArray& text) {
    QByteArray out = text;
    char* p = out.data();
    Quote q = Quote::None;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const Quote before = q;
        q = step(p[i], q);
        // Only a byte with an open quote both before and after it is inside, so the delimiters
        // stay: 'a;b' becomes 'xxx', and 'it''s' becomes 'xx''x'. The length never changes, and
        // check relies on that when it uses the same offsets in both texts.
        if (before != Quote::None && q != Quote::None) p[i] = 'x';
    }
    return q == Quote::None ? out : QByteArray();
}

// A dot also matches line ends here, since a statement may span many lines. Callers keep the
// result in a static, so each expression is built once.
QRegularExpression pattern(const char* re) {
    return QRegularExpression(
        QString::fromLatin1(re),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// The names are in lower case; callers must lower theirs before looking them up.
const QSet<QString>& sessionVariables() {
    static const QSet<QString> names = {QStringLiteral("character_set_client"),
                                        QStringLiteral("character_set_results"),
                                        QStringLiteral("collation_connection"),
                                        QStringLiteral("time_zone"),
                                        QStringLiteral("unique_checks"),
                                        QStringLiteral("foreign_key_checks"),
                                        QStringLiteral("sql_mode"),
                                        QStringLiteral("sql_notes")};
    return names;
}

// The value a dump sets a variable to, besides giving back the one it saved.
bool dumpValue(const QString& variable, const QString& value) {
    if (variable == QLatin1String("unique_checks") ||
        variable == QLatin1String("foreign_key_checks") || variable == QLatin1String("sql_notes"))
        return value == QLatin1String("0") || value == QLatin1String("1");
    // The quotes are part of the compared text, because the SET line comes here unmasked.
    if (variable == QLatin1String("time_zone")) return value == QLatin1String("'+00:00'");
    if (variable == QLatin1String("sql_mode"))
        return value.compare(QLatin1String("'NO_AUTO_VALUE_ON_ZERO'"), Qt::CaseInsensitive) == 0;
    if (variable == QLatin1String("character_set_client"))
        return value == QLatin1String("utf8mb4") || value == QLatin1String("utf8") ||
               value == QLatin1String("utf8mb3") || value == QLatin1String("@saved_cs_client");
    // The variables without a case above, such as collation_connection, can only be saved and
    // given back, not set to a value.
    return false;
}

// One assignment of the dump's SET lines: saving a session variable, setting it to the dump's
// value, or giving it back.
bool sessionAssignment(const QString& assignment) {
    static const QRegularExpression names = pattern(R"(^\s*NAMES\s+(utf8mb4|utf8|utf8mb3)\s*$)");
    static const QRegularExpression save = pattern(R"(^\s*@(\w+)\s*=\s*@@(\w+)\s*$)");
    // The value may hold no white space. A saving assignment starts with "@", which \w does not
    // match, so this form and the one above exclude each other.
    static const QRegularExpression set = pattern(R"(^\s*(\w+)\s*=\s*(\S+)\s*$)");
    if (names.match(assignment).hasMatch()) return true;
    if (const auto m = save.match(assignment); m.hasMatch()) {
        const QString variable = m.captured(2).toLower();
        const QString saved = m.captured(1).toLower();
        // The user variable must be the one that belongs to the saved variable:
        // @OLD_SQL_MODE=@@SQL_MODE passes, @OLD_SQL_MODE=@@TIME_ZONE does not.
        return sessionVariables().contains(variable) &&
               (saved == QLatin1String("old_") + variable ||
                (saved == QLatin1String("saved_cs_client") &&
                 variable == QLatin1String("character_set_client")));
    }
    if (const auto m = set.match(assignment); m.hasMatch()) {
        const QString variable = m.captured(1).toLower();
        const QString value = m.captured(2);
        // The way back follows the same pairing, so SQL_MODE=@OLD_SQL_MODE passes.
        return sessionVariables().contains(variable) &&
               (value.compare(QLatin1String("@OLD_") + variable, Qt::CaseInsensitive) == 0 ||
                dumpValue(variable, value));
    }
    return false;
}

bool sessionSet(const QString& set) {
    static const QRegularExpression head = pattern(R"(^SET\s+)");
    const auto m = head.match(set);
    if (!m.hasMatch()) return false;
    // The split ignores quotes: 'A,B' falls into two pieces, neither of which is a known
    // assignment, and the line is refused. One bad piece refuses the whole line, and so does the
    // empty piece after a trailing comma.
    for (const QString& a : set.mid(m.capturedEnd()).split(QLatin1Char(',')))
        if (!sessionAssignment(a)) return false;
    return true;
}

// The literal values of an INSERT from pos on: (v, v, ...), (...) and nothing after.
bool plainValues(const QByteArray& s, qsizetype pos) {
    const qsizetype n = s.size();
    auto space = [&] {
        while (pos < n && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\r' || s[pos] == '\t'))
            ++pos;
    };
    auto word = [&](const char* w) {
        const qsizetype len = qsizetype(qstrlen(w));
        // No word end is asked for after the match; in NULLX the X is then refused by the row
        // loop, being neither a comma nor a parenthesis.
        if (pos + len > n || qstrnicmp(s.constData() + pos, w, len) != 0) return false;
        pos += len;
        return true;
    };
    auto isDigit = [&](qsizetype i) { return i < n && s[i] >= '0' && s[i] <= '9'; };
    auto value = [&] {
        if (pos < n && s[pos] == '\'') {
            // With the inside masked, the next quote is the real end of the string or the first
            // half of a doubled one. In the second case another quote follows where a comma or ")"
            // must stand, and the row is refused.
            const qsizetype close = s.indexOf('\'', pos + 1);
            if (close < 0) return false;
            pos = close + 1;
            return true;
        }
        if (word("NULL")) return true;
        // Tried before the decimal form, which would take the 0 and stop at the x. The dump is
        // written with --hex-blob, so binary columns arrive like this.
        if (pos + 1 < n && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
            pos += 2;
            const qsizetype start = pos;
            while (pos < n && std::isxdigit(static_cast<unsigned char>(s[pos]))) ++pos;
            // A bare 0x with no digit after it is no value.
            return pos > start;
        }
        if (pos < n && (s[pos] == '-' || s[pos] == '+')) ++pos;
        // A digit must come before any point: -12.50e+3 passes, .5 does not.
        if (!isDigit(pos)) return false;
        while (isDigit(pos)) ++pos;
        if (pos < n && s[pos] == '.') {
            ++pos;
            while (isDigit(pos)) ++pos;
        }
        if (pos < n && (s[pos] == 'e' || s[pos] == 'E')) {
            ++pos;
            if (pos < n && (s[pos] == '-' || s[pos] == '+')) ++pos;
            if (!isDigit(pos)) return false;
            while (isDigit(pos)) ++pos;
        }
        return true;
    };
    // One pass for each row. In (1,'x'),(2,NULL) the first pass ends after the comma between the
    // rows and the second at the end of the text.
    for (;;) {
        space();
        if (pos >= n || s[pos] != '(') return false;
        ++pos;
        for (;;) {
            space();
            if (!value()) return false;
            space();
            if (pos < n && s[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < n && s[pos] == ')') break;
            return false;
        }
        ++pos;
        space();
        // The text may end only right after a row's closing parenthesis. An ON DUPLICATE KEY
        // clause fails at the next test, and a trailing comma fails at the start of the next pass.
        if (pos == n) return true;
        if (s[pos] != ',') return false;
        ++pos;
    }
}

// A CREATE TABLE's column and key list (masked): types, keys and literal defaults only.
bool plainColumns(const QString& body) {
    // The words that may stand before an opening parenthesis: types with a length, keys and
    // current_timestamp. Anything else there, such as uuid() in a default, reads as a call and
    // refuses the table.
    static const QSet<QString> callable = {
        QStringLiteral("tinyint"),   QStringLiteral("smallint"),
        QStringLiteral("mediumint"), QStringLiteral("int"),
        QStringLiteral("integer"),   QStringLiteral("bigint"),
        QStringLiteral("decimal"),   QStringLiteral("numeric"),
        QStringLiteral("float"),     QStringLiteral("double"),
        QStringLiteral("bit"),       QStringLiteral("char"),
        QStringLiteral("varchar"),   QStringLiteral("binary"),
        QStringLiteral("varbinary"), QStringLiteral("datetime"),
        QStringLiteral("timestamp"), QStringLiteral("time"),
        QStringLiteral("year"),      QStringLiteral("enum"),
        QStringLiteral("set"),       QStringLiteral("key"),
        QStringLiteral("index"),     QStringLiteral("current_timestamp"),
        QStringLiteral("text"),      QStringLiteral("blob")};
    // Names and strings are masked already, so a column called `as` or a default of 'a;b' does not
    // trip this.
    static const QRegularExpression forbidden = pattern(
        R"([;#@"\\]|/\*|\*/|--|\b(REFERENCES|FOREIGN|CONSTRAINT|DIRECTORY|SELECT|CONNECTION|AS)\b)");
    // Finds a name qualified by another, as in `x`.`x`. A number like 1.5 does not match, since a
    // letter, an underscore or a backtick must stand on both sides of the point.
    static const QRegularExpression qualified =
        pattern(R"((`x*`|\b[A-Za-z_]\w*)\s*\.\s*(`|[A-Za-z_]))");
    static const QRegularExpression call = pattern(R"(\b([A-Za-z_]\w*)\s*\()");
    if (forbidden.match(body).hasMatch() || qualified.match(body).hasMatch()) return false;
    auto calls = call.globalMatch(body);
    while (calls.hasNext())
        if (!callable.contains(calls.next().captured(1).toLower())) return false;
    return true;
}

bool plainTableOptions(const QString& options) {
    // The options may come in any order and number, but the expression is anchored at both ends,
    // so one unknown option, such as DATA DIRECTORY, refuses the statement. The comment's text is
    // already masked to x.
    static const QRegularExpression re = pattern(
        R"(^(\s*,?\s*(ENGINE\s*=\s*(InnoDB|Aria|MyISAM)|AUTO_INCREMENT\s*=\s*\d+|)"
        R"((DEFAULT\s+)?(CHARSET|CHARACTER\s+SET)\s*=\s*\w+|(DEFAULT\s+)?COLLATE\s*=\s*\w+|)"
        R"(ROW_FORMAT\s*=\s*\w+|PAGE_CHECKSUM\s*=\s*[01]|TRANSACTIONAL\s*=\s*[01]|)"
        R"(PACK_KEYS\s*=\s*\w+|CHECKSUM\s*=\s*[01]|COMMENT\s*=?\s*'x*'))*\s*$)");
    return re.match(options).hasMatch();
}

}  // namespace

// A name that passes holds no backtick, so check can put it between backticks without escaping it.
bool plainTableName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return !name.isEmpty() && name.size() <= kMaxTableName && re.match(name).hasMatch();
}

// Gives the next statement and the line it starts on. False has three meanings, told apart by the
// members: a clean end leaves refusedLine_ at 0, a refusal sets it to a line, and a failed read
// sets readFailed_.
bool StatementReader::next(Statement& statement) {
    static const QByteArray sandbox = "/*M!999999\\- enable the sandbox mode */";
    QByteArray text;
    qint64 start = 0;
    Quote q = Quote::None;
    for (;;) {
        if (in_.atEnd()) {
            // A statement left open at the end is no dump's.
            refusedLine_ = text.isEmpty() ? 0 : start;
            return false;
        }
        QByteArray line;
        do {
            const QByteArray piece = in_.readLine(kLinePiece);
            // The end of the file was ruled out before this read, so an empty piece can only mean
            // that reading failed.
            if (piece.isEmpty()) {
                readFailed_ = true;
                return false;
            }
            line += piece;
            // Tested after each piece, so at most one piece beyond the limit is held in memory.
            // The current line is not counted yet, hence line_ + 1 when the statement would begin
            // on it.
            if (text.size() + line.size() > kMaxStatement) {
                refusedLine_ = text.isEmpty() ? line_ + 1 : start;
                return false;
            }
        } while (!line.endsWith('\n') && !in_.atEnd());
        ++line_;
        if (text.isEmpty()) {
            const QByteArray bare = line.trimmed();
            // Skipped only between statements. Inside one, a blank line or one starting with "--"
            // may belong to a string and must be kept.
            if (bare.isEmpty() || bare.startsWith("--") || bare == sandbox) continue;
            start = line_;
        }
        // Must come before the test for the semicolon: a line that ends with ";" inside an open
        // string does not end the statement.
        q = follow(line, q);
        text += line;
        if (q != Quote::None) continue;
        // The dump writes an INSERT a row a line: only a line that ends with ";" can end the
        // statement, so the text gathered so far is looked at once, not after each of its lines.
        if (!line.trimmed().endsWith(';')) continue;
        const QByteArray bare = text.trimmed();
        if (bare.endsWith(';')) {
            statement.line = start;
            // Only the final semicolon goes, because the patterns in check expect the text without
            // it. One that stands earlier stays in the text.
            statement.text = bare.chopped(1);
            return true;
        }
    }
}

// Decides on the masked text and builds the SQL from the original bytes at the same offsets. A
// statement that fits no form comes back with the result's initial fields.
Checked check(const QByteArray& statement, const QString& sidePrefix) {
    Checked out;
    const QByteArray skeleton = masked(statement);
    if (skeleton.isEmpty()) return out;
    // Latin-1 keeps byte offsets: a match's place is the same in the statement itself.
    const QString s = QString::fromLatin1(skeleton);
    const QString original = QString::fromLatin1(statement);
    auto rename = [&](qsizetype nameStart, qsizetype nameEnd, Kind kind) {
        // The offsets include the backticks: `tetel` spans 7 bytes, of which the 5 in the middle
        // are taken.
        const QString name =
            QString::fromUtf8(statement.mid(nameStart + 1, nameEnd - nameStart - 2));
        if (!plainTableName(name)) return;
        out.kind = kind;
        out.table = name.toLower();
        // Only the name is exchanged; the bytes on both sides are copied unchanged. With the
        // prefix p_, `Tetel` becomes `p_tetel`.
        out.sql = statement.left(nameStart) + '`' + sidePrefix.toUtf8() + out.table.toUtf8() + '`' +
                  statement.mid(nameEnd);
    };

    static const QRegularExpression session = pattern(R"(^/\*!\d{5}\s+(SET\s.*?)\s*\*/$)");
    static const QRegularExpression keys =
        pattern(R"(^/\*!40000\s+ALTER\s+TABLE\s+`x+`\s+(DISABLE|ENABLE)\s+KEYS\s*\*/$)");
    static const QRegularExpression locks =
        pattern(R"(^(LOCK\s+TABLES\s+`x+`\s+WRITE|UNLOCK\s+TABLES)$)");
    static const QRegularExpression drop = pattern(R"(^DROP\s+TABLE\s+IF\s+EXISTS\s+(`x+`)$)");
    static const QRegularExpression create = pattern(R"(^CREATE\s+TABLE\s+(`x+`)\s*\()");
    static const QRegularExpression insert =
        pattern(R"(^INSERT\s+INTO\s+(`x+`)\s*(\(\s*`x+`(\s*,\s*`x+`)*\s*\))?\s*VALUES\s*)");

    if (const auto m = session.match(s); m.hasMatch()) {
        // Taken from the original, because sessionSet compares quoted values that the mask has
        // turned into x. What gets stored is the SET without its version comment, so it no longer
        // depends on the server's version.
        const QString set = original.mid(m.capturedStart(1), m.capturedLength(1));
        if (!sessionSet(set)) return out;
        out.kind = Kind::Session;
        out.sql = set.toLatin1();
        return out;
    }
    // These lines name the tables without the side prefix, so running them would touch the books'
    // own tables. They are recognised but get no SQL.
    if (keys.match(s).hasMatch() || locks.match(s).hasMatch()) {
        out.kind = Kind::Skipped;
        return out;
    }
    if (const auto m = drop.match(s); m.hasMatch()) {
        // With the prefix added, the drop reaches the side table and not the table of the books.
        rename(m.capturedStart(1), m.capturedEnd(1), Kind::Drop);
        return out;
    }
    if (const auto m = create.match(s); m.hasMatch()) {
        // The list ends at the parenthesis that closes the first one.
        int depth = 1;
        // Counting starts just after the first parenthesis. In (a int(11), b int) the depth goes
        // 1, 2, 1, 0, and i stops one past the last one. Parentheses inside strings are masked and
        // do not count.
        qsizetype i = m.capturedEnd();
        for (; i < s.size() && depth > 0; ++i) {
            if (s[i] == QLatin1Char('(')) ++depth;
            if (s[i] == QLatin1Char(')')) --depth;
        }
        if (depth != 0) return out;
        // The body leaves out the closing parenthesis, hence i - 1; what follows it must consist
        // of table options alone.
        if (!plainColumns(s.mid(m.capturedEnd(), i - 1 - m.capturedEnd())) ||
            !plainTableOptions(s.mid(i)))
            return out;
        rename(m.capturedStart(1), m.capturedEnd(1), Kind::Create);
        return out;
    }
    // An INSERT can be megabytes long, so the expression sees only its first 4096 bytes. A table
    // name and column list that do not fit in them are not recognised. The values are then checked
    // by plainValues over the whole statement, from the place where the match ended.
    if (const auto m = insert.match(s.left(4096)); m.hasMatch()) {
        if (!plainValues(skeleton, m.capturedEnd())) return out;
        rename(m.capturedStart(1), m.capturedEnd(1), Kind::Insert);
        return out;
    }
    return out;
}

}  // namespace backup::dump
