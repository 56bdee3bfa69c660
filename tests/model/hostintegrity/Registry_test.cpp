/*
 * Tests for the registry entry model. An entry holds two ordered lists of copies: keys, with a
 * name and an exists flag, and values, with a name, a dword, string or binary type, and text.
 * Import reads child elements by name in any letter case, keeps each kind in document order and
 * skips unknown ones; export writes all keys before all values. A failed child import resets the
 * whole entry and reports the child's position, with the child's own message sent to the trace.
 * Names hold up to 259 bytes and values up to 510, both when set and when imported.
 */
#include "RegistryEntry.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// An empty key name with Exists 0 also round-trips; the backslash path is plain text.
const std::string kEntry =
    "<RegistryEntry><RegistryKey Name=\"HKLM\\Software\\Tallmast\" Exists=\"1\"/>"
    "<RegistryKey Name=\"\" Exists=\"0\"/>"
    "<RegistryValue Name=\"Version\" Type=\"REG_DWORD\">5</RegistryValue>"
    "<RegistryValue Name=\"Path\" Type=\"REG_STRING\">C:\\Program Files</RegistryValue></RegistryEntry>";

// Builds a key element; exists defaults to "1".
std::string Key(const std::string& name, const std::string& exists = "1")
{
    return "<RegistryKey Name=\"" + name + "\" Exists=\"" + exists + "\"/>";
}

// Builds a value element with the given type text and element text.
std::string Value(const std::string& name, const std::string& type, const std::string& value)
{
    return "<RegistryValue Name=\"" + name + "\" Type=\"" + type + "\">" + value + "</RegistryValue>";
}

// A key from elsewhere whose name no registry key can take.
class OverlongKey final : public IRegistryKey
{
public:
    void Reset() override {}
    int32_t ExportToDm(IDataMan*, rbkit::DmHandle) const override { return 0; }
    int32_t ImportFromDm(IDataMan*, rbkit::DmHandle) override { return 0; }
    IRegistryKey* CreateNew() const override { return nullptr; }
    int32_t ImportFromConfig(const IRegistryKey*) override { return 0; }
    CInlineString Dump() const override { return {}; }
    const char* GetName() const override { return m_name.c_str(); }
    int32_t SetName(const char*) override { return 0; }
    int32_t GetExists() const override { return 1; }
    void SetExists(int32_t) override {}

private:
    // 260 bytes is one more than the 259 a key name holds, so a real key's SetName refuses it when
    // copying this key.
    std::string m_name = std::string(260, 'k');
};

TEST(RegistryEntry, RoundTripsKeysBeforeValuesAndSkipsOtherElements)
{
    ExpectRoundTrip<CRegistryEntry>(kEntry);
    ExpectRoundTrip<CRegistryEntry>("<RegistryEntry/>");
    // Mixed and in any letter case: each kind keeps its own document order; other elements are skipped.
    ExpectRoundTrip<CRegistryEntry>("<RegistryEntry>" + Value("a", "reg_string", "1") + "<Other Name=\"x\"/>" +
                                        "<registrykey Name=\"k\" Exists=\"0\"/>" + Value("b", "Reg_Binary", "00ff") +
                                        "<" + std::string(62, 'X') + "/></RegistryEntry>",
                                    "<RegistryEntry>" + Key("k", "0") + Value("a", "REG_STRING", "1") +
                                        Value("b", "REG_BINARY", "00ff") + "</RegistryEntry>");

    CRegistryEntry entry;
    ImportText(entry, kEntry);
    ASSERT_EQ(entry.GetRegistryKeyCount(), 2u);
    ASSERT_EQ(entry.GetRegistryValueCount(), 2u);
    EXPECT_STREQ(entry.GetRegistryKeyAt(0)->GetName(), "HKLM\\Software\\Tallmast");
    EXPECT_EQ(entry.GetRegistryKeyAt(0)->GetExists(), 1);
    // The type text REG_STRING is read as REGISTRY_VALUE_STRING.
    EXPECT_EQ(entry.GetRegistryValueAt(1)->GetType(), REGISTRY_VALUE_STRING);
    EXPECT_STREQ(entry.GetRegistryValueAt(1)->GetValue(), "C:\\Program Files");
    EXPECT_EQ(Text(entry.Dump()), "Not implement yet");
    EXPECT_EQ(Text(entry.GetRegistryKeyAt(0)->Dump()), "Not Implement yet!");
    EXPECT_EQ(Text(entry.GetRegistryValueAt(0)->Dump()), "Not Implement yet!");
}

TEST(RegistryEntry, ChildFailuresResetTheEntryWithTheChildsIndex)
{
    struct Case
    {
        std::string children;
        const char* entryMessage;
        // An empty childMessage marks a case that traces nothing.
        const char* childMessage;  // traced; "" when none
    } cases[] = {
        {"<Other/>" + std::string("<RegistryKey Exists=\"1\"/>"),
         "Fail to import registryentry because fail to import child element registrykey at 1",
         "import registrykey faild due to bad name attribute in the profile"},
        {"<RegistryKey Name=\"k\"/>",
         "Fail to import registryentry because fail to import child element registrykey at 0",
         "import registrykey faild due to bad exists attribute in the profile"},
        {Key("k") + Key("k") + Value("v", "REG_SZ", "1"),
         "Fail to import registryentry because fail to import child element registryvalue at 2",
         "import registryvalue faild due to incorrect type attribute in the profile"},
        {Key("k") + "<" + std::string(63, 'X') + "/>", "Fail to import registryentry because fail to get element name",
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.children);
        CRegistryEntry entry;
        ImportText(entry, kEntry);
        // Collects trace lines while it is in scope.
        TraceCapture trace;
        const auto thrown = Catch([&] { ImportText(entry, "<RegistryEntry>" + c.children + "</RegistryEntry>"); });
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->message, c.entryMessage);
        // The throw comes from the entry's code, not the child's.
        EXPECT_EQ(thrown->file, "RegistryEntry.cpp");
        if (*c.childMessage != '\0')
        {
            ASSERT_EQ(trace.Lines().size(), 1u);
            EXPECT_NE(trace.Lines()[0].find(c.childMessage), std::string::npos) << trace.Lines()[0];
        }
        EXPECT_EQ(ExportText(entry), "<RegistryEntry/>");
    }

    // A child that cannot be opened; every handle is closed on the way out.
    DmPtr real = Parse(kEntry);
    FailingDataMan dm(real.get());
    // Opening a child element fails, so no child is read.
    dm.FailOn(Op::kOpenChild, "RegistryEntry", -1, 1);
    CRegistryEntry entry;
    EXPECT_EQ(MessageOf([&] { entry.ImportFromDm(&dm, DM_ROOT_HANDLE); }),
              "Fail to import registryentry because fail to get element handle");
    EXPECT_EQ(entry.GetRegistryKeyCount(), 0u);
    EXPECT_EQ(dm.OpenHandles(), 0);
}

TEST(RegistryEntry, ChildImportMessagesAndReset)
{
    struct Case
    {
        std::string xml;
        const char* message;
    } keys[] =
        {
            {"<RegistryKey Exists=\"1\"/>", "import registrykey faild due to bad name attribute in the profile"},
            {"<RegistryKey Name=\"k\"/>", "import registrykey faild due to bad exists attribute in the profile"},
            {"<RegistryKey Name=\"k\" Exists=\"\"/>",
             "import registrykey faild due to bad exists attribute in the profile"},
            {"<RegistryKey Name=\"k\" Exists=\"yes\"/>",
             "import registrykey faild due to bad exists attribute in the profile"},
        },
      values[] = {
          {"<RegistryValue Type=\"REG_DWORD\">1</RegistryValue>",
           "import registryvalue faild due to bad name attribute in the profile"},
          {"<RegistryValue Name=\"v\">1</RegistryValue>",
           "import registryvalue faild due to bad type attribute in the profile"},
          {Value("v", std::string(63, 'T'), "1"),
           "import registryvalue faild due to bad type attribute in the profile"},
          {Value("v", std::string(62, 'T'), "1"),
           "import registryvalue faild due to incorrect type attribute in the profile"},
          {Value("v", "REG_DWORDS", "1"), "import registryvalue faild due to incorrect type attribute in the profile"},
          {"<RegistryValue Name=\"v\" Type=\"REG_DWORD\"/>",
           "import registryvalue faild due to incorrect element value in the profile"},
          {"<RegistryValue Name=\"v\" Type=\"REG_DWORD\"><Child/></RegistryValue>",
           "import registryvalue faild due to incorrect element value in the profile"},
      };
    for (const Case& c : keys)
    {
        CRegistryKey key;
        key.SetName("old");
        key.SetExists(7);
        EXPECT_EQ(MessageOf([&] { ImportText(key, c.xml); }), c.message) << c.xml;
        // After a failed import the key is reset: empty name and exists 0, whatever it held
        // before.
        EXPECT_STREQ(key.GetName(), "");
        EXPECT_EQ(key.GetExists(), 0);
    }
    for (const Case& c : values)
    {
        CRegistryValue value;
        value.SetName("old");
        value.SetValue("old");
        value.SetType(REGISTRY_VALUE_BINARY);
        EXPECT_EQ(MessageOf([&] { ImportText(value, c.xml); }), c.message) << c.xml;
        EXPECT_STREQ(value.GetName(), "");
        EXPECT_STREQ(value.GetValue(), "");
        // A reset value has an empty name and text and the dword type, even though it was binary
        // before.
        EXPECT_EQ(value.GetType(), REGISTRY_VALUE_DWORD);
    }
}

// Names of 259 bytes and values of 510 are the most the fields take: they are set, written and read back.
TEST(RegistryEntry, LengthLimitsHoldBothWays)
{
    const std::string name(259, 'n');
    const std::string value(510, 'v');
    CRegistryKey key;
    EXPECT_EQ(key.SetName(name.c_str()), 0);
    EXPECT_EQ(MessageOf([&] { key.SetName(std::string(260, 'x').c_str()); }),
              "setname failed because name is too long");
    // The refused 260-byte name leaves the 259-byte one in place.
    EXPECT_EQ(key.GetName(), name);
    EXPECT_EQ(MessageOf([&] { key.SetName(nullptr); }), "setname failed because pass in a NULL point");
    ExpectRoundTrip<CRegistryKey>(ExportText(key));

    CRegistryValue registryValue;
    registryValue.SetName(name.c_str());
    EXPECT_EQ(registryValue.SetValue(value.c_str()), 0);
    EXPECT_EQ(MessageOf([&] { registryValue.SetValue(std::string(511, 'x').c_str()); }),
              "setvalue failed because value is too long");
    EXPECT_EQ(registryValue.GetValue(), value);
    EXPECT_EQ(MessageOf([&] { registryValue.SetValue(nullptr); }), "setvalue failed because pass in a NULL point");
    EXPECT_EQ(MessageOf([&] { registryValue.SetName(std::string(260, 'x').c_str()); }),
              "setname failed because name is too long");
    ExpectRoundTrip<CRegistryValue>(ExportText(registryValue));
    // A shorter text leaves nothing of the longer one behind.
    registryValue.SetValue("ab");
    EXPECT_STREQ(registryValue.GetValue(), "ab");
    // The source points 200 bytes into the value's own name, so only 259 - 200 = 59 bytes remain,
    // and the name becomes exactly those.
    registryValue.SetName(registryValue.GetName() + 200);
    EXPECT_EQ(registryValue.GetName(), std::string(59, 'n'));

    // One byte more than a field takes cannot come from the document either.
    EXPECT_EQ(MessageOf([&] { ImportText(key, Key(std::string(260, 'n'))); }),
              "import registrykey faild due to bad name attribute in the profile");
    // A 511-byte element text fails as an incorrect element value.
    EXPECT_EQ(MessageOf([&] { ImportText(registryValue, Value("v", "REG_STRING", std::string(511, 'v'))); }),
              "import registryvalue faild due to incorrect element value in the profile");
}

TEST(RegistryEntry, ExportFailuresLeaveTheObjectsAsTheyWere)
{
    CRegistryEntry entry;
    ImportText(entry, kEntry);
    // A child's failure becomes the entry's message for that kind, whichever call of the child
    // failed.
    ExpectExportFailures(entry, {
                                    {Op::kCreateElement, "RegistryEntry", "create registryentry element failed"},
                                    {Op::kCreateElement, "RegistryKey", "Fail to export registrykey to dataman"},
                                    {Op::kSetAttribute, "Exists", "Fail to export registrykey to dataman"},
                                    {Op::kSetAttribute, "Type", "Fail to export registryvalue to dataman"},
                                    {Op::kSetElementValue, "RegistryValue", "Fail to export registryvalue to dataman"},
                                });
    ExpectExportFailures(*entry.GetRegistryKeyAt(0),
                         {
                             {Op::kCreateElement, "RegistryKey", "create registrykey element failed"},
                             {Op::kSetAttribute, "Name", "set registrykey name attribute failed"},
                             {Op::kSetAttribute, "Exists", "set registrykey exists attribute failed"},
                         });
    ExpectExportFailures(*entry.GetRegistryValueAt(0),
                         {
                             {Op::kCreateElement, "RegistryValue", "create registryvalue element failed"},
                             {Op::kSetAttribute, "Name", "set registryvalue name attribute failed"},
                             {Op::kSetAttribute, "Type", "set registryvalue type attribute failed"},
                             {Op::kSetElementValue, "RegistryValue", "set registryvalue data failed"},
                         });

    // Any type code is kept, but only the three known ones can be written.
    CRegistryValue value;
    // SetType keeps any code, 7 included.
    value.SetType(7);
    EXPECT_EQ(value.GetType(), 7);
    DmPtr dm = NewDocument();
    EXPECT_EQ(MessageOf([&] { value.ExportToDm(dm.get(), DM_ROOT_HANDLE); }),
              "set registryvalue type attribute failed due to export a bad object without a valid registryvalue type");
    // Name was written before the type failed, so the document holds a RegistryValue with only its
    // name.
    EXPECT_EQ(ChildrenText(dm.get()), "<RegistryValue Name=\"\"/>");
}

TEST(RegistryEntry, ListsKeepCopiesAndAnswerOutOfRangeIndexes)
{
    CRegistryEntry entry;
    // Out-of-range indexes answer nullptr or -1 instead of throwing, unlike the antivirus lists.
    EXPECT_EQ(entry.GetRegistryKeyAt(0), nullptr);
    EXPECT_EQ(entry.GetRegistryValueAt(0), nullptr);
    EXPECT_EQ(entry.RemoveRegistryKeyAt(0), -1);
    EXPECT_EQ(entry.RemoveRegistryValueAt(0), -1);
    // A null key or value is refused with a throw.
    EXPECT_EQ(MessageOf([&] { entry.AddRegistryKey(nullptr); }), " add registrykey fail");
    EXPECT_EQ(MessageOf([&] { entry.AddRegistryValue(nullptr); }), " add registryvalue fail");

    CRegistryKey key;
    key.SetName("a");
    entry.AddRegistryKey(&key);
    key.SetName("b");
    entry.AddRegistryKey(&key);
    // The list holds a copy, so renaming key to "b" left the first stored name as "a".
    EXPECT_NE(entry.GetRegistryKeyAt(0), &key);
    EXPECT_STREQ(entry.GetRegistryKeyAt(0)->GetName(), "a");
    CRegistryValue value;
    value.SetValue("1");
    entry.AddRegistryValue(&value);
    // With two keys, index 2 equals the count and is refused.
    EXPECT_EQ(entry.RemoveRegistryKeyAt(2), -1);
    EXPECT_EQ(entry.RemoveRegistryKeyAt(0), 0);
    // Key "b" was never given an exists flag, so it writes 0; the value has an empty name and the
    // default dword type.
    EXPECT_EQ(ExportText(entry), "<RegistryEntry>" + Key("b", "0") + Value("", "REG_DWORD", "1") + "</RegistryEntry>");
    EXPECT_EQ(entry.RemoveAllRegistryKeys(), 0);
    EXPECT_EQ(entry.RemoveAllRegistryValues(), 0);
    EXPECT_EQ(ExportText(entry), "<RegistryEntry/>");

    // A key that cannot be copied is traced and answered with the entry's message; the list stays.
    const OverlongKey overlong;
    // The list now holds one key, which the failed add must leave alone.
    entry.AddRegistryKey(&key);
    {
        TraceCapture trace;
        EXPECT_EQ(MessageOf([&] { entry.AddRegistryKey(&overlong); }), "Fail to add registrykey");
        ASSERT_EQ(trace.Lines().size(), 2u);  // the key's setter, then the key's own message
        EXPECT_NE(trace.Lines()[0].find("setname failed because name is too long"), std::string::npos);
        EXPECT_NE(trace.Lines()[1].find("Fail to import RegistryKey from another instance"), std::string::npos);
    }
    // The failed copy adds nothing.
    EXPECT_EQ(entry.GetRegistryKeyCount(), 1u);
}

TEST(RegistryEntry, Copies)
{
    CRegistryEntry source;
    ImportText(source, kEntry);
    CRegistryEntry copy;
    copy.ImportFromConfig(&source);
    EXPECT_EQ(ExportText(copy), kEntry);
    // The copy holds its own key objects, not the source's.
    EXPECT_NE(copy.GetRegistryKeyAt(0), source.GetRegistryKeyAt(0));
    // Copying from itself leaves the entry as it was.
    copy.ImportFromConfig(&copy);
    EXPECT_EQ(ExportText(copy), kEntry);
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(copy), "<RegistryEntry/>");

    CRegistryKey key;
    EXPECT_EQ(MessageOf([&] { key.ImportFromConfig(nullptr); }), "import failed because pass in a NULL point");
    CRegistryValue value;
    EXPECT_EQ(MessageOf([&] { value.ImportFromConfig(nullptr); }), "import failed because pass in a NULL point");
    const OverlongKey overlong;
    key.SetName("kept");
    // A failed copy from another key leaves this key unchanged, unlike a failed document import,
    // which resets it.
    EXPECT_EQ(MessageOf([&] { key.ImportFromConfig(&overlong); }), "Fail to import RegistryKey from another instance");
    EXPECT_STREQ(key.GetName(), "kept");

    // An entry whose key cannot be copied leaves the copy reset.
    source.AddRegistryKey(&key);
    // Reports two keys, source's first and an overlong one, plus source's values, so the copy
    // fails at the second key.
    class Foreign final : public IRegistryEntry
    {
    public:
        explicit Foreign(const CRegistryEntry& inner) : m_inner(inner) {}
        void Reset() override {}
        int32_t ExportToDm(IDataMan*, rbkit::DmHandle) const override { return 0; }
        int32_t ImportFromDm(IDataMan*, rbkit::DmHandle) override { return 0; }
        IRegistryEntry* CreateNew() const override { return nullptr; }
        void ImportFromConfig(const IRegistryEntry*) override {}
        CInlineString Dump() const override { return {}; }
        uint32_t GetRegistryValueCount() const override { return m_inner.GetRegistryValueCount(); }
        IRegistryValue* GetRegistryValueAt(uint32_t i) const override { return m_inner.GetRegistryValueAt(i); }
        void AddRegistryValue(const IRegistryValue*) override {}
        int32_t RemoveRegistryValueAt(uint32_t) override { return 0; }
        int32_t RemoveAllRegistryValues() override { return 0; }
        uint32_t GetRegistryKeyCount() const override { return 2; }
        IRegistryKey* GetRegistryKeyAt(uint32_t i) const override
        {
            return i == 0 ? m_inner.GetRegistryKeyAt(0) : const_cast<OverlongKey*>(&m_overlong);
        }
        void AddRegistryKey(const IRegistryKey*) override {}
        int32_t RemoveRegistryKeyAt(uint32_t) override { return 0; }
        int32_t RemoveAllRegistryKeys() override { return 0; }

    private:
        const CRegistryEntry& m_inner;
        OverlongKey m_overlong;
    } foreign(source);
    // The copy is filled first so that the reset after the failure can be seen.
    copy.ImportFromConfig(&source);
    // The failing key gives the entry's own message, and the copy ends up reset.
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(&foreign); }), "Fail to import registry key from another instance");
    EXPECT_EQ(ExportText(copy), "<RegistryEntry/>");
}

}  // namespace
