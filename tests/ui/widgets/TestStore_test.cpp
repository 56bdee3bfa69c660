// The widget test program keeps every test away from the machine's registry store.
#include "RuleTestKit.h"
#include "Settings.h"

#include <gtest/gtest.h>

TEST(WidgetTestProgram, EveryTestWritesARegistryStoreOfItsOwn)
{
    const std::string machine = settings::GetRegistryFile().GetText();
    const std::string before = ReadWholeFile(machine);
    const char* key = "SOFTWARE\\Ruleboard widget tests";
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, key, "Written", 1), 0);
    {
        TempRegistry scoped;  // a part of a test with a store of its own, and the test's store after it
    }
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, key, "WrittenAfter", 2), 0);
    uint32_t value = 0;
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, key, "Written", &value), 0);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(ReadWholeFile(machine), before);
}
