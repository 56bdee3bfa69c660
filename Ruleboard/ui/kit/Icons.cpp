/*
 * Draws the editor's icons into pixmaps at run time. Badge paints a coloured rounded square with a
 * white bold letter and backs both the pane icons and the window icon. HelpIcon takes the desktop
 * theme's help icon or a drawn question mark, and CommandIcon maps a command number to a style
 * icon and adds a faint form for the disabled state. Panes and commands with no icon get a null
 * QIcon.
 */
#include "Icons.h"

#include "CommandIds.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

QPixmap Badge(int size, const QColor& colour, QChar letter)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(150));
    // The half-pixel inset puts the antialiased one-pixel outline on pixel centres so it stays
    // sharp; the corner radius is a fifth of the side, 3.2 px at size 16.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont font = QApplication::font();
    // The letter is three quarters of the badge: 12 px in a 16 px badge, 36 px at 48.
    font.setPixelSize(size * 3 / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(letter));
    return pixmap;
}

}  // namespace

QIcon PaneIcon(int index)
{
    static const struct
    {
        QColor colour;
        char letter;
    } kPanes[panes::kCount] = {
        {QColor(176, 48, 48), 'R'}, {QColor(96, 96, 96), 'O'},  {QColor(48, 96, 176), 'G'},
        {QColor(48, 144, 96), 'N'}, {QColor(192, 128, 0), 'S'}, {QColor(112, 64, 160), 'E'},
        {QColor(64, 128, 144), 'L'},
    };
    // An index outside the table gives a null icon instead of reading past the array.
    if (index < 0 || index >= panes::kCount)
        return {};
    return QIcon(Badge(16, kPanes[index].colour, QChar(kPanes[index].letter)));
}

QIcon AppIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addPixmap(Badge(size, QColor(176, 48, 48), QChar('R')));
    return icon;
}

namespace {

// A question mark in a blue disc, the usual look of help, for desktops whose theme has no help icon.
QPixmap DrawnHelp(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue(38, 98, 186);
    painter.setBrush(blue);
    painter.setPen(blue.darker(140));
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    QFont font = QApplication::font();
    font.setPixelSize(size * 3 / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

QStyle::StandardPixmap CommandPixmap(uint32_t id)
{
    switch (id) {
    case cmd::kSavePolicy: return QStyle::SP_DialogSaveButton;
    case cmd::kAdd: return QStyle::SP_FileDialogNewFolder;
    case cmd::kEdit: return QStyle::SP_FileDialogDetailedView;
    case cmd::kRemove: return QStyle::SP_DialogDiscardButton;
    case cmd::kRemoveAll: return QStyle::SP_TrashIcon;
    case cmd::kMoveUp: return QStyle::SP_ArrowUp;
    case cmd::kMoveDown: return QStyle::SP_ArrowDown;
    // SP_CustomBase stands for no icon here; CommandIcon turns it into a null QIcon.
    default: return QStyle::SP_CustomBase;
    }
}

}  // namespace

QIcon HelpIcon()
{
    QIcon themed;
    // The first name the theme knows wins, so the list's order sets which help icon is preferred.
    for (const char* name : {"help-contents", "help-browser", "help-about"}) {
        if (QIcon::hasThemeIcon(QString::fromLatin1(name))) {
            themed = QIcon::fromTheme(QString::fromLatin1(name));
            break;
        }
    }
    // Pixmaps of their own, so the toolbar can add its faint grayed form.
    QIcon icon;
    for (const int size : {16, 22, 32})
        icon.addPixmap(themed.isNull() ? DrawnHelp(size) : themed.pixmap(size, size));
    return icon;
}

QIcon CommandIcon(uint32_t id)
{
    QIcon icon;
    if (id == cmd::kHelpTopics) {
        icon = HelpIcon();
    } else {
        const QStyle::StandardPixmap pixmap = CommandPixmap(id);
        // A command without a style icon returns at once, so it also gets no faint form.
        if (pixmap == QStyle::SP_CustomBase)
            return {};
        icon = QApplication::style()->standardIcon(pixmap);
    }
    // The style's grayed form of a black-line icon looks like the enabled one: a grayed command is
    // drawn faint instead.
    const QPixmap enabled = icon.pixmap(16, 16);
    QPixmap faint(enabled.size());
    faint.fill(Qt::transparent);
    QPainter painter(&faint);
    painter.setOpacity(0.3);
    painter.drawPixmap(0, 0, enabled);
    painter.end();
    icon.addPixmap(faint, QIcon::Disabled);
    return icon;
}
