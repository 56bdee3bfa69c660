/*
 * Tests that build adapter entries from a hand-made getifaddrs list and from the live machine.
 * They check how hardware types map to adapter types, which IPv4 address an adapter takes, how
 * long names are cut, and that loopback interfaces are dropped. They also check that EnumAdapters
 * copies only as many entries as the caller has room for while still reporting the full count.
 * FakeIfaddrs supplies the linked list, and the fake keeps every node and address alive for as
 * long as the list is read.
 */
#include "NetworkAdapterList.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <deque>
#include <string>

namespace {

// A getifaddrs list built by hand.
class FakeIfaddrs
{
public:
    // Appends an AF_PACKET entry; its sll_hatype is what the code under test turns into an adapter
    // type.
    void AddLink(const char* name, unsigned short hardwareType, unsigned flags = IFF_UP)
    {
        sockaddr_ll& link = m_links.emplace_back();
        std::memset(&link, 0, sizeof link);
        link.sll_family = AF_PACKET;
        link.sll_hatype = hardwareType;
        Append(name, flags, reinterpret_cast<sockaddr*>(&link));
    }
    void AddInet(const char* name, const char* dotted, unsigned flags = IFF_UP)
    {
        sockaddr_in& in = m_inets.emplace_back();
        std::memset(&in, 0, sizeof in);
        in.sin_family = AF_INET;
        inet_pton(AF_INET, dotted, &in.sin_addr);
        Append(name, flags, reinterpret_cast<sockaddr*>(&in));
    }
    // An entry with a null ifa_addr; dummy0 below shows such an interface still yields an Unknown
    // adapter.
    void AddBare(const char* name) { Append(name, IFF_UP, nullptr); }
    // A null head stands for an empty list, the same input as the AdapterEntriesFrom(nullptr)
    // case.
    const ifaddrs* List() const { return m_items.empty() ? nullptr : &m_items.front(); }

private:
    // Each new item is linked from the one before it; the last item's ifa_next stays null from the
    // memset, which ends the list.
    void Append(const char* name, unsigned flags, sockaddr* address)
    {
        ifaddrs& item = m_items.emplace_back();
        std::memset(&item, 0, sizeof item);
        // The list keeps only the pointer, so the name's storage must outlive the list; string
        // literals and the static array do.
        item.ifa_name = const_cast<char*>(name);
        item.ifa_flags = flags;
        item.ifa_addr = address;
        if (m_items.size() > 1)
            m_items[m_items.size() - 2].ifa_next = &item;
    }
    // Deques keep references to existing elements valid across emplace_back, so the ifa_next and
    // ifa_addr pointers taken earlier stay good; a vector could reallocate and leave them
    // dangling.
    std::deque<ifaddrs> m_items;
    std::deque<sockaddr_ll> m_links;
    std::deque<sockaddr_in> m_inets;
};

// Description callback: only eth0 gets a description, so every other entry is expected to have an
// empty one.
CInlineString DescribeByName(const char* name)
{
    return std::string(name) == "eth0" ? CInlineString("Intel PRO/1000") : CInlineString();
}

std::string Name(const NetworkAdapterEntry& e)
{
    return std::string(e.name.View());
}

TEST(NetworkAdapterList, EntriesFromInterfaceList)
{
    // A name without a terminator within the interface-name size is cut there.
    static char longName[] = "abcdefghijklmnopqrstuvwxyz";
    FakeIfaddrs fake;
    fake.AddLink("lo", ARPHRD_LOOPBACK, IFF_UP | IFF_LOOPBACK);
    fake.AddInet("lo", "127.0.0.1", IFF_UP | IFF_LOOPBACK);
    fake.AddLink("eth0", ARPHRD_ETHER);
    fake.AddLink("ppp0", ARPHRD_PPP);
    fake.AddInet("eth0", "192.168.1.5");
    fake.AddInet("eth0", "10.0.0.1");
    fake.AddLink("tun0", ARPHRD_NONE);
    fake.AddLink("wlan0", ARPHRD_IEEE80211);
    fake.AddLink("can0", ARPHRD_CAN);
    fake.AddBare("dummy0");
    fake.AddLink(longName, ARPHRD_ETHER);

    const std::vector<NetworkAdapterEntry> entries = AdapterEntriesFrom(fake.List(), DescribeByName);
    ASSERT_EQ(entries.size(), 7u);
    struct Expected
    {
        const char* name;
        int32_t type;
        uint32_t ip;
        const char* description;
    };
    // The expected IP puts the first octet in the lowest byte, which is how s_addr's network-order
    // bytes read on a little-endian host. The long name is expected cut to its first 16
    // characters.
    const Expected expected[] = {
        {"eth0", kAdapterTypeEthernet, 192u | 168u << 8 | 1u << 16 | 5u << 24, "Intel PRO/1000"},
        {"ppp0", kAdapterTypeDialUp, 0, ""},
        {"tun0", kAdapterTypeVpn, 0, ""},
        {"wlan0", kAdapterTypeEthernet, 0, ""},
        {"can0", kAdapterTypeUnknown, 0, ""},
        {"dummy0", kAdapterTypeUnknown, 0, ""},
        {"abcdefghijklmnop", kAdapterTypeEthernet, 0, ""},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(Name(entries[i]), expected[i].name);
        EXPECT_EQ(entries[i].type, expected[i].type);
        EXPECT_EQ(entries[i].ipAddress, expected[i].ip);
        EXPECT_EQ(std::string(entries[i].description.View()), expected[i].description);
        EXPECT_EQ(entries[i].showName, 0);
    }
    // The description callback is left at its default here.
    EXPECT_TRUE(AdapterEntriesFrom(nullptr).empty());
}

TEST(NetworkAdapterList, EnumerationFillsOnlyTheRoomGiven)
{
    std::vector<NetworkAdapterEntry> three(3);
    three[0].name = "a";
    three[1].name = "b";
    three[2].name = "c";
    CFixedNetworkAdapterList list(three);

    // With a null buffer, count comes back 0 whatever was passed in, while available still reports
    // all 3 entries.
    int32_t count = 99, available = -1;
    EXPECT_EQ(list.EnumAdapters(nullptr, &count, &available, 0), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(available, 3);

    NetworkAdapterEntry room[2];
    count = 2;
    EXPECT_EQ(list.EnumAdapters(room, &count, &available, 0), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(available, 3);
    EXPECT_EQ(Name(room[1]), "b");

    NetworkAdapterEntry more[5];
    count = 5;
    EXPECT_EQ(list.EnumAdapters(more, &count, &available, 0), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Name(more[2]), "c");

    // A negative room copies nothing and is reported back as 0; the call still returns 0.
    count = -4;
    EXPECT_EQ(list.EnumAdapters(more, &count, &available, 0), 0);
    EXPECT_EQ(count, 0);
}

TEST(NetworkAdapterList, ThisMachineListsNoLoopback)
{
    CLinuxNetworkAdapterList list;
    int32_t count = 0, available = 0;
    ASSERT_EQ(list.EnumAdapters(nullptr, &count, &available, 0), 0);
    // Sizing pass first, then a buffer with 4 spare slots in case interfaces appear between the
    // two calls.
    std::vector<NetworkAdapterEntry> entries(static_cast<size_t>(available) + 4);
    count = static_cast<int32_t>(entries.size());
    ASSERT_EQ(list.EnumAdapters(entries.data(), &count, &available, 0), 0);
    EXPECT_LE(count, static_cast<int32_t>(entries.size()));
    for (int32_t i = 0; i < count; ++i)
        EXPECT_NE(Name(entries[static_cast<size_t>(i)]), "lo");
}

TEST(NetworkAdapterList, AliasIsReadOnlyForPlainInterfaceNames)
{
    // Empty names, dot segments and names holding a slash all give an empty alias.
    for (const char* name : {"", ".", "..", "../../etc", "a/b"})
        EXPECT_EQ(std::string(ReadInterfaceAlias(name).View()), "") << name;
}

}  // namespace
