#pragma once
#include "games/gamewindow.h"

class HotButton;
class MovieView;
struct WebModuleApi;
class QLabel;
class AdvTextBox;

// The editor window of game 5: one passage, typed in the text box, over a
// background picture that the preview movie shows with its size.
class frmGame5 : public GameWindow
{
    Q_OBJECT
public:
    frmGame5();
    ~frmGame5() override;

    // Makes the project commands load this window for game 5.
    static void Register();

    // The passage as last taken from the text box (TakeEditsFromControls brings
    // it up to date, with the preview's answer for the background).
    PassageDocument& Document() { return static_cast<PassageDocument&>(GameWindow::Document()); }
    const PassageDocument& Document() const { return static_cast<const PassageDocument&>(GameWindow::Document()); }
    // The preview's last answer: 0 while one is awaited, 1 shown, -1 not shown.
    int BgLoadState = 0;

    // GameFolder + "Bg.png" when it exists, else + "Bg.jpg" when that exists,
    // else empty.
    QString GetBgPath() const;
    // Makes the picture at path the project's background and waits (events
    // running, at most kBgAnswerLimitMs) for the preview's answer. True when the
    // preview shows it; a message otherwise.
    bool ChangeBackground(const QString& path);
    // Calls a function of a movie with one value through the player's external
    // interface; returns the player's answer.
    static QString CallMovieFunction(MovieView* player, const QString& function, const QString& value,
                                     const QString& openType, const QString& closeType);
    // "true" while the preview shows a picture (its clip Bg is visible); what the
    // export checks.
    QString BgVisible() const;

    void InitBg() override;
    void RefreshGame() override;
    void TakeEditsFromControls() override;

    // The longest wait for the preview's answer; a movie that never answers
    // counts as "Error".
    static constexpr int kBgAnswerLimitMs = 15000;

signals:
    // The preview answered a LoadBg call (BgLoadState is 1 or -1 by then).
    void BgAnswered();

private:
    void swfBg_FSCommand(const QString& command, const QString& args);
    void btnBrowse_Click();
    void txt_Change(const QString& oldText, const QString& newText);
    QString TxtText() const;

    AdvTextBox* txt = nullptr;
    // The preview belongs to its widget, a child of this window; null when the web module is missing.
    MovieView* swfBg = nullptr;
    const WebModuleApi* m_web = nullptr;
    QLabel* lblActualSize = nullptr;
    HotButton* btnBrowse = nullptr;
    bool m_waitingForBg = false;
};
