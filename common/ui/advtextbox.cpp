#include "ui/advtextbox.h"

#include "core/typingxml.h"

#include "ui/fontsubstitutes.h"
#include "ui/linefield.h"
#include "ui/messages.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <algorithm>

namespace {

// Offsets (in UTF-16 units) of the first count characters of text: where the count-th ends.
qsizetype EndOfCharacters(const QString& text, int count)
{
    if (count <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen == count)
            return finder.position();
    }
    return text.size();
}

} // namespace

AdvTextBox::AdvTextBox(QWidget* parent) : QWidget(parent)
{
    InstallFontSubstitutes();
    LoadField();
    // Nobody listens while the box is being made: the first field's PageLoaded comes queued.
    QMetaObject::invokeMethod(
        this, [this] { emit PageLoaded(PageName(), PageName()); }, Qt::QueuedConnection);
}

int AdvTextBox::CountCharacters(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString AdvTextBox::LimitEdit(const QString& before, const QString& after, int limit, int* cursor)
{
    // No text has more characters than UTF-16 units, so a short text needs no counting.
    if (limit < 0 || after.size() <= limit || CountCharacters(after) <= limit) {
        if (cursor)
            *cursor = -1;
        return after;
    }
    // The edit replaced before[prefix, before.size() - suffix) with after[prefix, after.size() - suffix).
    qsizetype prefix = 0;
    const qsizetype shortest = std::min(before.size(), after.size());
    while (prefix < shortest && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shortest - prefix &&
           before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    // Never split a character of the supplementary planes between the kept and the inserted part.
    if (prefix > 0 && after.at(prefix - 1).isHighSurrogate())
        --prefix;
    if (suffix > 0 && after.at(after.size() - suffix).isLowSurrogate())
        --suffix;
    const QString head = after.left(prefix);
    const QString tail = after.right(suffix);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    const int room = std::max(0, limit - CountCharacters(head + tail));
    const QString kept = inserted.left(EndOfCharacters(inserted, room));
    QString result = head + kept + tail;
    if (CountCharacters(result) > limit)
        result = result.left(EndOfCharacters(result, limit));
    if (cursor)
        *cursor = int(std::min(head.size() + kept.size(), result.size()));
    return result;
}

QString AdvTextBox::PageName() const
{
    if (m_password)
        return QStringLiteral("data/tb_password");
    if (m_multiline)
        return QStringLiteral("data/tb_multiline");
    return QStringLiteral("data/tb_singleline");
}

void AdvTextBox::LoadField()
{
    if (m_field) {
        m_field->removeEventFilter(this);
        delete m_field;
        m_field = nullptr;
        m_line = nullptr;
        m_plain = nullptr;
    }
    if (m_password || !m_multiline) {
        m_line = new LineField(this);
        m_line->setMaxLength(FieldLimit);
        if (m_password)
            m_line->setEchoMode(LineField::Password);
        connect(m_line, &LineField::textEdited, this, &AdvTextBox::LineEdited);
        m_field = m_line;
    } else {
        m_plain = new QPlainTextEdit(this);
        m_plain->setTabChangesFocus(true);
        connect(m_plain, &QPlainTextEdit::textChanged, this, &AdvTextBox::PlainEdited);
        m_field = m_plain;
    }
    m_field->setObjectName(QStringLiteral("tbox"));
    m_field->installEventFilter(this);
    if (m_plain)
        m_plain->viewport()->installEventFilter(this);
    setFocusProxy(m_field);
    m_field->setGeometry(rect());
    m_field->show();
    ApplySettings();
    // The field starts with the last known text; the notification finds it unchanged.
    SetText(m_lastText);
    ApplyAlign();
}

void AdvTextBox::ApplySettings()
{
    SetMaxLength(m_maxLength);
    SetFont(m_font);
    SetFontSize(m_fontSize);
    SetEnabled(m_enabled);
    SetLocked(m_locked);
    SetBgColor(m_bgColor);
}

QString AdvTextBox::FieldText() const
{
    if (m_line)
        return m_line->text();
    if (m_plain)
        return m_plain->toPlainText();
    return {};
}

void AdvTextBox::WriteField(const QString& text)
{
    m_writing = true;
    if (m_line)
        m_line->setText(text);
    else if (m_plain)
        m_plain->setPlainText(text);
    m_writing = false;
}

QString AdvTextBox::Text() const
{
    return FieldText();
}

void AdvTextBox::SetText(const QString& text)
{
    WriteField(text);
    NotifyChange();
}

void AdvTextBox::SetTextInit(const QString& text)
{
    m_lastText = text;
    SetText(text);
}

void AdvTextBox::NotifyChange()
{
    const QString oldText = m_lastText;
    const QString newText = FieldText();
    emit AttemptChange(oldText, newText);
    if (FieldText() != m_lastText) {
        emit BeforeChange(oldText, newText);
        m_lastText = FieldText();
        emit Change(oldText, newText);
    }
    emit AttemptedChange(oldText, newText);
}

void AdvTextBox::LineEdited(const QString& typed)
{
    if (m_writing)
        return;
    if (m_takesLines && (typed.contains(QLatin1Char('\n')) || typed.contains(QLatin1Char('\r')))) {
        // Only a paste or a drop brings a line break: what it inserted goes out as lines.
        const QString before = m_lastText;
        qsizetype head = 0;
        while (head < before.size() && head < typed.size() && before.at(head) == typed.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < before.size() - head && tail < typed.size() - head &&
               before.at(before.size() - 1 - tail) == typed.at(typed.size() - 1 - tail))
            ++tail;
        const QString inserted = typed.mid(head, typed.size() - head - tail);
        WriteField(before);
        m_line->setCursorPosition(int(head));
        // Handed over once the field's own edit has ended, since the receiver may refill the field.
        QMetaObject::invokeMethod(
            this, [this, inserted] { emit LinesPasted(inserted); }, Qt::QueuedConnection);
        return;
    }
    // Characters the game data file cannot carry never enter the box, typed or pasted.
    const QString text = TypingXml::WithoutXmlUnfit(typed);
    if (text != typed) {
        const int at = m_line->cursorPosition() - int(typed.size() - text.size());
        WriteField(text);
        m_line->setCursorPosition(std::max(0, at));
    }
    bool cut = false;
    if (m_maxLength >= 0) {
        int cursor = -1;
        const QString limited = LimitEdit(m_lastText, text, int(m_maxLength), &cursor);
        if (limited != text) {
            // One key too many is typing at the limit; more than one character cut away is a paste.
            cut = CountCharacters(text) - CountCharacters(limited) > 1 ||
                  CountCharacters(text) - CountCharacters(m_lastText) > 1;
            WriteField(limited);
            if (cursor >= 0)
                m_line->setCursorPosition(cursor);
        }
    }
    NotifyChange();
    if (cut)
        emit TextCut(int(m_maxLength));
}

void AdvTextBox::PlainEdited()
{
    if (m_writing)
        return;
    const QString typed = m_plain->toPlainText();
    if (!TypingXml::XmlCanCarry(typed)) {
        const QString text = TypingXml::WithoutXmlUnfit(typed);
        const int at = m_plain->textCursor().position() - int(typed.size() - text.size());
        WriteField(text);
        QTextCursor cursor = m_plain->textCursor();
        cursor.setPosition(std::clamp(at, 0, int(text.size())));
        m_plain->setTextCursor(cursor);
    }
    NotifyChange();
}

void AdvTextBox::SetMaxLength(double value)
{
    m_maxLength = value;
    if (m_line && m_maxLength >= 0 && CountCharacters(m_line->text()) > m_maxLength) {
        // A lower limit cuts what the field holds, as an edit would.
        WriteField(m_line->text().left(EndOfCharacters(m_line->text(), int(m_maxLength))));
        NotifyChange();
    }
    emit PropertyChanged(QStringLiteral("MaxLength"));
}

void AdvTextBox::SetFont(const QString& family)
{
    m_font = family;
    if (m_field) {
        QFont font = m_field->font();
        font.setFamily(family);
        font.setPixelSize(std::max(1, m_fontSize));
        // Unhinted glyphs take their advances from the font's tables instead of loading each glyph
        // at every edit; at these sizes they look the same.
        font.setHintingPreference(QFont::PreferNoHinting);
        // Han and Latin need no shaping rules: glyphs come straight from the character map, which
        // keeps a keystroke's relayout short. Scripts that need shaping are still shaped.
        font.setStyleStrategy(QFont::PreferNoShaping);
        m_field->setFont(font);
    }
    emit PropertyChanged(QStringLiteral("Font"));
}

void AdvTextBox::SetFontSize(int size)
{
    m_fontSize = size;
    if (m_field) {
        QFont font = m_field->font();
        font.setPixelSize(std::max(1, size));
        m_field->setFont(font);
    }
    emit PropertyChanged(QStringLiteral("FontSize"));
}

void AdvTextBox::SetAlign(const QString& align)
{
    const QString lower = align.toLower();
    if (lower == QLatin1String("center") || lower == QLatin1String("right")) {
        m_align = align.left(1).toUpper() + align.mid(1);
        m_alignGiven = lower;
    } else {
        m_align = QStringLiteral("Left");
        m_alignGiven = QStringLiteral("left");
    }
    ApplyAlign();
    emit PropertyChanged(QStringLiteral("Align"));
}

void AdvTextBox::ApplyAlign()
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (m_alignGiven == QLatin1String("center"))
        horizontal = Qt::AlignHCenter;
    else if (m_alignGiven == QLatin1String("right"))
        horizontal = Qt::AlignRight;
    if (m_line) {
        m_line->setAlignment(horizontal | Qt::AlignVCenter);
    } else if (m_plain) {
        QTextOption option = m_plain->document()->defaultTextOption();
        option.setAlignment(horizontal);
        m_plain->document()->setDefaultTextOption(option);
    }
}

void AdvTextBox::SetMultiline(bool value)
{
    m_multiline = value;
    emit PropertyChanged(QStringLiteral("Multiline"));
    LoadField();
    emit PageLoaded(PageName(), PageName());
}

void AdvTextBox::SetPassword(bool value)
{
    m_password = value;
    emit PropertyChanged(QStringLiteral("Password"));
    LoadField();
    emit PageLoaded(PageName(), PageName());
}

void AdvTextBox::SetBlockRightClick(bool value)
{
    m_blockRightClick = value;
    emit PropertyChanged(QStringLiteral("BlockRightClick"));
}

void AdvTextBox::SetEnabled(bool value)
{
    m_enabled = value;
    if (m_field)
        m_field->setEnabled(value);
}

void AdvTextBox::SetLocked(bool value)
{
    m_locked = value;
    if (m_line)
        m_line->setReadOnly(value);
    else if (m_plain)
        m_plain->setReadOnly(value);
}

void AdvTextBox::SetBgColor(const QColor& color)
{
    m_bgColor = color;
    ApplyStyle();
}

void AdvTextBox::ApplyStyle()
{
    // Palettes, not style sheets: twenty boxes a page are repainted at every page turn.
    QPalette own = palette();
    own.setColor(QPalette::Window, m_bgColor);
    setPalette(own);
    setAutoFillBackground(true);
    if (m_field) {
        QPalette colours = m_field->palette();
        colours.setColor(QPalette::Base, m_bgColor);
        colours.setColor(QPalette::Text, QColor(0x1d, 0x2b, 0x33));
        colours.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8a, 0x97, 0xa0));
        m_field->setPalette(colours);
    }
}

bool AdvTextBox::isElement(const QString& id) const
{
    QString name = id;
    name.remove(QChar(0x3000));
    return m_field && name == m_field->objectName();
}

void AdvTextBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_field)
        m_field->setGeometry(rect());
}

bool AdvTextBox::eventFilter(QObject* watched, QEvent* event)
{
    const bool ours = watched == m_field || (m_plain && watched == m_plain->viewport());
    if (ours && event->type() == QEvent::ContextMenu) {
        if (m_blockRightClick) {
            if (!m_rightClickMsg.isEmpty())
                ShowMessage(window(), QCoreApplication::applicationName(), m_rightClickMsg);
            return true;
        }
        if (!m_enabled)
            return true;
    }
    if (watched == m_field && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the window or opening a menu keeps the focus where it is, as far as the host knows.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            emit LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}
