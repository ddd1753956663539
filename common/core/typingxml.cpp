/*
 * Composes the game data documents as one string, line by line, joined with CR LF and with no
 * break after the last line. QuestionList and Passage share the declaration, the indents and the
 * music attributes, which vary with the writer. Values pass through Escape on their way in, so
 * callers hand over raw text. Neither composer drops characters XML cannot carry; callers test
 * with XmlCanCarry or filter with WithoutXmlUnfit beforehand.
 */
#include "core/typingxml.h"

#include <QStringList>

namespace TypingXml {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

QString LevelOne(Writer writer)
{
    return writer == Writer::Editor ? QStringLiteral("\t") : QStringLiteral("   ");
}

QString LevelTwo(Writer writer)
{
    return writer == Writer::Editor ? QStringLiteral("\t\t") : QStringLiteral("       ");
}

// The teacher's music plays at full volume; the launcher's own tune stays quiet beneath the prompts.
QString MusicAttributes(Writer writer, bool hasBgm)
{
    // The empty string lets callers append the result without a test of their own.
    if (!hasBgm)
        return QString();
    return writer == Writer::Editor ? QStringLiteral(" bgm=\"bgm.mp3\" vol=\"100\"")
                                    : QStringLiteral(" bgm=\"bgm.mp3\" vol=\"30\"");
}

QString Attribute(const QLatin1String& name, const QString& value)
{
    // Brings its own leading space, so attributes can be chained straight after the element name.
    // Only the value is escaped; the name goes in as given.
    return QLatin1Char(' ') + name + QStringLiteral("=\"") + Escape(value) + QLatin1Char('"');
}

bool SpaceBeforeClosing(Writer writer, int game)
{
    return writer == Writer::Editor ? game == 1 : game != 4;
}

// Line breaks inside the passage are CR LF whatever the text held.
QString WithCrLf(const QString& text)
{
    QString normalised = text;
    // CR LF pairs shrink to LF first, or each would end up as two breaks. "a\r\nb\rc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc".
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalised.replace(QLatin1Char('\n'), kCrLf);
    return normalised;
}

} // namespace

namespace {

// Where the character at i starts a piece XML can carry, how many UTF-16 units it takes; 0 where not.
int FitAt(const QString& text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    // A high surrogate counts only with its low half right behind it, and the two are then taken
    // together as 2 units.
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 0;
    if (QChar::isLowSurrogate(c))
        return 0;
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r' ? 1 : 0;
    return c == 0xFFFE || c == 0xFFFF ? 0 : 1;
}

} // namespace

bool XmlCanCarry(const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const int n = FitAt(text, i);
        if (n == 0)
            return false;
        // Stepping over a whole pair keeps its low half from being judged alone and refused.
        i += n;
    }
    return true;
}

QString WithoutXmlUnfit(const QString& text)
{
    // Text that is already fit, the usual case, is returned without being rebuilt.
    if (XmlCanCarry(text))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const int n = FitAt(text, i);
        if (n > 0)
            kept += text.mid(i, n);
        // An unfit unit is skipped alone, so what follows gets its own check: a lone high
        // surrogate before "A" goes and the "A" stays.
        i += n > 0 ? n : 1;
    }
    return kept;
}

// Works in one pass, so the "&" of an entity just written is not escaped again. Text that is
// already escaped would be, though: "&amp;" turns into "&amp;amp;", so each value must come
// through here once.
QString Escape(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            escaped += QStringLiteral("&amp;");
            break;
        case '<':
            escaped += QStringLiteral("&lt;");
            break;
        case '>':
            escaped += QStringLiteral("&gt;");
            break;
        case '"':
            escaped += QStringLiteral("&quot;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString QuestionList(Writer writer, int game, bool hasBgm, const QList<Question>& questions,
                     InputScheme scheme, const QString& voice)
{
    const QString closing = SpaceBeforeClosing(writer, game) ? QStringLiteral(" />") : QStringLiteral("/>");
    QStringList lines;
    lines << kDeclaration << QStringLiteral("<typing>");
    // The attribute is written for Quick alone; any other scheme leaves the element without one.
    const QString schemeAttribute =
        scheme == InputScheme::Quick ? Attribute(QLatin1String("scheme"), SchemeKey(scheme)) : QString();
    const QString voiceAttribute = voice.isEmpty() ? QString() : Attribute(QLatin1String("voice"), voice);
    lines << LevelOne(writer) + QStringLiteral("<game") + schemeAttribute + voiceAttribute +
                 MusicAttributes(writer, hasBgm) +
                 QStringLiteral("/>");
    // The total is taken from the list itself, so it agrees with the number of question lines
    // below.
    lines << LevelOne(writer) + QStringLiteral("<questions total_que=\"%1\">").arg(questions.size());
    for (const Question& q : questions) {
        QString line = LevelTwo(writer) + QStringLiteral("<question");
        line += Attribute(QLatin1String("time"), QString::number(q.time));
        line += Attribute(QLatin1String("qn"), q.qn);
        // An absent value leaves the attribute out, while a present but empty one is written as
        // ans="".
        if (q.ans)
            line += Attribute(QLatin1String("ans"), *q.ans);
        if (q.audio)
            line += Attribute(QLatin1String("audio"), *q.audio);
        lines << line + closing;
    }
    lines << LevelOne(writer) + QStringLiteral("</questions>") << QStringLiteral("</typing>");
    return lines.join(kCrLf);
}

QString Passage(Writer writer, const QString& graphic, bool hasBgm, const QString& passage)
{
    QStringList lines;
    lines << kDeclaration;
    lines << QStringLiteral("<game") + Attribute(QLatin1String("graphic"), graphic) +
                 QStringLiteral(" retry=\"1\"") + MusicAttributes(writer, hasBgm) + QLatin1Char('>');
    // The editor indents the text line by one tab; the launcher writes it flush.
    const QString indent = writer == Writer::Editor ? QStringLiteral("\t") : QString();
    // Escape leaves line breaks alone, so WithCrLf still finds them all afterwards.
    lines << indent + QStringLiteral("<text>") + WithCrLf(Escape(passage)) + QStringLiteral("</text>");
    lines << QStringLiteral("</game>");
    return lines.join(kCrLf);
}

} // namespace TypingXml
