// The five pages of the rule editor and the Add Application dialog. Each page reads its part of the
// edited record when it is first shown and writes it back on every change; a part the page cannot show
// stays as the record holds it until the user changes that part on the page.
#pragma once

#include "ConfigRuleSheet.h"
#include "RulePageLogic.h"

#include <QDialog>

class CAddressFields;
class CIpAddressCtrl;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

class CConfigRuleGeneral : public CConfigRulePage
{
public:
    explicit CConfigRuleGeneral(CConfigRuleSheet& sheet);
    int SaveToRecord() override;

    // Fields.
    std::string m_strDescription;
    int m_nAction = -1;  // 0 block, 1 allow, -1 neither
    int m_bPacketLog = 0;
    int m_nScreensaver = 2;  // rows: On, Off, Both on and off
    int m_nInterface = 0;    // row 0: all cards; row 1: the record's own interface, when it names one

protected:
    void OnInitDialog() override;
    void UpdateControls() override;

private:
    void FieldsFromControls();
    void OnActionControl(int action);

    QLineEdit* m_description;
    QRadioButton* m_block;
    QRadioButton* m_allow;
    QComboBox* m_interface;
    QComboBox* m_screensaver;
    QCheckBox* m_packetLog;
    std::string m_strNicName;    // the record's interface, offered as a second item
    bool m_bKeepAction = false;  // an action the buttons cannot show, kept until one is used
    bool m_bKeepScreensaver = false;  // a mode the list cannot show, kept until the list is used
};

class CConfigRuleHostPage : public CConfigRulePage
{
public:
    explicit CConfigRuleHostPage(CConfigRuleSheet& sheet);
    int SaveToRecord() override;
    bool OnKillActive() override;

    rulepage::HostFields m_fields;

protected:
    void OnInitDialog() override;
    void UpdateControls() override;

private:
    void FieldsFromControls();
    void OnChoice(int choice);
    void EnableForChoice();
    void OnChangeIpList();
    // A byte typed, or a MAC address pasted.
    void OnChangeMacBytes();
    void OnFieldchangedSubnet();
    void Touch() { m_bKeep = false; }

    QRadioButton* m_choices[4];
    QLineEdit* m_macBytes[6];
    CAddressFields* m_macInput;
    QLabel* m_dashes[5];
    QLabel* m_backdrop;
    QLineEdit* m_ipList;
    QLabel* m_example;
    QLabel* m_subnetAddressLabel;
    QLabel* m_subnetMaskLabel;
    CIpAddressCtrl* m_subnetAddress;
    CIpAddressCtrl* m_subnetMask;
    bool m_bKeep = false;  // the record's host group stays until the page is changed
};

class CConfigRulePortPage : public CConfigRulePage
{
public:
    explicit CConfigRulePortPage(CConfigRuleSheet& sheet);
    int SaveToRecord() override;
    bool OnKillActive() override;

    rulepage::PortFields m_fields;

protected:
    void OnInitDialog() override;
    void UpdateControls() override;

private:
    void FieldsFromControls();
    void OnSelchangeProtocol();
    void SwitchProtocol();
    void FilterCombo(QComboBox* combo, bool alwaysRefresh);
    std::string ValueText(QComboBox* combo) const;
    void Changed()
    {
        m_bKeep = false;
        RefreshSummary();
    }

    QComboBox* m_protocol;
    QListWidget* m_icmp;
    QComboBox* m_remote;
    QComboBox* m_local;
    QComboBox* m_ipType;
    QLabel* m_remoteLabel;
    QLabel* m_localLabel;
    QLabel* m_portsHint;
    QLabel* m_ipTypeHint;
    QPushButton* m_selectAll;
    QPushButton* m_clearAll;
    QComboBox* m_direction;
    int m_listedProtocol = -1;  // the protocol whose rows the port lists hold
    bool m_bKeep = false;
};

class CConfigRuleSchedulePage : public CConfigRulePage
{
public:
    explicit CConfigRuleSchedulePage(CConfigRuleSheet& sheet);
    int SaveToRecord() override;
    bool OnKillActive() override;

    rulepage::ScheduleFields m_fields;
    int m_nYear = 0;  // the current year (UTC), read when the page initialises

protected:
    void OnInitDialog() override;
    void UpdateControls() override;

private:
    void FieldsFromControls();
    void EnableControls();
    void Changed()
    {
        m_bKeep = false;
        RefreshSummary();
    }
    // The check message, as the page shows it, or none.
    bool Check(bool show);

    QCheckBox* m_enable;
    QRadioButton* m_during;
    QRadioButton* m_excluding;
    QComboBox* m_month;
    QComboBox* m_day;
    QComboBox* m_hour;
    QComboBox* m_minute;
    QSpinBox* m_days;
    QSpinBox* m_hours;
    QSpinBox* m_minutes;
    bool m_bKeep = false;
};

class CConfigRuleApplication : public CConfigRulePage
{
public:
    explicit CConfigRuleApplication(CConfigRuleSheet& sheet);
    int SaveToRecord() override;

    std::vector<rulepage::AppEntry> m_entries;
    std::string m_strPath;  // the path label's text
    QTreeWidget* List() { return m_list; }

    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    void OnDblclkAppList(int row);
    void OnClickAppList();

protected:
    void OnInitDialog() override;
    void UpdateControls() override;

private:
    void FillApplicationList();
    void RefreshAppList();
    // The entry a row stands for, or -1.
    int EntryOfRow(int row) const;

    QTreeWidget* m_list;
    QLabel* m_pathLabel;
    bool m_bKeep = false;
};

class CAddApplicationDlg : public QDialog
{
public:
    CAddApplicationDlg(QWidget* parent, IMessageService* messages);

    std::string m_strName;
    std::string m_strPath;
    int m_bRemember = 0;
    std::string m_strFullPath;  // made by OnOK

    // Controls from fields; call before running.
    void UpdateControls();
    // The OK button: false (and the dialog stays) when the name is refused.
    bool OnOK();

private:
    QLineEdit* m_name;
    QLineEdit* m_path;
    QCheckBox* m_remember;
    IMessageService* m_messages;
};
