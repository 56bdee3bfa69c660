// Data exchange between controls and members, and the lock that keeps a pane's own filling of its
// controls from counting as a change by the user.
#pragma once

#include <QLineEdit>
#include <string>

// Save: control to member; otherwise member to control.
inline void ExchangeText(QLineEdit* edit, std::string& member, bool save)
{
    if (save)
        member = edit->text().toStdString();
    else
        edit->setText(QString::fromStdString(member));
}

// While one lives, change notifications of the pane are ignored.
class CNotificationLock
{
public:
    explicit CNotificationLock(int& depth) : m_depth(depth) { ++m_depth; }
    ~CNotificationLock() { --m_depth; }
    CNotificationLock(const CNotificationLock&) = delete;
    CNotificationLock& operator=(const CNotificationLock&) = delete;

private:
    int& m_depth;
};
