/*
 * Shows a range of option panes as small named icons. SetRange has to be called before Initialize,
 * which adds one item per pane index starting at the first one; Initialize with a count of zero
 * adds nothing. A double-click asks the host to open the pane whose index is the first index plus
 * the clicked row.
 */
#include "CategoryListPane.h"

#include "CommandIds.h"
#include "ControlIds.h"
#include "UiText.h"

#include <QListWidget>
#include <QResizeEvent>

CCategoryListPane::CCategoryListPane(QWidget* parent) : CConfigPane(parent)
{
    KeepEscape(true);
    m_list = SteadyFrame(WithId(new QListWidget(this), ctrl::kCategoryList));
    m_list->setGeometry(DialogRect(this, 6, 6, 259, 196));
    // Small icons flowing left to right, one selection, labels on one line.
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setWordWrap(false);
    m_list->setSpacing(4);
    m_list->setIconSize(QSize(16, 16));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnDblclkCategoryList(); });
}

void CCategoryListPane::Initialize(const QList<QIcon>& images)
{
    if (m_nCount <= 0)
        return;
    for (int i = 0; i < m_nCount; ++i) {
        const int pane = m_nFirst + i;
        auto* item = new QListWidgetItem(QString::fromUtf8(uitext::PaneName(pane)), m_list);
        // A pane with no image at its index gets an item with no icon.
        if (pane >= 0 && pane < images.size())
            item->setIcon(images[pane]);
        item->setData(Qt::UserRole, pane);
    }
}

void CCategoryListPane::OnDblclkCategoryList()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    if (IPaneHost* host = Host())
        host->SelectPane(m_nFirst + m_list->row(selected.first()));
}

void CCategoryListPane::resizeEvent(QResizeEvent* event)
{
    CConfigPane::resizeEvent(event);
    // The list fills the pane except for 40 pixels at the bottom.
    m_list->setGeometry(0, 0, event->size().width(), event->size().height() - 40);
}
