/*
 * Connects the pane base classes to the main window. A pane finds its host by walking up its
 * parents. It then forwards its modified flag, bring-up requests and refusals to the host and
 * takes the loaded profile from it. Each of these calls is skipped when no host is found.
 */
#include "ConfigPane.h"

#include "PaneControls.h"

#include <QKeyEvent>

CConfigPane::CConfigPane(QWidget* parent, bool childPane) : QDialog(parent)
{
    if (childPane)
        setWindowFlags(Qt::Widget);
}

IPaneHost* CConfigPane::Host() const
{
    // Every ancestor is tried, not just the direct parent, so a pane nested inside other widgets
    // still reaches the host.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* host = dynamic_cast<IPaneHost*>(w))
            return host;
    return nullptr;
}

void CConfigPane::keyPressEvent(QKeyEvent* event)
{
    if (m_keepEscape && event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSettingsPane::SetModified(int modified)
{
    m_bModified = modified;
    if (IPaneHost* host = Host())
        host->SetModified(modified);
}

IHalberdProfile* CSettingsPane::Profile() const
{
    IPaneHost* host = Host();
    return host != nullptr ? host->GetProfile() : nullptr;
}

IHalberdProfile* CSettingsPane::ProfileToLoad()
{
    m_loadFailure.clear();
    IHalberdProfile* profile = Profile();
    if (profile == nullptr)
        hide();
    return profile;
}

void CSettingsPane::BringUp()
{
    if (IPaneHost* host = Host())
        host->BringUp(this);
}

void CSettingsPane::Refuse(const PaneRefusal& refusal, bool selectAll)
{
    BringUp();
    if (IPaneHost* host = Host())
        ShowRefusal(host->Messages(), this, refusal, selectAll);
}
