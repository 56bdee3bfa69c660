// The screensaver mode: the Enable of the link that binds the screensaver rule group into a security
// setting. Both operations first check the whole blocking chain the mode relies on.
#pragma once

#include "InlineString.h"
#include "Lock.h"

#include <cstdint>

class IHalberdProfile;

class CSSaverGuiConfig
{
public:
    CSSaverGuiConfig() = default;
    CSSaverGuiConfig(const CSSaverGuiConfig&) = delete;
    CSSaverGuiConfig& operator=(const CSSaverGuiConfig&) = delete;

    // The mode of the setting the named location uses. Returns 0; failures are thrown.
    int32_t GetSSaverConfig(IHalberdProfile* profile, int32_t* state, CInlineString location);
    // Sets the mode of the setting "GUI%GUICONFIG#SSETTING#NORMAL".
    void SetSSaverConfig(IHalberdProfile* profile, int32_t state);

private:
    CCriticalSectionLock m_lock;
};
