// The Security pane: intrusion prevention, port-scan and DoS detection, spoofing protections, smart
// traffic handling, DLL authentication and the pre-start protection, as 21 check boxes and the period
// for which an attacker's address stays blocked; read and written through the security switches.
#pragma once

#include "ConfigPane.h"
#include "SecGuiConfig.h"

#include <array>
#include <string>

class QCheckBox;
class QLineEdit;

class CSecurityOptionsPane : public CSettingsPane
{
public:
    static constexpr size_t kBoxes = 21;

    explicit CSecurityOptionsPane(QWidget* parent);

    int Load() override;
    int Validate() override;
    int Save() override;

    const SecGuiConfigRecord& Record() const { return m_record; }

private:
    void DoDataExchange(bool save);
    void EnableDependents();
    void OnCheck(size_t box);
    void OnChangePeriod();

    CSecGuiConfig m_config;
    SecGuiConfigRecord m_record {};
    std::array<int, kBoxes> m_checks {};
    std::string m_strPeriod = "0";
    std::array<QCheckBox*, kBoxes> m_boxes {};
    QLineEdit* m_editPeriod;
    int m_exchanging = 0;
};
