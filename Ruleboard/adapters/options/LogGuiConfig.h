// The full-packet-logging switch: the LogRawTraffic of the action of every action group the editor
// manages by tag, apart from the advanced rules' own action groups.
#pragma once

#include "Lock.h"

#include <cstdint>

class IHalberdProfile;

class CLogGuiConfig
{
public:
    CLogGuiConfig() = default;
    CLogGuiConfig(const CLogGuiConfig&) = delete;
    CLogGuiConfig& operator=(const CLogGuiConfig&) = delete;

    // Stores 1 when every counted action logs raw traffic, else 0. Returns 0; failures are thrown.
    int32_t GetLog(IHalberdProfile* profile, int32_t* value);
    // Sets LogRawTraffic of every counted action.
    void SetLog(IHalberdProfile* profile, int32_t value);

private:
    CCriticalSectionLock m_lock;
};
