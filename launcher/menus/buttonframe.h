#pragma once
#include <QWidget>

class HotButton;

// The borderless frame around a big picture button. Locking the frame stops the button from reacting
// to the mouse without changing its picture (a disabled button would show its disabled face), so a
// button pressed by the keypad keeps looking pressed while the others rest.
class ButtonFrame : public QWidget
{
    Q_OBJECT
public:
    // The frame is sized to the button and the button moved to its top-left corner.
    ButtonFrame(QWidget* parent, const QString& frameName, HotButton* button);

    HotButton* Button() const { return m_button; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HotButton* m_button;
    bool m_enabled = true;
};
