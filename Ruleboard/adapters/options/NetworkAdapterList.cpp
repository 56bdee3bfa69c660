/*
 * Builds the list of this machine's network interfaces that are not loopbacks, and serves that
 * list, or a fixed one, through the count-and-available protocol of EnumAdapters.
 * AdapterEntriesFrom walks the ifaddrs chain and merges the several records of each interface into
 * one entry keyed by name. It takes the hardware type from the link-layer record and the address
 * from the first IPv4 record, then asks a description reader (by default the sysfs alias) for each
 * entry. Both list classes end in FillEntries, which copies as many entries as the caller has room
 * for.
 */
#include "NetworkAdapterList.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// An alias is at most 256 bytes in the kernel; a longer file is cut there.
constexpr size_t kAliasLimit = 256;

// Wired and wireless link types both give the Ethernet code, PPP gives dial-up, and tunnel-style
// types (ARPHRD_NONE among them) give VPN; any other type gives the unknown code.
int32_t TypeOfHardware(unsigned short hardwareType)
{
    switch (hardwareType) {
    case ARPHRD_ETHER:
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_RADIOTAP:
        return kAdapterTypeEthernet;
    case ARPHRD_PPP:
        return kAdapterTypeDialUp;
    case ARPHRD_NONE:
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
        return kAdapterTypeVpn;
    default:
        return kAdapterTypeUnknown;
    }
}

// The four address bytes as they lie in memory (the order of the dotted text), first in the lowest byte.
uint32_t PackedAddress(const in_addr& address)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &address, sizeof bytes);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Collects one interface during the walk; hasAddress stops later IPv4 records from replacing the
// first one.
struct Found
{
    NetworkAdapterEntry entry;
    bool hasAddress = false;
};

// *available always gets the full count, capped at INT32_MAX. A null count stops there, and a null
// entries sets *count to 0. Otherwise *count is clamped to [0, total]: 5 slots for 3 adapters copy
// 3 and store 3, and a negative count copies none.
int32_t FillEntries(const std::vector<NetworkAdapterEntry>& all, NetworkAdapterEntry* entries, int32_t* count,
                    int32_t* available)
{
    const int32_t total = static_cast<int32_t>(std::min<size_t>(all.size(), INT32_MAX));
    if (available != nullptr)
        *available = total;
    if (count == nullptr)
        return 0;
    if (entries == nullptr) {
        *count = 0;
        return 0;
    }
    const int32_t filled = std::clamp(*count, 0, total);
    std::copy_n(all.begin(), filled, entries);
    *count = filled;
    return 0;
}

}  // namespace

CInlineString ReadInterfaceAlias(const char* name)
{
    const std::string_view view(name, strnlen(name, IFNAMSIZ));
    // Empty names, "." and "..", and names with a slash are refused, so the path cannot leave the
    // interface's own sysfs directory.
    if (view.empty() || view == "." || view == ".." || view.find('/') != std::string_view::npos)
        return CInlineString();
    const std::string path = "/sys/class/net/" + std::string(view) + "/ifalias";
    // O_NOFOLLOW makes open fail when ifalias is a symbolic link; any failure, such as a missing
    // file, gives an empty alias.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return CInlineString();
    char buffer[kAliasLimit + 1];
    size_t length = 0;
    // read may return less than was asked, so the loop reads until the limit, end of file or an
    // error, which leaves one byte for the terminator.
    while (length < kAliasLimit) {
        const ssize_t got = ::read(fd, buffer + length, kAliasLimit - length);
        if (got <= 0)
            break;
        length += static_cast<size_t>(got);
    }
    ::close(fd);
    // Trailing newlines and NULs are stripped: "office lan\n" becomes "office lan", and a file
    // holding only a newline gives an empty alias.
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\0'))
        --length;
    buffer[length] = '\0';
    return CInlineString(buffer);
}

// getifaddrs returns a separate record for each address family of an interface, so the records are
// merged by name into one entry per interface, in order of first appearance.
std::vector<NetworkAdapterEntry> AdapterEntriesFrom(const ifaddrs* list, AdapterDescriptionReader describe)
{
    std::vector<Found> found;
    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        if (item->ifa_name == nullptr || (item->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const std::string_view name(item->ifa_name, strnlen(item->ifa_name, IFNAMSIZ));
        if (name.empty())
            continue;
        // The entry is created before the address check, so an interface whose records all lack an
        // address is still listed, with the unknown type and address 0.
        auto it = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.entry.name.View() == name; });
        if (it == found.end()) {
            found.emplace_back();
            it = std::prev(found.end());
            it->entry.name.Assign(std::string(name).c_str());
        }
        const sockaddr* address = item->ifa_addr;
        if (address == nullptr)
            continue;
        // Only the link-layer record sets the type, and only the first IPv4 record sets the
        // address; IPv6 and other families are ignored.
        if (address->sa_family == AF_PACKET) {
            sockaddr_ll link;
            std::memcpy(&link, address, sizeof link);
            it->entry.type = TypeOfHardware(link.sll_hatype);
        } else if (address->sa_family == AF_INET && !it->hasAddress) {
            sockaddr_in in;
            std::memcpy(&in, address, sizeof in);
            it->entry.ipAddress = PackedAddress(in.sin_addr);
            it->hasAddress = true;
        }
    }
    std::vector<NetworkAdapterEntry> entries;
    entries.reserve(found.size());
    for (Found& f : found) {
        // The reader runs once per interface, after the walk; a null reader leaves the description
        // at its default.
        if (describe != nullptr)
            f.entry.description = describe(f.entry.name.GetText());
        entries.push_back(std::move(f.entry));
    }
    return entries;
}

int32_t CLinuxNetworkAdapterList::EnumAdapters(NetworkAdapterEntry* entries, int32_t* count, int32_t* available,
                                               uint32_t /*flags*/)
{
    ifaddrs* list = nullptr;
    // On failure both outputs are zeroed and nothing is filled.
    if (::getifaddrs(&list) != 0) {
        if (count != nullptr)
            *count = 0;
        if (available != nullptr)
            *available = 0;
        return -1;
    }
    // The list is freed only after AdapterEntriesFrom has finished reading it.
    const std::vector<NetworkAdapterEntry> all = AdapterEntriesFrom(list);
    ::freeifaddrs(list);
    return FillEntries(all, entries, count, available);
}

int32_t CFixedNetworkAdapterList::EnumAdapters(NetworkAdapterEntry* entries, int32_t* count, int32_t* available,
                                               uint32_t /*flags*/)
{
    return FillEntries(m_entries, entries, count, available);
}
