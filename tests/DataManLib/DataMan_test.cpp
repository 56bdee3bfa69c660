/*
 * Checks that creating a data manager reports status 0 and that it can be deleted.
 */
#include "IDataMan.h"

#include <gtest/gtest.h>

TEST(DataMan, CreatesAndDeletes)
{
    int status = -1;
    IDataMan* dm = CreateDataMan(&status);
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(status, 0);
    DeleteDataMan(dm);
}
