// What each row of the element factory creates. A class joins the factory by moving its name from the
// pending list to the live list (and including its header here); the loader's operations, the module's
// factory functions and the factory test all follow from these two lists.
#pragma once

#include "IDataMan.h"
#include "QorClassLoader.h"

#include "Action.h"
#include "ActionGroup.h"
#include "ActionGroupZone.h"
#include "AppAuthenticationProtection.h"
#include "AppGroupZone.h"
#include "ApplicationGroup.h"
#include "ApplicationItem.h"
#include "ArbitrationRule.h"
#include "ArbitrationRuleGroup.h"
#include "ArbitrationRuleGroupZone.h"
#include "ArSecurityRuleSetting.h"
#include "DllAuthentication.h"
#include "EmailNotification.h"
#include "HalberdConfig.h"
#include "HalberdTrace.h"
#include "Host.h"
#include "HostGroup.h"
#include "HostGroupZone.h"
#include "HostLink.h"
#include "NetworkInterface.h"
#include "NetworkInterfaceGroup.h"
#include "NetworkInterfaceGroupZone.h"
#include "PrestartingProtection.h"
#include "QORPlugIn.h"
#include "QorPluginStore.h"
#include "ReverseDnsSetting.h"
#include "SecurityEngineState.h"
#include "SecurityRule.h"
#include "SecurityRuleGroup.h"
#include "SecurityRuleGroupOnNI.h"
#include "SecurityEngineConfig.h"
#include "SecurityRuleGroupZone.h"
#include "SecuritySetting.h"
#include "ServiceGroup.h"
#include "ServiceGroupLink.h"
#include "ServiceGroupZone.h"
#include "SrRawIcmp.h"
#include "SrRawIp.h"
#include "SrRawTcp.h"
#include "SrRawUdp.h"
#include "SrService.h"
#include "TimeGroup.h"
#include "TimeGroupZone.h"
#include "TimeItem.h"
#include "TrafficCondition.h"
#include "TriggerCondition.h"
#include "TrojanProtection.h"
#include "UserNotification.h"

#include <new>

// Classes built: their row creates a new default object.
#define QOR_LIVE_CLASSES(X)        \
    X(NetworkInterface)            \
    X(HostGroupZone)               \
    X(HostGroup)                   \
    X(Host)                        \
    X(HostLink)                    \
    X(NetworkInterfaceGroupZone)   \
    X(NetworkInterfaceGroup)       \
    X(PrestartingProtection)       \
    X(QorPluginStore)              \
    X(QORPlugIn)                   \
    X(ServiceGroupZone)            \
    X(ServiceGroup)                \
    X(SrService)                   \
    X(SrRawTcp)                    \
    X(SrRawUdp)                    \
    X(SrRawIcmp)                   \
    X(SrRawIp)                     \
    X(ServiceGroupLink)            \
    X(AppGroupZone)                \
    X(ApplicationGroup)            \
    X(ApplicationItem)             \
    X(AppAuthenticationProtection) \
    X(DllAuthentication)           \
    X(SecurityEngineState)         \
    X(HalberdTrace)                \
    X(SecurityRuleGroupOnNI)       \
    X(SecurityRuleGroupZone)       \
    X(SecurityRuleGroup)           \
    X(SecurityRule)                \
    X(TimeGroupZone)               \
    X(TimeGroup)                   \
    X(TimeItem)                    \
    X(ActionGroupZone)             \
    X(ActionGroup)                 \
    X(Action)                      \
    X(TriggerCondition)            \
    X(TrafficCondition)            \
    X(UserNotification)            \
    X(TrojanProtection)            \
    X(ArbitrationRuleGroupZone)    \
    X(ArbitrationRuleGroup)        \
    X(ArbitrationRule)             \
    X(ArSecurityRuleSetting)       \
    X(ReverseDnsSetting)           \
    X(EmailNotification)           \
    X(SecuritySetting)             \
    X(SecurityEngineConfig)        \
    X(HalberdConfig)

// Classes not built yet: their row creates nothing (NULL), and their delete operation accepts only NULL.
#define QOR_PENDING_CLASSES(X)

// One row per interface; a class named in neither list, or in both, does not compile.
template <class I>
struct QorRow;

#define QOR_LIVE_ROW(Name)                        \
    template <>                                   \
    struct QorRow<I##Name>                        \
    {                                             \
        static constexpr bool kLive = true;       \
        static constexpr const char* kName = #Name; \
        using Class = C##Name;                    \
    };
#define QOR_PENDING_ROW(Name)                     \
    template <>                                   \
    struct QorRow<I##Name>                        \
    {                                             \
        static constexpr bool kLive = false;      \
        static constexpr const char* kName = #Name; \
    };
QOR_LIVE_CLASSES(QOR_LIVE_ROW)
QOR_PENDING_CLASSES(QOR_PENDING_ROW)
#undef QOR_LIVE_ROW
#undef QOR_PENDING_ROW

#define QOR_CHECK_ROW(Name) static_assert(QorRow<I##Name>::kLive || !QorRow<I##Name>::kLive);
QOR_LOADER_CLASSES(QOR_CHECK_ROW)
QOR_MODULE_CLASSES(QOR_CHECK_ROW)
QOR_CHECK_ROW(QORPlugIn)
#undef QOR_CHECK_ROW

// A new default object of the row's class, NULL when memory runs out or the row is pending.
template <class I>
I* QorMake()
{
    if constexpr (QorRow<I>::kLive)
        return new (std::nothrow) typename QorRow<I>::Class;
    else
        return nullptr;
}

// Destroys through the virtual destructor; NULL is ignored. A pending row never made an object, so
// anything else handed to it is a caller's fault.
template <class I>
void QorDestroy(I* object)
{
    if constexpr (QorRow<I>::kLive)
        delete object;
    else if (object != nullptr)
        DataManPureCall();
}
