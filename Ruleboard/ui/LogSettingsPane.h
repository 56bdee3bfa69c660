// The Log pane: for the security, system and traffic logs whether new events are added, their
// maximum size in KB and how many days they keep; full packet logging with its own limits.
#pragma once

#include "ConfigPane.h"
#include "LogGuiConfig.h"
#include "LogSettingsForm.h"

class QCheckBox;
class QLineEdit;

class CLogSettingsPane : public CSettingsPane
{
public:
    explicit CLogSettingsPane(QWidget* parent);

    int Load() override;
    int Validate() override;
    int Save() override;

    const LogSettingsMembers& Members() const { return m_members; }

private:
    // Save: false after "Please enter an integer." when a box holds no integer (focus on that box).
    bool DoDataExchange(bool save);
    void EnableLimits();

    CLogGuiConfig m_logConfig;
    LogSettingsMembers m_members;
    int m_exchanging = 0;
};
