// Times the game-2 window against its database work done alone:
//  - a page turn (stop the rows, refill the ten rows, repaint) against the same ten lookups on an open
//    connection plus setting the ten rows' texts and the same repaint (target: median ratio at most 1.5);
//  - a character committed through the input method until its codes stand in the answer box,
//    against the lookup alone on an open connection (target: median ratio at most 2.0).
// Usage: bench_pageturn (needs a display); exit status 1 when a target is missed.

#include "benchreport.h"
#include "core/modfso.h"
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "document/editorstate.h"
#include "games/ctlgamerow.h"
#include "games/frmquestiongame.h"
#include "games/registergames.h"
#include "ui/advtextbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

constexpr int Rounds = 31;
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

// What a page turn cannot do without: ten lookups on an open connection, the ten rows' two texts set
// (their change signals held, so the document stays as it is) and the same repaint.
double TimeTenLookupsAndTexts(frmQuestionGame* window, clsSqlDb& db, int round)
{
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < 10; ++k) {
        ctlGameRow* row = window->Row(k);
        const QString character = Characters.at((round * 7 + k * 3 + 1) % Characters.size());
        const QString codes = LookupCodeText(db, QStringLiteral("Char"), character, QStringLiteral(","));
        const QSignalBlocker question(row->txt);
        const QSignalBlocker answer(row->txtAns);
        row->txt->SetText(character);
        row->txtAns->SetText(codes);
    }
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    return clock.nsecsElapsed() / 1e6;
}

// What the clock of a commit covers: until the codes stand in the answer box, or until the window
// has also repainted what the commit changed.
enum class Until
{
    Codes,
    Painted
};

// A character committed into field, timed until answer() holds its codes (and the window is painted);
// then emptied, and painted, outside the clock.
double TimeCommitInto(QWidget* field, const QString& character, const std::function<QString()>& answer,
                      const std::function<void()>& empty, Until until)
{
    QElapsedTimer clock;
    clock.start();
    QInputMethodEvent commit;
    commit.setCommitString(character);
    QApplication::sendEvent(field, &commit);
    const bool filled = !answer().isEmpty();
    if (until == Until::Painted)
        QCoreApplication::sendPostedEvents(field->window(), QEvent::UpdateRequest);
    const double ms = clock.nsecsElapsed() / 1e6;
    empty();
    if (until == Until::Painted)
        QCoreApplication::sendPostedEvents(field->window(), QEvent::UpdateRequest);
    return filled ? ms : -1;
}

double TimeCommit(ctlGameRow* row, const QString& character, Until until = Until::Codes)
{
    return TimeCommitInto(
        row->txt->Field(), character, [row] { return row->txtAns->Text(); },
        [row] { row->txt->SetText(QString()); }, until);
}

// The same commit into two plain line edits with the row's fonts, the lookup run between them: what
// the commit costs with Qt's line edit and nothing of the window's own.
struct PlainPair
{
    QLineEdit question;
    QLineEdit answer;
    PlainPair(ctlGameRow* row, clsSqlDb& db, QWidget* parent) : question(parent), answer(parent)
    {
        question.setFont(row->txt->Field()->font());
        answer.setFont(row->txtAns->Field()->font());
        question.setGeometry(row->txt->Field()->geometry().translated(0, 600));
        answer.setGeometry(row->txtAns->Field()->geometry().translated(0, 600));
        QObject::connect(&question, &QLineEdit::textEdited, &answer, [this, &db](const QString& text) {
            answer.setText(LookupCodeText(db, QStringLiteral("Char"), text, QStringLiteral(",")));
        });
        question.show();
        answer.show();
    }
};

double TimePlainCommit(PlainPair& pair, const QString& character, Until until = Until::Codes)
{
    return TimeCommitInto(
        &pair.question, character, [&pair] { return pair.answer.text(); }, [&pair] { pair.question.clear(); },
        until);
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

    clsSqlDb db;
    db.ConnectDB(database);
    // Warm-up: file cache, fonts, first paints, the window's own connection.
    for (int i = 0; i < 4; ++i) {
        TimePageTurn(window, true);
        TimeTenLookupsAndTexts(window, db, i);
    }
    while (window->CurPage > 1)
        window->PreviousClicked();

    QList<double> turns;
    QList<double> alone;
    QList<double> turnRatios;
    for (int round = 0; round < Rounds; ++round) {
        // Pages 1 to 5 and back, so every turn has a page to go to.
        const bool forward = (round / 4) % 2 == 0;
        // Which of the two runs first alternates.
        double turn = 0;
        double reference = 0;
        if (round % 2 == 0) {
            turn = TimePageTurn(window, forward);
            reference = TimeTenLookupsAndTexts(window, db, round);
        } else {
            reference = TimeTenLookupsAndTexts(window, db, round);
            turn = TimePageTurn(window, forward);
        }
        turns << turn;
        alone << reference;
        turnRatios << turn / reference;
    }

    window->CurPage = 1;
    window->RefreshGame();
    ctlGameRow* row = window->Row(0);
    row->txt->Field()->setFocus();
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
    // Afterwards, with the focus in the plain question box, so the measurement above is left as it is.
    QList<double> plainCommits;
    PlainPair plain(row, db, window);
    plain.question.setFocus();
    for (int i = 0; i < Commits; ++i) {
        const double commit = TimePlainCommit(plain, Characters.at(i % Characters.size()));
        if (commit < 0)
            return 2;
        plainCommits << commit;
    }
    // The rows' boxes lay their text out when painted: the commit with the window's repaint shows that
    // the layout was not just moved past the clock.
    QList<double> plainPainted;
    for (int i = 0; i < Commits; ++i)
        plainPainted << TimePlainCommit(plain, Characters.at(i % Characters.size()), Until::Painted);
    QList<double> paintedCommits;
    row->txt->Field()->setFocus();
    for (int i = 0; i < Commits; ++i)
        paintedCommits << TimeCommit(row, Characters.at(i % Characters.size()), Until::Painted);

    const double turnRatio = median(turnRatios);
    const double commitRatio = median(commitRatios);
    out << "page turn (stop, refill ten rows, repaint):               median " << median(turns) << " ms"
        << Qt::endl;
    out << "ten lookups on an open connection, rows' texts, repaint:  median " << median(alone) << " ms"
        << Qt::endl;
    out << "  median ratio " << turnRatio << " (target at most 1.5)" << Qt::endl;
    out << "commit to codes in the answer box: median " << median(commits) * 1000 << " us" << Qt::endl;
    out << "lookup alone:                      median " << median(lookups) * 1000 << " us" << Qt::endl;
    out << "  median ratio " << commitRatio << " (target at most 2.0)" << Qt::endl;
    out << "the same commit into two plain line edits, lookup between: median " << median(plainCommits) * 1000
        << " us (commit to codes / this: " << median(commits) / median(plainCommits) << ")" << Qt::endl;
    out << "commit to codes and the window repainted: the rows " << median(paintedCommits) * 1000
        << " us, two plain line edits " << median(plainPainted) * 1000 << " us" << Qt::endl;
    const bool turnMet = ReportResult(
        "page turn of game 2", QStringLiteral("%1 ms").arg(median(turns), 0, 'f', 2),
        QStringLiteral("%1 ms (ten lookups, texts)").arg(median(alone), 0, 'f', 2), turnRatio, 1.5);
    const bool commitMet = ReportResult(
        "commit to codes", QStringLiteral("%1 us").arg(median(commits) * 1000, 0, 'f', 2),
        QStringLiteral("%1 us (one lookup)").arg(median(lookups) * 1000, 0, 'f', 2), commitRatio, 2.0);
    EditorState.IsDirty = false;
    window->Unload();
    return turnMet && commitMet ? 0 : 1;
}
