/*
 * Pixel arithmetic, with no window calls, for dialog units, the main window's resize, the splitter
 * bar's drag range and the banner header's sizes and text rectangles.
 */
#include "Geometry.h"

#include <algorithm>

int AverageCharWidth(int widthOf52Letters)
{
    // This is half of width/26, rounded up: 338 pixels give 13 and then 7, while 312 give 12 and
    // then 6.
    return (widthOf52Letters / 26 + 1) / 2;
}

Rect DialogUnitsToPixels(int x, int y, int cx, int cy, DialogBaseUnits units)
{
    const auto px = [&](int du) { return du * units.x / 4; };
    const auto py = [&](int du) { return du * units.y / 8; };
    // Far edges are scaled from x+cx, not from the size: x 3 and cx 5 at 6 units wide give left 4
    // and right 12, a width of 8 where px(5) alone would be 7.
    return {px(x), py(y), px(x + cx), py(y + cy)};
}

Size StartingWindowSize(DialogBaseUnits units)
{
    // 620 by 500 pixels are 413 by 308 dialog units of the template font: the tree, the widest pane
    // and the menu and tool bars above them.
    const Rect needed = DialogUnitsToPixels(0, 0, 413, 308, units);
    // With the template units this gives 619 by 500, so the result is 620 by 500; base units of 8
    // by 16 give 826 by 616.
    return {std::max(620, needed.Width()), std::max(500, needed.Height())};
}

MainLayout LayOutMainWindow(const MainLayout& current, const Rect& window, int cy)
{
    // Tops and any edge not set below keep their current values.
    MainLayout next = current;
    next.tree.left = window.left + 5;
    next.tree.bottom = next.tree.top + cy - 35;
    next.splitter.bottom = next.splitter.top + cy - 35;
    next.placeholder.right = window.right - 5;
    // 40 pixels taller than the tree: every pane keeps its lowest 40 pixels free, so what a pane shows
    // ends where the tree does.
    next.placeholder.bottom = next.placeholder.top + cy + 5;
    next.toolbar.right = window.right - 5;
    return next;
}

void MoveSplitterItems(const Rect& bar, SplitterItems& items)
{
    for (Rect& item : items.left)
        item.right = bar.left - 1;
    for (Rect& item : items.right)
        item.left = bar.right + 1;
}

std::optional<DragRange> GetDragRange(const Rect& bar, const Rect& client, const SplitterItems& items, int leftMargin,
                                      int rightMargin)
{
    // Client 0 to 500, margins 50, a 4-pixel bar, a left item from 10 and a right item to 490 give
    // lowest 60 and highest 440, so the range is 60 to 436.
    int lowest = client.left + leftMargin;
    for (const Rect& item : items.left)
        lowest = std::max(lowest, item.left + leftMargin);
    int highest = client.right - rightMargin;
    for (const Rect& item : items.right)
        highest = std::min(highest, item.right - rightMargin);
    if (lowest >= highest)
        return std::nullopt;
    return DragRange{lowest, std::max(lowest, highest - bar.Width())};
}

int ClampDragMove(const Rect& bar, const DragRange& range, int move)
{
    // A bar at 100 moved by -60 within a range from 60 stops at 60, so -40 is returned.
    const int left = std::clamp(bar.left + move, range.lowestLeft, range.highestLeft);
    return left - bar.left;
}

int CBannerMetrics::MinimumHeight() const
{
    // With the defaults, byIcon is 43 and byText is 41, so SetHeight(30) keeps 43.
    const int byIcon = m_nIconHeight + 2 * m_nIconOffset + m_nBorder;
    const int byText = m_nBorder + m_nDescriptionHeight + 2 * m_nIconOffset + m_nTitleHeight + 2;
    return std::max(byIcon, byText);
}

void CBannerMetrics::SetHeight(int height)
{
    m_nHeight = std::max(height, MinimumHeight());
}

Rect CBannerMetrics::TitleRect(const Rect& r, bool hasIcon) const
{
    Rect title;
    title.left = r.left + m_nTextOffset;
    if (hasIcon || m_bReserveIconSpace)
        title.left += m_nIconOffset + m_nIconWidth;
    title.top = r.top + m_nIconOffset;
    title.right = r.right - m_nBorder - m_nIconOffset;
    title.bottom = title.top + m_nTitleHeight;
    // Centre alignment also insets the right edge by the left inset. With the defaults and r from
    // 0 to 400, left is 47 and right is 394, which becomes 347.
    if (m_nAlign == kCentre)
        title.right -= title.left - r.left;
    return title;
}

Rect CBannerMetrics::DescriptionRect(const Rect& r, bool hasIcon) const
{
    Rect description = TitleRect(r, hasIcon);
    if (m_nAlign == kLeft)
        description.left += m_nDescriptionIndent;
    else if (m_nAlign == kRight)
        description.right -= m_nDescriptionIndent;
    description.top = description.bottom;
    description.bottom = r.bottom;
    return description;
}
