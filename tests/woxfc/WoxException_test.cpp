/*
 * Tests how CWoxException formats its text and what ThrowWoxException records, and checks that
 * trace output reaches only an installed callback. TraceMessage adds one newline and
 * TraceMessageRaw adds none.
 */
#include "Trace.h"
#include "WoxException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The FILE line with the source name and line number appears only when Format is given true.
// Everything else is the same in both forms.
TEST(WoxException, FormatWithAndWithoutTheFilePart)
{
    CWoxException e(CInlineString("x"), -1, "Host.cpp", 42, "WoxException");
    EXPECT_STREQ(e.Format(false).GetText(), "=======EXCEPTION: WoxException ==== \nReason Code: -1, Reason:x");
    EXPECT_STREQ(e.Format(true).GetText(),
                 "=======EXCEPTION: WoxException ==== \nFILE:Host.cpp:42\nReason Code: -1, Reason:x");
}

TEST(WoxException, ThrowHelperRecordsSourceNameLineAndType)
{
    int line = 0;
    try {
        // Set to the number of the throwing line below, so the line the helper records can be
        // compared exactly.
        line = __LINE__ + 1;
        ThrowWoxException(CInlineString("bad value"));
    } catch (CWoxException* caught) {
        // The guard takes the caught pointer so the exception is released when the handler ends.
        CWoxExceptionGuard guard(caught);
        EXPECT_STREQ(caught->GetMessage().GetText(), "bad value");
        EXPECT_EQ(caught->GetReasonCode(), 0);
        EXPECT_STREQ(caught->GetSourceFile().GetText(), "WoxException_test.cpp");
        EXPECT_EQ(caught->GetLine(), static_cast<uint32_t>(line));
        EXPECT_STREQ(caught->GetTypeName().GetText(), "WoxException");
    }
    CWoxException::Delete(nullptr);  // does nothing
}

// Collects every text the installed callback receives, in order.
std::vector<std::string> g_traced;
int Capture(const char* text)
{
    g_traced.emplace_back(text);
    return 0;
}

TEST(Trace, DeliversOnlyToAnInstalledCallbackWithOneNewline)
{
    g_traced.clear();
    // No callback is installed yet, so this text is dropped and must not appear in the result.
    TraceMessage(CInlineString("before"));  // nothing installed yet in this process
    SetTraceFunction(Capture);
    TraceMessage(CInlineString("failed"));
    TraceMessageRaw(CInlineString("raw"));
    SetTraceFunction(nullptr);
    TraceMessage(CInlineString("silenced"));
    // Only the two texts sent while Capture was installed arrive. Installing null drops "silenced"
    // too.
    EXPECT_EQ(g_traced, (std::vector<std::string>{"failed\n", "raw"}));
}

}  // namespace
