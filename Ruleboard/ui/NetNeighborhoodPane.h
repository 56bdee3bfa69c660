// The Network Neighborhood pane: the default file-and-printer browse and share switches, with a text
// that explains the chosen pair.
#pragma once

#include "ConfigPane.h"
#include "NetBiosGuiConfig.h"

#include <string>

class QCheckBox;
class QLabel;

class CNetNeighborhoodPane : public CSettingsPane
{
public:
    explicit CNetNeighborhoodPane(QWidget* parent);

    int Load() override;
    int Save() override;

    const NetBiosSharingRecord& Record() const { return m_record; }

private:
    void DoDataExchange(bool save);
    void OnClickSharing();

    CNetBiosGuiConfig m_config;
    NetBiosSharingRecord m_record;
    int m_bBrowse = 0;
    int m_bShare = 0;
    std::string m_strDescription;
    QCheckBox* m_checkBrowse;
    QCheckBox* m_checkShare;
    QLabel* m_description;
};
