#include "platform/ProcessFigures.h"

#include <gtest/gtest.h>

#include <sched.h>

// The cores a process may use are its affinity's, not the machine's: `taskset -c 0,1` on a
// machine of many gives two.
TEST(ProcessFigures, UsableCoresFollowTheAffinity)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(platform::UsableCores(), unsigned(CPU_COUNT(&allowed)));
    if (CPU_COUNT(&allowed) < 3)
        GTEST_SKIP() << "fewer than three cores here: nothing narrower to try";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    EXPECT_EQ(platform::UsableCores(), 2u);
    sched_setaffinity(0, sizeof allowed, &allowed);
}
