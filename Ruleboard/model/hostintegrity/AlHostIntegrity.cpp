/*
 * Carries a host-integrity criterion as a bit mask of states and converts it to and from a
 * document attribute and a dump text. The kStates table drives every conversion: export joins the
 * names of set bits with commas in table order, ParseStatus turns such a list back into bits, and
 * Dump appends each set bit's word. Import and copy return -2 for an empty or missing state set,
 * which the owning signature uses to drop the criterion.
 */
#include "AlHostIntegrity.h"

#include "ElementKit.h"

#include <strings.h>

#include <cstring>
#include <new>
#include <string>

using namespace rbkit;

namespace {

// One state: its bit, the name written and parsed in the document, and the word used in the dump.
struct State
{
    uint32_t bit;
    const char* name;      // in the document
    const char* dumpWord;  // in the dump
};

// In the order of writing, dumping and matching.
constexpr State kStates[] = {
    {HI_PASS, "HI_PASS", " PASS;"},
    {HI_FAILURE, "HI_FAILURE", " FAIL;"},
    {HI_PENDING, "HI_PENDING", " PENDING;"},
    {HI_INSPECTIONPENDING, "HI_INSPECTIONPENDING", " INSRECTIONPENDING;"},
    {HI_RESTORING, "HI_RESTORING", " RESTORING;"},
    {HI_DISABLED, "HI_DISABLED", " DISABLED;"},
};

// The largest state text read: 255 characters.
constexpr uint32_t kStatusField = 256;

}  // namespace

uint32_t CAlHostIntegrity::ParseStatus(const char* text)
{
    // Blanks are removed first, so "HI_PASS, HI_FAILURE" splits into "HI_PASS" and "HI_FAILURE".
    std::string pieces;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c != ' ')
            pieces += *c;
    }
    uint32_t mask = 0;
    size_t begin = 0;
    // The <= visits the piece after the last comma too; a trailing or doubled comma just gives an
    // empty piece, which is skipped.
    while (begin <= pieces.size())
    {
        size_t end = pieces.find(',', begin);
        if (end == std::string::npos)
            end = pieces.size();
        const size_t length = end - begin;
        if (length != 0)
        {
            // Worked example: "hi_p,HI_DIS". "hi_p" is a case-blind prefix of HI_PASS, which comes
            // before HI_PENDING in the table and so wins; "HI_DIS" matches HI_DISABLED; the result
            // is 1 | 32 = 33.
            for (const State& state : kStates)
            {
                // A piece longer than the name, such as HI_PASSED, is never taken as that state.
                if (length <= std::strlen(state.name) && strncasecmp(pieces.c_str() + begin, state.name, length) == 0)
                {
                    mask |= state.bit;
                    break;
                }
            }
        }
        begin = end + 1;
    }
    return mask;
}

// An empty set writes nothing.
void CAlHostIntegrity::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    if (dm == nullptr || parent == 0)
        Fail("CAlHostIntegrity::ExportToDm(): wrong parameters!");
    if (m_status == 0)
        return;
    CInlineString text;
    for (const State& state : kStates)
    {
        if ((m_status & state.bit) != 0)
            text = text.GetLength() == 0 ? text + state.name : text + "," + state.name;
    }
    ElementOut out(dm, parent, "AlHostIntegrity", "create AlHostIntegrity element failed");
    out.Text("HostIntegrityStatus", text, "CAlHostIntegrity::ExportToDm(): set HostIntegrityStatus attribute failed");
    out.Close();
}

int32_t CAlHostIntegrity::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    CInlineString text;
    const int32_t result = ReadTextUpTo(dm, h, "HostIntegrityStatus", kStatusField, &text);
    if (result == DM_BUFFER_TOO_SMALL)
        Fail("get AlHostIntegrity attribute HostIntegrityStatus failed because it is too long");
    if (result == DM_BAD_VALUE_FORMAT)
        Fail("get AlHostIntegrity attribute HostIntegrityStatus failed due to bad value");
    // A missing attribute or an empty text gives -2 with an empty set.
    if (result != DM_OK || text.GetLength() == 0)
        return -2;
    // Text that names no known state still returns 0 with mask 0, so the signature keeps a
    // criterion with an empty set.
    m_status = ParseStatus(text.GetText());
    return 0;
}

CAlHostIntegrity* CAlHostIntegrity::CreateNew() const
{
    return new (std::nothrow) CAlHostIntegrity;
}

int32_t CAlHostIntegrity::ImportFromConfig(const IAlHostIntegrity* other)
{
    if (other == nullptr)
        Fail("Failed to Import(config) due to bad pointer");
    uint32_t status = 0;
    other->GetHostIntegrityStatus(&status);
    m_status = status;
    return m_status != 0 ? 0 : -2;
}

CInlineString CAlHostIntegrity::Dump() const
{
    CInlineString text("\n====== CAlHostIntegrity Dump ======");
    if (m_status == 0)
        return text + "\n Host Integrity status: Undefined ";
    text = text + "\n Host Integrity status:";
    for (const State& state : kStates)
    {
        if ((m_status & state.bit) != 0)
            text = text + state.dumpWord;
    }
    return text;
}

void CAlHostIntegrity::SetHostIntegrityStatus(const uint32_t* status)
{
    if (status == nullptr)
        Fail("Failed to SetHostIntegrityStatus due to bad pointer");
    m_status = *status;
}

int32_t CAlHostIntegrity::GetHostIntegrityStatus(uint32_t* status) const
{
    if (status == nullptr)
        Fail("Failed to GetHostIntegrityStatus due to bad pointer");
    *status = m_status;
    return m_status != 0 ? 0 : -2;
}
