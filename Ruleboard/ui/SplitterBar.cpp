/*
 * Turns a control of a parent widget into a vertical splitter handle by filtering that control's
 * mouse and key events. A left-button press fixes a drag range from four things: the bar, the
 * parent's rectangle, the geometries of the listed left and right items, and the two margins.
 * While the drag runs, mouse moves shift a rubber band within that range. Releasing the button,
 * pressing Escape or pressing the right button ends the drag: the bar moves, the items are
 * realigned against it and the moved handler is called. Items must be added after Attach, because
 * Attach first detaches and so clears them.
 */
#include "SplitterBar.h"

#include "ControlIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QAbstractItemView>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <QRubberBand>
#include <QWidget>

CSplitterBarV::~CSplitterBarV()
{
    Detach();
}

int CSplitterBarV::Attach(QWidget* parent, int id)
{
    // Detaching first lets a bar be attached again without leaving the event filter on the old
    // control.
    Detach();
    QWidget* bar = FindControl(parent, id);
    if (bar == nullptr)
        return 0;
    m_nLeftMargin = 10;
    m_nRightMargin = 10;
    m_parent = parent;
    m_bar = bar;
    m_id = id;
    m_bar->installEventFilter(this);
    m_bar->setCursor(Qt::SplitHCursor);
    m_bar->setFocusPolicy(Qt::ClickFocus);
    return 1;
}

void CSplitterBarV::Detach()
{
    ClearItems();
    if (m_bar != nullptr) {
        m_bar->removeEventFilter(this);
        m_bar->unsetCursor();
    }
    // The rubber band is a child of the old parent, so it is deleted here and made again on the
    // next drag.
    delete m_frame;
    m_frame = nullptr;
    m_bar = nullptr;
    m_parent = nullptr;
}

int CSplitterBarV::AddLeftItem(int id)
{
    m_left.push_back(id);
    return 1;
}

int CSplitterBarV::AddRightItem(int id)
{
    m_right.push_back(id);
    return 1;
}

int CSplitterBarV::ClearItems()
{
    m_left.clear();
    m_right.clear();
    return 1;
}

// Item numbers whose controls no longer exist are skipped, here and in MoveItems.
SplitterItems CSplitterBarV::Items() const
{
    SplitterItems items;
    for (const int id : m_left)
        if (QWidget* w = FindControl(m_parent, id))
            items.left.push_back(FromQRect(w->geometry()));
    for (const int id : m_right)
        if (QWidget* w = FindControl(m_parent, id))
            items.right.push_back(FromQRect(w->geometry()));
    return items;
}

void CSplitterBarV::MoveItems()
{
    if (m_bar == nullptr)
        return;
    const Rect bar = FromQRect(m_bar->geometry());
    for (const int id : m_left)
        if (QWidget* w = FindControl(m_parent, id)) {
            Rect r = FromQRect(w->geometry());
            // Left items end one pixel short of the bar and right items start one pixel past it,
            // and only that edge changes. A bar with left 200 and right 205 gives left items right
            // 199 and right items left 206.
            r.right = bar.left - 1;
            w->setGeometry(ToQRect(r));
        }
    for (const int id : m_right)
        if (QWidget* w = FindControl(m_parent, id)) {
            Rect r = FromQRect(w->geometry());
            r.left = bar.right + 1;
            w->setGeometry(ToQRect(r));
        }
    m_parent->update();
}

std::optional<DragRange> CSplitterBarV::GetDragRange() const
{
    if (m_bar == nullptr)
        return std::nullopt;
    return ::GetDragRange(FromQRect(m_bar->geometry()), FromQRect(m_parent->rect()), Items(), m_nLeftMargin,
                          m_nRightMargin);
}

bool CSplitterBarV::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_bar)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The right button during a drag ends it through EndDrag, which keeps any move made so
        // far.
        if (m_dragging && mouse->button() == Qt::RightButton) {
            EndDrag();
            return true;
        }
        if (mouse->button() == Qt::LeftButton)
            OnLButtonDown(mouse->globalPosition().toPoint());
        // Every press on the bar is consumed, so the control never sees its own clicks.
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging)
            DragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        // Moves outside a drag pass on to the bar.
        return m_dragging;
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            EndDrag();
        return true;
    case QEvent::KeyPress:
        // Escape ends the drag where it is, as releasing the button does; other keys are ignored.
        if (m_dragging) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                EndDrag();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CSplitterBarV::OnLButtonDown(const QPoint& global)
{
    QWidget* grabber = QWidget::mouseGrabber();
    // No second drag starts while one runs or while another widget holds the mouse.
    if (m_dragging || (grabber != nullptr && grabber != m_bar))
        return;
    const std::optional<DragRange> range = GetDragRange();
    if (!range)
        return;
    // The range is taken once at the press, so items that change during the drag do not change it.
    m_range = *range;
    m_startX = global.x();
    m_move = 0;
    m_dragging = true;
    m_bar->setFocus();
    // Grabbing the keyboard lets the filter see Escape while the drag runs.
    m_bar->grabKeyboard();
    if (m_frame == nullptr)
        m_frame = new QRubberBand(QRubberBand::Rectangle, m_parent);
    m_frame->setGeometry(m_bar->geometry());
    m_frame->show();
}

void CSplitterBarV::DragTo(const QPoint& global)
{
    // The offset is measured from the press point and clamped to the range. A press at x 300 with
    // the pointer now at 340 asks for a move of 40.
    m_move = ClampDragMove(FromQRect(m_bar->geometry()), m_range, global.x() - m_startX);
    m_frame->setGeometry(m_bar->geometry().translated(m_move, 0));
}

void CSplitterBarV::EndDrag()
{
    m_dragging = false;
    m_frame->hide();
    m_bar->releaseKeyboard();
    // A drag that ends where it began moves nothing and does not notify.
    if (m_move == 0)
        return;
    const int move = m_move;
    m_move = 0;
    m_bar->move(m_bar->pos() + QPoint(move, 0));
    MoveItems();
    if (m_moved)
        m_moved(move, m_id);
}

int CSplitterBarV::MoveBy(int move)
{
    const std::optional<DragRange> range = GetDragRange();
    // Refused while a drag runs, and when no bar is attached.
    if (m_dragging || !range)
        return 0;
    move = ClampDragMove(FromQRect(m_bar->geometry()), *range, move);
    if (move == 0)
        return 0;
    m_bar->move(m_bar->pos() + QPoint(move, 0));
    MoveItems();
    if (m_moved)
        m_moved(move, m_id);
    return move;
}

namespace {

// The width the first column needs for every row, collapsed branches too.
int WidestRow(const QAbstractItemView& view)
{
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    const QAbstractItemModel* model = view.model();
    if (tree == nullptr || model == nullptr)
        return view.sizeHintForColumn(0);
    int widest = 0;
    // The walk descends into every child whether or not it is expanded, adding one indentation per
    // level.
    const std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            widest = std::max(widest, depth * tree->indentation() + view.sizeHintForIndex(index).width());
            walk(index, depth + 1);
        }
    };
    // A decorated root adds one indentation for the branch marks of the top-level rows.
    walk(QModelIndex(), tree->rootIsDecorated() ? 1 : 0);
    return widest;
}

}  // namespace

int CSplitterBarV::WidenLeftView(QAbstractItemView* view)
{
    if (view == nullptr)
        return 0;
    // Inside the frame; the viewport itself may not be laid out yet.
    const int lacking = WidestRow(*view) - (view->width() - 2 * view->frameWidth());
    // Only a lacking width moves the bar; a view already wide enough returns 0. MoveBy may clamp
    // the move, so the result can be smaller than the width lacking.
    return lacking > 0 ? MoveBy(lacking) : 0;
}
