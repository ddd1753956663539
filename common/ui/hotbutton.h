#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QTimer;

// The picture button of every window: four faces (normal, hot, down, disabled), a hand cursor while
// enabled, and Click when the left button is pressed and released over it. Faces that are not set
// fall back to the normal face; the normal face fixes the button's size.
//
// Event arguments: Button is 1 for the left button (the only one acted on); Shift is the modifier
// mask 1 = Shift, 2 = Ctrl, 4 = Alt; X and Y are pixels in the button. KeyCode is the Qt key code.
class HotButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap PictureNormal READ PictureNormal WRITE SetPictureNormal)
    Q_PROPERTY(QPixmap PictureHot READ PictureHot WRITE SetPictureHot)
    Q_PROPERTY(QPixmap PictureDown READ PictureDown WRITE SetPictureDown)
    Q_PROPERTY(QPixmap PictureDisabled READ PictureDisabled WRITE SetPictureDisabled)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

public:
    // Which picture is on show; see CurrentFace().
    enum Face
    {
        FaceNormal,
        FaceHot,
        FaceDown,
        FaceDisabled
    };
    Q_ENUM(Face)

    explicit HotButton(QWidget* parent = nullptr);
    ~HotButton() override;

    QPixmap PictureNormal() const { return m_normal; }
    QPixmap PictureHot() const { return m_hot.Get(); }
    QPixmap PictureDown() const { return m_down.Get(); }
    QPixmap PictureDisabled() const { return m_disabled.Get(); }
    // Shows the picture at once and resizes the button to its pixel size.
    void SetPictureNormal(const QPixmap& picture);
    // The other faces show from the next ChangeBmp on; they never resize the button.
    void SetPictureHot(const QPixmap& picture);
    void SetPictureDown(const QPixmap& picture);
    void SetPictureDisabled(const QPixmap& picture);
    // Sets all four faces from "<base>_normal.png", "_hot", "_down", "_disabled" (a missing face stays
    // unset and so falls back to the normal one). Only the normal face is read at once; the others
    // are read when first shown, which keeps window start-up short.
    void SetPictures(const QString& base);

    bool Enabled() const { return isEnabled(); }
    // A disabled button takes no mouse or key input and shows the disabled face with the arrow.
    void SetEnabled(bool value);

    // -1 disabled face and arrow; 0 normal; 1 and 3 hot; 2 down (all with the hand); other values
    // keep the face and show the hand.
    void ChangeBmp(int PictureId);

    // The face on show, by the state that chose it (a face that falls back still reports its state).
    Face CurrentFace() const { return m_face; }
    // The cursor the button shows while the pointer is over it: the hand when enabled, else the arrow.
    Qt::CursorShape CursorShape() const { return m_handCursor ? Qt::PointingHandCursor : Qt::ArrowCursor; }
    // The picture actually painted.
    QPixmap CurrentPicture() const;
    // True while the button shows hover and watches for the pointer leaving it.
    bool IsHovering() const { return m_hovering; }

signals:
    void Click();
    void MouseIn();
    void MouseOut();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Inclusive test: the column right of and the row below the button count as inside.
    bool IsInside(const QPoint& globalPos) const;
    // MouseIn and the hot face, once per stay over the button.
    void BeginHover();
    void StartHover();
    void StopHover();
    void CheckHover();

    // A face given as a picture, or as a file read when the face is first needed.
    class LazyFace
    {
    public:
        void Set(const QPixmap& picture)
        {
            m_picture = picture;
            m_path.clear();
        }
        void SetFile(const QString& path)
        {
            m_picture = QPixmap();
            m_path = path;
        }
        const QPixmap& Get() const;

    private:
        mutable QPixmap m_picture;
        mutable QString m_path;
    };

    QPixmap m_normal;
    LazyFace m_hot;
    LazyFace m_down;
    LazyFace m_disabled;
    Face m_face = FaceNormal;
    bool m_handCursor = false;
    bool m_cursorShown = false; // the cursor has been given to the window system
    bool m_isDown = false;
    bool m_hovering = false;
    QTimer* m_hoverTimer = nullptr;
};
