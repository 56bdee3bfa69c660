/*
 * Tests CQORPlugIn, which holds a name, a description, an enable flag and an optional seal child,
 * and CQorPluginStore, which holds an enable flag and an ordered list of plug-ins. The tests go
 * through import and export, setters, copies and dumps. A name must be 1 to 255 characters and a
 * description at most 1023. Failed imports and failed copies leave the object reset, while a
 * failed export leaves it unchanged. NothrowFailure is used to make the plug-in factory
 * VqCreateQorPlugin return null, so that each store operation's handling of a missing entry can be
 * checked.
 */
#include "QORPlugIn.h"
#include "QorPluginStore.h"

#include "NothrowFailure.h"
#include "QorClassLoader.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// A disabled plug-in with a description and a seal child, in the exact form that export writes.
const char* const kSealed =
    "<QorPlugIn Name=\"Attacker Seal\" Description=\"seals\" Enable=\"0\">"
    "<AttackerSeal DefaultAbusePeriod=\"120\"><Seal Enable=\"1\"/></AttackerSeal></QorPlugIn>";

std::string PlugIn(const std::string& attributes)
{
    return "<QorPlugIn " + attributes + "/>";
}

TEST(QORPlugIn, RoundTrips)
{
    CQORPlugIn fresh;
    // The name is written even when unset, as an empty attribute.
    EXPECT_EQ(ExportText(fresh), "<QorPlugIn Name=\"\"/>");
    ExpectRoundTrip<CQORPlugIn>(kSealed);
    ExpectRoundTrip<CQORPlugIn>(PlugIn("Name=\"Attacker Seal\" Enable=\"1\""));
    // A present empty description stays present, in copies too.
    ExpectRoundTrip<CQORPlugIn>(PlugIn("Name=\"n\" Description=\"\""));
    // A 255-character name and a 1023-character description are the longest values accepted.
    ExpectRoundTrip<CQORPlugIn>(PlugIn("Name=\"" + std::string(255, 'n') + "\" Description=\"" +
                                       std::string(1023, 'd') + "\""));
}

TEST(QORPlugIn, ImportFailuresResetThePlugIn)
{
    struct Case
    {
        std::string xml;
        const char* message;
    } const cases[] = {
        {PlugIn("Enable=\"1\""), "import QORPlugIn failed because no name"},
        {PlugIn("Name=\"" + std::string(256, 'n') + "\""), "import QORPlugIn failed because no name"},
        {PlugIn("Name=\"\""), "Fail to set plugin name due to length parameter"},
        // Too long a description is refused, not dropped.
        {PlugIn("Name=\"n\" Description=\"" + std::string(1024, 'd') + "\""),
         "import QORPlugIn failed because the description is longer than 1023 characters"},
        {PlugIn("Name=\"n\" Enable=\"on\""), "get QORPlugIn attribute enable failed due to bad value"},
        {PlugIn("Name=\"n\" Enable=\"\""), "get QORPlugIn attribute enable failed due to bad value"},
        {"<QorPlugIn Name=\"n\" Enable=\"1\"><AttackerSeal DefaultAbusePeriod=\"x\"/></QorPlugIn>",
         "Fail to import qor_plugin from profile"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        DmPtr real = Parse(c.xml);
        // No call is made to fail here; the wrapper is used only to count the handles left open.
        FailingDataMan dm(real.get());
        CQORPlugIn plugin;
        ImportText(plugin, kSealed);
        EXPECT_EQ(MessageOf([&] { plugin.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        // Whatever the cause, the plug-in loaded from kSealed must end up reset.
        EXPECT_EQ(ExportText(plugin), "<QorPlugIn Name=\"\"/>");
        EXPECT_EQ(dm.OpenHandles(), 0);
    }
    CQORPlugIn plugin;
    EXPECT_EQ(MessageOf([&] { plugin.ImportFromDm(nullptr, DM_ROOT_HANDLE); }),
              "import QORPlugIn failed due to bad parameters");
}

TEST(QORPlugIn, FailedExportLeavesThePlugInAsItWas)
{
    CQORPlugIn plugin;
    ImportText(plugin, kSealed);
    ExpectExportFailures(plugin, {
                                     {Op::kCreateElement, "QorPlugIn", "create QORPlugIn element failed"},
                                     {Op::kSetAttribute, "Name", "set QORPlugIn name attribute failed"},
                                     {Op::kSetAttribute, "Description", "set QORPlugIn description attribute failed"},
                                     {Op::kSetAttribute, "Enable", "set QORPlugIn atribute enable failed"},
                                     {Op::kCreateElement, "AttackerSeal", "Fail to export QORPlugIn to profile"},
                                 });
}

TEST(QORPlugIn, Setters)
{
    CQORPlugIn plugin;
    // GetName gives nullptr until a name is set.
    EXPECT_EQ(plugin.GetName(), nullptr);
    EXPECT_EQ(plugin.SetName(std::string(255, 'n').c_str()), 0);
    EXPECT_EQ(MessageOf([&] { plugin.SetName(std::string(256, 'n').c_str()); }),
              "Fail to set plugin name due to length parameter");
    // Empty and overlong names both throw the length message, while null throws a separate one.
    EXPECT_EQ(MessageOf([&] { plugin.SetName(""); }), "Fail to set plugin name due to length parameter");
    EXPECT_EQ(MessageOf([&] { plugin.SetName(nullptr); }), "Fail to set plugin name due to bad parameter");
    plugin.SetName("Stealth mode browsing");
    // A second SetName replaces the first.
    plugin.SetName("Anti IP spoofing");
    EXPECT_STREQ(plugin.GetName(), "Anti IP spoofing");

    // SetDescription returns the stored length, so "four" gives 4. An empty description set while
    // none is held leaves GetDescription at nullptr, but set after "four" it keeps an empty
    // string.
    EXPECT_EQ(plugin.SetDescription(""), 0);
    EXPECT_EQ(plugin.GetDescription(), nullptr);
    EXPECT_EQ(plugin.SetDescription("four"), 4);
    EXPECT_EQ(plugin.SetDescription(""), 0);
    EXPECT_STREQ(plugin.GetDescription(), "");
    EXPECT_EQ(MessageOf([&] { plugin.SetDescription(nullptr); }), "Fail to set plugin desc due to bad parameter");
    EXPECT_EQ(MessageOf([&] { plugin.SetDescription(std::string(1024, 'd').c_str()); }),
              "Fail to set plugin desc due to length parameter");

    int32_t enable = 7;
    EXPECT_EQ(plugin.GetEnable(&enable), -2);
    EXPECT_EQ(enable, 7);
    const int32_t on = 1;
    plugin.SetEnable(&on);
    EXPECT_EQ(plugin.GetEnable(&enable), 0);
    EXPECT_EQ(enable, 1);
    // A null output pointer throws instead of returning a code.
    EXPECT_EQ(MessageOf([&] { plugin.GetEnable(nullptr); }), "Use NULL point when call get function");
    plugin.SetEnable(nullptr);
    EXPECT_EQ(plugin.GetEnable(&enable), -2);
}

// A seal that cannot be copied: it claims one seal and gives none.
class BrokenSeal final : public IAttackerSeal
{
public:
    void Reset() override {}
    int32_t ExportToDm(IDataMan*, rbkit::DmHandle) const override { return 0; }
    int32_t ImportFromDm(IDataMan*, rbkit::DmHandle) override { return 0; }
    IAttackerSeal* CreateNew() const override { return nullptr; }
    uint32_t ImportFromConfig(const IAttackerSeal*) override { return 0; }
    CInlineString Dump() const override { return {}; }
    int32_t HasDefaultAbusePeriod() const override { return 0; }
    int32_t GetDefaultAbusePeriod(int32_t*) const override { return -1; }
    void SetDefaultAbusePeriod(const int32_t*) override {}
    // Reports one seal but gives null for it, so copying this seal must fail.
    uint32_t GetCount() const override { return 1; }
    ISeal* GetAt(uint32_t) const override { return nullptr; }
    void Add(const ISeal*) override {}
    void InsertAt(uint32_t, const ISeal*) override {}
    void RemoveAt(uint32_t) override {}
    void RemoveAll() override {}
};

TEST(QORPlugIn, AttackerSealIsCopiedBeforeTheOldOneGoes)
{
    CQORPlugIn plugin;
    ImportText(plugin, kSealed);
    const std::string before = ExportText(plugin);
    // Handing the plug-in its own seal must not lose data, because the seal is copied before the
    // old one goes.
    plugin.SetAttackerSeal(plugin.GetAttackerSeal());
    EXPECT_EQ(ExportText(plugin), before);

    BrokenSeal broken;
    // A seal that cannot be copied throws and resets the whole plug-in, not only its seal.
    EXPECT_EQ(MessageOf([&] { plugin.SetAttackerSeal(&broken); }), "Fail to import Seal from another config");
    EXPECT_EQ(ExportText(plugin), "<QorPlugIn Name=\"\"/>");

    ImportText(plugin, kSealed);
    // A null seal removes the child.
    plugin.SetAttackerSeal(nullptr);
    EXPECT_EQ(plugin.GetAttackerSeal(), nullptr);
}

TEST(QORPlugIn, Copies)
{
    CQORPlugIn plugin;
    ImportText(plugin, kSealed);
    plugin.ImportFromConfig(&plugin);
    EXPECT_EQ(ExportText(plugin), kSealed);

    CQORPlugIn target;
    ImportText(target, kSealed);
    // A null source throws with one message, and a source without a name throws with another and
    // leaves the target reset.
    EXPECT_EQ(MessageOf([&] { target.ImportFromConfig(nullptr); }), "import qor_plugin failed due to bad point");
    CQORPlugIn nameless;
    EXPECT_EQ(MessageOf([&] { target.ImportFromConfig(&nameless); }), "import qor_plugin failed due to bad name object");
    EXPECT_EQ(ExportText(target), "<QorPlugIn Name=\"\"/>");
}

TEST(QORPlugIn, Dump)
{
    CQORPlugIn plugin;
    ImportText(plugin, PlugIn("Name=\"n\""));
    // A missing description dumps as None, and a plug-in read without Enable still dumps Enable:
    // TRUE.
    EXPECT_EQ(Text(plugin.Dump()), "====== QOR PlugIn Dump ======\nName: n\nDescription: None\nEnable: TRUE");
    ImportText(plugin, kSealed);
    // The seal's own dump is appended after the plug-in's fields.
    EXPECT_EQ(Text(plugin.Dump()), "====== QOR PlugIn Dump ======\nName: Attacker Seal\nDescription: seals\nEnable: FALSE" +
                                       Text(plugin.GetAttackerSeal()->Dump()));
}

// Three entries whose order must be kept; the last also carries a description.
const char* const kStore =
    "<QorPluginStore Enable=\"1\"><QorPlugIn Name=\"Attacker Seal\" Enable=\"1\"/>"
    "<QorPlugIn Name=\"Anti IP spoofing\"/><QorPlugIn Name=\"Vendor extra\" Description=\"kept\"/></QorPluginStore>";

TEST(QorPluginStore, RoundTripsInOrder)
{
    ExpectRoundTrip<CQorPluginStore>(kStore);
    ExpectRoundTrip<CQorPluginStore>("<QorPluginStore/>");
    // A store without Enable and one with Enable 0 each round-trip as written.
    ExpectRoundTrip<CQorPluginStore>("<QorPluginStore Enable=\"0\"/>");
    // Only "QorPlugIn" children are entries.
    ExpectRoundTrip<CQorPluginStore>("<QorPluginStore><Note/><QorPlugIn Name=\"a\"/></QorPluginStore>",
                                     "<QorPluginStore><QorPlugIn Name=\"a\"/></QorPluginStore>");
}

TEST(QorPluginStore, ImportFailuresResetTheStore)
{
    struct Case
    {
        const char* xml;
        Op op;
        const char* name;
        const char* message;
    } const cases[] = {
        {"<QorPluginStore Enable=\"x\"/>", Op::kCreateElement, "-", "get QorPlugInStore attribute Enable failed due to bad value"},
        {"<QorPluginStore><QorPlugIn Name=\"a\"/><QorPlugIn/></QorPluginStore>", Op::kCreateElement, "-",
         "Fail to import QorPlugIn from profile"},
        {kStore, Op::kOpenChild, "QorPluginStore", "get QorPlugIn handle failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        DmPtr real = Parse(c.xml);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, 0);
        CQorPluginStore store;
        ImportText(store, kStore);
        EXPECT_EQ(MessageOf([&] { store.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        // The loaded store is emptied, and every handle opened during the failed import is closed.
        EXPECT_EQ(ExportText(store), "<QorPluginStore/>");
        EXPECT_EQ(dm.OpenHandles(), 0);
    }
}

TEST(QorPluginStore, ListAndFind)
{
    CQorPluginStore store;
    ImportText(store, kStore);
    // An index equal to the count gives null, and RemoveAt(3) leaves all three entries.
    EXPECT_EQ(store.GetAt(3), nullptr);
    store.RemoveAt(3);
    EXPECT_EQ(store.GetCount(), 3u);
    // Removing index 2 drops the last entry and leaves two.
    store.RemoveAt(2);

    CQORPlugIn extra;
    extra.SetName("extra");
    // An index past the end appends, so extra lands at index 2.
    store.InsertAt(7, &extra);
    EXPECT_STREQ(store.GetAt(2)->GetName(), "extra");
    // Index 0 prepends, so the order becomes extra, then the two original entries, then extra,
    // which puts "Anti IP spoofing" at index 2.
    store.InsertAt(0, &extra);
    EXPECT_STREQ(store.GetAt(0)->GetName(), "extra");

    EXPECT_EQ(store.FindPlugIn("Anti IP spoofing"), store.GetAt(2));
    // The name match is case-sensitive, and a null name finds nothing.
    EXPECT_EQ(store.FindPlugIn("attacker seal"), nullptr);
    EXPECT_EQ(store.FindPlugIn(nullptr), nullptr);
    store.GetAt(1)->Reset();
    // Entry 1 has lost its name through Reset, yet an empty search text still matches nothing.
    EXPECT_EQ(store.FindPlugIn(""), nullptr);
}

TEST(QorPluginStore, FailedAddLeavesTheStoreAsItWas)
{
    CQorPluginStore store;
    ImportText(store, kStore);
    CQORPlugIn nameless;
    // A nameless plug-in is refused by both Add and InsertAt, and the store keeps its three
    // entries.
    EXPECT_EQ(MessageOf([&] { store.Add(&nameless); }), "Fail to import QorPlugIn from another config");
    EXPECT_EQ(MessageOf([&] { store.InsertAt(0, &nameless); }), "Fail to import QorPlugIn from another config");
    EXPECT_EQ(ExportText(store), kStore);

    CQorPluginStore copy;
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }), "import QorPlugInStore failed due to bad point");
    // A copy that meets a plug-in it cannot copy is left reset.
    store.GetAt(1)->Reset();
    ImportText(copy, kStore);
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(&store); }), "Fail to import QorPlugIn from another config");
    EXPECT_EQ(ExportText(copy), "<QorPluginStore/>");
}

// No entry from the plug-in factory: each operation throws its own message instead of using NULL.
TEST(QorPluginStore, NoEntryFromTheFactory)
{
    CQorPluginStore store;
    ImportText(store, kStore);
    CQorPluginStore source;
    ImportText(source, kStore);
    DmPtr dm = Parse(kStore);
    // While this object is alive the factory returns null, as the next line checks.
    NothrowFailure noMemory;
    EXPECT_EQ(VqCreateQorPlugin(), nullptr);
    EXPECT_EQ(MessageOf([&] { store.Add(source.GetAt(0)); }), "Fail to import QorPlugIn from another config");
    EXPECT_EQ(MessageOf([&] { store.InsertAt(0, source.GetAt(0)); }), "Fail to import QorPlugIn from another config");
    // When Add and InsertAt get no new entry, they throw and keep the existing count of 3.
    EXPECT_EQ(store.GetCount(), 3u);
    EXPECT_EQ(MessageOf([&] { store.ImportFromDm(dm.get(), DM_ROOT_HANDLE); }), "Fail to import QorPlugIn from profile");
    // A failed import and a failed copy both end with the store emptied.
    EXPECT_EQ(store.GetCount(), 0u);
    EXPECT_EQ(MessageOf([&] { store.ImportFromConfig(&source); }), "Fail to import QorPlugIn from another config");
    EXPECT_EQ(store.GetCount(), 0u);
}

TEST(QorPluginStore, EnableExportFailuresAndDump)
{
    CQorPluginStore store;
    int32_t enable = 5;
    // An absent enable returns -2. The empty store dumps "Not set" and "QorPlugInList empty".
    EXPECT_EQ(store.GetEnable(&enable), -2);
    EXPECT_EQ(MessageOf([&] { store.GetEnable(nullptr); }), "Use NULL point when call get function");
    EXPECT_EQ(Text(store.Dump()), "=======QorPlugInStore Dump======\n\nEnable: Not set\n======QorPlugIn Dump======\n"
                                  "\nQorPlugInList empty");

    ImportText(store, kStore);
    EXPECT_EQ(store.GetEnable(&enable), 0);
    EXPECT_EQ(enable, 1);
    // The dump is the store header followed by each plug-in's dump in list order.
    EXPECT_EQ(Text(store.Dump()), "=======QorPlugInStore Dump======\n\nEnable: TRUE\n======QorPlugIn Dump======\n" +
                                      Text(store.GetAt(0)->Dump()) + Text(store.GetAt(1)->Dump()) +
                                      Text(store.GetAt(2)->Dump()));
    // A plug-in that cannot be written leaves the store's plug-ins in place.
    ExpectExportFailures(store, {
                                    {Op::kCreateElement, "QorPluginStore", "create QorPlugInStore element failed"},
                                    {Op::kSetAttribute, "Enable", "set QorPlugInStore atribute Enable failed"},
                                    {Op::kCreateElement, "QorPlugIn", "Fail to export to profile"},
                                });
}

}  // namespace
