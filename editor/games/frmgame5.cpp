#include "games/frmgame5.h"

#include "core/modfso.h"
#include "document/editorstate.h"
#include "document/game5background.h"
#include "host/webmodule.h"
#include "ui/advtextbox.h"
#include "ui/art/lumart.h"
#include "ui/dialogs.h"
#include "ui/fontsubstitutes.h"
#include "ui/hotbutton.h"
#include "ui/messages.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// True when path is a regular file that holds a whole PNG or JPEG picture, whatever its name says.
// Checked before a background is replaced, so a file that is no picture never costs the good one.
bool IsReadablePicture(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "jpg")
        return false;
    return !reader.read().isNull();
}

// The background preview: under its column head, level with the top of the passage box.
constexpr QRect PreviewRect(513, 128, 200, 200);

} // namespace

frmGame5::frmGame5() : GameWindow(std::make_unique<PassageDocument>())
{
    // "標楷體" falls back on the installed Traditional Chinese Kai face where it is missing.
    InstallFontSubstitutes();
    txt = new AdvTextBox(this);
    txt->setObjectName(u"txt"_s);
    txt->setGeometry(90, 128, 382, 380);
    txt->SetMultiline(true);
    txt->SetFont(u"標楷體"_s);
    txt->SetFontSize(36);
    txt->SetAlign(u"Left"_s);
    connect(txt, &AdvTextBox::Change, this, &frmGame5::txt_Change);

    // The preview is the editor's first movie: the web engine is loaded with it, not at the start.
    QString reason;
    m_web = LoadWebModule(EditorState.AppFolder, &reason);
    if (m_web) {
        swfBg = m_web->createMovieView(this);
        swfBg->widget()->setObjectName(u"swfBg"_s);
        swfBg->widget()->setGeometry(PreviewRect);
        swfBg->setCommandHandler(
            [this](const QString& command, const QString& args) { swfBg_FSCommand(command, args); });
        swfBg->setMovie(EditorState.AppFolder + u"inc/BgPreview.swf"_s);
    } else {
        qWarning("%s", qPrintable(reason));
    }

    lblActualSize = new QLabel(this);
    lblActualSize->setObjectName(u"lblActualSize"_s);
    // The size reads just under the preview it belongs to, centred on it.
    lblActualSize->setGeometry(PreviewRect.left(), PreviewRect.bottom() + 5, PreviewRect.width(), 22);
    lblActualSize->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblActualSize->setAttribute(Qt::WA_TranslucentBackground);
    QFont sizeFont(u"Arial"_s);
    sizeFont.setPointSizeF(14.25);
    lblActualSize->setFont(sizeFont);

    btnBrowse = new HotButton(this);
    btnBrowse->setObjectName(u"btnBrowse"_s);
    btnBrowse->SetPictures(ArtPath(u"editor/btnBrowseBgm"_s));
    // Beside the preview's lower corner: the picture it changes is next to it.
    btnBrowse->move(PreviewRect.right() + 9, PreviewRect.bottom() + 1 - 27);
    btnBrowse->setToolTip(u"瀏覽"_s);
    connect(btnBrowse, &HotButton::Click, this, &frmGame5::btnBrowse_Click);

    if (m_web)
        m_web->hookFlashWindows(this, 0, -1);
}

frmGame5::~frmGame5()
{
    if (swfBg)
        swfBg->setCommandHandler({});
    if (m_web)
        m_web->unhookFlashWindows(0, -1);
}

void frmGame5::Register()
{
    RegisterFactory(5, [] { return new frmGame5; });
}

QString frmGame5::TxtText() const
{
    return txt->Text();
}

QString frmGame5::GetBgPath() const
{
    return Document().BgPath();
}

QString frmGame5::CallMovieFunction(MovieView* player, const QString& function, const QString& value,
                                    const QString& openType, const QString& closeType)
{
    return player ? player->CallFunction(InvokeRequest(function, value, openType, closeType)) : QString();
}

QString frmGame5::BgVisible() const
{
    return swfBg ? swfBg->GetVariable(u"Bg._visible"_s) : QString();
}

void frmGame5::InitBg()
{
    ChangeBackground(GameDataPath + u"bg.png"_s);
}

void frmGame5::RefreshGame()
{
    IsFilling = true;
    const QString& passage = Document().Passage;
    if (TxtText() != passage)
        txt->SetText(passage);
    for (QWidget* w :
         std::initializer_list<QWidget*>{txt, swfBg ? swfBg->widget() : nullptr, lblActualSize, btnBrowse})
        if (w)
            w->raise();
    CallMovieFunction(swfBg, u"LoadBg"_s, GetBgPath(), u"string"_s, u"string"_s);
    GameWindow::RefreshGame();
    IsFilling = false;
}

void frmGame5::swfBg_FSCommand(const QString& command, const QString& args)
{
    if (command == "Success"_L1) {
        lblActualSize->setText(ActualSizeText(args));
        BgLoadState = 1;
        emit BgAnswered();
    } else if (command == "Error"_L1) {
        lblActualSize->clear();
        BgLoadState = -1;
        emit BgAnswered();
    }
}

bool frmGame5::ChangeBackground(const QString& path)
{
    // The old background goes only for a picture known to be good.
    if (!IsReadablePicture(path)) {
        ShowMessage(this, AppTitle, u"找不到背景圖片。"_s, QMessageBox::Warning);
        return false;
    }
    if (const Result replaced = ReplaceBackground(path, Document().GameFolder); !replaced) {
        ShowMessage(this, AppTitle, u"無法存取暫存資料夾。"_s, QMessageBox::Critical, QMessageBox::Ok,
                    QMessageBox::NoButton, replaced.error);
        return false;
    }
    // Without a preview nothing answers: the picture counts as not shown at once.
    BgLoadState = swfBg ? 0 : -1;
    QPointer<frmGame5> self(this);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &frmGame5::BgAnswered, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    RefreshGame();
    // The answer may have come while the call ran; otherwise wait for it with
    // events running.
    if (self && BgLoadState == 0) {
        limit.start(kBgAnswerLimitMs);
        m_waitingForBg = true;
        loop.exec();
        if (self)
            m_waitingForBg = false;
    }
    if (!self)
        return false;
    if (BgLoadState == 1)
        return true;
    if (BgLoadState == 0) {
        // The preview never answered: the picture counts as not shown.
        BgLoadState = -1;
        lblActualSize->clear();
    }
    ShowMessage(this, AppTitle, u"找不到背景圖片。"_s, QMessageBox::Warning);
    return false;
}

void frmGame5::btnBrowse_Click()
{
    // One picture at a time: a click while the preview still answers the last one is ignored.
    if (m_waitingForBg)
        return;
    const QList<FileFilter> filters = {
        {u"All supported graphic files (*.png, *.jpg)"_s, u"*.png;*.jpg"_s},
        {u"PNG files (*.png)"_s, u"*.png"_s},
        {u"JPG files (*.jpg)"_s, u"*.jpg"_s},
    };
    const QString file = ShowFileDialog(this, OpenDialog, u"Open"_s, QString(), filters,
                                        EditorState.PictureLocation, QString());
    if (file.isEmpty())
        return;
    EditorState.PictureLocation = GetFolderPart(file);
    if (!IsBackgroundPicture(file)) {
        ShowMessage(this, AppTitle, u"這不是正確的圖像檔案。"_s, QMessageBox::Warning);
        return;
    }
    if (IsReadablePicture(file))
        emit Edited();
    ChangeBackground(file);
}

void frmGame5::txt_Change(const QString&, const QString& newText)
{
    // The passage stays within what opens again: text beyond it is cut off.
    if (newText.size() > PassageDocument::kMaxPassageUnits) {
        QString limited = newText.left(PassageDocument::kMaxPassageUnits);
        if (limited.back().isHighSurrogate())
            limited.chop(1);
        txt->SetText(limited);
        return;
    }
    Document().Passage = newText;
    ContentChanged();
}

void frmGame5::TakeEditsFromControls()
{
    PassageDocument& document = Document();
    const QString text = TxtText();
    if (text != document.Passage) {
        EditorState.IsDirty = true;
        document.Passage = text;
    }
    // The export's background rule asks what the preview shows now.
    document.BgVisible = BgVisible();
}
