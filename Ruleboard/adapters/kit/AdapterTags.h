// The names of adapter-owned profile objects. An object belongs to an adapter through its name alone:
// every such name begins with the tag prefix. A tag with "@" and a feature is followed by a per-item
// suffix; a tag with "#" and a fixed name is complete and names an object the profile already carries.
#pragma once

#include "InlineString.h"

#include <cstdint>

namespace rbadapt::tag {

// The bare prefix: every adapter-owned object (contains-test only).
inline constexpr const char kPrefix[] = "GUI%GUICONFIG";

// Advanced rules; suffix: location name, "_", rule number from 100.
inline constexpr const char kAdvRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP@ADVRULECONFIG#";
inline constexpr const char kAdvRule[] = "GUI%GUICONFIG#SRULE@ADVRULECONFIG#";
inline constexpr const char kAdvHostGroup[] = "GUI%GUICONFIG#HOSTGROUP@ADVRULECONFIG#";
inline constexpr const char kAdvActionGroup[] = "GUI%GUICONFIG#ACTIONGROUP@ADVRULECONFIG#";
inline constexpr const char kAdvTimeGroup[] = "GUI%GUICONFIG#TIMEGROUP@ADVRULECONFIG#";
inline constexpr const char kAdvApplicationGroup[] = "GUI%GUICONFIG#APPLICATIONGROUP@ADVRULECONFIG#";

// Per-application rules; suffix: the application.
inline constexpr const char kAppTcpRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP@APPCONFIG-TCP#";
inline constexpr const char kAppUdpRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP@APPCONFIG-UDP#";
inline constexpr const char kAppIcmpRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP@APPCONFIG-ICMP#";
inline constexpr const char kAppTcpRule[] = "GUI%GUICONFIG#SRULE@APPCONFIG-TCP#";
inline constexpr const char kAppTcpLocalRule[] = "GUI%GUICONFIG#SRULE@APPCONFIG-TCPLOCAL#";
inline constexpr const char kAppUdpRule[] = "GUI%GUICONFIG#SRULE@APPCONFIG-UDP#";
inline constexpr const char kAppUdpLocalRule[] = "GUI%GUICONFIG#SRULE@APPCONFIG-UDPLOCAL#";
inline constexpr const char kAppIcmpRule[] = "GUI%GUICONFIG#SRULE@APPCONFIG-ICMP#";
inline constexpr const char kAppBlockRule[] = "GUI%GUICONFIG#SRULE@APPCONFIG-BLOCK#";
inline constexpr const char kAppHostGroup[] = "GUI%GUICONFIG#HOSTGROUP@APPCONFIG#";
inline constexpr const char kAppActionGroup[] = "GUI%GUICONFIG#ACTIONGROUP@APPCONFIG#";
inline constexpr const char kAppTimeGroup[] = "GUI%GUICONFIG#TIMEGROUP@APPCONFIG#";
inline constexpr const char kAppAppGroup[] = "GUI%GUICONFIG#APPGROUP@APPCONFIG#";

// Objects the profile must already carry.
inline constexpr const char kBlockAllActionGroup[] = "GUI%GUICONFIG#ACTIONGROUP#BLOCKALL";
inline constexpr const char kNormalSecuritySetting[] = "GUI%GUICONFIG#SSETTING#NORMAL";
inline constexpr const char kNormalRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP#NORMAL";
inline constexpr const char kSSaverRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP@SSAVERCONFIG#";
inline constexpr const char kSSaverBlockRule[] = "GUI%GUICONFIG#SRULE@SSAVERCONFIG#BLOCK";
inline constexpr const char kNbEnableYouDefaultRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU_DEFAULT#";
inline constexpr const char kNbEnableOtherDefaultRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER_DEFAULT#";
inline constexpr const char kNbBlockRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP@NBBLOCK#";
inline constexpr const char kNbEnableYouRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU#";
inline constexpr const char kNbEnableOtherRuleGroup[] = "GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER#";
inline constexpr const char kSysServiceAskActionGroup[] = "GUI%GUICONFIG#ACTIONGROUP@SYSSERVICE#ASK";

// tag + suffix.
CInlineString TaggedName(const char* tag, const CInlineString& suffix);
// tag + location + "_" + number (decimal): the per-item names of the location-bound adapters.
CInlineString TaggedName(const char* tag, const CInlineString& location, uint32_t number);

}  // namespace rbadapt::tag
