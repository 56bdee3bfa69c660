/*
 * Keeps every option pane text in one compile-time table of number and text pairs, and
 * LoadOptionPaneString answers a number by scanning that table from the start. Every number named
 * in uitext::ids has an entry here. Other texts, such as 21 to 29 and 46 to 64 and 66, have no
 * name. Numbers without an entry, such as 4, 13 to 18, 30 or 80, give nullptr. Nothing is loaded
 * or allocated at run time, so a lookup works at any point, even before any window exists.
 */
#include "OptionPaneText.h"

namespace uitext {

namespace {

// One entry: the number callers pass and the text returned for it. text points at a string
// literal, which has static storage, so the pointer LoadOptionPaneString hands out stays valid for
// the whole run and the caller never frees it; the table holds no copies, and no text can be
// changed at run time.
struct PaneString
{
    // The numbers need not be contiguous or sorted, since the lookup tests entries one by one;
    // they must stay unique, because the scan stops at the first match and a later entry with the
    // same number would never be returned.
    uint32_t id;
    // Shown to the user as it stands. Entry 72 carries the placeholder %1 twice, so whoever
    // formats it has to replace both occurrences, and entry 77 ends with a newline. Long texts are
    // split into adjacent literals, which the compiler joins with nothing between them, so a piece
    // that must be followed by a space has to end with that space itself.
    const char* text;
};

// The limits written into the texts are words only: 64 or 128 to 1048576 KB and 1 to 65536 days
// for the logs, 0 to 30 minutes for the email delay, and 1 to 999,999 seconds for the active
// response period. Nothing here checks them, so a pane that changes a limit has to change its text
// to match. Being constexpr, the array is constant-initialised, so a global's constructor that
// looks up a text never finds it unbuilt.
constexpr PaneString kPaneStrings[] = {
    {1, "Maximum size this log file is allowed to consume."},
    {2, "Number of days to save each log in this log file."},
    {3, "Log all packets sent or received by your computer. This will save all data on every packet which triggers "
        "this rule."},
    {5, "Please enter the maximum log file size for the security log file.  This value is in KB and must be between "
        "64 and 1048576."},
    {6, "Please enter the maximum log file size for the system log file.  This value is in KB and must be between 64 "
        "and 1048576"},
    {7, "Please enter the maximum log file size for the traffic log file.  This value is in KB and must be between "
        "64 and 1048576."},
    {8, "Please enter the maximum log file size for the packet log file.  This value is in KB and must be between "
        "128 and 1048576."},
    {9, "Please enter how long to store each security log for.  This value is in days and must be between 1 and "
        "65536."},
    {10, "Please enter how long to store each system log for.  This value is in days and must be between 1 and "
         "65536."},
    {11, "Please enter how long to store each traffic log for.  This value is in days and must be between 1 and "
         "65536."},
    {12, "Please enter how long to store each packet log for.  This value is in days and must be between 1 and "
         "65536."},
    {19, "Failed to retrieve the new Email Notification"},
    {20, "Failed to create Email Notification"},
    {21, "Disables email notification."},
    {22, "Email alerts will take place immediately after a threat is detected."},
    {23, "Email alerts will accumulate and only take place after a specified delay period."},
    {24, "Recipient's email address."},
    {25, "Carbon copy email address."},
    {26, "Subject for email alert."},
    {27, "Pop3 authentication server address."},
    {28, "Pop3 user name."},
    {29, "Pop3 password."},
    {31, "The Notification Delay, in minutes, must be an integer between 0 and 30."},
    {32, "Please enter an email address in the 'To:' field."},
    {34, "You have selected to enter an authentication server address. Please enter the address of your "
         "authentication server in the 'Authentication Server Address:'  field."},
    {35, "Please enter a user name in the 'User Name:' field."},
    {36, "Failed to set Email Notification"},
    {37, "The Email Address you have entered in the 'From:' field is invalid. Please enter a valid email address."},
    {38, "The Email Address you have entered in the 'To:' field is invalid. Please enter a valid email address."},
    {39, "The Email Address you have entered in the 'Cc:' field is invalid. Please enter a valid email address."},
    {40, "The SMTP server address you have entered is invalid. Please enter a valid SMTP server address. If you are "
         "unsure of the SMTP server address, contact your IT department or Internet Service Provider"},
    {41, "The authentication server address you have entered is invalid. Please enter a valid authentication server "
         "address."},
    {43, "Please enter the address of your SMTP server.  If you are unsure of the SMTP server address, please contact "
         "your IT department or Internet Service Provider."},
    {45, "Failed to retrieve the security settings from profile"},
    {46, "An Intrusion Prevention System (IPS) inspects all inbound and outbound network activity and identifies "
         "suspicious patterns that may indicate a network or system attack from someone attempting to break into or "
         "compromise a system.  When this is enabled it will scan all traffic, including the data portion of the "
         "packet, looking for known security threats."},
    {47, "A hacker may execute a portscan to determine if you are vulnerable to an attack.  Portscan detection will "
         "correlate all blocked traffic to determine if you are being portscanned and notify you if you get "
         "portscanned."},
    {48, "When driver level protection is enabled protocol drivers, which access the network, will be seen as "
         "network applications.  These protocol drivers can then be blocked or allowed dynamically."},
    {49, "Do not allow websites to know what operating system you are using or what browser you are using.  This may "
         "cause some websites to not function properly."},
    {50, "This will automatically block the IP address of an attacker's computer when any known threat is detected.  "
         "Enter the amount of time (in seconds) for which you want to block an attacker's IP address."},
    {51, "Block all traffic while the service is not running.  This will cause all traffic to be blocked before the "
         "service is started and when the service is stopped."},
    {52, "This option will allow the user to inspect any new or malicious dynamic-link library (DLL) which is trying "
         "to run in the context of a trusted network application.  The user will be prompted to \\\"\"retrust\\\"\""
         "the application if it loads a new DLL module."},
    {53, "Protects your computer from letting another computer reset your MAC address table."},
    {54, "Randomize the TCP sequence number.  Enabling or disabling this will cause any current connection to be "
         "lost.  Also when Anti-IP spoofing is enabled all connections will be lost if the service is stopped or "
         "started."},
    {55, "Protect your computer from common OS finger printing methods.  This feature works best when Anti-IP "
         "spoofing is enabled."},
    {56, "Smart DNS will automatically allow applications to resolve a domain name by using Domain Name Service (DNS) "
         "while providing protection against DNS attacks from the network.  Disabling this feature will block DNS "
         "traffic or prompt you for the permission to resolve domain names."},
    {57, "Smart DHCP will automatically allow a Dynamic Host Configuration Protocol (DHCP) client machine to receive "
         "an IP address from a DHCP server while providing protection against DHCP attacks from the network. "},
    {58, "NetBIOS Protection will enhance the security by blocking NetBIOS traffic from the external gateway.  This "
         "means you can use Network Neighborhood file sharing and printing on your LAN while protecting your "
         "computer from NetBIOS exploits from any external network."},
    {59, "UPnP is a protocol that is used for peer-to-peer networking using form factors, intelligent applications "
         "and wireless devices.  It is recommended that you block UPnP if you are not using it."},
    {60, "NetBIOS Protection will enhance the security by blocking NetBIOS traffic from the external gateway.  This "
         "means you can use Network Neighborhood file sharing and printing on your LAN while protecting your "
         "computer from NetBIOS exploits from any external network."},
    {61, "Smart WINS will automatically allow Windows Internet Naming Service (WINS) protocol client machine to "
         "register and resolve NetBIOS names with WINS server while providing protection against WINS attacks from "
         "the network."},
    {62, "Allow initial traffic.  This will allow the initial DHCP and NetBIOS traffic, which will allow you to get "
         "an IP address and log onto the network when the feature \\\"\"Block all traffic while the service is not "
         "loaded\\\"\" is enabled."},
    {63, "Denial of Service (DoS) is a flood of packets which is intended to consume network resources in order to "
         "prevent users from accessing online resources or crashing the users computer.  DoS detection "
         "automatically detects, identifies and stops denial of service attacks. "},
    {64, "When Anti-Application Hijacking is enabled it will pop-up a message to notify you when an untrusted "
         "application tries to launch a trusted application and use the trusted application to access the "
         "network."},
    {66, "Enabling this will allow all Token Ring traffic. If this is disabled all Token Ring traffic will be "
         "blocked."},
    {67, "The active response period, in seconds, must be an integer between 1 and 999,999."},
    {68, "Enabling or disabling Anti-IP spoofing will cause any current connection to be lost.  Also when Anti-IP "
         "spoofing is enabled all connections will be lost when the service is stopped or started."},
    {69, "Enabling Stealth Mode Browsing may cause some websites to not function properly or not work at all."},
    {70, "Enabling this feature will block all traffic when the service is not running. In other words, it will "
         "cause all traffic to be blocked before the service is started and when the service is stopped."},
    {72, "You have more than %1 Network Interfaces (including dialup entries) on this machine.   The maximum number "
         "of supported Network Interfaces is %1. If possible, please remove unused entries from your computer and "
         "try again.  If the problem persists, please contact Velmor Technologies for support."},
    {74, "Allow the selected network card to browse files and printers."},
    {75, "Allows other computers to browse your files and printers."},
    {76, "Network Neighborhood browsing has been enabled.  This system is able to browse the network and connect to "
         "share resources, such as files and printers on the network. Other computers are prohibited from accessing "
         "any resources on this system."},
    {77, "Network Neighborhood sharing has been enabled.  Other computers will be able to browse the existing shares "
         "on this computer.  However, the user of this system is not permitted to browse the network or connect to "
         "any shared resources on other computers. \n"},
    {78, "Network Neighborhood has been completely enabled.  This computer will be able to browse and share any "
         "allocated resource within the network, such as files and printers."},
    {79, "Network Neighborhood has been disabled.  Browsing or sharing any network resource has been completely "
         "blocked on this system."},
    {83, "Password Protection Enabled"},
    {84, "Password Protection Disabled"},
};

}  // namespace

// Linear search over the 67 entries: each call costs a scan but allocates nothing. Example:
// SharingDescriptionId(1, 0) gives uitext::ids::kBrowseOnly, which is 76, and this returns the
// text of entry 76, the browse-only description. A number with no entry, such as 30, returns
// nullptr, which callers must test before they build a std::string or print from it.
const char* LoadOptionPaneString(uint32_t id)
{
    // Entries are compared in table order; that order has no other meaning.
    for (const PaneString& entry : kPaneStrings)
        if (entry.id == id)
            return entry.text;
    // Reached for 0 and for every number the table lacks; there is no fallback text and no error,
    // so a missing entry shows up only as a null pointer at the caller.
    return nullptr;
}

}  // namespace uitext
