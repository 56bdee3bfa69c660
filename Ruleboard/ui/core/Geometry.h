// Layout arithmetic of the main window, the splitter bar and the banner, in pixels, apart from any
// widget: dialog units from the dialog font's base units, the main window's resize, the splitter's
// item moves and drag range, and the banner's sizes and text rectangles.
#pragma once

#include <optional>
#include <vector>

struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// A dialog font's base units: its average character width and its character height, in pixels. A
// horizontal dialog unit is a quarter of the first, a vertical one an eighth of the second, so a
// dialog grows with its font.
struct DialogBaseUnits
{
    int x = 6;
    int y = 13;
    bool operator==(const DialogBaseUnits&) const = default;
};
// The units of the font the templates were drawn for, 8-point "MS Sans Serif" at 96 dots per inch.
constexpr DialogBaseUnits kTemplateBaseUnits {6, 13};
constexpr int kBaseUnitX = kTemplateBaseUnits.x;
constexpr int kBaseUnitY = kTemplateBaseUnits.y;

// The average character width from the width of the 52 letters "A" to "Z" and "a" to "z" in a row,
// rounded as the dialog manager rounds it.
int AverageCharWidth(int widthOf52Letters);

// A template rectangle (x, y, width, height in dialog units) in pixels: each edge is scaled on its own,
// dropping fractions of a pixel.
Rect DialogUnitsToPixels(int x, int y, int cx, int cy, DialogBaseUnits units = kTemplateBaseUnits);

// The main window's first size: 620 by 500 pixels, or more where the font's dialog units need it,
// so that the page tree and the panes show whole at the window's start.
struct Size
{
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};
Size StartingWindowSize(DialogBaseUnits units);

// The main window after a resize, in client coordinates. window is the window's outer rectangle in
// client coordinates (its left edge at minus the frame width); cy the new client height.
struct MainLayout
{
    Rect tree;
    Rect splitter;
    Rect placeholder;
    Rect toolbar;
};
MainLayout LayOutMainWindow(const MainLayout& current, const Rect& window, int cy);

// The vertical splitter bar.
struct SplitterItems
{
    std::vector<Rect> left;
    std::vector<Rect> right;
};
// Puts the items against the bar: left items end one pixel left of it, right items start one right.
void MoveSplitterItems(const Rect& bar, SplitterItems& items);

// Where the bar's left edge may go during a drag: [lowest, highest], or nothing when there is no room.
struct DragRange
{
    int lowestLeft;
    int highestLeft;
};
std::optional<DragRange> GetDragRange(const Rect& bar, const Rect& client, const SplitterItems& items, int leftMargin,
                                      int rightMargin);
// The horizontal move of a drag from the bar's left edge, kept within the range.
int ClampDragMove(const Rect& bar, const DragRange& range, int move);

// The banner header's numbers, with the clamps of its setters.
class CBannerMetrics
{
public:
    enum Align { kLeft = 0, kCentre = 1, kRight = 2 };

    int GetHeight() const { return m_nHeight; }
    int MinimumHeight() const;
    void SetHeight(int height);
    void SetIconSize(int width, int height)
    {
        m_nIconWidth = width;
        m_nIconHeight = height;
    }
    void SetIconOffset(int pixels) { m_nIconOffset = pixels < 2 ? 2 : pixels; }
    void SetTextOffset(int pixels) { m_nTextOffset = pixels < 2 ? 2 : pixels; }
    void SetDescriptionIndent(int pixels) { m_nDescriptionIndent = pixels; }
    void SetAlignment(int align) { m_nAlign = align >= kLeft && align <= kRight ? align : kLeft; }
    void SetReserveIconSpace(bool reserve) { m_bReserveIconSpace = reserve; }
    void SetFontSizes(int title, int description)
    {
        m_nTitleHeight = title < 10 ? 10 : title;
        m_nDescriptionHeight = description < 10 ? 10 : description;
    }
    void SetEdge(int edge) { m_nEdge = edge; }

    int GetAlignment() const { return m_nAlign; }
    int GetTitleHeight() const { return m_nTitleHeight; }
    int GetDescriptionHeight() const { return m_nDescriptionHeight; }
    int GetIconOffset() const { return m_nIconOffset; }
    int GetTextOffset() const { return m_nTextOffset; }
    int GetEdge() const { return m_nEdge; }

    // Text rectangles within the client rectangle r.
    Rect TitleRect(const Rect& r, bool hasIcon) const;
    Rect DescriptionRect(const Rect& r, bool hasIcon) const;

private:
    int m_nTitleHeight = 15;
    int m_nDescriptionHeight = 13;
    int m_nHeight = 60;
    int m_nIconWidth = 32;
    int m_nIconHeight = 32;
    int m_nEdge = 2;
    int m_nBorder = 1;
    int m_nIconOffset = 5;
    int m_nTextOffset = 10;
    int m_nDescriptionIndent = 10;
    int m_nAlign = kLeft;
    bool m_bReserveIconSpace = true;
};
