// Times the game-2 window against its database work done alone:
//  - a page turn (stop the rows, refill the ten rows, each with its own new connection, repaint)
//    against ten plain clsSqlDb connections, each with one lookup (target: median ratio at most 1.5);
//  - a character committed through the input method until its codes stand in the answer box,
//    against the lookup alone on an open connection (target: median ratio at most 2.0).
// Usage: bench_pageturn (needs a display); exit status 1 when a target is missed.

#include "core/modfso.h"
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "games/ctlgamerow.h"
#include "games/frmquestiongame.h"
#include "games/registergames.h"
#include "document/editorstate.h"
#include "ui/advtextbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

constexpr int Rounds = 15;
constexpr int Commits = 200;

QTextStream out(stdout);

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

const QString Characters =
    QStringLiteral("日月金木水火土竹戈十大中一弓人心手口尸廿山女田卜明林森晶品學校我們");

// One page turn of the window, as btnNext and btnPrevious do it, painted before the clock stops.
double TimePageTurn(frmQuestionGame* window, bool forward)
{
    QElapsedTimer clock;
    clock.start();
    if (forward)
        window->NextClicked();
    else
        window->PreviousClicked();
    // The repaint the turn asked for: the changed rows and the page label, painted and flushed.
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    return clock.nsecsElapsed() / 1e6;
}

double TimeTenConnections(const QString& database, int round)
{
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < 10; ++k) {
        clsSqlDb db;
        db.ConnectDB(database);
        LookupCodeText(db, QStringLiteral("Char"), Characters.at((round * 10 + k) % Characters.size()),
                       QStringLiteral(","));
    }
    return clock.nsecsElapsed() / 1e6;
}

double TimeCommit(ctlGameRow* row, const QString& character)
{
    QWidget* field = row->txt->Field();
    QElapsedTimer clock;
    clock.start();
    QInputMethodEvent commit;
    commit.setCommitString(character);
    QApplication::sendEvent(field, &commit);
    const bool filled = !row->txtAns->Text().isEmpty();
    const double ms = clock.nsecsElapsed() / 1e6;
    // Emptied again for the next commit, outside the clock.
    row->txt->SetText(QString());
    return filled ? ms : -1;
}

double TimeLookup(clsSqlDb& db, const QString& character)
{
    QElapsedTimer clock;
    clock.start();
    const QString codes = LookupCodeText(db, QStringLiteral("Char"), character, QStringLiteral(","));
    const double ms = clock.nsecsElapsed() / 1e6;
    return codes.isEmpty() ? -1 : ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir work;
    EditorState.AppFolder = QStringLiteral(LUM_STAGE "/LUMcreator/");
    EditorState.WorkFolder = work.path() + QStringLiteral("/");
    RegisterGameWindows();
    const QString database = EditorState.AppFolder + QStringLiteral("data/lum_char.db");

    auto* window = qobject_cast<frmQuestionGame*>(GameWindow::Load(2));
    CreateFolder_FSO(EditorState.GameFolder);
    for (int n = 0; n < 50; ++n)
        window->Document().QuestionSlots[n] = {Characters.at(n % Characters.size()), QStringLiteral("abc")};
    window->RefreshGame();
    window->show();
    window->activateWindow();
    QApplication::processEvents();

    // Warm-up: file cache, fonts, first paints.
    for (int i = 0; i < 4; ++i) {
        TimePageTurn(window, true);
        TimeTenConnections(database, i);
    }
    while (window->CurPage > 1)
        window->PreviousClicked();

    QList<double> turns;
    QList<double> alone;
    QList<double> turnRatios;
    for (int round = 0; round < Rounds; ++round) {
        // Pages 1 to 5 and back, so every turn has a page to go to.
        const bool forward = (round / 4) % 2 == 0;
        const double turn = TimePageTurn(window, forward);
        const double reference = TimeTenConnections(database, round);
        turns << turn;
        alone << reference;
        turnRatios << turn / reference;
    }

    window->CurPage = 1;
    window->RefreshGame();
    ctlGameRow* row = window->Row(0);
    row->txt->Field()->setFocus();
    clsSqlDb db;
    db.ConnectDB(database);
    QList<double> commits;
    QList<double> lookups;
    QList<double> commitRatios;
    for (int i = 0; i < Commits; ++i) {
        const QString character = Characters.at(i % Characters.size());
        // Whichever runs second finds the database pages of the character cached: the order alternates.
        double commit = 0;
        double lookup = 0;
        if (i % 2 == 0) {
            commit = TimeCommit(row, character);
            lookup = TimeLookup(db, character);
        } else {
            lookup = TimeLookup(db, character);
            commit = TimeCommit(row, character);
        }
        if (commit < 0 || lookup < 0) {
            out << "no codes for " << character << Qt::endl;
            return 2;
        }
        commits << commit;
        lookups << lookup;
        commitRatios << commit / lookup;
    }

    const double turnRatio = median(turnRatios);
    const double commitRatio = median(commitRatios);
    out << "page turn (stop, ten rows with new connections, repaint): median " << median(turns) << " ms"
        << Qt::endl;
    out << "ten connections with one lookup each, alone:              median " << median(alone) << " ms"
        << Qt::endl;
    out << "  median ratio " << turnRatio << " (target at most 1.5)" << Qt::endl;
    out << "commit to codes in the answer box: median " << median(commits) * 1000 << " us" << Qt::endl;
    out << "lookup alone:                      median " << median(lookups) * 1000 << " us" << Qt::endl;
    out << "  median ratio " << commitRatio << " (target at most 2.0)" << Qt::endl;
    EditorState.IsDirty = false;
    window->Unload();
    return turnRatio <= 1.5 && commitRatio <= 2.0 ? 0 : 1;
}
