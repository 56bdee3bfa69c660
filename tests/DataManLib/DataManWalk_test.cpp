// What a walk over the children of a name or by position costs, counted in name comparisons and in
// children stepped over, that the walk's position follows the edits made between its steps, and what
// memory a document holds.
#include "DataMan.h"
#include "DmTestUtil.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// n children named Item (each with a Field child), with other elements between them.
std::string Mixed(int n)
{
    std::string xml = "<Root><Head/>";
    for (int i = 0; i < n; ++i)
        xml += "<Item id='" + std::to_string(i) + "'><Field/></Item><Other/>";
    return xml + "</Root>";
}

CDataMan& Real(IDataMan& dm)
{
    return static_cast<CDataMan&>(dm);
}

// Opens every Item in order and reads inside each one, as an import does: the read inside replaces
// whatever a single remembered name would hold.
uint64_t WalkCost(IDataMan& dm)
{
    const uint64_t before = Real(dm).NameComparisons();
    uint32_t count = 0;
    EXPECT_EQ(dm.EnumElement(100, nullptr, "Item", &count, nullptr), DM_OK);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t index = i;
        int32_t item = 0;
        EXPECT_EQ(dm.EnumElement(100, nullptr, "Item", &index, &item), DM_OK);
        EXPECT_EQ(Attr(dm, static_cast<uint32_t>(item), nullptr, "id"), std::to_string(i));
        uint32_t first = 0;
        int32_t field = 0;
        EXPECT_EQ(dm.EnumElement(static_cast<uint32_t>(item), nullptr, "Field", &first, &field), DM_OK);
        dm.CloseElement(static_cast<uint32_t>(field));
        dm.CloseElement(static_cast<uint32_t>(item));
    }
    return Real(dm).NameComparisons() - before;
}

TEST(DataManWalk, OpeningTheChildrenOfANameInTurnIsOnePass)
{
    // Each child element of the root is compared a bounded number of times (counted once, stepped
    // over once), however many there are; each Item's own child once more.
    for (int n : {10, 1000, 5000}) {
        DataManPtr dm = Load(Mixed(n));
        const uint64_t children = 2u * n + 1;
        EXPECT_LE(WalkCost(*dm), 2 * children + n) << n;
        // A second walk starts over once and costs the same again.
        EXPECT_LE(WalkCost(*dm), 2 * children + n) << n;
    }
}

TEST(DataManWalk, AWalkFollowsChildrenAddedAndRemovedBetweenItsSteps)
{
    DataManPtr dm = Load("<Root><B id='0'/><X/><B id='1'/></Root>");
    auto nth = [&](uint32_t i) {
        int32_t h = 0;
        const int32_t result = dm->EnumElement(100, nullptr, "B", &i, &h);
        return result == DM_OK ? Attr(*dm, static_cast<uint32_t>(h), nullptr, "id") + "/" + std::to_string(i)
                               : "<" + std::to_string(result) + ">";
    };
    EXPECT_EQ(nth(1), "1/2");
    int32_t h = 0;
    ASSERT_EQ(dm->CreateElement(100, "B", &h), DM_OK);
    ASSERT_EQ(dm->setAttributeValue(static_cast<uint32_t>(h), nullptr, "id", DM_TYPE_TEXT, 0, "2"), DM_OK);
    EXPECT_EQ(nth(2), "2/3");
    EXPECT_EQ(nth(0), "0/3");
    ASSERT_EQ(dm->DeleteElement(100, "B"), DM_OK);  // the first B
    EXPECT_EQ(nth(0), "1/2");
    EXPECT_EQ(nth(1), "2/2");
    EXPECT_EQ(nth(2), "<-1>");
    // A name that had no child yet gets its first one.
    EXPECT_EQ(nth(0), "1/2");
    uint32_t count = 9;
    EXPECT_EQ(dm->EnumElement(100, nullptr, "C", &count, nullptr), DM_OK);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(dm->CreateElement(100, "C", &h), DM_OK);
    uint32_t index = 0;
    int32_t c = 0;
    EXPECT_EQ(dm->EnumElement(100, nullptr, "C", &index, &c), DM_OK);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(Name(*dm, c), "C");
}

TEST(DataManWalk, WalksByPositionStepOverEachChildABoundedNumberOfTimes)
{
    // Elements with texts between them: in order and back again, among the elements and among all
    // nodes, each step costs O(1), a restart from the first child included.
    for (int n : {10, 1000, 5000}) {
        std::string xml = "<Root>";
        for (int i = 0; i < n; ++i)
            xml += "<A/>text";
        DataManPtr dm = Load(xml + "</Root>");
        CDataMan& real = Real(*dm);
        const uint64_t before = real.ChildSteps();
        std::vector<uint32_t> order;
        for (int i = 0; i < n; ++i)
            order.push_back(static_cast<uint32_t>(i));
        for (int i = n - 1; i >= 0; --i)
            order.push_back(static_cast<uint32_t>(i));
        for (uint32_t i : order) {
            uint32_t index = i;
            int32_t h = 0;
            ASSERT_EQ(dm->EnumElement(100, nullptr, &index, &h), DM_OK);
            dm->CloseElement(static_cast<uint32_t>(h));
            const int32_t node = dm->OpenElement(100, 2 * i);
            ASSERT_NE(node, 0);
            dm->CloseElement(static_cast<uint32_t>(node));
            EXPECT_EQ(dm->OpenElement(100, 2 * i + 1), 0);  // a text
        }
        const uint64_t nodes = 2u * n;
        EXPECT_LE(real.ChildSteps() - before, 8 * nodes) << n;
    }
}

TEST(DataManWalk, ANameNoElementHasIsLookedForWithoutComparing)
{
    DataManPtr dm = Load(Mixed(1000));
    CDataMan& real = Real(*dm);
    const uint64_t before = real.NameComparisons();
    uint32_t count = 7;
    EXPECT_EQ(dm->EnumElement(100, nullptr, "Missing", &count, nullptr), DM_OK);
    EXPECT_EQ(count, 0u);
    uint32_t length = 0;
    EXPECT_EQ(dm->GetAttributeValue(100, "Missing/Item", "id", DM_TYPE_TEXT, &length, nullptr), DM_INVALID_PATH);
    EXPECT_EQ(dm->OpenElement("Root/Missing"), 0);
    EXPECT_EQ(real.NameComparisons() - before, 0u);
}

TEST(DataManWalk, ADocumentHoldsLittleMoreThanItsNodesAndGoesWhole)
{
    // Per element, attribute or text a small fixed size beyond its bytes, and one block of slack; a
    // name is stored once however often it is used.
    const std::string xml = Mixed(20000);
    DataManPtr dm = Load(xml);
    CDataMan& real = Real(*dm);
    const size_t nodes = 3 * 20000 + 2;  // Item, Field, Other; Root, Head
    const size_t attributes = 20000;
    EXPECT_LE(real.DocumentBytes(), 80 * nodes + 48 * attributes + xml.size() + (1u << 20));
    EXPECT_EQ(dm->CloseAll(), DM_OK);
    EXPECT_EQ(real.DocumentBytes(), 0u);
}

TEST(DataManWalk, ANameAskedForFromTheSamePlaceIsReadAfreshEachTime)
{
    // Callers reuse their buffers: the same place holding another name finds that name.
    DataManPtr dm = Load("<Root Aa='1' Bb='2'><Cc/><Dd/></Root>");
    char name[] = "Aa";
    EXPECT_EQ(Attr(*dm, 100, nullptr, name), "1");
    std::memcpy(name, "Bb", 2);
    EXPECT_EQ(Attr(*dm, 100, nullptr, name), "2");
    std::memcpy(name, "Zz", 2);
    uint32_t length = 0;
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, name, DM_TYPE_TEXT, &length, nullptr), DM_ERROR);
    std::memcpy(name, "Dd", 2);
    EXPECT_NE(dm->OpenElement(name), 0);
    EXPECT_EQ(dm->DeleteElement(100, name), DM_OK);
    std::memcpy(name, "Cc", 2);
    EXPECT_NE(dm->OpenElement(name), 0);
    std::memcpy(name, "Dd", 2);
    EXPECT_EQ(dm->OpenElement(name), 0);
}

TEST(DataManWalk, ValuesSetAgainAndAgainDoNotKeepAddingToTheDocument)
{
    // A long session writes the same values many times over; each write of a value no longer than the
    // one it replaces reuses its room.
    DataManPtr dm = Load("<Root a='1'><T>x</T><C><![CDATA[y]]></C></Root>");
    const size_t start = Real(*dm).DocumentBytes();
    const std::string value(4000, 'v');
    for (int i = 0; i < 2000; ++i) {
        const std::string& text = i % 2 == 0 ? value : std::to_string(i);
        ASSERT_EQ(dm->setAttributeValue(100, nullptr, "a", DM_TYPE_TEXT, 0, text.c_str()), DM_OK);
        ASSERT_EQ(dm->SetElementValue(100, "T", DM_TYPE_TEXT, 4000, text.c_str()), DM_OK);
        ASSERT_EQ(dm->SetElementCDATAValue(100, "C", DM_TYPE_TEXT, 4000, text.c_str()), DM_OK);
    }
    EXPECT_EQ(Body(*dm), "<Root a=\"1999\"><T>1999</T><C><![CDATA[1999]]></C></Root>");
    EXPECT_LE(Real(*dm).DocumentBytes(), start + (2u << 20));
}

TEST(DataManWalk, AnElementDeletedAndAnotherOfItsNameCreatedKeepTheWalkRight)
{
    DataManPtr dm = Load("<R><A n='1'/><B/><A n='2'/><A n='3'/></R>");
    uint32_t index = 1;
    int32_t second = 0;
    ASSERT_EQ(dm->EnumElement(100, nullptr, "A", &index, &second), DM_OK);
    EXPECT_EQ(Attr(*dm, static_cast<uint32_t>(second), nullptr, "n"), "2");
    ASSERT_EQ(dm->DeleteElement(100, "A"), DM_OK);
    int32_t created = 0;
    ASSERT_EQ(dm->CreateElement(100, "A", &created), DM_OK);
    ASSERT_EQ(dm->setAttributeValue(static_cast<uint32_t>(created), nullptr, "n", DM_TYPE_TEXT, 0, "4"), DM_OK);
    std::string seen;
    for (uint32_t i = 0;; ++i) {
        uint32_t at = i;
        int32_t child = 0;
        if (dm->EnumElement(100, nullptr, "A", &at, &child) != DM_OK)
            break;
        seen += Attr(*dm, static_cast<uint32_t>(child), nullptr, "n");
    }
    EXPECT_EQ(seen, "234");
    EXPECT_EQ(Name(*dm, dm->OpenElement(100, 0)), "B");
    EXPECT_EQ(Body(*dm), "<R><B/><A n=\"2\"/><A n=\"3\"/><A n=\"4\"/></R>");
}

}  // namespace
