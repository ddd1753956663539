#pragma once
#include <QRect>

// Where the game editors' window artwork lays its content panel and the pills under the buttons. The
// artwork generator draws them here and the windows place their controls inside, so both move together.
namespace EditorFrame {

// The white content panel.
inline constexpr QRect Panel(36, 72, 952, 604);
// The band of the game's colour along the panel's top, where the column heads and guides lie.
inline constexpr int BandHeight = 46;
// The space a control keeps from the panel's edges and from the band.
inline constexpr int Margin = 12;
// The pills under the page buttons (games 1-4), the music buttons and the Back/Save/Export buttons.
inline constexpr QRect PagingPill(90, 686, 238, 48);
inline constexpr QRect MusicPill(528, 686, 192, 48);
inline constexpr QRect ActionPill(810, 681, 170, 58);

// The panel below its band: where content controls go.
inline constexpr QRect ContentArea(Panel.left(), Panel.top() + BandHeight, Panel.width(),
                                   Panel.height() - BandHeight);

} // namespace EditorFrame
