// A thin control of a dialog turned into a handle that moves the boundary between the items on its
// two sides. The vertical bar moves items left and right of it; the parent hears of every drag that
// moved it.
#pragma once

#include "Geometry.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>
#include <vector>

class QAbstractItemView;
class QRubberBand;
class QWidget;

class CSplitterBarV : public QObject
{
public:
    // The move in pixels and the bar's control number, sent after a drag that moved the bar.
    using MovedHandler = std::function<void(int move, int id)>;

    CSplitterBarV() = default;
    ~CSplitterBarV() override;

    // Takes over the parent's control of that number; the margins become 10 and 10. 1, or 0 when the
    // control does not exist.
    int Attach(QWidget* parent, int id);
    void Detach();
    void SetMargins(int left, int right)
    {
        m_nLeftMargin = left;
        m_nRightMargin = right;
    }
    int AddLeftItem(int id);
    int AddRightItem(int id);
    int ClearItems();
    void MoveItems();
    // Moves the bar and its items as a drag would, within the drag range; the parent hears of it. The
    // move made.
    int MoveBy(int move);
    // Moves the bar right until the widest row of the view, a left item, shows whole (as far as the
    // drag range allows). The move made.
    int WidenLeftView(QAbstractItemView* view);
    std::optional<DragRange> GetDragRange() const;
    void SetMovedHandler(MovedHandler handler) { m_moved = std::move(handler); }

    bool IsDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLButtonDown(const QPoint& global);
    void DragTo(const QPoint& global);
    void EndDrag();
    SplitterItems Items() const;

    QWidget* m_parent = nullptr;
    QWidget* m_bar = nullptr;
    int m_id = 0;
    std::vector<int> m_left;
    std::vector<int> m_right;
    int m_nLeftMargin = 10;
    int m_nRightMargin = 10;
    MovedHandler m_moved;

    bool m_dragging = false;
    int m_startX = 0;
    int m_move = 0;
    DragRange m_range{0, 0};
    QRubberBand* m_frame = nullptr;
};
