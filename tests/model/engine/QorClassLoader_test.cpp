/*
 * Tests the class loader. Each row of a table, built from the loader and module class lists plus
 * the plug-in, checks two things: its create call gives an object of the expected class (or null
 * while the row is pending), and its delete call takes that object and null. Loader rows make the
 * object with one loader and delete it with a second loader, after the first is gone. Other tests
 * cover the reserved pairs and the live loader count under QorLoaderScope, including when an
 * exception leaves the scope. They also cover null results when NothrowFailure makes allocation
 * fail, and the app title and default browse folder.
 */
#include "QorClassLoader.h"

#include "NothrowFailure.h"
#include "QorClassTable.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <typeinfo>

using namespace rbtest;

namespace {

// What an element writes under an empty document, or the message its export throws.
template <class I>
std::string Written(const I& element)
{
    std::string text;
    // Catching here turns a throwing export into a "throws: ..." string, so the comparisons in
    // CheckRow show which side threw instead of ending the test.
    const std::optional<Thrown> thrown = Catch([&] { text = ExportText(element); });
    return thrown ? "throws: " + thrown->message : text;
}

// A row's create gives an object of its class that writes what a new object of the class writes (or,
// for a pending row, NULL); an object made by one loader is deleted by another after the first is gone.
template <class I>
void CheckRow(const std::function<I*()>& create, const std::function<void(I*)>& destroy)
{
    I* made = create();
    // kLive is a compile-time flag, so with if constexpr the pending branch never names
    // QorRow<I>::Class.
    if constexpr (QorRow<I>::kLive)
    {
        using C = typename QorRow<I>::Class;
        ASSERT_NE(made, nullptr);
        // typeid on the dereferenced object gives its dynamic type, which must be exactly C; a
        // subclass would not match.
        EXPECT_EQ(typeid(*made), typeid(C));
        C fresh;
        const std::string written = Written<I>(*made);
        // The non-empty check keeps two objects that both write nothing from passing as equal.
        EXPECT_NE(written, "");
        EXPECT_EQ(written, Written<I>(fresh));
    }
    else
    {
        EXPECT_EQ(made, nullptr);
    }
    // The second call requires every delete function to accept null.
    destroy(made);
    destroy(nullptr);
}

// Member pointers let one template drive every Create/Delete pair of the loader interface.
template <class I>
void CheckLoaderRow(I* (IQorClassLoader::*create)(), void (IQorClassLoader::*destroy)(I*))
{
    IQorClassLoader* maker = QorCreateClassLoader();
    IQorClassLoader* deleter = QorCreateClassLoader();
    I* made = (maker->*create)();
    // The maker is deleted before the object is checked and deleted, so the object must outlive
    // the loader that made it.
    QorDeleteClassLoader(maker);
    CheckRow<I>([&] { return made; }, [&](I* object) { (deleter->*destroy)(object); });
    // Deleting the second loader here is what brings the live count back to zero for the check at
    // the end of the first test.
    QorDeleteClassLoader(deleter);
}

// One table entry: the name shown by SCOPED_TRACE, the row's compile-time live flag, and the check
// that runs it.
struct Row
{
    const char* name;
    bool live;
    std::function<void()> check;
};

// Each list macro applies its argument to every class name; I##Name gives the interface, and
// Create##Name and Delete##Name give the pair. The trailing comma lets the expansions form one
// array initializer.
#define LOADER_ROW(Name) \
    Row{#Name, QorRow<I##Name>::kLive, [] { CheckLoaderRow<I##Name>(&IQorClassLoader::Create##Name, &IQorClassLoader::Delete##Name); }},
#define MODULE_ROW(Name) \
    Row{#Name, QorRow<I##Name>::kLive, [] { CheckRow<I##Name>(Create##Name, Delete##Name); }},
// The plug-in pair has its own function names, so its row is written out by hand.
const Row kRows[] = {
    QOR_LOADER_CLASSES(LOADER_ROW) QOR_MODULE_CLASSES(MODULE_ROW)
    Row{"QORPlugIn", QorRow<IQORPlugIn>::kLive, [] { CheckRow<IQORPlugIn>(VqCreateQorPlugin, VqDeleteQorPlugin); }},
};
#undef LOADER_ROW
#undef MODULE_ROW

TEST(QorClassLoader, EveryRowCreatesItsClassOrIsPending)
{
    int live = 0;
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        row.check();
        live += row.live ? 1 : 0;
    }
    // Every class is built: no row is pending any more.
    EXPECT_EQ(live, static_cast<int>(std::size(kRows)));
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
}

TEST(QorClassLoader, SecuritySettingsAndEngineConfigurationsAreMade)
{
    // If either class were pending, the build fails here instead of the test calling through a
    // null pointer.
    static_assert(QorRow<ISecuritySetting>::kLive && QorRow<ISecurityEngineConfig>::kLive);
    QorLoaderScope scope;
    ISecurityEngineConfig* config = scope.Get()->CreateSecurityEngineConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(Written<ISecurityEngineConfig>(*config),
              "<SecurityEngineConfig><ActionGroupZone/><TimeGroupZone/><HostGroupZone/><ApplicationGroupZone/>"
              "<SecuritySetting Name=\"\"/><SecurityRuleGroupZone/></SecurityEngineConfig>");
    scope.Get()->DeleteSecurityEngineConfig(config);
}

TEST(QorClassLoader, ReservedPairsCreateNothing)
{
    // The reserved pairs give null whatever arguments they get, and their deletes, like the free
    // delete functions below, take null without effect.
    IQorClassLoader* loader = QorCreateClassLoader();
    EXPECT_EQ(loader->CreateReserved1(7, -1), nullptr);
    EXPECT_EQ(loader->CreateReserved2(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), nullptr);
    loader->DeleteReserved1(nullptr);
    loader->DeleteReserved2(nullptr);
    QorDeleteClassLoader(loader);
    QorDeleteClassLoader(nullptr);
    VqDeleteQorPlugin(nullptr);
}

TEST(QorClassLoader, LiveCountFollowsLoadersAndScopes)
{
    ASSERT_EQ(QorLiveClassLoaderCount(), 0);
    IQorClassLoader* a = QorCreateClassLoader();
    IQorClassLoader* b = QorCreateClassLoader();
    EXPECT_EQ(QorLiveClassLoaderCount(), 2);
    QorDeleteClassLoader(a);
    QorDeleteClassLoader(b);
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
    try
    {
        QorLoaderScope scope;
        EXPECT_NE(scope.Get(), nullptr);
        EXPECT_EQ(QorLiveClassLoaderCount(), 1);
        // Unwinding through the scope must delete its loader, which the count after the catch
        // confirms.
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
}

TEST(QorClassLoader, NoMemoryGivesNull)
{
    {
        // While noMemory lives, loader creation gives null instead of throwing, the scope holds
        // null, and Maker still gives a callable that returns null.
        NothrowFailure noMemory;
        EXPECT_EQ(QorCreateClassLoader(), nullptr);
        QorLoaderScope scope;
        EXPECT_EQ(scope.Get(), nullptr);
        EXPECT_EQ(scope.Maker(&IQorClassLoader::CreateHost)(), nullptr);
    }
    // The scope is made before the allocation failure starts, so Get is non-null and only the
    // objects created through it fail.
    QorLoaderScope scope;
    NothrowFailure noMemory;
    EXPECT_EQ(scope.Get()->CreateHost(), nullptr);
    EXPECT_EQ(scope.Maker(&IQorClassLoader::CreateHostGroup)(), nullptr);
}

TEST(QorClassLoader, AppTitleAndBrowseFolder)
{
    EXPECT_STREQ(GetAppTitle(), "Brixo Velmor Ruleboard");

    const char* saved = std::getenv("HOME");
    // The value is copied because a later setenv may overwrite the storage getenv returned.
    const std::string home = saved != nullptr ? saved : "";
    // The folder starts with other text to show it is replaced, not appended to.
    CInlineString folder("c:\\old text");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(GetDefaultBrowseFolder(&folder), 1);
    EXPECT_EQ(Text(folder), "/home/someone");
    // Without a usable HOME the account's own entry answers.
    setenv("HOME", "relative", 1);
    EXPECT_EQ(GetDefaultBrowseFolder(&folder), 1);
    // Only the leading slash is checked, since the account's home differs from machine to machine.
    EXPECT_EQ(folder.GetText()[0], '/');
    // HOME is restored, or removed if it was unset, so later tests see the environment as it was.
    if (saved != nullptr)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
