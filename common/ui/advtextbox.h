#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

class LineField;
class QPlainTextEdit;

// The text box of the question rows and the game-5 passage: a single-line, multi-line or password
// field with a change notification on every edit. Each notification raises, in order,
// AttemptChange, then (only when the text differs from the last known text) BeforeChange and Change,
// then AttemptedChange, all four with the previous and the new text. Setting Text runs one
// notification before it returns, exactly as an edit does.
//
// MaxLength counts characters as the user sees them (one character of the supplementary planes is
// one), applies to single-line and password fields only, and cuts a paste or an input-method commit
// that would pass it as typing would. A negative MaxLength leaves the field's own limit.
class AdvTextBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString TextInit READ TextInit WRITE SetTextInit)
    Q_PROPERTY(double MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QString Font READ Font WRITE SetFont)
    Q_PROPERTY(int FontSize READ FontSize WRITE SetFontSize)
    Q_PROPERTY(QString Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool Multiline READ Multiline WRITE SetMultiline)
    Q_PROPERTY(bool Password READ Password WRITE SetPassword)
    Q_PROPERTY(bool BlockRightClick READ BlockRightClick WRITE SetBlockRightClick)
    Q_PROPERTY(QString RightClickMsg READ RightClickMsg WRITE SetRightClickMsg)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(QColor BgColor READ BgColor WRITE SetBgColor)

public:
    // The field's own limit, taken when MaxLength is negative.
    static constexpr int FieldLimit = 32767;

    explicit AdvTextBox(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    // The last known text, restored into the field whenever the field is made anew. Setting it
    // stores the value and then sets Text, so only AttemptChange and AttemptedChange follow.
    QString TextInit() const { return m_lastText; }
    void SetTextInit(const QString& text);

    double MaxLength() const { return m_maxLength; }
    void SetMaxLength(double value);
    QString Font() const { return m_font; }
    void SetFont(const QString& family);
    // Pixels.
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    // "center" and "right" in any case are kept with a capital first letter; anything else is "Left".
    QString Align() const { return m_align; }
    void SetAlign(const QString& align);
    bool Multiline() const { return m_multiline; }
    void SetMultiline(bool value);
    // Wins over Multiline.
    bool Password() const { return m_password; }
    void SetPassword(bool value);
    bool BlockRightClick() const { return m_blockRightClick; }
    void SetBlockRightClick(bool value);
    QString RightClickMsg() const { return m_rightClickMsg; }
    void SetRightClickMsg(const QString& text) { m_rightClickMsg = text; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool Locked() const { return m_locked; }
    void SetLocked(bool value);
    QColor BgColor() const { return m_bgColor; }
    void SetBgColor(const QColor& color);

    // With it on, a single-line field does not take text holding a line break (a paste or a drop of
    // several lines): the field keeps what it held and LinesPasted hands the inserted text over.
    bool TakesLines() const { return m_takesLines; }
    void SetTakesLines(bool value) { m_takesLines = value; }

    // True when the box holds an element with this id (full-width spaces removed): its field "tbox".
    bool isElement(const QString& id) const;
    // The field: a LineField (single-line, password) or a QPlainTextEdit (multi-line).
    QWidget* Field() const { return m_field; }
    // The page of the field's kind: "data/tb_singleline", "data/tb_multiline" or "data/tb_password".
    QString PageName() const;

    // Characters as the user sees them (grapheme clusters).
    static int CountCharacters(const QString& text);
    // The text a single-line field with the limit holds after an edit turned before into after: the
    // inserted part is cut so that the whole stays within limit; cursor gets the caret position.
    static QString LimitEdit(const QString& before, const QString& after, int limit, int* cursor);

signals:
    void PageLoaded(const QString& title, const QString& address);
    void AttemptChange(const QString& oldText, const QString& newText);
    void BeforeChange(const QString& oldText, const QString& newText);
    void Change(const QString& oldText, const QString& newText);
    void AttemptedChange(const QString& oldText, const QString& newText);
    void PropertyChanged(const QString& name);
    void LostFocus();
    void LinesPasted(const QString& text);
    // A paste or an input-method commit of several characters was cut to MaxLength (limit).
    void TextCut(int limit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the field of the chosen kind, applies every setting and restores the last known text.
    void LoadField();
    void ApplySettings();
    void ApplyStyle();
    void ApplyAlign();
    QString FieldText() const;
    void WriteField(const QString& text);
    void LineEdited(const QString& text);
    void PlainEdited();
    void NotifyChange();

    LineField* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QWidget* m_field = nullptr;
    bool m_writing = false;
    bool m_takesLines = false;

    QString m_lastText;
    double m_maxLength = -1;
    QString m_font = QStringLiteral("Times New Roman");
    int m_fontSize = 12;
    QString m_align = QStringLiteral("Left");
    QString m_alignGiven = QStringLiteral("left");
    bool m_multiline = false;
    bool m_password = false;
    bool m_blockRightClick = false;
    QString m_rightClickMsg;
    bool m_enabled = true;
    bool m_locked = false;
    QColor m_bgColor = Qt::white;
};
