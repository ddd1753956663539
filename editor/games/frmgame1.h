#pragma once
#include "games/gamewindow.h"

#include <QList>

class QCheckBox;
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

    // One flag per installed part, in part order (PartName(PartsFolder(), k + 1)
    // is part k + 1); the export asks each chosen part, in this order.
    QList<bool> PartSelected;
    // GameDataPath + "data/content/": the installed parts.
    QString PartsFolder() const;

    int PageSize() const override { return kSlots; }
    int ItemCount() const override;
    void RefreshGame() override;
    bool SaveGame(const QString& path) override;
    bool OpenGame() override;
    bool CheckBeforeExport() override;
    // The export writer of this game on the window's content.
    bool Export(const QString& folder) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kSlots = 12;
    void chkPart_Click(int index, bool checked);
    void picPart_Click(int index);

    QLabel* picPart[kSlots] = {};
    QCheckBox* chkPart[kSlots] = {};
};
