// Control numbers as object names, so code and tests address a dialog's controls by the numbers the
// dialog templates give them.
#pragma once

#include "Geometry.h"

#include <QRect>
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

// A template rectangle in dialog units, in pixels at the fixed base units.
inline QRect DialogRect(int x, int y, int cx, int cy)
{
    return ToQRect(DialogUnitsToPixels(x, y, cx, cy));
}
