// What the per-application rule adapter's files share: the names of one application's objects and the
// lookups of those objects by name.
#pragma once

#include "AdapterTags.h"
#include "AppConfigSite.h"
#include "NameMatch.h"
#include "ListCount.h"
#include "LocationWalk.h"

#include "InlineString.h"

#include <cstdint>

namespace rbadapt::appconfig {

// Every object of one application's rule is named by its tag followed by the path.
struct RuleNames
{
    explicit RuleNames(const CInlineString& path)
        : appGroup(tag::TaggedName(tag::kAppAppGroup, path)),
          tcpGroup(tag::TaggedName(tag::kAppTcpRuleGroup, path)),
          tcpRule(tag::TaggedName(tag::kAppTcpRule, path)),
          tcpLocalRule(tag::TaggedName(tag::kAppTcpLocalRule, path)),
          udpGroup(tag::TaggedName(tag::kAppUdpRuleGroup, path)),
          udpRule(tag::TaggedName(tag::kAppUdpRule, path)),
          udpLocalRule(tag::TaggedName(tag::kAppUdpLocalRule, path)),
          timeGroup(tag::TaggedName(tag::kAppTimeGroup, path)),
          actionGroup(tag::TaggedName(tag::kAppActionGroup, path)),
          hostGroup(tag::TaggedName(tag::kAppHostGroup, path)),
          blockRule(tag::TaggedName(tag::kAppBlockRule, path)),
          icmpGroup(tag::TaggedName(tag::kAppIcmpRuleGroup, path)),
          icmpRule(tag::TaggedName(tag::kAppIcmpRule, path))
    {
    }

    CInlineString appGroup;
    CInlineString tcpGroup;
    CInlineString tcpRule;
    CInlineString tcpLocalRule;
    CInlineString udpGroup;
    CInlineString udpRule;
    CInlineString udpLocalRule;
    CInlineString timeGroup;
    CInlineString actionGroup;
    CInlineString hostGroup;
    CInlineString blockRule;
    CInlineString icmpGroup;
    CInlineString icmpRule;
};

// The index of the first object of the list whose whole name equals name, letter case ignored; -1 when
// there is none (also for a NULL list).
template <class List>
int64_t IndexByName(const List* list, const CInlineString& name)
{
    if (list == nullptr)
        return -1;
    return FindFirstByName(*list, name.GetText(), Match::kNoCase, [](uint32_t, Snag) {});
}

// The object itself, or NULL.
template <class List>
auto* FindByName(const List* list, const CInlineString& name)
{
    const int64_t at = IndexByName(list, name);
    return at >= 0 ? list->GetAt(static_cast<uint32_t>(at)) : nullptr;
}

// The index of the named object; an empty (or missing) list fails with emptyList, a missing object with
// notFound followed by the name.
template <class List>
uint32_t RequireIndexByName(const List* list, const CInlineString& name, const char* emptyList, const char* notFound,
                            uint32_t line = __builtin_LINE())
{
    if (CountOf(list) == 0)
        AppConfigFail(emptyList, line);
    const int64_t at = IndexByName(list, name);
    if (at < 0)
        AppConfigFail(CInlineString(notFound) + name, line);
    return static_cast<uint32_t>(at);
}

}  // namespace rbadapt::appconfig
