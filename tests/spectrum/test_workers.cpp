/* The team of threads that the steps of one spectrum share: every block
 * of every step done once, whatever the number of blocks, and a failure
 * in any block thrown on the calling thread without spoiling the next
 * step. */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "spectrum/workers.h"

namespace {

using spectrum::detail::for_blocks;
using spectrum::detail::Team;

TEST(SpectrumTeam, EveryBlockOfEveryStepDoneOnce)
{
    Team team(4);
    /* steps of fewer blocks than workers, one block, many, none */
    const std::size_t counts[] = {3, 1, 1000, 0, 17, 64};
    for (int pass = 0; pass < 3; pass++) {
        for (std::size_t count : counts) {
            std::vector<std::atomic<int>> hits(count);
            for_blocks(team, count, 2, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; i++)
                    hits[i]++;
            });
            for (std::size_t i = 0; i < count; i++)
                ASSERT_EQ(hits[i].load(), 1) << "count " << count << ", element " << i;
        }
    }
}

TEST(SpectrumTeam, FailureThrownOnTheCallerAndTheTeamGoesOn)
{
    Team team(4);
    for (std::size_t failing : {0u, 5u, 99u}) {     /* the first block, one between, the last */
        EXPECT_THROW(for_blocks(team, 100, 1,
                                [&](std::size_t begin, std::size_t) {
                                    if (begin == failing)
                                        throw std::runtime_error("block failed");
                                }),
                     std::runtime_error);
        std::atomic<std::size_t> done{0};
        for_blocks(team, 100, 1, [&](std::size_t, std::size_t) { done++; });
        EXPECT_EQ(done.load(), 100u);
    }
}

} // namespace
