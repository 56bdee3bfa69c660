/*
 * Implements the reads and writes declared in DmIo.h. Free functions turn each getter's result
 * code into a Got, and ElementIn puts its throwing rules on top of them, resetting its owner
 * through ElementIn::Fail before any throw. Texts take ReadSized's two calls, while integers and
 * bytes take one call with a preset length. Child lookups give 0 where the data manager gives no
 * positive handle. ElementOut creates its element in the constructor, every setter checks the
 * result and throws that step's message, and the guard member closes the element on every way out.
 */
#include "DmIo.h"

#include "AddressText.h"

#include <cstring>
#include <vector>

namespace rbkit {

namespace {

// A present text in two calls: the size (the text and its NUL), then the text into a buffer of that
// size. reader(length, buffer) is the data manager's getter for one attribute or the element text.
template <class Reader>
Got ReadSized(Reader&& reader, CInlineString* out)
{
    // The first call only asks for the size and its result is ignored, so a failing size query
    // reads as kMissing while length is still 0.
    uint32_t length = 0;
    reader(&length, nullptr);
    if (length == 0)
        return Got::kMissing;
    // The buffer is one byte more than the reported size and zero-filled, so the text ends in a
    // NUL even if the getter fills all length bytes; a reported 6 gives a 7-byte buffer.
    std::vector<char> buffer(length + 1, '\0');
    // length still holds the size from the first call, so the second call is offered exactly that
    // many bytes.
    const int32_t result = reader(&length, buffer.data());
    if (result != DM_OK)
        return IsBadValue(result) ? Got::kBadValue : Got::kFailed;
    // out changes only here; every other way out leaves it as it was.
    out->Assign(buffer.data());
    return Got::kValue;
}

// Only DM_OK is a value, -104 and -108 are bad values, and every other result counts as missing,
// so integer and byte reads never report kFailed.
Got FromResult(int32_t result)
{
    if (result == DM_OK)
        return Got::kValue;
    return IsBadValue(result) ? Got::kBadValue : Got::kMissing;
}

}  // namespace

Got ReadUInt(IDataMan* dm, DmHandle h, const char* attribute, uint32_t* out, int32_t* result)
{
    uint32_t value = 0;
    // Preset to 4 bytes, the size of the one uint32 the getter may write.
    uint32_t length = sizeof value;
    const int32_t rc = dm->GetAttributeValue(h, nullptr, attribute, DM_TYPE_UINT32, &length, &value);
    // The raw result goes to the caller when asked for, whatever it is.
    if (result != nullptr)
        *result = rc;
    // out is written only on success.
    if (rc == DM_OK)
        *out = value;
    return FromResult(rc);
}

Got ReadText(IDataMan* dm, DmHandle h, const char* attribute, CInlineString* out)
{
    return ReadSized(
        [&](uint32_t* length, char* buffer) {
            return dm->GetAttributeValue(h, nullptr, attribute, DM_TYPE_TEXT, length, buffer);
        },
        out);
}

Got ReadElementText(IDataMan* dm, DmHandle h, CInlineString* out)
{
    return ReadSized(
        [&](uint32_t* length, char* buffer) {
            return dm->GetElementValue(h, nullptr, DM_TYPE_TEXT, length, buffer);
        },
        out);
}

Got ReadBytes(IDataMan* dm, DmHandle h, const char* attribute, void* out, uint32_t size, int32_t* result)
{
    // Read whole or not at all: a bad digit must not leave half a value behind.
    std::vector<uint8_t> buffer(size);
    // length is preset to size. On success at most the smaller of the returned length and size is
    // copied, so out never receives more than size bytes, and a size of 0 copies nothing.
    uint32_t length = size;
    const int32_t rc = dm->GetAttributeValue(h, nullptr, attribute, DM_TYPE_BYTES, &length, buffer.data());
    if (result != nullptr)
        *result = rc;
    if (rc == DM_OK && size != 0)
        std::memcpy(out, buffer.data(), length < size ? length : size);
    return FromResult(rc);
}

uint32_t CountChildren(IDataMan* dm, DmHandle h)
{
    uint32_t count = 0;
    // The call's result is not checked: the count is whatever the call left, starting from 0.
    dm->CountChildElements(h, nullptr, &count);
    return count;
}

DmHandle OpenChild(IDataMan* dm, DmHandle h, ChildBy by, uint32_t index)
{
    if (by == ChildBy::kOpenElement)
    {
        // OpenElement returns the handle itself. Zero or a negative result becomes 0, the value
        // callers test for no handle.
        const int32_t child = dm->OpenElement(h, index);
        return child > 0 ? static_cast<DmHandle>(child) : 0;
    }
    uint32_t at = index;
    int32_t child = 0;
    // EnumElement takes the index through a pointer. A failing call and a nonpositive handle both
    // give 0.
    if (dm->EnumElement(h, nullptr, &at, &child) != DM_OK || child <= 0)
        return 0;
    return static_cast<DmHandle>(child);
}

uint32_t CountNamedChildren(IDataMan* dm, DmHandle h, const char* name)
{
    uint32_t count = 0;
    // With no child pointer, EnumElement only fills count; any failure reads as no children.
    if (dm->EnumElement(h, nullptr, name, &count, nullptr) != DM_OK)
        return 0;
    return count;
}

DmHandle OpenNamedChild(IDataMan* dm, DmHandle h, const char* name, uint32_t index)
{
    uint32_t at = index;
    int32_t child = 0;
    if (dm->EnumElement(h, nullptr, name, &at, &child) != DM_OK || child <= 0)
        return 0;
    return static_cast<DmHandle>(child);
}

// ElementOut

namespace {
DmHandle CreateChild(IDataMan* dm, DmHandle parent, const char* element, const char* createFailed, Site where)
{
    int32_t handle = 0;
    // Fail does not return, so only a positive handle reaches the cast. When it throws from the
    // constructor's member initializer, no guard exists yet and nothing is closed.
    if (dm->CreateElement(parent, element, &handle) != DM_OK || handle <= 0)
        Fail(createFailed, where);
    return static_cast<DmHandle>(handle);
}
}  // namespace

// m_dm is declared before m_handle, so it is set first. The guard then owns the created handle and
// closes it when the writer goes, also when a later step throws.
ElementOut::ElementOut(IDataMan* dm, DmHandle parent, const char* element, const char* createFailed, Site where)
    : m_dm(dm), m_handle(dm, CreateChild(dm, parent, element, createFailed, where))
{
}

void ElementOut::Check(int32_t result, const char* failed, Site where)
{
    // Any result but DM_OK throws the step's message; the element stays open until its guard
    // closes it.
    if (result != DM_OK)
        Fail(failed, where);
}

ElementOut& ElementOut::Int(const char* attribute, int32_t value, const char* failed, Site where)
{
    // The value is stored as the same 32 bits: -1 is written as 4294967295, and ElementIn::Int
    // casts it back to -1.
    const uint32_t bits = static_cast<uint32_t>(value);
    Check(m_dm->setAttributeValue(Handle(), nullptr, attribute, DM_TYPE_UINT32, sizeof bits, &bits), failed, where);
    return *this;
}

ElementOut& ElementOut::Int(const char* attribute, const Opt<int32_t>& value, const char* failed, Site where)
{
    // An absent value writes no attribute.
    return value.IsPresent() ? Int(attribute, value.Value(), failed, where) : *this;
}

ElementOut& ElementOut::Text(const char* attribute, const CInlineString& text, const char* failed, Site where)
{
    Check(m_dm->setAttributeValue(Handle(), nullptr, attribute, DM_TYPE_TEXT, text.GetLength(), text.GetText()),
          failed, where);
    return *this;
}

ElementOut& ElementOut::Text(const char* attribute, const char* text, const char* failed, Site where)
{
    const char* value = TextOf(text);
    // The length given is strlen of the text, without its NUL.
    Check(m_dm->setAttributeValue(Handle(), nullptr, attribute, DM_TYPE_TEXT,
                                  static_cast<uint32_t>(std::strlen(value)), value),
          failed, where);
    return *this;
}

ElementOut& ElementOut::TextIfSet(const char* attribute, const CInlineString& text, const char* failed,
                                  Site where)
{
    // An empty text sets no attribute at all, unlike Text, which writes it empty.
    return text.GetLength() != 0 ? Text(attribute, text, failed, where) : *this;
}

ElementOut& ElementOut::Bytes(const char* attribute, const void* bytes, uint32_t size, const char* failed,
                              Site where)
{
    Check(m_dm->setAttributeValue(Handle(), nullptr, attribute, DM_TYPE_BYTES, size, bytes), failed, where);
    return *this;
}

ElementOut& ElementOut::ElementText(const CInlineString& text, const char* failed, Site where)
{
    Check(m_dm->SetElementValue(Handle(), nullptr, DM_TYPE_TEXT, text.GetLength(), text.GetText()), failed, where);
    return *this;
}

ElementOut& ElementOut::ElementText(const char* text, const char* failed, Site where)
{
    const char* value = TextOf(text);
    Check(m_dm->SetElementValue(Handle(), nullptr, DM_TYPE_TEXT, static_cast<uint32_t>(std::strlen(value)), value),
          failed, where);
    return *this;
}

ElementOut& ElementOut::ElementTextIfSet(const CInlineString& text, const char* failed, Site where)
{
    return text.GetLength() != 0 ? ElementText(text, failed, where) : *this;
}

// ElementIn

void ElementIn::Fail(const char* message, Site where) const
{
    // The owner is reset before the throw, so the object is already reset when the exception
    // leaves; a reader built without an owner resets nothing.
    ResetOwner();
    rbkit::Fail(message, where);
}

Got ElementIn::Int(const char* attribute, Opt<int32_t>* out, const char* badValue, Site where)
{
    int32_t value = 0;
    const Got got = Int(attribute, &value, badValue, where);
    // out becomes present only on kValue; a missing or bad value leaves it as it was.
    if (got == Got::kValue)
        out->Set(value);
    return got;
}

Got ElementIn::Int(const char* attribute, int32_t* out, const char* badValue, Site where)
{
    uint32_t value = 0;
    // m_lastResult keeps the data manager's result for LastResult, also when the read fails.
    const Got got = ReadUInt(m_dm, m_handle, attribute, &value, &m_lastResult);
    if (got == Got::kValue)
        *out = static_cast<int32_t>(value);
    else if (got == Got::kBadValue && badValue != nullptr)
        Fail(badValue, where);
    return got;
}

Got ElementIn::Text(const char* attribute, CInlineString* out, TextRule rule, Site where)
{
    return Finish(ReadText(m_dm, m_handle, attribute, out), rule, where);
}

Got ElementIn::ElementText(CInlineString* out, TextRule rule, Site where)
{
    return Finish(ReadElementText(m_dm, m_handle, out), rule, where);
}

Got ElementIn::Bytes(const char* attribute, void* out, uint32_t size, const char* badValue, Site where)
{
    // No result pointer is passed, so m_lastResult keeps the result of the last Int read.
    const Got got = ReadBytes(m_dm, m_handle, attribute, out, size);
    if (got == Got::kBadValue && badValue != nullptr)
        Fail(badValue, where);
    return got;
}

Got ElementIn::ElementText(Opt<CInlineString>* out, TextRule rule, Site where)
{
    CInlineString text;
    // When the getter reports a size of 1 and then succeeds, the text reads as kValue, so out
    // becomes present holding an empty text.
    const Got got = ElementText(&text, rule, where);
    if (got == Got::kValue)
        out->Set(text);
    return got;
}

namespace {

// The element text into a zeroed field of LinkName::kSize bytes, in one call.
int32_t ReadLinkName(IDataMan* dm, DmHandle h, LinkName* out)
{
    char buffer[LinkName::kSize] = {};
    uint32_t length = sizeof buffer;
    const int32_t result = dm->GetElementValue(h, nullptr, DM_TYPE_TEXT, &length, buffer);
    // The last byte is forced to NUL, so a text that fills the whole field is cut to
    // LinkName::kSize - 1 characters.
    buffer[sizeof buffer - 1] = '\0';
    // DM_NO_CHILD_NODES also sets the name, from whatever the buffer holds after the call.
    if (result == DM_OK || result == DM_NO_CHILD_NODES)
        out->Set(buffer);
    return result;
}

}  // namespace

void ElementIn::ElementText(LinkName* out, const char* noText, Site where)
{
    LinkName name;
    // Any result but DM_OK throws, DM_NO_CHILD_NODES included. out is assigned only when nothing
    // was thrown, so a failure leaves it unchanged.
    if (ReadLinkName(m_dm, m_handle, &name) != DM_OK)
        Fail(noText, where);
    *out = name;
}

void ElementIn::ElementTextOrEmpty(LinkName* out, const char* failed, Site where)
{
    LinkName name;
    const int32_t result = ReadLinkName(m_dm, m_handle, &name);
    // DM_NO_CHILD_NODES is accepted here and gives the name the read left; every other failure
    // throws.
    if (result != DM_OK && result != DM_NO_CHILD_NODES)
        Fail(failed, where);
    *out = name;
}

uint32_t ElementIn::Address(const char* attribute, TextRule rule, Site where)
{
    CInlineString text;
    // Anything but kValue gives 0, after rule has had its chance to throw.
    return Text(attribute, &text, rule, where) == Got::kValue ? ParseDottedQuad(text.GetText()) : 0;
}

uint32_t ElementIn::ElementAddress(TextRule rule, Site where)
{
    CInlineString text;
    return ElementText(&text, rule, where) == Got::kValue ? ParseDottedQuad(text.GetText()) : 0;
}

ChildIn::Found ChildIn::Find(const ElementIn& holder, const char* name)
{
    uint32_t index = 0;
    int32_t child = 0;
    // Index 0 asks for the first child of that name. The handle is 0 unless the call succeeded
    // with a positive handle, and the raw result is kept either way for Result.
    const int32_t result = holder.Dm()->EnumElement(holder.Handle(), nullptr, name, &index, &child);
    return {result == DM_OK && child > 0 ? static_cast<DmHandle>(child) : 0, result};
}

Got ElementIn::Finish(Got got, TextRule rule, Site where) const
{
    // kMissing never throws. A bad value throws under IfBadValue and IfFailed, and any other
    // failure throws only under IfFailed; for example, kFailed under IfBadValue is returned
    // without a throw.
    const bool fails = (got == Got::kBadValue && rule.kind != TextRule::Kind::kNever) ||
                       (got == Got::kFailed && rule.kind == TextRule::Kind::kIfFailed);
    if (fails)
        Fail(rule.message, where);
    return got;
}

}  // namespace rbkit
