#include "Failure.h"

namespace rbkit {

namespace {
// Left operand of every message this module builds.
const CInlineString g_empty;
}  // namespace

void Fail(const CInlineString& message, Site where)
{
    ThrowWoxException(g_empty + message, 0, where);
}

void Fail(const char* message, Site where)
{
    ThrowWoxException(g_empty + message, 0, where);
}

void TraceAndDelete(CWoxException* exception)
{
    if (exception == nullptr)
        return;
    TraceMessage(g_empty + exception->Format(false));
    exception->Delete();
}

}  // namespace rbkit
