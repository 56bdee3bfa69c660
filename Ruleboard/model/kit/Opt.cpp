/*
 * Two text getters: GetText treats an empty text as absent, while GetPresentText follows the Opt's
 * own presence flag.
 */
#include "Opt.h"

namespace rbkit {

int32_t GetText(const CInlineString& text, CInlineString* out)
{
    if (out == nullptr)
        return -1;
    if (text.GetLength() == 0)
        return -2;
    out->Assign(text);
    return 0;
}

int32_t GetPresentText(const Opt<CInlineString>& text, CInlineString* out, const char* nullMessage, Site where)
{
    if (out == nullptr)
        Fail(nullMessage, where);
    out->Empty();
    if (!text.IsPresent())
        return -2;
    out->Assign(text.Value());
    return 0;
}

}  // namespace rbkit
