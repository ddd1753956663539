#pragma once
#include "games/gamewindow.h"

#include <QList>

class QCheckBox;
class QFrame;
class QLabel;

// The editor window of game 1: the installed stroke-shape parts twelve to a
// page, each picture with a check box; the teacher chooses the parts the
// exported game asks.
class frmGame1 : public GameWindow
{
    Q_OBJECT
public:
    frmGame1();

    // Makes the project commands load this window for game 1.
    static void Register();

    // The chosen parts: one flag per installed part, in part order.
    PartsDocument& Document() { return static_cast<PartsDocument&>(GameWindow::Document()); }
    const PartsDocument& Document() const
    {
        return static_cast<const PartsDocument&>(GameWindow::Document());
    }
    // GameDataPath + "data/content/": the installed parts.
    QString PartsFolder() const;

    void RefreshGame() override;

    // How many parts are chosen, over every page.
    int ChosenCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kSlots = 12;
    void chkPart_Click(int index, bool checked);
    void picPart_Click(int index);
    // Shows slot index as chosen or not, and the count of chosen parts.
    void ShowChoice(int index);
    void ShowChosenCount();

    QLabel* picPart[kSlots] = {};
    QCheckBox* chkPart[kSlots] = {};
    // The frame behind a chosen slot's picture and check box.
    QFrame* fraPart[kSlots] = {};
    QLabel* lblGuide = nullptr;
    QLabel* lblChosen = nullptr;
};
