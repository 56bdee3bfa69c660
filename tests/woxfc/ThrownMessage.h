// Test helper: the message of the CWoxException a call throws, or "" when it throws none.
#pragma once

#include "WoxException.h"

#include <gtest/gtest.h>

#include <string>

template <typename F>
std::string ThrownMessage(F&& call)
{
    try {
        call();
    } catch (CWoxException* caught) {
        CWoxExceptionGuard guard(caught);
        EXPECT_EQ(caught->GetReasonCode(), 0);
        EXPECT_STREQ(caught->GetTypeName().GetText(), "WoxException");
        return caught->GetMessage().GetText();
    }
    return "";
}
