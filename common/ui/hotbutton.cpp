#include "hotbutton.h"
#include "pictures.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

int ShiftMask(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= 1;
    if (modifiers & Qt::ControlModifier)
        mask |= 2;
    if (modifiers & Qt::AltModifier)
        mask |= 4;
    return mask;
}

QPixmap LoadFace(const QString& path)
{
    return LoadPicture(path);
}

} // namespace

const QPixmap& HotButton::LazyFace::Get() const
{
    if (!m_path.isEmpty()) {
        m_picture = LoadFace(m_path);
        m_path.clear();
    }
    return m_picture;
}

HotButton::HotButton(QWidget* parent) : QWidget(parent), m_hoverTimer(new QTimer(this))
{
    // The first move over the button raises MouseIn; mouse tracking delivers moves without a button.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Leaving is seen by the leave event and by a short poll: the poll keeps the column right of and
    // the row below the button inside, and notices a window moved away under a still pointer.
    m_hoverTimer->setInterval(10);
    connect(m_hoverTimer, &QTimer::timeout, this, &HotButton::CheckHover);
    ChangeBmp(0);
}

HotButton::~HotButton() = default;

void HotButton::SetPictureNormal(const QPixmap& picture)
{
    m_normal = picture;
    m_face = FaceNormal;
    if (!picture.isNull())
        setFixedSize(picture.deviceIndependentSize().toSize());
    update();
}

void HotButton::SetPictureHot(const QPixmap& picture)
{
    m_hot.Set(picture);
    if (m_face == FaceHot)
        update();
}

void HotButton::SetPictureDown(const QPixmap& picture)
{
    m_down.Set(picture);
    if (m_face == FaceDown)
        update();
}

void HotButton::SetPictureDisabled(const QPixmap& picture)
{
    m_disabled.Set(picture);
    if (m_face == FaceDisabled)
        update();
}

void HotButton::SetPictures(const QString& base)
{
    m_hot.SetFile(base + QStringLiteral("_hot.png"));
    m_down.SetFile(base + QStringLiteral("_down.png"));
    m_disabled.SetFile(base + QStringLiteral("_disabled.png"));
    SetPictureNormal(LoadFace(base + QStringLiteral("_normal.png")));
    ChangeBmp(isEnabled() ? 0 : -1);
}

void HotButton::SetEnabled(bool value)
{
    setEnabled(value);
    // Shown even when the state did not change, so a host can always restore the resting face.
    ChangeBmp(isEnabled() ? 0 : -1);
}

void HotButton::ChangeBmp(int PictureId)
{
    const auto before = m_face;
    switch (PictureId) {
    case -1:
        m_face = FaceDisabled;
        break;
    case 0:
        m_face = FaceNormal;
        break;
    case 1:
    case 3:
        m_face = FaceHot;
        break;
    case 2:
        m_face = FaceDown;
        break;
    default:
        break;
    }
    const bool hand = PictureId != -1;
    if (hand != m_handCursor) {
        m_handCursor = hand;
        if (m_cursorShown)
            setCursor(CursorShape());
    }
    // A page of rows sets every button's face on each turn: only a changed face is painted again.
    if (m_face != before)
        update();
}

QPixmap HotButton::CurrentPicture() const
{
    const QPixmap* face = &m_normal;
    switch (m_face) {
    case FaceHot:
        face = &m_hot.Get();
        break;
    case FaceDown:
        face = &m_down.Get();
        break;
    case FaceDisabled:
        face = &m_disabled.Get();
        break;
    case FaceNormal:
        break;
    }
    return face->isNull() ? m_normal : *face;
}

void HotButton::paintEvent(QPaintEvent*)
{
    const QPixmap picture = CurrentPicture();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

bool HotButton::IsInside(const QPoint& globalPos) const
{
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    return globalPos.x() >= topLeft.x() && globalPos.x() <= topLeft.x() + width() &&
           globalPos.y() >= topLeft.y() && globalPos.y() <= topLeft.y() + height();
}

void HotButton::StartHover()
{
    m_hovering = true;
    m_hoverTimer->start();
}

void HotButton::StopHover()
{
    m_hovering = false;
    m_hoverTimer->stop();
}

void HotButton::CheckHover()
{
    if (!m_hovering)
        return;
    if (!isEnabled()) {
        StopHover();
        return;
    }
    if (IsInside(QCursor::pos()))
        return;
    StopHover();
    ChangeBmp(0);
    emit MouseOut();
}

void HotButton::BeginHover()
{
    if (!isEnabled() || m_hovering)
        return;
    emit MouseIn();
    ChangeBmp(1);
    StartHover();
}

void HotButton::enterEvent(QEnterEvent* event)
{
    // The cursor is handed to the window system only once the pointer first comes over the button:
    // setting it on every button of a window before it is shown delays its first appearance.
    if (!m_cursorShown) {
        m_cursorShown = true;
        setCursor(CursorShape());
    }
    QWidget::enterEvent(event);
    // Coming back to the very pixel it left from brings no move event, only the enter.
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        BeginHover();
}

void HotButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (event->buttons() == Qt::NoButton)
        BeginHover();
}

void HotButton::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are swallowed: they neither act here nor reach the window behind.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_isDown = true;
    StopHover();
    ChangeBmp(2);
    emit MouseDown(1, ShiftMask(event->modifiers()), float(event->position().x()),
                   float(event->position().y()));
}

void HotButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a quick double click is a press like any other, so it clicks again.
    mousePressEvent(event);
}

void HotButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointer<HotButton> self(this);
    const bool wasDown = m_isDown;
    m_isDown = false;
    if (isEnabled())
        ChangeBmp(3);
    emit MouseUp(1, ShiftMask(event->modifiers()), float(event->position().x()),
                 float(event->position().y()));
    // A handler may have closed the window or disabled the button meanwhile.
    if (!self)
        return;
    if (IsInside(event->globalPosition().toPoint())) {
        if (isEnabled()) {
            StartHover();
            ChangeBmp(1);
        }
        if (wasDown)
            emit Click();
    } else {
        if (isEnabled())
            ChangeBmp(0);
        emit MouseOut();
    }
}

void HotButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    CheckHover();
}

void HotButton::keyPressEvent(QKeyEvent* event)
{
    const QPointer<HotButton> self(this);
    emit KeyDown(event->key(), ShiftMask(event->modifiers()));
    if (!self)
        return;
    if (!event->text().isEmpty())
        emit KeyPress(event->text().at(0).unicode());
    if (self)
        QWidget::keyPressEvent(event);
}

void HotButton::keyReleaseEvent(QKeyEvent* event)
{
    emit KeyUp(event->key(), ShiftMask(event->modifiers()));
    QWidget::keyReleaseEvent(event);
}

void HotButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // Disabling, by the host or through a disabled parent, ends hover without a MouseOut.
    if (!isEnabled()) {
        StopHover();
        m_isDown = false;
    }
    ChangeBmp(isEnabled() ? 0 : -1);
}
