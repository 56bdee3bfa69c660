#include "ControlIds.h"

#include <QEvent>

namespace {

// Four strips of the frame's line colour over the frame's own line, stacked above the list's viewport
// and scroll bars. At a fractional scale the viewport, placed in whole device pixels, may round out over
// a device row of the line its parent drew; a strip is painted after it, so the line stays.
class FrameEdges final : public QObject
{
public:
    explicit FrameEdges(QFrame* frame) : QObject(frame), m_frame(frame)
    {
        for (QWidget*& edge : m_edges) {
            edge = new QWidget(frame);
            edge->setAttribute(Qt::WA_TransparentForMouseEvents);
            edge->setAutoFillBackground(true);
            edge->setBackgroundRole(QPalette::WindowText);
        }
        Place();
        frame->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_frame && event->type() == QEvent::Resize)
            Place();
        return false;
    }

private:
    void Place()
    {
        const int width = m_frame->width();
        const int height = m_frame->height();
        const int line = m_frame->lineWidth();
        m_edges[0]->setGeometry(0, 0, width, line);
        m_edges[1]->setGeometry(0, height - line, width, line);
        m_edges[2]->setGeometry(0, 0, line, height);
        m_edges[3]->setGeometry(width - line, 0, line, height);
        for (QWidget* edge : m_edges)
            edge->raise();
    }

    QFrame* m_frame;
    QWidget* m_edges[4] = {};
};

}  // namespace

void KeepFrameEdges(QFrame* frame)
{
    new FrameEdges(frame);
}
