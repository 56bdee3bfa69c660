// Documents, handles, paths and element operations.
#include "DmTestUtil.h"
#include "Lock.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <atomic>
#include <thread>
#include <string>
#include <vector>

namespace {

// Every text the trace hook received since the last TraceCapture, in order; tests compare it
// whole, so each entry keeps the trailing newline the library traced.
std::vector<std::string> g_traces;
int CaptureTrace(const char* text)
{
    g_traces.emplace_back(text);
    return 0;
}

// Scoped capture: construction drops older texts and installs CaptureTrace, destruction removes
// the hook with nullptr so later tests do not write into g_traces. Declaring it late in a test
// leaves earlier traces out of the comparison.
struct TraceCapture
{
    TraceCapture()
    {
        g_traces.clear();
        SetTraceFunction(CaptureTrace);
    }
    ~TraceCapture() { SetTraceFunction(nullptr); }
};

// A fresh document whose root is named Profile; the tests rely on the root holding handle 100 and
// new elements taking 101 upward.
DataManPtr Profile()
{
    DataManPtr dm = NewDataMan();
    EXPECT_EQ(dm->CreateEmpty("Profile"), DM_OK);
    return dm;
}

TEST(DataManLibrary, VersionAndFactory)
{
    // The library's own version and 0 are accepted; one above it and the largest value are
    // refused.
    EXPECT_EQ(GetDataManVersion(), 0x010003E9u);
    EXPECT_EQ(IsDataManVersionSupported(0x010003E9u), 1);
    EXPECT_EQ(IsDataManVersionSupported(0), 1);
    EXPECT_EQ(IsDataManVersionSupported(0x010003EAu), 0);
    EXPECT_EQ(IsDataManVersionSupported(0xFFFFFFFFu), 0);
    // status starts at -5 so the test sees CreateDataMan overwrite it with 0.
    int status = -5;
    IDataMan* dm = CreateDataMan(&status);
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(status, 0);
    DeleteDataMan(dm);
    // DeleteDataMan has to accept nullptr without harm.
    DeleteDataMan(nullptr);
}

TEST(DataManDocument, OpenElementByPathFromTheRoot)
{
    DataManPtr dm = Profile();
    int32_t rules = 0, rule = 0, named = 0;
    ASSERT_EQ(dm->CreateElement(100, "Rules/Rule", &rule), DM_OK);
    ASSERT_EQ(dm->CreateElement(100, "ProfileRules", &named), DM_OK);
    // Closing the later handle first lets the handle table shrink twice, so each lookup below
    // opens at 101 again.
    ASSERT_EQ(dm->CloseElement(static_cast<uint32_t>(named)), DM_OK);
    ASSERT_EQ(dm->CloseElement(static_cast<uint32_t>(rule)), DM_OK);

    // A null or empty path, the root's name in any case, and a trailing slash all resolve to the
    // root itself, which keeps handle 100.
    for (const char* root : {static_cast<const char*>(nullptr), "", "Profile", "profile/", "PROFILE"})
        EXPECT_EQ(dm->OpenElement(root), 100) << (root ? root : "NULL");
    EXPECT_EQ(dm->OpenElement("/"), 0);
    EXPECT_EQ(dm->OpenElement("Nothing"), 0);
    // A trailing slash after a child step is ignored; each opened element is closed again so the
    // next lookup also gets 101.
    EXPECT_EQ(dm->OpenElement("Rules/Rule/"), 101);
    ASSERT_EQ(dm->CloseElement(101), DM_OK);
    EXPECT_EQ(dm->OpenElement("Profile/Rules/Rule"), 101);
    ASSERT_EQ(dm->CloseElement(101), DM_OK);
    EXPECT_EQ(dm->OpenElement("Rules//Rule"), 0);  // an empty step matches nothing
    // The root name is dropped only as a whole step: "ProfileRules" is a child, not the root.
    rules = dm->OpenElement("ProfileRules");
    ASSERT_EQ(rules, 101);
    EXPECT_EQ(Name(*dm, rules), "ProfileRules");
    EXPECT_EQ(dm->OpenElement("Rul"), 0);  // steps compare whole

    // Capture starts only here so the one expected trace, from the lookup in a document without a
    // root, is compared character for character.
    TraceCapture capture;
    DataManPtr empty = NewDataMan();
    EXPECT_EQ(empty->OpenElement("Profile"), 0);
    EXPECT_EQ(g_traces, std::vector<std::string>{"OpenElemnt: root element is invalid\n"});
}

TEST(DataManDocument, CreateElementReusesIntermediateStepsAndAlwaysAppendsTheLast)
{
    DataManPtr dm = Profile();
    int32_t first = 0, second = 0, third = 0;
    // Existing intermediate steps are reused, but the last step is always appended: two calls give
    // two B under one A, and a call naming only A adds a second A.
    ASSERT_EQ(dm->CreateElement(100, "A/B", &first), DM_OK);
    ASSERT_EQ(dm->CreateElement(100, "A/B", &second), DM_OK);
    EXPECT_NE(first, second);
    EXPECT_EQ(Body(*dm), "<Profile><A><B/><B/></A></Profile>");
    ASSERT_EQ(dm->CreateElement(100, "A", &third), DM_OK);
    EXPECT_EQ(Body(*dm), "<Profile><A><B/><B/></A><A/></Profile>");
    EXPECT_EQ(Name(*dm, third), "A");
}

TEST(DataManDocument, CreateElementFailures)
{
    DataManPtr dm = NewDataMan();
    // h starts at 7 so the test sees the root handle 100 written.
    int32_t h = 7;
    EXPECT_EQ(dm->CreateElement(DM_NEW_DOCUMENT, "Profile", &h), DM_OK);
    EXPECT_EQ(h, 100);
    // Once a root exists, neither a new-document request nor CreateEmpty can make a second one.
    EXPECT_EQ(dm->CreateElement(static_cast<uint32_t>(-1), "Other", &h), DM_ROOT_EXISTS);
    EXPECT_EQ(dm->CreateEmpty("Other"), DM_ROOT_EXISTS);
    EXPECT_EQ(dm->CreateElement(100, nullptr, &h), DM_INVALID_PATH);
    EXPECT_EQ(dm->CreateElement(100, "", &h), DM_INVALID_PATH);
    // Handles below 100 and handles not yet given out are both invalid.
    EXPECT_EQ(dm->CreateElement(99, "A", &h), DM_INVALID_HANDLE);
    EXPECT_EQ(dm->CreateElement(101, "A", &h), DM_INVALID_HANDLE);
    // Names the document cannot hold are refused before anything is built.
    for (const char* bad : {"A/1B", "A//B", "/", "A/B C", "A/<", "A/\xC3"})
        EXPECT_EQ(dm->CreateElement(100, bad, &h), DM_ERROR) << bad;
    // After all the refused names the root is still empty, so no refused path left a partial
    // element behind.
    EXPECT_EQ(Body(*dm), "<Profile/>");
    EXPECT_EQ(dm->CreateEmpty(nullptr), DM_ERROR);

    DataManPtr fresh = NewDataMan();
    EXPECT_EQ(fresh->CreateEmpty("1x"), DM_ERROR);
    EXPECT_EQ(fresh->CreateEmpty("Gr\xC3\xB6\xC3\x9F" "e"), DM_OK);  // non-ASCII names are names
}

TEST(DataManDocument, HandleNumberingReuseAndHoles)
{
    DataManPtr dm = Profile();
    int32_t h = 0;
    for (int32_t expected : {101, 102, 103}) {
        ASSERT_EQ(dm->CreateElement(100, "E", &h), DM_OK);
        EXPECT_EQ(h, expected);
    }
    // Closing from the end shrinks the table, so the next two opens reuse 102 and 103.
    EXPECT_EQ(dm->CloseElement(103), DM_OK);
    EXPECT_EQ(dm->CloseElement(102), DM_OK);
    EXPECT_EQ(dm->OpenElement(100, 1), 102);  // the table shrank twice
    EXPECT_EQ(dm->OpenElement(100, 2), 103);

    // Closing an entry that is not last only empties it; the table keeps its length, so the next
    // open gets 104 and the emptied 102 stays invalid.
    EXPECT_EQ(dm->CloseElement(102), DM_OK);  // not the last: only emptied
    EXPECT_EQ(dm->CloseElement(102), DM_OK);  // closing it again does no harm
    EXPECT_EQ(dm->OpenElement(100, 0), 104);
    char name[8];
    uint32_t length = sizeof name;
    EXPECT_EQ(dm->GetElementName(102, name, &length), DM_INVALID_HANDLE);

    // The root cannot be closed, and handles outside the table give errors rather than doing
    // nothing.
    EXPECT_EQ(dm->CloseElement(100), DM_ERROR);  // the root stays open
    EXPECT_EQ(dm->CloseElement(99), DM_ERROR);
    EXPECT_EQ(dm->CloseElement(105), DM_ERROR);
    EXPECT_EQ(dm->OpenElement(nullptr), 100);

    // CloseAll drops the document and every handle, which is why CreateEmpty can start a new
    // document afterwards.
    EXPECT_EQ(dm->CloseAll(), DM_OK);
    EXPECT_EQ(dm->CloseElement(101), DM_ERROR);
    EXPECT_EQ(dm->CreateEmpty("Again"), DM_OK);  // empty again, so it takes a new document
}

TEST(DataManDocument, OpenElementByChildIndexCountsEveryNode)
{
    DataManPtr dm = Load("<A>text<B/><![CDATA[c]]><C/></A>");
    // The child index counts text and CDATA nodes too; an index that names a non-element gives 0
    // rather than skipping ahead, so C is child 3.
    EXPECT_EQ(dm->OpenElement(100, 0), 0);  // a text node
    EXPECT_EQ(dm->OpenElement(100, 2), 0);  // a CDATA section
    const int32_t c = dm->OpenElement(100, 3);
    ASSERT_EQ(c, 101);
    EXPECT_EQ(Name(*dm, c), "C");
    EXPECT_EQ(dm->OpenElement(100, 4), 0);
    EXPECT_EQ(dm->OpenElement(99, 0), 0);

    int32_t h = -3;
    // OpenChildElement reports a non-element as DM_INVALID_PATH and writes 0 to the handle, which
    // starts at -3 to show the write.
    EXPECT_EQ(dm->OpenChildElement(100, 1, &h), DM_OK);
    EXPECT_EQ(Name(*dm, h), "B");
    EXPECT_EQ(dm->OpenChildElement(100, 0, &h), DM_INVALID_PATH);
    EXPECT_EQ(h, 0);
}

TEST(DataManDocument, EnumElementByNameAndOverAllChildren)
{
    DataManPtr dm = Load("<A><B id='1'/><X/><B id='2'/><Empty/></A>");
    uint32_t index = 0;
    int32_t h = 0;
    // index works both ways: on entry it picks which match to open, on return it holds the number
    // of matches, here 2.
    EXPECT_EQ(dm->EnumElement(100, nullptr, "B", &index, &h), DM_OK);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(Attr(*dm, static_cast<uint32_t>(h), nullptr, "id"), "1");
    index = 1;
    EXPECT_EQ(dm->EnumElement(100, nullptr, "B", &index, &h), DM_OK);
    EXPECT_EQ(Attr(*dm, static_cast<uint32_t>(h), nullptr, "id"), "2");
    index = 2;
    // An index equal to the count gives DM_ERROR, a larger one DM_NO_MORE_ITEMS; both still write
    // back the count.
    EXPECT_EQ(dm->EnumElement(100, nullptr, "B", &index, &h), DM_ERROR);
    EXPECT_EQ(index, 2u);
    index = 3;
    EXPECT_EQ(dm->EnumElement(100, nullptr, "B", &index, &h), DM_NO_MORE_ITEMS);
    EXPECT_EQ(index, 2u);

    // Count mode: the named form returns 0, the unnamed form -110, both with the count.
    index = 9;
    EXPECT_EQ(dm->EnumElement(100, nullptr, "B", &index, nullptr), DM_OK);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(dm->EnumElement(100, nullptr, &index, nullptr), DM_NO_MORE_ITEMS);
    EXPECT_EQ(index, 4u);
    uint32_t count = 0;
    EXPECT_EQ(dm->CountChildElements(100, nullptr, &count), DM_NO_MORE_ITEMS);
    EXPECT_EQ(count, 4u);
    // The named form without a name takes every child element and keeps its own count-mode result.
    const char* const anyName = nullptr;
    index = 9;
    EXPECT_EQ(dm->EnumElement(100, nullptr, anyName, &index, nullptr), DM_OK);
    EXPECT_EQ(index, 4u);
    index = 1;
    EXPECT_EQ(dm->EnumElement(100, nullptr, anyName, &index, &h), DM_OK);
    EXPECT_EQ(Name(*dm, h), "X");
    // Without a name every child element matches, so index 1 is X (B is 0) and the count written
    // back is all 4.
    EXPECT_EQ(index, 4u);

    index = 3;
    EXPECT_EQ(dm->EnumElement(100, nullptr, &index, &h), DM_OK);
    EXPECT_EQ(Name(*dm, h), "Empty");
    // An element without child nodes, a bad path, bad handles.
    index = 0;
    // An element with no child nodes has its own code, distinct from a count of zero matches.
    EXPECT_EQ(dm->EnumElement(100, "Empty", &index, nullptr), DM_NO_CHILDREN_TO_ENUM);
    EXPECT_EQ(dm->CountChildElements(100, "Empty", &count), DM_NO_CHILDREN_TO_ENUM);
    EXPECT_EQ(dm->EnumElement(100, "Nope", "B", &index, &h), DM_INVALID_PATH);
    EXPECT_EQ(dm->EnumElement(99, nullptr, "B", &index, &h), DM_INVALID_HANDLE);
    // Lower-case b matches nothing, yet the named count still returns DM_OK with 0.
    EXPECT_EQ(dm->EnumElement(100, nullptr, "b", &index, nullptr), DM_OK);  // names are case-sensitive
    EXPECT_EQ(index, 0u);
}

TEST(DataManDocument, ChildListsFollowEveryChange)
{
    DataManPtr dm = Profile();
    int32_t h = 0;
    uint32_t count = 0;
    // A root with no children reports DM_NO_CHILDREN_TO_ENUM even when only counting.
    EXPECT_EQ(dm->CountChildElements(100, nullptr, &count), DM_NO_CHILDREN_TO_ENUM);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(dm->CreateElement(100, "Rule", &h), DM_OK);
    EXPECT_EQ(dm->EnumElement(100, nullptr, "Rule", &count, nullptr), DM_OK);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(dm->CreateElement(100, "Rule", &h), DM_OK);
    EXPECT_EQ(dm->EnumElement(100, nullptr, "Rule", &count, nullptr), DM_OK);
    EXPECT_EQ(count, 4u);
    // DeleteElement removes a single Rule, taking the count from 4 to 3.
    ASSERT_EQ(dm->DeleteElement(100, "Rule"), DM_OK);
    EXPECT_EQ(dm->CountChildElements(100, nullptr, &count), DM_NO_MORE_ITEMS);
    EXPECT_EQ(count, 3u);
    // Setting a text value appends a text node after the three Rule elements, so index 3 opens
    // nothing.
    ASSERT_EQ(dm->SetElementValue(100, nullptr, DM_TYPE_TEXT, 1, "x"), DM_OK);
    EXPECT_EQ(dm->OpenElement(100, 3), 0);  // the new text node is the fourth child
    // An element that is already open still gets a new handle, one past the last given out.
    EXPECT_EQ(dm->OpenElement(100, 2), static_cast<int32_t>(h) + 1);
}

TEST(DataManDocument, DeleteElementKeepsHandlesOnTheRemovedSubtree)
{
    DataManPtr dm = Load("<A><B><C v='1'/></B><B/></A>");
    // Handles opened before the delete keep working on the detached subtree: its names,
    // attributes, new children and its own export.
    const int32_t b = dm->OpenElement("B");
    const int32_t c = dm->OpenElement("B/C");
    EXPECT_EQ(dm->DeleteElement(100, "B"), DM_OK);
    EXPECT_EQ(Body(*dm), "<A><B/></A>");
    EXPECT_EQ(Name(*dm, b), "B");
    EXPECT_EQ(Attr(*dm, static_cast<uint32_t>(c), nullptr, "v"), "1");
    int32_t h = 0;
    EXPECT_EQ(dm->CreateElement(static_cast<uint32_t>(b), "D", &h), DM_OK);  // still a working element
    CInlineString sub;
    EXPECT_EQ(dm->ExportSubTreeToStream(static_cast<uint32_t>(b), sub), DM_OK);
    EXPECT_STREQ(sub.GetText(), "<?xml version='1.0' encoding='UTF-8' ?>\n<B><C v=\"1\"/><D/></B>");

    // Handle 99 is reported here as an invalid path, not an invalid handle.
    EXPECT_EQ(dm->DeleteElement(99, "B"), DM_INVALID_PATH);
    EXPECT_EQ(dm->CloseElement(static_cast<uint32_t>(b)), DM_OK);
    EXPECT_EQ(dm->DeleteElement(static_cast<uint32_t>(b), "C"), DM_INVALID_HANDLE);
    EXPECT_EQ(dm->DeleteElement(100, nullptr), DM_INVALID_PATH);
    EXPECT_EQ(dm->DeleteElement(100, ""), DM_INVALID_PATH);
    EXPECT_EQ(dm->DeleteElement(100, "Z"), DM_INVALID_PATH);
    EXPECT_EQ(dm->CloseAll(), DM_OK);  // frees the detached subtree too (the leak check sees it)
}

TEST(DataManDocument, GetElementNameSizes)
{
    DataManPtr dm = Profile();
    char buffer[16];
    uint32_t length = 7;  // "Profile" has 7 characters
    // The length must include the terminating NUL: 7 is too small, the call writes back 8, and the
    // retry with 8 succeeds.
    EXPECT_EQ(dm->GetElementName(100, buffer, &length), DM_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(dm->GetElementName(100, buffer, &length), DM_OK);
    EXPECT_STREQ(buffer, "Profile");
    length = 100;
    // A null buffer is answered with the needed size, whatever length was offered.
    EXPECT_EQ(dm->GetElementName(100, nullptr, &length), DM_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(dm->GetElementName(101, buffer, &length), DM_INVALID_HANDLE);
}

TEST(DataManDocument, ImportFromStreamRules)
{
    DataManPtr dm = NewDataMan();
    // A zero length is refused as too small; a second import into a loaded document fails and
    // keeps the first document.
    EXPECT_EQ(dm->ImportFromStream("<a/>", 0, "x"), DM_BUFFER_TOO_SMALL);
    EXPECT_EQ(dm->ImportFromStream("<a/>", 4, "x"), DM_OK);
    EXPECT_EQ(dm->ImportFromStream("<b/>", 4, "x"), DM_ERROR);  // a document is loaded already
    EXPECT_EQ(Body(*dm), "<a/>");

    // The text ends at its first NUL and never runs past the length given.
    const char withNul[] = "<c/>\0garbage";
    DataManPtr second = NewDataMan();
    // Even with the full array length, parsing stops at the NUL, so the text after it is never
    // read.
    EXPECT_EQ(second->ImportFromStream(withNul, sizeof withNul, nullptr), DM_OK);
    const char longer[] = "<d/>trailing garbage";
    DataManPtr third = NewDataMan();
    EXPECT_EQ(third->ImportFromStream(longer, 4, nullptr), DM_OK);
    EXPECT_EQ(Body(*third), "<d/>");

    // Every bad text, including a second root after a complete one, gives DM_NO_DOCUMENT_ELEMENT;
    // the length passed includes the terminating NUL.
    for (const char* bad : {"", "<a>", "<a></b>", "text", "<?xml version='1.0'?>", "<a>&undefined;</a>", "<a/><b/>"}) {
        DataManPtr fails = NewDataMan();
        testing::internal::CaptureStderr();
        EXPECT_EQ(fails->ImportFromStream(bad, static_cast<uint32_t>(std::strlen(bad) + 1), "bad.xml"),
                  DM_NO_DOCUMENT_ELEMENT)
            << bad;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the parser prints nothing
        EXPECT_EQ(fails->CreateEmpty("Fresh"), DM_OK) << "a failed import leaves no document";
    }
}

TEST(DataManDocument, DocumentTypesAndEntitiesAreRefused)
{
    // Any document type declaration is refused, whether it defines entities, names an external
    // file or nests entity references; the open of a afterwards shows nothing was loaded.
    for (const char* text : {
             "<!DOCTYPE a [<!ENTITY x 'expanded'>]><a>&x;</a>",
             "<!DOCTYPE a SYSTEM 'file:///etc/passwd'><a/>",
             "<!DOCTYPE a [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><a>&x;</a>",
             "<!DOCTYPE a [<!ENTITY a '&#38;b;&#38;b;'><!ENTITY b 'bbbbbbbb'>]><a>&a;</a>",
         }) {
        DataManPtr dm = NewDataMan();
        EXPECT_EQ(dm->ImportFromStream(text, static_cast<uint32_t>(std::strlen(text)), "t"), DM_NO_DOCUMENT_ELEMENT)
            << text;
        EXPECT_EQ(dm->OpenElement("a"), 0);
    }
}

TEST(DataManDocument, InvalidHandlesGiveTheirCodes)
{
    DataManPtr dm = Load("<A><B/><C/></A>");
    const int32_t closed = dm->OpenElement("B");
    const int32_t open = dm->OpenElement("C");
    // closed is emptied and open is the entry right after it, so the table cannot shrink and the
    // emptied entry stays a hole.
    ASSERT_EQ(dm->CloseElement(static_cast<uint32_t>(closed)), DM_OK);  // an emptied entry
    ASSERT_EQ(open, closed + 1);
    uint32_t length = 4, index = 0, value = 0;
    int32_t h = 0;
    char buffer[8];
    CInlineString out;
    // Every operation gives the same code for a handle below 100, an emptied entry, 0 and the
    // largest value; OpenElement reports all of them as 0.
    for (uint32_t bad : {99u, static_cast<uint32_t>(closed), 0u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(dm->GetAttributeValue(bad, nullptr, "a", 0, &length, &value), DM_INVALID_HANDLE);
        EXPECT_EQ(dm->setAttributeValue(bad, nullptr, "a", 0, 4, &value), DM_INVALID_HANDLE);
        EXPECT_EQ(dm->DeleteAttribute(bad, nullptr, "a"), DM_INVALID_HANDLE);
        EXPECT_EQ(dm->GetElementValue(bad, nullptr, 2, &length, buffer), DM_INVALID_HANDLE);
        EXPECT_EQ(dm->SetElementValue(bad, nullptr, 2, 1, "x"), DM_INVALID_HANDLE);
        EXPECT_EQ(dm->GetElementCDATAValue(bad, nullptr, 2, &length, buffer), DM_INVALID_HANDLE);
        EXPECT_EQ(dm->SetElementCDATAValue(bad, nullptr, 2, 1, "x"), DM_INVALID_HANDLE);
        EXPECT_EQ(dm->EnumAttribute(bad, nullptr, &index, buffer, &length), DM_INVALID_HANDLE);
        EXPECT_EQ(dm->EnumElement(bad, nullptr, &index, &h), DM_INVALID_HANDLE);
        EXPECT_EQ(dm->GetAttributeString(bad, nullptr, "a", out), DM_INVALID_HANDLE);
        EXPECT_EQ(dm->OpenElement(bad, 0), 0);
        EXPECT_EQ(dm->GetElementName(bad, buffer, &length), DM_INVALID_HANDLE);
    }
    // Out of range and emptied differ where the operation says so.
    EXPECT_EQ(dm->ExportSubTreeToStream(99, out), DM_INVALID_PATH);
    EXPECT_EQ(dm->ExportSubTreeToStream(static_cast<uint32_t>(closed), out), DM_INVALID_HANDLE);
    EXPECT_EQ(dm->DeleteElement(static_cast<uint32_t>(closed), "X"), DM_INVALID_HANDLE);
}

TEST(DataManLock, ScopedLockUnlocksExactlyOnce)
{
    // Counting lock, so the test sees that an explicit Unlock followed by the scoped lock's
    // destructor releases only once.
    struct CountingLock : ILock
    {
        int locks = 0, unlocks = 0;
        void Lock() override { ++locks; }
        void Unlock() override { ++unlocks; }
    } counting;
    {
        CScopedLock scoped(&counting);
        scoped.Unlock();
    }
    EXPECT_EQ(counting.locks, 1);
    EXPECT_EQ(counting.unlocks, 1);

    CCriticalSectionLock lock;  // the owner may take it again
    // This thread holds the lock before CScopedLock takes it; the block finishing shows the lock
    // lets its owner in again, and the outer Unlock balances the first Lock.
    lock.Lock();
    {
        CScopedLock again(&lock);
    }
    lock.Unlock();
}

// Taken twice by one thread, the lock keeps another thread out until it is released as often.
TEST(DataManLock, NestedHoldKeepsOtherThreadsOutUntilTheLastRelease)
{
    CCriticalSectionLock lock;
    std::atomic<int> stage{0};
    // Two holds by this thread; after only the first Unlock the other thread must still be waiting
    // at stage 1.
    lock.Lock();
    lock.Lock();
    std::thread other([&] {
        stage = 1;
        CScopedLock held(&lock);
        stage = 2;
    });
    // Wait until the other thread has started, then yield many times so it would get in if the
    // lock were wrongly free; yielding gives it the chance but proves no timing.
    while (stage.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    lock.Unlock();
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    EXPECT_EQ(stage.load(), 1);
    // The second Unlock is the last release, so the other thread gets in, reaches stage 2 and can
    // be joined.
    lock.Unlock();
    other.join();
    EXPECT_EQ(stage.load(), 2);
    {
        CScopedLock again(&lock);  // free again, for this thread too
    }

    // Threads that contend, each taking it nested, never lose an update.
    long counter = 0;
    // counter is a plain long, so only the lock keeps the four threads' increments from being
    // lost; 80000 shows each nested pair kept the others out.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CScopedLock outer(&lock);
                CScopedLock inner(&lock);
                counter = counter + 1;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4 * 20000);
}

}  // namespace

// Outside the anonymous namespace, so the compiler cannot see every class of the hierarchy.
namespace pure_call_test {
struct PureBase
{
    // During this destructor the object is a PureBase again, so the call reaches the pure slot. The
    // barrier keeps the compiler from dropping a call it knows to be a pure one.
    virtual ~PureBase()
    {
        PureBase* self = this;
        asm volatile("" : "+r"(self) : : "memory");
        self->Operation();
    }
    virtual void Operation() = 0;
};
struct PureDerived : PureBase
{
    // This override is not reached from the base destructor, because by then the object is only a
    // PureBase.
    void Operation() override {}
};

}  // namespace pure_call_test

namespace {

// Trace hook for the death tests: the text goes to stderr, where EXPECT_DEATH looks for the
// expected message.
int TraceToStderr(const char* text)
{
    std::fputs(text, stderr);
    return 0;
}

// Calling DataManPureCall directly and reaching a pure virtual call through a base destructor must
// both trace the same message and abort; the hook is set inside each statement so it is in place
// in the process that dies.
TEST(DataManLibraryDeathTest, PureCallTrapTracesAndAborts)
{
    EXPECT_DEATH(
        {
            SetTraceFunction(TraceToStderr);
            DataManPureCall();
        },
        "Dataman: pure function exception\\.");
    EXPECT_DEATH(
        {
            SetTraceFunction(TraceToStderr);
            pure_call_test::PureDerived object;  // its base's destructor calls the pure operation
        },
        "Dataman: pure function exception\\.");
}

}  // namespace
