// The toolbar's help icon comes from the desktop's icon theme.
#include "../core/TempDir.h"
#include "CommandIds.h"
#include "Icons.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// An icon theme of one help icon, filled with one colour, in use while the object lives.
struct HelpTheme
{
    // The directory is declared first, so it is destroyed last: the destructor puts the old theme
    // back before the icon files go away.
    TempDir dir;
    // Default member initializers run before the constructor body, so these hold the theme in use
    // before this object replaces it.
    QStringList paths = QIcon::themeSearchPaths();
    QString name = QIcon::themeName();
    explicit HelpTheme(const char* iconName)
    {
        const QString root = QString::fromStdString(dir.File("ruleboard-test"));
        QDir().mkpath(root + "/16x16/actions");
        dir.Write("ruleboard-test/index.theme", "[Icon Theme]\nName=ruleboard-test\nDirectories=16x16/actions\n\n"
                                                "[16x16/actions]\nSize=16\nType=Fixed\n");
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(QColor(0, 160, 0));
        // The PNG is named after the icon name passed in, so that name is the only one the theme
        // can resolve.
        image.save(root + "/16x16/actions/" + iconName + ".png");
        // The search path is the temporary directory's root, and the theme folder under it matches
        // the name set on the next line.
        QIcon::setThemeSearchPaths({QString::fromStdString(dir.Path())});
        QIcon::setThemeName("ruleboard-test");
    }
    ~HelpTheme()
    {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(name);
    }
};

QImage Image16(const QIcon& icon)
{
    // Converting to one fixed format lets images from different icon sources compare by pixel and
    // by equality.
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(HelpIcon, IsTheThemesHelpIconOrAQuestionMark)
{
    // Each pass builds its own theme and restores the old one when the pass ends, so the two help
    // names are tested apart.
    for (const char* name : {"help-contents", "help-browser"}) {
        HelpTheme theme(name);
        EXPECT_EQ(Image16(CommandIcon(cmd::kHelpTopics)).pixelColor(8, 8), QColor(0, 160, 0)) << name;
    }
    // A theme without either help name makes CommandIcon fall back to an icon it draws itself.
    HelpTheme other("edit-copy");
    const QImage drawn = Image16(CommandIcon(cmd::kHelpTopics));
    ASSERT_FALSE(drawn.isNull());
    EXPECT_NE(drawn, Image16(QApplication::style()->standardIcon(QStyle::SP_DialogHelpButton)));
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0);  // a disc, not a square
}

}  // namespace
