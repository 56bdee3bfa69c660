/*
 * Shows two default sharing switches and a text chosen by their pair, kept in a
 * NetBiosSharingRecord that CNetBiosGuiConfig reads and writes. Every click goes through
 * OnClickSharing, which copies the boxes into the record and picks the matching description. Load
 * runs the same path after reading the profile, then clears the modified flag. Save writes the
 * record only when the pane is modified.
 */
#include "NetNeighborhoodPane.h"

#include "ControlIds.h"
#include "NetNeighborhoodForm.h"
#include "OptionPaneIds.h"
#include "PaneControls.h"
#include "UiText.h"
#include "WoxException.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

using namespace uitext::ids;

CNetNeighborhoodPane::CNetNeighborhoodPane(QWidget* parent) : CSettingsPane(parent)
{
    KeepEscape(true);
    m_checkBrowse = MakeCheck(this, ctrl::kAllowBrowse, "Allow to &browse Network Neighborhood files and printer(s)",
                              18, 22, 198, 10);
    m_checkShare = MakeCheck(this, ctrl::kAllowShare, "Allow others to share my files and &printer(s)", 18, 37, 153, 10);
    MakeGroup(this, "Default Network Neighborhood Settings", 6, 7, 267, 49);
    MakeGroup(this, "Description", 6, 63, 267, 78);
    // Starts empty; OnClickSharing puts in the text for the current pair.
    m_description = WithId(MakeNote(this, "", 18, 83, 242, 42), ctrl::kSharingDescription);
    SetTip(m_checkBrowse, kBrowseTip);
    SetTip(m_checkShare, kShareTip);
    connect(m_checkBrowse, &QCheckBox::clicked, this, [this] { OnClickSharing(); });
    connect(m_checkShare, &QCheckBox::clicked, this, [this] { OnClickSharing(); });

    Load();  // no profile yet: the pane hides itself
    SetModified(0);
}

void CNetNeighborhoodPane::DoDataExchange(bool save)
{
    ExchangeCheck(m_checkBrowse, m_bBrowse, save);
    ExchangeCheck(m_checkShare, m_bShare, save);
    // The description is only shown: saving never reads it back.
    if (!save)
        m_description->setText(QString::fromStdString(m_strDescription));
}

void CNetNeighborhoodPane::OnClickSharing()
{
    DoDataExchange(true);
    m_record.AllowBrowse = m_bBrowse;
    m_record.AllowShare = m_bShare;
    // The description is picked from both switches together, so each pair of values gets its own
    // text.
    m_strDescription = StringText(SharingDescriptionId(m_bBrowse, m_bShare)).toStdString();
    DoDataExchange(false);
    SetModified(1);
}

int CNetNeighborhoodPane::Load()
{
    IHalberdProfile* profile = ProfileToLoad();
    if (profile == nullptr)
        return 0;
    // A profile without the default links shows both switches off, not the last profile's.
    m_record.AllowBrowse = 0;
    m_record.AllowShare = 0;
    int result = 1;
    try {
        if (m_config.GetDefaultSharing(profile, &m_record) != 0) {
            // Any nonzero result is reported with this message, with 512 put in for %1; the record
            // keeps whatever GetDefaultSharing left in it.
            const QString text = StringText(kTooManyInterfaces).replace(QStringLiteral("%1"), QStringLiteral("512"));
            Host()->Messages().MessageBox(text.toStdString(), GetAppTitle(), MsgButtons::kOk, MsgIcon::kNone);
            result = 0;
        }
    } catch (CWoxException* error) {
        m_loadFailure = ShowProfileError(Host()->Messages(), error);
        result = 0;
    }
    m_bBrowse = m_record.AllowBrowse != 0 ? 1 : 0;
    m_bShare = m_record.AllowShare != 0 ? 1 : 0;
    DoDataExchange(false);
    // Runs the click path so the record, the description and the boxes agree; its SetModified(1)
    // is undone on the next line.
    OnClickSharing();
    SetModified(0);
    return result;
}

int CNetNeighborhoodPane::Save()
{
    // Nothing has changed since the last load or save, so this succeeds without touching the
    // profile.
    if (m_bModified == 0)
        return 1;
    IHalberdProfile* profile = Profile();
    if (profile == nullptr)
        return 0;
    try {
        m_config.SetDefaultSharing(profile, &m_record);
    } catch (CWoxException* error) {
        // A half-written pair must not be saved as if whole: the pane stays modified.
        ShowProfileError(Host()->Messages(), error);
        return 0;
    }
    SetModified(0);
    return 1;
}
