#include "player/modswfrightclick.h"

#include "player/movieplayer.h"

#include <QChildEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEngineView>
#include <array>

namespace {

constexpr int kSlots = 6;

// Sits on a player's view and on every render widget below it, including the ones the engine creates
// later (a new renderer after a crash or navigation), and drops right-button input and context menus.
class RightClickFilter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        case QEvent::ContextMenu:
            return true;
        case QEvent::ChildAdded:
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                cover(w);
            return false;
        default:
            (void)watched;
            return false;
        }
    }

    void cover(QWidget* w)
    {
        w->installEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    void uncover(QWidget* w)
    {
        w->removeEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>())
            child->removeEventFilter(this);
    }
};

RightClickFilter& filter()
{
    static RightClickFilter instance;
    return instance;
}

std::array<QPointer<QWidget>, kSlots> FlashWnds;
int NextSlot = 0;

int lastSlot(int last)
{
    return last == -1 ? kSlots - 1 : last;
}

bool validSlot(int slot)
{
    return slot >= 0 && slot < kSlots;
}

// Players are taken into the slots of the requested range only: a slot never holds a window that was
// not hooked, so giving the slots back never touches a window that was left alone.
void CollectFlashWindow(QWidget* playerWindow, int last)
{
    if (NextSlot >= 0 && NextSlot <= last && NextSlot < kSlots) {
        FlashWnds[NextSlot] = playerWindow;
        ++NextSlot;
    }
}

void HookSlot(int slot)
{
    if (validSlot(slot) && FlashWnds[slot])
        filter().cover(FlashWnds[slot]);
}

} // namespace

void HookFlashWindows(QWidget* host, int first, int last)
{
    if (!host)
        return;
    NextSlot = first;
    QList<MoviePlayer*> players;
    if (auto* self = qobject_cast<MoviePlayer*>(host))
        players.append(self);
    players += host->findChildren<MoviePlayer*>();
    for (MoviePlayer* player : players)
        CollectFlashWindow(player->view(), lastSlot(last));
    for (int slot = first; slot <= lastSlot(last); ++slot)
        HookSlot(slot);
}

void UnhookFlashWindows(int first, int last)
{
    for (int slot = first; slot <= lastSlot(last); ++slot) {
        if (!validSlot(slot))
            continue;
        if (FlashWnds[slot])
            filter().uncover(FlashWnds[slot]);
        FlashWnds[slot] = nullptr;
    }
}

QWidget* FlashWindowInSlot(int slot)
{
    return validSlot(slot) ? FlashWnds[slot].data() : nullptr;
}
