/*
 * Reads a dictionary file into a list of entries and a phrase encoder, then builds phrase codes
 * from the codes of single characters. ReadCangjieDict walks the lines once as a small state
 * machine: the header after "---", the encoder section inside it, and the table after "...".
 * Formulas become lists of CodePosition through ParseFormula, where negative numbers count from
 * the end. Encode later resolves these against actual codes, with letterIndex stepping over anchor
 * characters.
 */
#include "cangjiedict.h"

#include <QFile>

namespace {

// Only spaces count, as YAML does not indent with tabs.
int indentOf(const QString& line)
{
    int n = 0;
    while (n < line.size() && line.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

// A YAML scalar as the table writes them: plain, 'single' ('' for a quote) or "double".
QString scalar(QString value)
{
    // The length test below keeps a lone quote character from serving as both opening and closing
    // quote.
    value = value.trimmed();
    if (value.size() >= 2 && value.front() == QLatin1Char('\'') && value.back() == QLatin1Char('\''))
        return value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"')) {
        QString out;
        const QString inner = value.mid(1, value.size() - 2);
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
                ++i;
            out += inner.at(i);
        }
        return out;
    }
    return value;
}

// "key: value" split at the first colon outside quotes.
bool keyValue(const QString& text, QString* key, QString* value)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Refuses text without a colon (-1) and text that starts with one (an empty key). The outputs
    // are then left untouched.
    if (colon <= 0)
        return false;
    *key = text.left(colon).trimmed();
    *value = text.mid(colon + 1).trimmed();
    return true;
}

// Sets one field of a rule. False means a known key with an unusable value; a rule that lacks keys
// is caught at the end of ReadCangjieDict.
bool applyRuleKey(PhraseRule* rule, const QString& key, const QString& value)
{
    if (key == QLatin1String("length_equal")) {
        bool ok = false;
        rule->MinLength = rule->MaxLength = value.toInt(&ok);
        return ok;
    }
    if (key == QLatin1String("length_in_range")) {
        // The value is a YAML list such as "[4, 10]": without brackets and split at the comma it
        // gives MinLength 4 and MaxLength 10. Both ends belong to the range.
        QString range = value;
        range.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        const QStringList parts = range.split(QLatin1Char(','));
        bool ok1 = false, ok2 = false;
        if (parts.size() != 2)
            return false;
        rule->MinLength = parts.at(0).trimmed().toInt(&ok1);
        rule->MaxLength = parts.at(1).trimmed().toInt(&ok2);
        return ok1 && ok2;
    }
    if (key == QLatin1String("formula"))
        return ParseFormula(scalar(value), &rule->Formula);
    // Unknown keys are accepted and ignored.
    return true;
}

} // namespace

// Each pair of an upper and a lower case letter names a character and a letter of its code: "AaAz"
// gives {0, 0} and {0, -1}. On failure the list may hold the pairs read before the bad one.
bool ParseFormula(const QString& formula, QList<CodePosition>* positions)
{
    positions->clear();
    if (formula.isEmpty() || formula.size() % 2 != 0)
        return false;
    for (qsizetype i = 0; i < formula.size(); i += 2) {
        const QChar c = formula.at(i);
        const QChar k = formula.at(i + 1);
        if (c < QLatin1Char('A') || c > QLatin1Char('Z') || k < QLatin1Char('a') || k > QLatin1Char('z'))
            return false;
        // A..T count from the first, U..Z from the last (Z is the last); likewise for code letters.
        CodePosition p;
        // U to Z map to -6 to -1 and A to T to 0 to 19, so the sign alone tells which end to count
        // from.
        p.Char = c >= QLatin1Char('U') ? c.unicode() - 'Z' - 1 : c.unicode() - 'A';
        p.Code = k >= QLatin1Char('u') ? k.unicode() - 'z' - 1 : k.unicode() - 'a';
        positions->append(p);
    }
    return true;
}

// A pattern may match anywhere in the code unless it is anchored itself. Encode does not make this
// test, so it is up to the caller.
bool PhraseEncoder::IsExcluded(const QString& code) const
{
    for (const QRegularExpression& re : ExcludePatterns) {
        if (re.match(code).hasMatch())
            return true;
    }
    return false;
}

// Index in `code` of its `index`-th code letter (negative: from the end), anchors not counting.
// From the end, the last letter is the one before the first anchor after `start`, if any.
int PhraseEncoder::letterIndex(const QString& code, int index, int start) const
{
    // The result can lie outside the code, below 0 or at n and beyond, when there are too few
    // letters. Encode checks for that.
    const int n = int(code.size());
    int k = 0;
    if (index < 0) {
        k = n - 1;
        // The search begins one past start, so an anchor exactly at start is passed over. With '
        // as anchor and code "ab'cd", index -1 gives b from start 0, but d from start 2, after b
        // was taken.
        for (int i = start + 1; i < n; ++i) {
            if (isAnchor(code.at(i))) {
                k = i - 1;
                break;
            }
        }
        // Index -1 is k itself, so it takes no step; -2 goes back one letter. The inner loop has
        // no body because its condition does the walking over anchors.
        while (++index < 0) {
            while (--k >= 0 && isAnchor(code.at(k))) {
            }
        }
    } else {
        // Counting forward begins at the code's first character and does not use start.
        while (index-- > 0) {
            while (++k < n && isAnchor(code.at(k))) {
            }
        }
    }
    return k;
}

QString PhraseEncoder::Encode(const QStringList& charCodes) const
{
    const int n = int(charCodes.size());
    // Rules are tried in file order. The first whose length range fits and which yields at least
    // one letter decides the code.
    for (const PhraseRule& rule : Rules) {
        if (n < rule.MinLength || n > rule.MaxLength)
            continue;
        QString result;
        CodePosition previous; // the formula position last used
        CodePosition taken;    // where its letter was found: character, string index
        for (const CodePosition& wanted : rule.Formula) {
            CodePosition at = wanted;
            // With three characters, Z (-1) becomes 2, the last one.
            if (at.Char < 0)
                at.Char += n;
            // A position the phrase does not have is skipped and does not fail the rule, so short
            // phrases simply get shorter codes.
            if (at.Char < 0 || at.Char >= n)
                continue;
            // Counting from the end never goes back before a character already used.
            if (wanted.Char < 0 && at.Char < taken.Char)
                continue;
            const QString& code = charCodes.at(at.Char);
            // Within the character used last, the search goes on behind the letter taken; in
            // another character it starts afresh.
            const int start = at.Char == taken.Char ? taken.Code + 1 : 0;
            at.Code = letterIndex(code, wanted.Code, start);
            if (at.Code < 0 || at.Code >= code.size())
                continue;
            // A position counted from the end must not take a letter already taken (short codes).
            if ((wanted.Char < 0 || wanted.Code < 0) && at.Char == taken.Char && at.Code <= taken.Code &&
                !(wanted == previous))
                continue;
            // For codes "a" and "bcd", the formula "AaAzBaBbBz" gives "abcd": Az finds letter 0
            // again and is skipped. A position repeated in the formula may reuse its letter, so
            // "AzAz" on "ab" gives "bb".
            result += code.at(at.Code);
            previous = wanted;
            taken = at;
        }
        if (!result.isEmpty())
            return result;
    }
    return QString();
}

// Entries, rules and patterns are appended to what the caller passes in, and on failure those read
// so far remain there.
bool ReadCangjieDict(const QString& path, QList<CangjieEntry>* entries, PhraseEncoder* encoder,
                     QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

    bool inHeader = false, inTable = false, inEncoder = false;
    QString section; // the encoder's current key
    PhraseRule* rule = nullptr;
    for (const QString& raw : lines) {
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Tested before the markers, so after "..." each line is a table row, even one that reads
        // "---".
        if (inTable) {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList f = line.split(QLatin1Char('\t'));
            // Rows need text and code; others are skipped silently. A missing third column leaves
            // Stem empty.
            if (f.size() < 2 || f.at(0).isEmpty() || f.at(1).isEmpty())
                continue;
            entries->append({f.at(0), f.at(1), f.size() > 2 ? f.at(2) : QString()});
            continue;
        }
        if (line == QLatin1String("---")) {
            inHeader = true;
            continue;
        }
        if (line == QLatin1String("...")) {
            inTable = true;
            continue;
        }
        if (!inHeader || line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;

        const int indent = indentOf(line);
        const QString text = line.trimmed();
        // A line without indentation is a top-level key, so it either opens the encoder section or
        // ends it.
        if (indent == 0) {
            inEncoder = text == QLatin1String("encoder:");
            section.clear();
            continue;
        }
        if (!inEncoder)
            continue;
        QString key, value;
        if (text.startsWith(QLatin1String("- "))) {
            const QString item = text.mid(2).trimmed();
            if (section == QLatin1String("exclude_patterns")) {
                QRegularExpression re(scalar(item));
                // A bad pattern stops the reading, since skipping it would let codes through that
                // the file wants excluded.
                if (!re.isValid()) {
                    *error = QStringLiteral("bad exclude pattern ") + item;
                    return false;
                }
                encoder->ExcludePatterns.append(re);
            } else if (section == QLatin1String("rules")) {
                encoder->Rules.append(PhraseRule());
                // Points into the list, whose storage may move on the next append; it is set anew
                // each time a rule is added.
                rule = &encoder->Rules.last();
                // A rule's first key stands on the dash line itself, as in "- length_equal: 2";
                // its other keys follow on deeper lines.
                if (keyValue(item, &key, &value) && !applyRuleKey(rule, key, value)) {
                    *error = QStringLiteral("bad phrase rule ") + item;
                    return false;
                }
            }
            continue;
        }
        if (!keyValue(text, &key, &value))
            continue;
        // Depth separates a rule's own keys from the encoder's: "formula" under a dash is indented
        // further than 2, while a key such as "tail_anchor" at 2 ends the rule list.
        if (section == QLatin1String("rules") && rule && indent > 2) {
            if (!applyRuleKey(rule, key, value)) {
                *error = QStringLiteral("bad phrase rule ") + text;
                return false;
            }
            continue;
        }
        section = key;
        rule = nullptr;
        if (key == QLatin1String("tail_anchor"))
            encoder->TailAnchor = scalar(value);
    }

    // Checked only now because the keys of a rule are spread over several lines and may come in
    // any order.
    for (const PhraseRule& r : encoder->Rules) {
        if (r.Formula.isEmpty() || r.MinLength < 1 || r.MaxLength < r.MinLength) {
            *error = QStringLiteral("incomplete phrase rule in ") + path;
            return false;
        }
    }
    if (encoder->Rules.isEmpty() || entries->isEmpty()) {
        *error = QStringLiteral("no table or no phrase rules in ") + path;
        return false;
    }
    return true;
}
