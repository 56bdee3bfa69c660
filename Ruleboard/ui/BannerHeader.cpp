/*
 * Draws a banner strip across the top of a parent widget. Create grows the parent by the banner's
 * height and places the banner over the new top band, and MoveSiblings shifts the parent's other
 * child widgets down by the same height. Each setter stores its value in the metrics or a member
 * and calls Redraw, which only schedules a repaint. paintEvent then draws the background, edge
 * lines, icon, wrapped title and description in rectangles the metrics compute, and finally the
 * picture.
 */
#include "BannerHeader.h"

#include "ControlIds.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace {

QFont BannerFont(int pixels, int weight)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    // Only two weights are used: 700 or more gives bold, anything lower gives normal. paintEvent
    // passes 700 for the title and 400 for the description.
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Word-wrapped text within the rectangle; the last line that fits ends with an ellipsis when the text
// goes on beyond it.
void DrawWrapped(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, int align)
{
    // With no text or an empty rectangle nothing is drawn, and the layout is never built.
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // All wrapped lines are collected first, so the drawing loop knows whether text goes on past
    // the last line that fits.
    std::vector<std::pair<int, int>> lines;  // start, length
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // At least one line is drawn even when the rectangle is shorter than a line. For example, a
    // height of 30 with a line height of 13 fits 2 lines.
    const int fitting = std::max(1, rect.height() / metrics.height());
    // An alignment of 1 centres the text, 2 puts it on the right, and any other value puts it on
    // the left.
    const Qt::Alignment horizontal = align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
    painter.setFont(font);
    for (int i = 0; i < static_cast<int>(lines.size()) && i < fitting; ++i) {
        // trimmed drops the blank a word wrap leaves at the line's end.
        QString piece = text.mid(lines[i].first, lines[i].second).trimmed();
        // Example: 5 wrapped lines with 2 fitting. Line index 1 then shows all the remaining text
        // as one line, with line breaks and runs of blanks collapsed, cut off with an ellipsis at
        // the rectangle's width.
        if (i == fitting - 1 && static_cast<int>(lines.size()) > fitting)
            piece = metrics.elidedText(text.mid(lines[i].first).simplified(), Qt::ElideRight, rect.width());
        const QRect lineRect(rect.left(), rect.top() + i * metrics.height(), rect.width(), metrics.height());
        painter.drawText(lineRect, horizontal | Qt::AlignTop, piece);
    }
}

}  // namespace

CBannerHeader::CBannerHeader()
{
    // The icon size comes from the style's large icon metric, the same size paintEvent uses for
    // the icon.
    const int icon = style()->pixelMetric(QStyle::PM_LargeIconSize);
    m_metrics.SetIconSize(icon, icon);
    m_metrics.SetEdge(2);
    m_crBackground = palette().color(QPalette::Base);
}

void CBannerHeader::Create(QWidget* parent)
{
    SetHeight(m_metrics.GetHeight());
    // The parent grows by exactly the banner's height, so its existing content keeps its room once
    // moved down.
    parent->resize(parent->width(), parent->height() + m_metrics.GetHeight());
    setParent(parent);
    // At -1,-1 the banner's first row and column lie outside the parent.
    setGeometry(-1, -1, parent->width(), m_metrics.GetHeight());
    setFocusPolicy(Qt::TabFocus);
    show();
}

void CBannerHeader::MoveSiblings(QWidget* parent)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // The banner itself and top-level windows owned by the parent are not moved.
        if (widget != nullptr && widget != this && !widget->isWindow())
            widget->move(widget->pos() + QPoint(0, m_metrics.GetHeight()));
    }
}

void CBannerHeader::Redraw()
{
    update();
}

void CBannerHeader::SetHeight(int height)
{
    m_metrics.SetHeight(height);
    Redraw();
}

void CBannerHeader::SetIconOffset(int pixels)
{
    m_metrics.SetIconOffset(pixels);
    Redraw();
}

void CBannerHeader::SetTextOffset(int pixels)
{
    m_metrics.SetTextOffset(pixels);
    Redraw();
}

void CBannerHeader::SetDescriptionIndent(int pixels)
{
    m_metrics.SetDescriptionIndent(pixels);
    Redraw();
}

void CBannerHeader::SetAlignment(int align)
{
    m_metrics.SetAlignment(align);
    Redraw();
}

void CBannerHeader::SetReserveIconSpace(bool reserve)
{
    m_metrics.SetReserveIconSpace(reserve);
    Redraw();
}

void CBannerHeader::SetFontSizes(int title, int description)
{
    m_metrics.SetFontSizes(title, description);
    Redraw();
}

void CBannerHeader::SetBackgroundColor(const QColor& colour)
{
    m_crBackground = colour;
    Redraw();
}

void CBannerHeader::SetIcon(const QIcon& icon)
{
    m_hIcon = icon;
    Redraw();
}

void CBannerHeader::SetTitle(const QString& title)
{
    m_strTitle = title;
    Redraw();
}

void CBannerHeader::SetDescription(const QString& description)
{
    m_strDescription = description;
    Redraw();
}

void CBannerHeader::Set(const QIcon& icon, const QString& title, const QString& description)
{
    m_hIcon = icon;
    m_strTitle = title;
    m_strDescription = description;
    Redraw();
}

int CBannerHeader::SetBitmap(const QString& file)
{
    QPixmap picture;
    // When loading fails, the previous picture stays and no repaint is scheduled.
    if (!picture.load(file))
        return 1;
    m_bitmap = picture;
    Redraw();
    return 0;
}

void CBannerHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    const QPalette& colours = palette();
    // The background stops GetEdge rows above the bottom, so the edge rows keep the parent's
    // colour.
    painter.fillRect(r.adjusted(0, 0, 0, -m_metrics.GetEdge()), m_crBackground);
    painter.setPen(colours.color(QPalette::Light));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());

    const bool hasIcon = !m_hIcon.isNull();
    if (hasIcon) {
        const int offset = m_metrics.GetIconOffset();
        const int size = style()->pixelMetric(QStyle::PM_LargeIconSize);
        m_hIcon.paint(&painter, QRect(offset, offset, size, size));
    }
    painter.setPen(colours.color(QPalette::Text));
    // Whether an icon is shown is passed to the metrics, which compute the title and description
    // rectangles from it.
    const Rect client = FromQRect(r);
    DrawWrapped(painter, ToQRect(m_metrics.TitleRect(client, hasIcon)), m_strTitle,
                BannerFont(m_metrics.GetTitleHeight(), 700), m_metrics.GetAlignment());
    DrawWrapped(painter, ToQRect(m_metrics.DescriptionRect(client, hasIcon)), m_strDescription,
                BannerFont(m_metrics.GetDescriptionHeight(), 400), m_metrics.GetAlignment());
    // The picture is drawn last and scaled to the whole banner, so it covers everything drawn
    // before it.
    if (!m_bitmap.isNull())
        painter.drawPixmap(r, m_bitmap);
}
