#pragma once
// Icons of the picture buttons and illustrations of the game cards, drawn in one foreground colour.
#include "painting.h"

namespace Icons {
void Help(QPainter& p, const QRectF& box, const QColor& fg);
void Close(QPainter& p, const QRectF& box, const QColor& fg);
void Back(QPainter& p, const QRectF& box, const QColor& fg);
void Save(QPainter& p, const QRectF& box, const QColor& fg);
void Export(QPainter& p, const QRectF& box, const QColor& fg);
void Browse(QPainter& p, const QRectF& box, const QColor& fg);
void Play(QPainter& p, const QRectF& box, const QColor& fg);
void Stop(QPainter& p, const QRectF& box, const QColor& fg);
void Delete(QPainter& p, const QRectF& box, const QColor& fg);
void Previous(QPainter& p, const QRectF& box, const QColor& fg);
void Next(QPainter& p, const QRectF& box, const QColor& fg);

// Card illustrations (ink is the card's dark shade).
void StrokeKey(QPainter& p, const QRectF& box, const QColor& ink);
void CharacterTile(QPainter& p, const QRectF& box, const QColor& ink);
void PhraseTiles(QPainter& p, const QRectF& box, const QColor& ink);
void SentenceBubble(QPainter& p, const QRectF& box, const QColor& ink);
void PoemScroll(QPainter& p, const QRectF& box, const QColor& ink);
void OpenFolder(QPainter& p, const QRectF& box, const QColor& ink);
} // namespace Icons
