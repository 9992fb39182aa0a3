#pragma once
// Texts shown whole: the designed geometry was made for a narrower font than
// Linux desktops use, so a control whose text does not fit grows (keeping the
// edge its alignment holds) and, where it has no room to grow, takes a
// smaller font. Geometry where the text fits stays as designed.
#include <QRect>
#include <QString>

class QFont;
class QLabel;
class QWidget;

namespace sonavue {

// Which edge of a growing label stays in place.
enum class Anchor { Left, Right, Centre };

// Remembers the label's designed geometry; later fits start from it again.
void designGeometry(QLabel& label, QRect geometry);

// Sets the text and fits the label: as designed when the text fits, else as
// wide as the text needs up to `maxWidth`, else with a font just small enough.
void setFittedText(QLabel& label, const QString& text, Anchor anchor, int maxWidth);

// A label whose text needs more room than designed (a larger desktop font)
// grows to it, wider from the edge its alignment holds and taller about its
// middle; one whose text fits keeps the designed geometry.
void fitToText(QLabel& label);

// Sets the text elided in the middle to the label's designed width; the whole
// text is the tooltip when it had to be shortened.
void setElidedText(QLabel& label, const QString& text);

// The largest font, from `font` down to 7 points, in which `lines` lines fit
// `height` pixels with `padding` pixels of the widget's own.
QFont fontForLines(const QFont& font, int lines, int height, int padding);

// Widens a widget to its size hint when that is wider (keeping its left edge);
// the right edge it reaches.
int growToHint(QWidget& widget);

}  // namespace sonavue
