// The memory request bodies share: small ones always fit, large ones take
// from the pool and give back, and the ceiling makes room for the largest.
#include "sandbox/server/BodyMemory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace cfdi33::testing {
namespace {

using sandbox::BodyMemory;
using sandbox::BodyReservation;
using sandbox::kSmallBody;

constexpr uint64_t kMiB = uint64_t{1024} * 1024;

TEST(BodyMemory, ThePoolIsTheCeilingLessEveryConnectionsSmallShare) {
    const BodyMemory defaults(128 * kMiB, 256, 16 * kMiB);
    EXPECT_EQ(defaults.Ceiling(), 128 * kMiB);
    EXPECT_EQ(defaults.Pool(), 112 * kMiB);
    // Too small a ceiling is raised to one largest body beside the shares.
    const BodyMemory small(kMiB, 16, 16 * kMiB);
    EXPECT_EQ(small.Ceiling(), 16 * kMiB + 16 * kSmallBody);
    EXPECT_EQ(small.Pool(), 16 * kMiB);
}

TEST(BodyMemory, ReservationsTakeFromThePoolAndGiveBack) {
    BodyMemory memory(1, 16, 16 * kMiB);  // a pool of 16 MiB
    BodyReservation first(memory);
    BodyReservation second(memory);
    EXPECT_TRUE(first.Cover(kSmallBody)) << "a small body needs nothing of the pool";
    EXPECT_TRUE(first.Cover(10 * kMiB));
    EXPECT_FALSE(second.Cover(7 * kMiB)) << "6 MiB are left";
    EXPECT_TRUE(second.Cover(6 * kMiB));
    // Growing takes only the difference; a failed growth keeps what was held.
    EXPECT_FALSE(first.Cover(10 * kMiB + 1));
    EXPECT_TRUE(first.Cover(10 * kMiB));
    first.Release();
    EXPECT_TRUE(second.Cover(16 * kMiB));
    {
        BodyReservation third(memory);
        EXPECT_FALSE(third.Cover(kSmallBody + 1));
    }
    second.Release();
    BodyReservation fourth(memory);
    EXPECT_TRUE(fourth.Cover(16 * kMiB));
}

}  // namespace
}  // namespace cfdi33::testing
