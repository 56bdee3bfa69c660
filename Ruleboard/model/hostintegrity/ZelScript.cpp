/*
 * Moves a script between a CZelScript and a ZelScript element. The body goes to the element's
 * CDATA section, each setting goes to an attribute written only when present, and the feedback
 * method is always written. Import resets, reads the body, then reads the attributes in the order
 * export writes them; copying from another instance resets, copies each setting through the
 * getters and setters, then copies the body. Type and FeedbackMethod cross the document as texts
 * from kScriptType and kFeedbackNames, while the object keeps their codes.
 */
#include "ZelScript.h"

#include "ElementKit.h"

#include <cstring>
#include <new>
#include <utility>

using namespace rbkit;

namespace {

// This is the one Type text: export writes it for any present type, and import accepts nothing
// else, compared exactly.
constexpr char kScriptType[] = "VNQ_SCRIPT_CUSTOMIZED";

// Indexed by the feedback method's code.
constexpr const char* kFeedbackNames[] = {"VNQ_FB_QXHELPER", "VNQ_FB_PROC_RET"};

}  // namespace

// Every optional setting is cleared, the feedback method goes back to code 0 and the body is
// dropped, so GetScriptBody fails until a body is read, copied or set again.
void CZelScript::Reset()
{
    m_name.Clear();
    m_description.Clear();
    m_safeScript.Clear();
    m_fileExtName.Clear();
    m_type.Clear();
    m_launcher.Clear();
    m_showLauncherGui.Clear();
    m_feedbackMethod = VNQ_FB_QXHELPER;
    m_maxRunningTime.Clear();
    m_terminateWhenTimeout.Clear();
    m_body.reset();
}

// A script without a body is written with an empty CDATA section, which reads back as an empty body.
void CZelScript::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    if (dm == nullptr || parent == static_cast<DmHandle>(DM_INVALID_HANDLE))
        Fail("fail to export to profile due to bad parameter");
    ElementOut out(dm, parent, "ZelScript", "fail to export to ZelScript since the element can't be opened.");
    const char* body = m_body ? m_body->c_str() : "";
    const uint32_t length = m_body ? static_cast<uint32_t>(m_body->size()) : 0;
    if (dm->SetElementCDATAValue(out.Handle(), nullptr, DM_TYPE_TEXT, length, body) != DM_OK)
        Fail("set ZelScript body failed");
    TextIfPresent(out, "Name", m_name, "set ZelScript Name attribute failed");
    TextIfPresent(out, "Description", m_description, "set ZelScript Description attribute failed");
    // out.Int writes only a present value, as TextIfPresent does for the texts.
    out.Int("SafeScript", m_safeScript, "set ZelScript SafeScript attribute failed");
    TextIfPresent(out, "FileExtName", m_fileExtName, "set ZelScript FileExtName attribute failed");
    // The stored code is not consulted, because SetType admits only VNQ_SCRIPT_CUSTOMIZED, so
    // presence alone decides.
    if (m_type.IsPresent())
        out.Text("Type", kScriptType, "set ZelScript type attribute failed");
    TextIfPresent(out, "Launcher", m_launcher, "set ZelScript Launcher attribute failed");
    // m_feedbackMethod indexes kFeedbackNames directly; SetFeedbackMethod and ImportFromDm keep it
    // at 0 or 1.
    out.Int("ShowLauncherGui", m_showLauncherGui, "set ZelScript ShowLauncherGui attribute failed")
        .Text("FeedbackMethod", kFeedbackNames[m_feedbackMethod], "set ZelScript feedbackMethod attribute failed")
        .Int("MaxRunningTime", m_maxRunningTime, "set ZelScript MaxRunningTime attribute failed")
        .Int("TerminateWhenTimeout", m_terminateWhenTimeout, "set ZelScript TerminateWhenTimeout attribute failed");
    out.Close();
}

// The body and the integers reset the script when they fail; a failing text keeps what was read
// before it.
int32_t CZelScript::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Starting from Reset keeps every attribute the document lacks absent, and leaves no body from
    // before.
    Reset();
    ElementIn in(dm, h, this);
    // There are two readers over one element: in is tied to this script and keep is not, and the
    // reader used for each attribute decides whether its failure resets.
    ElementIn keep(dm, h);
    // The body is read first, so an element without one fails before any attribute is read.
    ReadBody(in);
    ReadPresentText(keep, "Name", &m_name, IfFailed("get ZelScript Name attribute failed"));
    ReadPresentText(keep, "Description", &m_description, IfFailed("get ZelScript description attribute failed"));
    in.Int("SafeScript", &m_safeScript, "import action faild due to bad safescript value in the ZelScript");
    ReadPresentText(keep, "FileExtName", &m_fileExtName, IfFailed("get ZelScript FileExtName attribute failed"));

    CInlineString type;
    // When Type is not read as a value, the type stays absent from Reset; a present text other
    // than kScriptType fails.
    if (keep.Text("Type", &type, Leniently()) == Got::kValue)
    {
        if (!(type == kScriptType))
            keep.Fail("get ZelScript Type attribute failed");
        m_type.Set(VNQ_SCRIPT_CUSTOMIZED);
    }

    ReadPresentText(keep, "Launcher", &m_launcher, IfFailed("get ZelScript Launcher attribute failed"));
    in.Int("ShowLauncherGui", &m_showLauncherGui, "import faild due to bad ShowLauncherGui value in the ZelScript");

    CInlineString feedback;
    // FeedbackMethod is optional too: without it the code stays at VNQ_FB_QXHELPER from Reset.
    if (keep.Text("FeedbackMethod", &feedback, Leniently()) == Got::kValue)
    {
        if (feedback == kFeedbackNames[VNQ_FB_QXHELPER])
            m_feedbackMethod = VNQ_FB_QXHELPER;
        else if (feedback == kFeedbackNames[VNQ_FB_PROC_RET])
            m_feedbackMethod = VNQ_FB_PROC_RET;
        else
            keep.Fail("get ZelScript FeedbackMethod attribute failed");
    }

    in.Int("MaxRunningTime", &m_maxRunningTime, "import faild due to bad Maxrunningtime value in the ZelScript");
    in.Int("TerminateWhenTimeout", &m_terminateWhenTimeout,
           "import faild due to bad TerminateWhenTimeout value in the ZelScript");
    return 0;
}

// The first CDATA section, required: its size first (the text and its terminator; 0 when there is no
// section), then the text. The import takes every body the setter takes.
void CZelScript::ReadBody(ElementIn& in)
{
    uint32_t size = 0;
    // This first call passes a null buffer and only asks for the size; its result goes unchecked
    // because a size of 0 is failed on next.
    in.Dm()->GetElementCDATAValue(in.Handle(), nullptr, DM_TYPE_TEXT, &size, nullptr);
    // size counts the terminator, so the body "abc" gives 4, and the largest size accepted is
    // kMaxBodyLength + 1, which matches SetScriptBody's limit.
    if (size == 0 || size > kMaxBodyLength + 1)
        in.Fail("fail to import from profile due to no ZelScript");
    std::string body(size, '\0');
    uint32_t length = size;
    if (in.Dm()->GetElementCDATAValue(in.Handle(), nullptr, DM_TYPE_TEXT, &length, body.data()) != DM_OK)
        in.Fail("fail to import from profile due to fail to get ZelScript");
    // This cuts the text at the first NUL: "abc" with its terminator in 4 bytes keeps 3, and
    // anything after an embedded NUL is dropped.
    body.resize(std::strlen(body.c_str()));
    m_body = std::move(body);
}

IZelScript* CZelScript::CreateNew() const
{
    return new (std::nothrow) CZelScript;
}

void CZelScript::ImportFromConfig(const IZelScript* other)
{
    // Importing from itself would Reset the source before copying it, so it does nothing.
    if (other == this)
        return;
    if (other == nullptr)
        Fail("fail to import ZelScript from another config due to bad pointer");
    Reset();
    const auto reset = [this] { Reset(); };
    // If any copy fails, reset runs, so the script is not left holding only part of the source.
    ResetOnFailure(
        [&] {
            CopyValue<IZelScript>(*other, *this, &IZelScript::GetName, &IZelScript::SetName);
            CopyValue<IZelScript>(*other, *this, &IZelScript::GetDescription, &IZelScript::SetDescription);
            CopyValue<IZelScript>(*other, *this, &IZelScript::GetSafeScript, &IZelScript::SetSafeScript);
            CopyValue<IZelScript>(*other, *this, &IZelScript::GetFileExtName, &IZelScript::SetFileExtName);
            CopyValue<IZelScript>(*other, *this, &IZelScript::GetType, &IZelScript::SetType);
            CopyValue<IZelScript>(*other, *this, &IZelScript::GetLauncher, &IZelScript::SetLauncher);
            CopyValue<IZelScript>(*other, *this, &IZelScript::GetShowLauncherGui, &IZelScript::SetShowLauncherGui);
            // The feedback method has no presence, so it goes straight to SetFeedbackMethod, which
            // takes only codes 0 and 1.
            SetFeedbackMethod(other->GetFeedbackMethod());
            CopyValue<IZelScript>(*other, *this, &IZelScript::GetMaxRunningTime, &IZelScript::SetMaxRunningTime);
            CopyValue<IZelScript>(*other, *this, &IZelScript::GetTerminateWhenTimeout,
                                  &IZelScript::SetTerminateWhenTimeout);
        },
        reset);
    // A source without a body is no valid script.
    RunChildStep(
        WrapAndReset("fail to import ZelScript body from another config"),
        [&] { SetScriptBody(other->GetScriptBody()); }, NoReset, reset);
}

CInlineString CZelScript::Dump() const
{
    // Present values and absent ones are set apart differently on some lines.
    const auto line = [](const CInlineString& text, const char* label, const auto& value, const char* absent) {
        // value.Value() is read only for a present value; an absent one prints the given text
        // instead.
        return value.IsPresent() ? text + label + value.Value() : text + absent;
    };
    CInlineString text("\n====== ZelScript Dump ======");
    text = line(text, "\nName:\t", m_name, "\nName:\tNone");
    text = line(text, "\nDescription: ", m_description, "\nDescription:\tNone");
    text = line(text, "\nSafeScript:\t", m_safeScript, "\nSafeScript:\tNone");
    text = line(text, "\nFileExtName:\t", m_fileExtName, "\nFileExtName: None");
    text = text + (m_type.IsPresent() ? "\nType:   VNQ_SCRIPT_CUSTOMIZED" : "\nType:   No Type exist");
    text = line(text, "\nLauncher:\t", m_launcher, "\nLauncher:\tNone");
    text = line(text, "\nShowLauncherGui:\t", m_showLauncherGui, "\nShowLauncherGui:\tNone");
    // This line is always printed, because the code has no absent state.
    text = text + "\nFeedBackMethod:\t" + kFeedbackNames[m_feedbackMethod];
    text = line(text, "\nMaxRunningTime:\t", m_maxRunningTime, "\nMaxRunningTime:\tNone");
    text = line(text, "\nTerminateWhenTimeout:\t", m_terminateWhenTimeout, "\nTerminateWhenTimeout:\tNone");
    return m_body ? text + "\nZelScript body:" + m_body->c_str() : text + "\nNo ZelScript body";
}

int32_t CZelScript::GetName(CInlineString* out) const
{
    return GetPresentText(m_name, out, "get ZelScript Name pointer is NULL!");
}

int32_t CZelScript::GetDescription(CInlineString* out) const
{
    return GetPresentText(m_description, out, "get ZelScript Description pointer is NULL!");
}

// The integer getters differ only in the default they pass to GetStrictOrDefault: -1 for
// SafeScript, ShowLauncherGui and TerminateWhenTimeout, and -2 for Type and MaxRunningTime.
int32_t CZelScript::GetSafeScript(int32_t* out) const
{
    return m_safeScript.GetStrictOrDefault(out, "get ZelScript SafeScript pointer is NULL!", -1);
}

int32_t CZelScript::GetFileExtName(CInlineString* out) const
{
    return GetPresentText(m_fileExtName, out, "get ZelScript FileExtName pointer is NULL!");
}

int32_t CZelScript::GetType(int32_t* out) const
{
    return m_type.GetStrictOrDefault(out, "get ZelScript Type pointer is NULL!", -2);
}

void CZelScript::SetType(const int32_t* value)
{
    // A null value gets through to SetFrom; any code other than VNQ_SCRIPT_CUSTOMIZED fails before
    // the field changes.
    if (value != nullptr && *value != VNQ_SCRIPT_CUSTOMIZED)
        Fail("set ZelScript type failed");
    m_type.SetFrom(value);
}

int32_t CZelScript::GetLauncher(CInlineString* out) const
{
    return GetPresentText(m_launcher, out, "get ZelScript Launcher pointer is NULL!");
}

int32_t CZelScript::GetShowLauncherGui(int32_t* out) const
{
    return m_showLauncherGui.GetStrictOrDefault(out, "get ZelScript ShowLauncherGui pointer is NULL!", -1);
}

int32_t CZelScript::SetFeedbackMethod(const int32_t* value)
{
    // Unlike the other setters, this one refuses null, because the field cannot be absent.
    if (value == nullptr)
        Fail("FeedbackMethod pointer is NULL");
    if (*value != VNQ_FB_QXHELPER && *value != VNQ_FB_PROC_RET)
        Fail("set FeedbackMethod failed");
    m_feedbackMethod = *value;
    return 0;
}

int32_t CZelScript::GetMaxRunningTime(int32_t* out) const
{
    return m_maxRunningTime.GetStrictOrDefault(out, "get ZelScript MaxRunningTime pointer is NULL!", -2);
}

int32_t CZelScript::GetTerminateWhenTimeout(int32_t* out) const
{
    return m_terminateWhenTimeout.GetStrictOrDefault(out, "get ZelScript TerminalWhenTimeout pointer is NULL!", -1);
}

const char* CZelScript::GetScriptBody() const
{
    // This fails rather than returning an empty text, which is how ImportFromConfig rejects a
    // source without a body.
    if (!m_body)
        Fail("fail to get ZelScriptbody, this is a invalid object");
    // The pointer stays valid until the body is replaced or Reset drops it.
    return m_body->c_str();
}

void CZelScript::SetScriptBody(const char* text)
{
    if (text == nullptr)
        Fail("fail to set ZelScriptbody due to bad point");
    const size_t length = std::strlen(text);
    // kMaxBodyLength is 16777215, so a text of exactly that many bytes is taken and one byte more
    // fails.
    if (length > kMaxBodyLength)
        Fail("fail to set ZelScriptbody due to the Max length is greater than 16Mbytes");
    // Copied before the old body goes: text may be that body.
    std::string body(text, length);
    m_body = std::move(body);
}
