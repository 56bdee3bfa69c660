#include "HalberdTrace.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

CHalberdTrace::CHalberdTrace()
    : m_state(m_loader.Get() != nullptr ? m_loader.Get()->CreateSecurityEngineState() : nullptr)
{
}

CHalberdTrace::~CHalberdTrace()
{
    if (m_loader.Get() != nullptr)
        m_loader.Get()->DeleteSecurityEngineState(m_state);
}

void CHalberdTrace::Reset()
{
    if (m_state != nullptr)
        m_state->Reset();
}

// A state that cannot be written fails the export: the caller learns of it.
void CHalberdTrace::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "HalberdState", "create halberd state element failed");
    out.Child(m_state, PassOn());
    out.Close();
}

// No "QORState" child: nothing to read. A state that cannot be read leaves the trace reset and fails
// the import.
void CHalberdTrace::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    if (ChildIn state = in.FirstChild("QORState"); state && m_state != nullptr)
        RunChildStep(ResetAndRethrow(), [&] { m_state->ImportFromDm(dm, state.Handle()); }, [&] { state.Close(); },
                     [this] { Reset(); });
}

IHalberdTrace* CHalberdTrace::CreateNew() const
{
    return new (std::nothrow) CHalberdTrace;
}

void CHalberdTrace::ImportFromConfig(const IHalberdTrace* other)
{
    if (other == this)
        return;
    Reset();
    if (other != nullptr && m_state != nullptr && other->GetQORState() != nullptr)
        m_state->ImportFromConfig(other->GetQORState());
}

CInlineString CHalberdTrace::Dump() const
{
    CInlineString text("=========Halberd state dump============\n");
    return m_state != nullptr ? text + m_state->Dump() : text;
}
