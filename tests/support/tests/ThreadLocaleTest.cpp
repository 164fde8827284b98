/*
 * Checks that a ScopedThreadLocale changes the codeset of its own thread only, that nested scopes
 * unwind one by one, and that a failed construction changes nothing.
 */
#include "tests/support/ThreadLocale.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace cfdi33::testing {
namespace {

// Returns a copy, because a later nl_langinfo or locale change may overwrite the C library's
// buffer.
std::string Codeset() { return nl_langinfo(CODESET); }

TEST(ScopedThreadLocale, SwitchesOnlyThisThreadAndRestores) {
    const std::string before = Codeset();
    {
        ScopedThreadLocale latin1("es_MX.ISO-8859-1");
        EXPECT_EQ(Codeset(), "ISO-8859-1");
        std::string other_thread;
        // Joining at once makes the result safe to read on the next line.
        std::thread([&] { other_thread = Codeset(); }).join();
        EXPECT_EQ(other_thread, before);
        {
            ScopedThreadLocale utf8("es_MX.UTF-8");
            EXPECT_EQ(Codeset(), "UTF-8");
        }
        EXPECT_EQ(Codeset(), "ISO-8859-1");
    }
    EXPECT_EQ(Codeset(), before);
}

TEST(ScopedThreadLocale, ThrowsForAMissingLocale) {
    const std::string before = Codeset();
    EXPECT_THROW(ScopedThreadLocale("xx_NOWHERE.UTF-8"), std::runtime_error);
    EXPECT_EQ(Codeset(), before);
}

}  // namespace
}  // namespace cfdi33::testing
