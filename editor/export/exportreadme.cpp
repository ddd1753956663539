/*
 * Composes the bilingual instructions that go with an exported game and returns them as one
 * string. The lines are gathered in a list, first in Chinese and then in English, and joined at
 * the end. Each half has the same three sections: starting the game, playing it in a browser, and
 * uploading the package. The game number and input scheme choose the wording of the steps, so a
 * change to one half needs its counterpart in the other.
 */
#include "core/gametitles.h"
#include "export/exportwriters.h"
#include "export/scormpackage.h"

#include <QStringList>

// What a teacher or learner who finds the folder needs: how to start it, in Chinese and in English.
QString ExportReadme(int game, const QString& package, InputScheme scheme)
{
    // The scheme matters for games 2 and 3 alone; game 1 gets the Cangjie wording even when Quick
    // is passed in.
    const bool quick = scheme == InputScheme::Quick && (game == 2 || game == 3);
    const QString program = GameProgramName(game);
    // These games are answered with plain letter keys, so the player is told to switch the Chinese
    // input method off, whereas games 4 and 5 need it on.
    const bool keyGame = game >= 1 && game <= 3;
    QStringList lines;
    // An empty string in the list becomes a blank line in the text, which is how the sections are
    // set apart.
    lines << QStringLiteral("%1 — 遊戲翠嵐").arg(GameTitleOf(game)) << QString();
    lines << QStringLiteral("如何開始遊戲");
    lines << QStringLiteral("1. 把整個資料夾連同其中的 data 資料夾一併複製到要使用的電腦。");
#ifdef Q_OS_WIN
    lines << QStringLiteral("2. 在資料夾內雙擊「%1」開始遊戲。").arg(program);
#else
    // arg replaces both "%1" marks with the same program name, so a single call is enough.
    lines << QStringLiteral("2. 在資料夾內雙擊「%1」開始遊戲（也可在終端機輸入 ./%1）。").arg(program);
#endif
    // Both branches carry number 3, so the step numbers stay in sequence whichever is chosen.
    if (game == 5)
        lines << QStringLiteral("3. 看著背景上的文章，用倉頡輸入法把全文打出來，完成後會顯示成績。");
    else
        lines << QStringLiteral("3. 遊戲先播放開場動畫，然後逐題作答，最後顯示成績。");
    // An unnumbered, indented addition to step 3. The brackets around the choice are needed
    // because << binds tighter than ?:. Game 5 gets no addition, as its step 3 already names the
    // input method.
    if (keyGame)
        lines << (quick ? QStringLiteral("   "
                                         "作答時請先關閉中文輸入法，直接按英文字母鍵輸入速成碼（每個倉頡碼的"
                                         "首尾兩個字母）。")
                        : QStringLiteral("   作答時請先關閉中文輸入法，直接按英文字母鍵輸入倉頡碼。"));
    else if (game == 4)
        lines << QStringLiteral("   作答時請開啟倉頡輸入法，把整句打出來。");
    lines << QStringLiteral("4. 按 Esc 鍵或「離開」按鈕即可離開遊戲。");
    lines << QStringLiteral("請勿刪改 data 資料夾內的檔案，否則遊戲未能正常運作。");
    lines << QStringLiteral("使用的電腦須已安裝本套件的執行程式庫（Qt 6 及 Qt WebEngine）。") << QString();
    lines << QStringLiteral("在網頁瀏覽器中玩");
    lines << QStringLiteral("1. 把整個資料夾複製到平板電腦、Chromebook 或任何有網頁瀏覽器的電腦，"
                            "或放到學校的網頁伺服器上。");
    // No server is needed because BrowserPage writes the questions, the opening and the ending
    // into index.html itself.
    lines << QStringLiteral("2. 用瀏覽器打開資料夾內的「index.html」（雙擊即可，不需要網絡或伺服器）。");
    lines << QStringLiteral("3. 遊戲同樣先播放開場動畫，然後逐題作答，最後顯示成績；離開後會顯示結束畫面。");
    lines << QStringLiteral("   index.html 須與 data 資料夾放在一起，圖片、錄音和音樂才能播放。")
          << QString();
    lines << QStringLiteral("上載到學習平台（SCORM 1.2）");
    // The package name comes from the caller and must be that of the .zip file in the folder, or
    // the reader will look for a file that is not there.
    lines << QStringLiteral("1. 資料夾內的「%1」是本遊戲的 SCORM 1.2 套件，請不要解壓。").arg(package);
    lines << QStringLiteral(
        "2. 在學習平台（例如 Moodle）的課程中新增「SCORM 套件」活動，上載這個 .zip 檔並儲存。");
    // The pass mark is the same constant that WriteBrowserForms puts into the page, so the text
    // and the game agree when it changes.
    lines << QStringLiteral("3. 學生在平台上玩完一輪後，平台會記錄分數（0 至 100）、合格與否（合格分數 %1）、"
                            "用時及每一題的作答。")
                 .arg(ScormMasteryScore)
          << QString();

    // The English half begins here and repeats the order of the Chinese one.
    lines << QStringLiteral("How to start the game");
    lines << QStringLiteral("1. Copy this whole folder, with the data folder inside it, to the computer "
                            "that will play it.");
#ifdef Q_OS_WIN
    lines << QStringLiteral("2. Double-click \"%1\" in this folder.").arg(program);
#else
    // The terminal form is offered outside Windows, where "./" starts a program from the current
    // folder.
    lines
        << QStringLiteral("2. Double-click \"%1\" in this folder (or type ./%1 in a terminal).").arg(program);
#endif
    if (game == 5)
        lines << QStringLiteral("3. Type the passage shown over the picture with the Cangjie input method; "
                                "the result follows at the end.");
    else
        lines << QStringLiteral("3. The game plays its opening, asks its questions one by one, then shows "
                                "the result.");
    // The same three-way choice as in the Chinese half: Quick codes, Cangjie codes, or whole
    // sentences for game 4.
    if (keyGame)
        lines << (quick
                      ? QStringLiteral("   Switch the Chinese input method off and type the Quick codes (the "
                                       "first and last letters of each Cangjie code) with the letter keys.")
                      : QStringLiteral(
                            "   Switch the Chinese input method off and type the Cangjie codes with "
                            "the letter keys."));
    else if (game == 4)
        lines << QStringLiteral("   Switch the Cangjie input method on and type each sentence.");
    lines << QStringLiteral("4. Press Esc or the \"離開\" (Leave) button to leave the game.");
    lines << QStringLiteral("Keep every file in the data folder as it is, or the game cannot play.");
    lines << QStringLiteral("The computer needs the package's runtime libraries (Qt 6 with Qt WebEngine).")
          << QString();
    lines << QStringLiteral("Playing in a web browser");
    lines << QStringLiteral("1. Copy the whole folder to a tablet, a Chromebook or any computer with a web "
                            "browser, or put it on the school's web server.");
    lines << QStringLiteral("2. Open \"index.html\" of the folder in the browser (a double-click will do; no "
                            "network or server is needed).");
    lines << QStringLiteral(
        "3. The game plays its opening, asks its questions one by one and shows the result; "
        "leaving shows a closing screen.");
    lines << QStringLiteral(
                 "   Keep index.html beside the data folder, or the pictures, recordings and music "
                 "cannot play.")
          << QString();
    lines << QStringLiteral("Uploading to a learning platform (SCORM 1.2)");
    lines << QStringLiteral("1. \"%1\" in this folder is the game as a SCORM 1.2 package; do not unpack it.")
                 .arg(package);
    lines << QStringLiteral("2. In a course of the learning platform (Moodle, for example), add a \"SCORM "
                            "package\" activity, upload this .zip file and save.");
    lines << QStringLiteral("3. When a learner finishes a round on the platform, it records the score (0 to "
                            "100), passed or failed (pass mark %1), the time taken and the answer to every "
                            "question.")
                 .arg(ScormMasteryScore);
    // Windows line ends on all systems, as older Windows editors run lines together without them;
    // the last line is closed as well.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
