// The shared model library as the program sees it: the factory functions and the foundation come from
// the library, and the program's trace hook is the one the model's classes report to.
#include "HostGroup.h"
#include "IDataMan.h"
#include "IpRange.h"
#include "QorClassLoader.h"
#include "Trace.h"
#include "WoxException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_traced;
int Collect(const char* text)
{
    g_traced.push_back(text);
    return 0;
}

TEST(SharedModel, ModelFailuresReachTheProgramsTraceHook)
{
    SetTraceFunction(Collect);
    IQorClassLoader* loader = QorCreateClassLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(QorLiveClassLoaderCount(), 1);
    // The group reads its children through the library's own code, which traces the failing host.
    IDataMan* dm = CreateDataMan();
    const char xml[] = "<HostGroup Name=\"a\"><IpRange/></HostGroup>";
    ASSERT_EQ(dm->ImportFromStream(xml, sizeof xml - 1, "test.xml"), DM_OK);
    IHostGroup* group = loader->CreateHostGroup();
    ASSERT_NE(group, nullptr);
    std::string message;
    try
    {
        group->ImportFromDm(dm, DM_ROOT_HANDLE);
    }
    catch (CWoxException* e)
    {
        message = e->GetMessage().GetText();
        e->Delete();
    }
    EXPECT_EQ(message, "Fail to import from profile");
    ASSERT_EQ(g_traced.size(), 1u);
    EXPECT_NE(g_traced[0].find("get iprange value failed due to no startip"), std::string::npos) << g_traced[0];
    loader->DeleteHostGroup(group);
    DeleteDataMan(dm);
    QorDeleteClassLoader(loader);
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
    SetTraceFunction(nullptr);
}

// The address ranges come from the library too, so the program needs no static foundation of its own.
TEST(SharedModel, AddressRangesComeFromTheLibrary)
{
    IpRange ranges;
    ranges.Set("10.0.0.1,192.168.0.1-192.168.0.76");
    EXPECT_EQ(ranges.GetCount(), 2u);
    std::string message;
    try
    {
        ranges.Set("10.0.0");
    }
    catch (CWoxException* e)
    {
        message = e->GetMessage().GetText();
        e->Delete();
    }
    EXPECT_EQ(message, "Fail to set IpRange string");
}

}  // namespace
