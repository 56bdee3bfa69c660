// The test kit shared by every element test: XML text into the real data manager and back, copies,
// thrown exceptions, trace capture, and a data manager that fails chosen calls.
#pragma once

#include "IDataMan.h"
#include "WoxException.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rbtest {

struct DmDeleter
{
    void operator()(IDataMan* dm) const { DeleteDataMan(dm); }
};
using DmPtr = std::unique_ptr<IDataMan, DmDeleter>;

inline std::string Text(const CInlineString& text)
{
    return std::string(text.View());
}

// A data manager holding xml as its document (the root element is handle 100).
DmPtr Parse(const std::string& xml);
// A data manager with the empty document <Test/>, the parent that ExportText writes under.
DmPtr NewDocument();
// The element text under the <Test> root, without the declaration: "" when nothing was written.
std::string ChildrenText(IDataMan* dm);

// What a CWoxException carried.
struct Thrown
{
    std::string message;
    std::string file;
    int32_t reason = 0;
};
// Runs step; the exception it throws (deleted here), or nothing.
template <class Step>
std::optional<Thrown> Catch(Step&& step)
{
    try
    {
        step();
    }
    catch (CWoxException* e)
    {
        Thrown thrown{e->GetMessage().GetText(), e->GetSourceFile().GetText(), e->GetReasonCode()};
        e->Delete();
        return thrown;
    }
    return std::nullopt;
}
// The message step throws, or "<nothing thrown>".
template <class Step>
std::string MessageOf(Step&& step)
{
    const std::optional<Thrown> thrown = Catch(step);
    return thrown ? thrown->message : "<nothing thrown>";
}

// Imports the root element of xml into element.
template <class Element>
void ImportText(Element& element, const std::string& xml)
{
    DmPtr dm = Parse(xml);
    ASSERT_NE(dm, nullptr) << xml;
    element.ImportFromDm(dm.get(), DM_ROOT_HANDLE);
}

// What element writes, as XML text.
template <class Element>
std::string ExportText(const Element& element)
{
    DmPtr dm = NewDocument();
    element.ExportToDm(dm.get(), DM_ROOT_HANDLE);
    return ChildrenText(dm.get());
}

// A new C that copied element with ImportFromConfig.
template <class C, class I>
std::unique_ptr<I> CopyOf(const I& element)
{
    std::unique_ptr<I> copy(new C);
    copy->ImportFromConfig(&element);
    return copy;
}

// Import, export: the same text; and a copy exports it too.
template <class C>
void ExpectRoundTrip(const std::string& xml, const std::string& expected = {})
{
    SCOPED_TRACE(xml);
    C element;
    ImportText(element, xml);
    const std::string written = ExportText(element);
    EXPECT_EQ(written, expected.empty() ? xml : expected);
    C again;
    ImportText(again, written);
    EXPECT_EQ(ExportText(again), written);
    EXPECT_EQ(ExportText(*CopyOf<C>(element)), written);
}

// Collects what reaches the trace hook while it lives.
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    const std::vector<std::string>& Lines() const;
};

// Forwards to a real data manager, except the calls chosen to fail.
class FailingDataMan final : public IDataMan
{
public:
    enum class Op
    {
        kCreateElement,    // matched on the new element's name
        kSetAttribute,     // matched on the attribute's name
        kGetAttribute,     // matched on the attribute's name (size queries included)
        kSetElementValue,  // matched on the element's name
        kGetElementValue,  // matched on the element's name
        kGetElementName,   // matched on the element's name
        kOpenChild,        // OpenElement by index and EnumElement: matched on the parent's name
        kCloseElement,     // matched on the element's name; the handle is closed all the same
        kSetElementCDATA,  // matched on the element's name
        kGetElementCDATA,  // matched on the element's name (size queries included)
    };

    explicit FailingDataMan(IDataMan* real) : m_real(real) {}

    // The calls of op on name (after the first `skip` of them) return code (OpenElement gives 0).
    void FailOn(Op op, const std::string& name, int32_t code, int skip = 0);

    int32_t CloseAll() override { return m_real->CloseAll(); }
    int32_t CreateEmpty(const char* rootName) override { return m_real->CreateEmpty(rootName); }
    int32_t ExportToFile(const char* fileName) override { return m_real->ExportToFile(fileName); }
    int32_t ExportToStream(CInlineString& out) override { return m_real->ExportToStream(out); }
    int32_t ExportSubTreeToFile(uint32_t h, const char* f) override { return m_real->ExportSubTreeToFile(h, f); }
    int32_t ExportSubTreeToStream(uint32_t h, CInlineString& out) override
    {
        return m_real->ExportSubTreeToStream(h, out);
    }
    int32_t ImportFromFile(const char* fileName) override { return m_real->ImportFromFile(fileName); }
    int32_t ImportFromStream(const char* text, uint32_t length, const char* source) override
    {
        return m_real->ImportFromStream(text, length, source);
    }
    int32_t OpenElement(uint32_t h, uint32_t childIndex) override;
    int32_t OpenElement(const char* path) override { return m_real->OpenElement(path); }
    int32_t CloseElement(uint32_t h) override;
    int32_t CreateElement(uint32_t parent, const char* path, int32_t* newHandle) override;
    int32_t GetElementName(uint32_t h, char* buffer, uint32_t* length) override;
    int32_t DeleteElement(uint32_t h, const char* path) override { return m_real->DeleteElement(h, path); }
    int32_t DeleteAttribute(uint32_t h, const char* path, const char* name) override
    {
        return m_real->DeleteAttribute(h, path, name);
    }
    int32_t GetElementValue(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer) override;
    int32_t SetElementValue(uint32_t h, const char* path, int32_t type, uint32_t length, const void* value) override;
    int32_t GetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t* length,
                                 void* buffer) override;
    int32_t SetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t length,
                                 const void* value) override;
    int32_t GetAttributeValue(uint32_t h, const char* path, const char* name, int32_t type, uint32_t* length,
                              void* buffer) override;
    int32_t setAttributeValue(uint32_t h, const char* path, const char* name, int32_t type, uint32_t length,
                              const void* value) override;
    int32_t EnumElement(uint32_t h, const char* path, uint32_t* index, int32_t* childHandle) override;
    int32_t EnumElement(uint32_t h, const char* path, const char* name, uint32_t* index,
                        int32_t* childHandle) override;
    int32_t OpenChildElement(uint32_t h, uint32_t childIndex, int32_t* childHandle) override;
    int32_t EnumAttribute(uint32_t h, const char* path, uint32_t* index, char* buffer, uint32_t* length) override
    {
        return m_real->EnumAttribute(h, path, index, buffer, length);
    }
    int32_t GetAttributeString(uint32_t h, const char* path, const char* name, CInlineString& out) override
    {
        return m_real->GetAttributeString(h, path, name, out);
    }
    int32_t CountChildElements(uint32_t h, const char* path, uint32_t* count) override
    {
        return m_real->CountChildElements(h, path, count);
    }

    // Handles opened through this wrapper and not closed yet.
    int OpenHandles() const { return m_open; }

private:
    struct Rule
    {
        Op op;
        std::string name;
        int32_t code;
        int skip;
    };
    // The code of the rule that fails this call, if one does.
    std::optional<int32_t> Failing(Op op, const std::string& name);
    static int32_t FailRead(int32_t code, uint32_t* length, const void* buffer);
    std::string NameOf(uint32_t h);

    IDataMan* m_real;
    std::vector<Rule> m_rules;
    int m_open = 0;
};

// A data-manager call made to fail (with -1), and the message the element must throw for it.
struct FailingCall
{
    FailingDataMan::Op op;
    const char* name;
    const char* message;
};

// Each failing call makes element's export throw its message with every handle closed, and leaves the
// element exporting what it did before.
template <class Element, size_t N>
void ExpectExportFailures(const Element& element, const FailingCall (&calls)[N])
{
    const std::string before = ExportText(element);
    for (const FailingCall& call : calls)
    {
        DmPtr real = NewDocument();
        FailingDataMan dm(real.get());
        dm.FailOn(call.op, call.name, -1);
        EXPECT_EQ(MessageOf([&] { element.ExportToDm(&dm, DM_ROOT_HANDLE); }), call.message);
        EXPECT_EQ(dm.OpenHandles(), 0) << call.message;
    }
    EXPECT_EQ(ExportText(element), before);
}

// A data-manager call made to fail with a chosen code while an element is read, and the message the
// element must throw for it.
struct FailingRead
{
    FailingDataMan::Op op;
    const char* name;
    int32_t code;
    const char* message;
    int skip = 0;
};

// Each failing read makes a new C's import of xml throw its message with every handle closed, and
// leaves the element exporting after.
template <class C, size_t N>
void ExpectImportFailures(const std::string& xml, const FailingRead (&reads)[N], const std::string& after)
{
    for (const FailingRead& read : reads)
    {
        DmPtr real = Parse(xml);
        FailingDataMan dm(real.get());
        dm.FailOn(read.op, read.name, read.code, read.skip);
        C element;
        EXPECT_EQ(MessageOf([&] { element.ImportFromDm(&dm, DM_ROOT_HANDLE); }), read.message) << read.name;
        EXPECT_EQ(dm.OpenHandles(), 0) << read.name;
        EXPECT_EQ(ExportText(element), after) << read.name;
    }
}

}  // namespace rbtest
