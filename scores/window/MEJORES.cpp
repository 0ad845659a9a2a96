#include "MEJORES.h"

#include "BestPlayersSpoken.h"
#include "DatabaseError.h"
#include "DesignPalette.h"
#include "ScoreDatabase.h"
#include "ScoreMessages.h"
#include "ScoreWindowFrame.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace virel {

namespace {

void SetUpGrid(QTableView& grid)
{
    grid.setGeometry(0, 0, Px(6735), Px(3900));
    // Disabled: no mouse or keyboard input at all, so nothing is selected, edited, scrolled or resized.
    grid.setEnabled(false);
    grid.setSelectionMode(QAbstractItemView::NoSelection);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setFocusPolicy(Qt::NoFocus);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    grid.setLineWidth(1);
    grid.setFont(DesignFont(9.75, true));
    grid.setWordWrap(false);

    // No record selectors.
    grid.verticalHeader()->hide();
    QHeaderView& headers = *grid.horizontalHeader();
    headers.setFont(DesignFont(8.25, true));
    headers.setSectionResizeMode(QHeaderView::Fixed);
    headers.setStretchLastSection(true);
    headers.setHighlightSections(false);

    // Blue on the window background, also in the disabled state the grid is always in.
    QPalette palette = grid.palette();
    const QColor background = DesignPalette().color(QPalette::Active, QPalette::Base);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, QColor(0x00, 0x00, 0xFF));
        palette.setColor(group, QPalette::Base, background);
    }
    grid.setPalette(palette);

    // The column captions stay readable although the grid is disabled.
    QPalette captions = headers.palette();
    captions.setColor(QPalette::Disabled, QPalette::ButtonText, captions.color(QPalette::Active, QPalette::ButtonText));
    captions.setColor(QPalette::Disabled, QPalette::WindowText, captions.color(QPalette::Active, QPalette::WindowText));
    headers.setPalette(captions);
}

} // namespace

MEJORES::MEJORES(const ScoresContext& context)
    : state_(context, *this, CannotShowBest, std::chrono::milliseconds(20), [this] { Timer1_Timer(); })
{
    SetUpScoreWindow(*this, QStringLiteral("  LOS MEJORES JUGADORES"), {Px(6765), Px(3900)});
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    Data1.setObjectName(QStringLiteral("Data1"));
    Data1.SetFetchFailed([this](const DatabaseError& error) {
        state_.ShowError(error);
        close();
    });

    GRILLA = new QTableView(this);
    GRILLA->setObjectName(QStringLiteral("GRILLA"));
    SetUpGrid(*GRILLA);
    GRILLA->setModel(&Data1);
    GRILLA->setColumnWidth(0, Px(4500));
}

MEJORES::~MEJORES()
{
    GRILLA->setModel(nullptr);
    Release();
}

void MEJORES::Form_Load()
{
    if (!state_.DatabaseThere())
        return;
    try {
        database_ = state_.OpenDatabase(ScoreAccess::Listing);
        auto rowSet = std::make_unique<BestPlayers>(database_);
        // An empty table leaves the grid empty.
        rowSet->MoveFirst();
        Data1.SetRowSet(std::move(rowSet));
        listed_ = true;
    } catch (const DatabaseError& error) {
        Release();
        state_.ShowErrorAndClose(error);
    }
}

void MEJORES::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A screen reader reads a dialog's description when the dialog opens.
    if (listed_)
        setAccessibleDescription(SpokenBestPlayers(*GRILLA));
}

void MEJORES::Timer1_Timer()
{
    close();
}

void MEJORES::Release()
{
    // The row set before its connection.
    Data1.Clear();
    database_ = sql::Connection();
}

void MEJORES::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window as its close box does, for a player without a mouse; other keys do
    // nothing here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    event->accept();
}

} // namespace virel
