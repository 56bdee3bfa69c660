// Control numbers as object names, so code and tests address a dialog's controls by the numbers the
// dialog templates give them.
#pragma once

#include "Geometry.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

inline QString ControlName(int id)
{
    return QString::number(id);
}

// Names the widget with its control number and returns it.
template <typename W>
W* WithId(W* widget, int id)
{
    widget->setObjectName(ControlName(id));
    return widget;
}

// The child with that control number, or nullptr.
template <typename W = QWidget>
W* FindControl(const QObject* parent, int id)
{
    return parent->findChild<W*>(ControlName(id));
}

inline QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

inline Rect FromQRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The base units of a dialog font, measured as the dialog manager measures them: the average width
// of the 52 Latin letters and the character height.
inline DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {AverageCharWidth(letters), metrics.height()};
}

// A template rectangle in dialog units, in pixels of the dialog's font.
inline QRect DialogRect(const QWidget* dialog, int x, int y, int cx, int cy)
{
    return ToQRect(DialogUnitsToPixels(x, y, cx, cy, BaseUnitsOf(dialog->font())));
}

// The same in the application's font, which every dialog of the editor uses.
inline QRect DialogRect(int x, int y, int cx, int cy)
{
    return ToQRect(DialogUnitsToPixels(x, y, cx, cy, BaseUnitsOf(QApplication::font())));
}

// Draws the frame's line again above its children (FrameEdges.cpp).
void KeepFrameEdges(QFrame* frame);

// A list or text box framed by one plain line of the style's frame colour, on all four sides at any
// scale. The style's own frame, and a plain line drawn under the viewport, lose a side at fractional
// scales such as 125% (120 dpi) and 150% (144 dpi).
template <typename W>
W* SteadyFrame(W* frame)
{
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Window).darker(140).lighter(108));
    frame->setPalette(palette);
    KeepFrameEdges(frame);
    return frame;
}

// The main window's first size in the application's font.
inline QSize StartingWindowSize()
{
    const Size size = StartingWindowSize(BaseUnitsOf(QApplication::font()));
    return QSize(size.cx, size.cy);
}
