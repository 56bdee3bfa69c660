/*
 * Checks the layout arithmetic behind the window: dialog units to pixels for a given font, the
 * first window size, placing the main window's parts on resize, the splitter's drag limits, and
 * the banner's clamped settings and text rectangles. Each test feeds in fixed rectangles and
 * compares exact results.
 */
#include "Geometry.h"

#include <gtest/gtest.h>

namespace {

// The numbers fit each edge being converted on its own and cut to whole pixels. Across it is units
// × 6 ÷ 4, and down it is units × 13 ÷ 8. The bottom is (2 + 285) × 13 ÷ 8 = 466.375, which gives
// 466.
TEST(Geometry, DialogUnitsAtFixedBaseUnits)
{
    // The main window's tree: 6,2 104x285.
    EXPECT_EQ(DialogUnitsToPixels(6, 2, 104, 285), (Rect{9, 3, 165, 466}));
    // By the same rule, a one-unit width runs from 110 × 6 ÷ 4 = 165 to 111 × 6 ÷ 4 = 166.5, cut
    // to 166, which is one pixel.
    EXPECT_EQ(DialogUnitsToPixels(110, 2, 1, 285).Width(), 1);
}

TEST(Geometry, DialogUnitsFollowTheFont)
{
    // The 52 letters of 8-point "MS Sans Serif" and of a 9-point desktop font.
    EXPECT_EQ(AverageCharWidth(286), 6);
    EXPECT_EQ(AverageCharWidth(385), 7);
    EXPECT_EQ(AverageCharWidth(0), 0);
    const DialogBaseUnits desktop{7, 14};
    // With base units 7 by 14 the left is 6 × 7 ÷ 4 = 10.5, cut to 10. The bottom is (2 + 285) ×
    // 14 ÷ 8 = 502.25, cut to 502.
    EXPECT_EQ(DialogUnitsToPixels(6, 2, 104, 285, desktop), (Rect{10, 3, 192, 502}));
    EXPECT_EQ(DialogUnitsToPixels(6, 2, 104, 285, kTemplateBaseUnits), DialogUnitsToPixels(6, 2, 104, 285));

    // The first window is 620 by 500 in the template's font and grows with a larger one.
    EXPECT_EQ(StartingWindowSize(kTemplateBaseUnits), (Size{620, 500}));
    EXPECT_EQ(StartingWindowSize(desktop), (Size{722, 539}));
    // Base units smaller than the template's do not shrink the first window below 620 by 500.
    EXPECT_EQ(StartingWindowSize(DialogBaseUnits{5, 11}), (Size{620, 500}));
}

TEST(Geometry, MainWindowResize)
{
    MainLayout current{{9, 30, 165, 400}, {165, 30, 166, 400}, {168, 30, 541, 400}, {0, 0, 500, 28}};
    const Rect window{-4, -50, 624, 504};
    const MainLayout next = LayOutMainWindow(current, window, 470);
    EXPECT_EQ(next.tree, (Rect{1, 30, 165, 465}));
    EXPECT_EQ(next.splitter, (Rect{165, 30, 166, 465}));
    EXPECT_EQ(next.placeholder, (Rect{168, 30, 619, 505}));
    EXPECT_EQ(next.toolbar, (Rect{0, 0, 619, 28}));
}

TEST(Splitter, ItemsGoAgainstTheBar)
{
    SplitterItems items{{{10, 5, 100, 200}}, {{120, 5, 300, 200}, {130, 40, 280, 90}}};
    MoveSplitterItems({150, 5, 152, 200}, items);
    // The left item ends one pixel before the bar's left edge of 150, and the right items start
    // one pixel after its right edge of 152. Their other edges keep their values.
    EXPECT_EQ(items.left[0], (Rect{10, 5, 149, 200}));
    EXPECT_EQ(items.right[0], (Rect{153, 5, 300, 200}));
    EXPECT_EQ(items.right[1], (Rect{153, 40, 280, 90}));
}

TEST(Splitter, DragRangeKeepsTheMargins)
{
    const Rect client{0, 0, 620, 470};
    const Rect bar{165, 30, 166, 465};
    const SplitterItems items{{{1, 30, 164, 465}}, {{167, 30, 615, 465}}};
    const auto range = GetDragRange(bar, client, items, 50, 50);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->lowestLeft, 51);    // item's left edge plus the margin
    EXPECT_EQ(range->highestLeft, 564);  // item's right edge less the margin, less the bar's width
    // Each asked move is clamped so the bar's left edge stays within 51 to 564. For example, -500
    // becomes 51 - 165 = -114.
    const std::pair<int, int> moves[] = {{-500, 51 - 165}, {0, 0}, {10, 10}, {1000, 564 - 165}};
    for (const auto& [asked, got] : moves)
        EXPECT_EQ(ClampDragMove(bar, *range, asked), got) << asked;

    // Items that leave less room than the two margins: no drag at all.
    const SplitterItems tight{{{100, 0, 120, 10}}, {{125, 0, 190, 10}}};
    // Here the lowest left would be 100 + 50 = 150 and the highest 190 - 50 - 1 = 139, so no range
    // is returned.
    EXPECT_FALSE(GetDragRange({121, 0, 122, 10}, client, tight, 50, 50));
}

TEST(Banner, SettersClamp)
{
    CBannerMetrics banner;
    banner.SetFontSizes(8, 9);
    EXPECT_EQ(banner.GetTitleHeight(), 10);
    EXPECT_EQ(banner.GetDescriptionHeight(), 10);
    // The values 5, -1 and 3 all fall back to left.
    for (const int align : {5, -1, 3}) {
        banner.SetAlignment(align);
        EXPECT_EQ(banner.GetAlignment(), CBannerMetrics::kLeft);
    }
    banner.SetAlignment(2);
    EXPECT_EQ(banner.GetAlignment(), CBannerMetrics::kRight);
    banner.SetIconOffset(1);
    banner.SetTextOffset(-4);
    // Both 1 and -4 come back as 2.
    EXPECT_EQ(banner.GetIconOffset(), 2);
    EXPECT_EQ(banner.GetTextOffset(), 2);
}

TEST(Banner, MinimumHeight)
{
    CBannerMetrics banner;
    banner.SetIconSize(32, 32);
    EXPECT_EQ(banner.MinimumHeight(), 43);  // 32 + 2 x 5 + 1
    banner.SetHeight(banner.GetHeight());
    // Setting the default height of 60 keeps it, and a height below the minimum is raised to the
    // minimum.
    EXPECT_EQ(banner.GetHeight(), 60);
    banner.SetHeight(10);
    EXPECT_EQ(banner.GetHeight(), 43);
    banner.SetFontSizes(40, 30);  // text taller than the icon: 1 + 30 + 10 + 40 + 2
    EXPECT_EQ(banner.MinimumHeight(), 83);
}

TEST(Banner, TextRectangles)
{
    CBannerMetrics banner;
    banner.SetIconSize(32, 32);
    const Rect r{0, 0, 400, 60};
    EXPECT_EQ(banner.TitleRect(r, false), (Rect{47, 5, 394, 20}));  // icon space reserved
    EXPECT_EQ(banner.DescriptionRect(r, false), (Rect{57, 20, 394, 60}));
    banner.SetReserveIconSpace(false);
    EXPECT_EQ(banner.TitleRect(r, false).left, 10);
    EXPECT_EQ(banner.TitleRect(r, true).left, 47);
    banner.SetAlignment(CBannerMetrics::kCentre);
    EXPECT_EQ(banner.TitleRect(r, true), (Rect{47, 5, 347, 20}));  // centred over the control's width
    EXPECT_EQ(banner.DescriptionRect(r, true), (Rect{47, 20, 347, 60}));
    banner.SetAlignment(CBannerMetrics::kRight);
    EXPECT_EQ(banner.DescriptionRect(r, true), (Rect{47, 20, 384, 60}));
}

}  // namespace
