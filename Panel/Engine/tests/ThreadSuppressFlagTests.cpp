// The suppress flag and its scope: set for the calling thread only, and put back as it was when a
// scope ends, also when scopes nest.

#include "Panel/Engine/ThreadSuppressFlag.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ThreadSuppressFlag, AScopeSuppressesItsThreadOnlyAndRestoresWhatWasSet)
{
    LThreadSuppressFlag flag;
    bool seenElsewhere = true;
    {
        LSuppressScope outer(flag);
        EXPECT_TRUE(flag.IsSetForCurrentThread());
        std::thread([&] { seenElsewhere = flag.IsSetForCurrentThread(); }).join();
        {
            LSuppressScope inner(flag);
            EXPECT_TRUE(flag.IsSetForCurrentThread());
        }
        // The inner scope leaves the outer one's setting in place.
        EXPECT_TRUE(flag.IsSetForCurrentThread());
    }
    EXPECT_FALSE(seenElsewhere);
    EXPECT_FALSE(flag.IsSetForCurrentThread());
    EXPECT_FALSE(static_cast<bool>(flag));
}
