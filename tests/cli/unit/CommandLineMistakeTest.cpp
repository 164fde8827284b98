#include "cli/help/CommandLineMistake.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using cfdi33::cli::ClosestName;

TEST(CommandLineMistake, SuggestsTheNameASlipAwayAndNothingForAnotherWord) {
    const std::vector<std::string> names = {"stamp",       "status", "seal",   "sign-cancel",
                                            "sign-answer", "cert",   "verify", "validate"};
    struct Case {
        const char* typed;
        const char* closest;
    };
    const Case cases[] = {
        {"stmap", "stamp"},   // two letters swapped
        {"stam", "stamp"},    // one left out
        {"staus", "status"},  // one left out of the other near name
        {"sael", "seal"},     // swapped
        {"sign-cancle", "sign-cancel"},
        {"verfiy", "verify"},
        {"cret", "cert"},
        {"validation", ""},  // three edits: another word
        {"xyzzy", ""},
        {"x", ""},  // one letter is no word to correct
    };
    for (const Case& c : cases) EXPECT_EQ(ClosestName(c.typed, names), c.closest) << c.typed;
}

}  // namespace
}  // namespace cfdi33::testing
