// The "Advanced Options" pane: the option panes as icons with their names; a double-click opens one.
#pragma once

#include "ConfigPane.h"

#include <QIcon>
#include <QList>

class QListWidget;

class CCategoryListPane : public CConfigPane
{
public:
    explicit CCategoryListPane(QWidget* parent);

    // Before Initialize: the first pane index shown and how many.
    void SetRange(int first, int count)
    {
        m_nFirst = first;
        m_nCount = count;
    }
    // Fills the list from the main window's pane icons (image i is pane i's).
    void Initialize(const QList<QIcon>& images);

    int IsModified() override { return 0; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnDblclkCategoryList();

    QListWidget* m_list;
    int m_nFirst = -1;
    int m_nCount = 0;
};
