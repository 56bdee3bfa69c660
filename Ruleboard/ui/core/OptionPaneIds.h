// Control numbers of the option panes' dialog templates (General 255, Network Neighborhood 256,
// Security 257, Email Notification 258, Log 259).
#pragma once

namespace ctrl {

// General
constexpr int kBlockNetNeighborhood = 1492;
// 1498 is skipped, so the General numbers are not one unbroken run.
constexpr int kHideAllNotifications = 1493;
constexpr int kBeepBeforeNotify = 1494;
constexpr int kSetPasswordButton = 1495;
constexpr int kAskPasswordOnExit = 1496;
constexpr int kPasswordStatus = 1497;
constexpr int kHideBlockingNotification = 1499;
constexpr int kHideApplicationPopup = 1500;

// Network Neighborhood
constexpr int kAllowBrowse = 1504;
constexpr int kAllowShare = 1505;
constexpr int kSharingDescription = 1506;

// Security: the check boxes run from 1507 to 1529, the period field is 1518.
constexpr int kEnableIds = 1507;
constexpr int kAntiMacSpoofing = 1508;
constexpr int kPortScanDetection = 1509;
constexpr int kAntiIpSpoofing = 1510;
constexpr int kDriverLevelProtection = 1511;
constexpr int kFingerprintMasquerade = 1512;
constexpr int kStealthModeBrowsing = 1513;
constexpr int kSmartNetbios = 1514;
constexpr int kDosDetection = 1515;
constexpr int kBlockUpnp = 1516;
constexpr int kAutoBlockAttackers = 1517;
// Lies inside the 1507 to 1529 run of Security check boxes, so a loop that treats that whole run
// as check boxes must leave this number out.
constexpr int kAutoBlockPeriod = 1518;
constexpr int kPrestartingProtection = 1519;
constexpr int kAllowInitTraffic = 1520;
constexpr int kDllAuthentication = 1521;
constexpr int kResetFingerprints = 1522;
constexpr int kAllowKnownDlls = 1523;
constexpr int kSmartDns = 1524;
constexpr int kSmartDhcp = 1525;
constexpr int kSmartWins = 1526;
constexpr int kSmartArp = 1527;
constexpr int kAntiHijack = 1528;
constexpr int kTokenRing = 1529;

// Email Notification
constexpr int kDoNotNotify = 1530;
constexpr int kNotifyImmediately = 1531;
constexpr int kNotifyAfterEvery = 1532;
constexpr int kNotifyDelay = 1533;
constexpr int kEmailFrom = 1534;
constexpr int kEmailTo = 1535;
constexpr int kEmailCc = 1536;
constexpr int kEmailSubject = 1537;
constexpr int kSmtpServer = 1538;
constexpr int kRequiresAuthentication = 1539;
constexpr int kAuthServer = 1540;
constexpr int kAuthUserName = 1541;
constexpr int kAuthPassword = 1542;
// 1543 is skipped between the authentication fields and the group box.
constexpr int kEmailGroup = 1544;

// Log
constexpr int kSecurityLogSize = 1545;
constexpr int kSecurityLogDays = 1546;
// Each log's size and days fields sit side by side, size first, and the three pairs start three
// apart (1545, 1548, 1551), which leaves 1547 and 1550 unused.
constexpr int kSystemLogSize = 1548;
constexpr int kSystemLogDays = 1549;
constexpr int kTrafficLogSize = 1551;
constexpr int kTrafficLogDays = 1552;
// Full packet logging takes the number after the traffic pair, and the packet size and days follow
// it at 1555 and 1556.
constexpr int kFullPacketLogging = 1554;
constexpr int kPacketLogSize = 1555;
constexpr int kPacketLogDays = 1556;
constexpr int kSecurityLogFrame = 1558;
constexpr int kSystemLogFrame = 1559;
constexpr int kTrafficLogFrame = 1560;
// Each enable box is its frame's number plus 3: security 1558 and 1561, system 1559 and 1562,
// traffic 1560 and 1563.
constexpr int kEnableSecurityLog = 1561;
constexpr int kEnableSystemLog = 1562;
constexpr int kEnableTrafficLog = 1563;

}  // namespace ctrl
