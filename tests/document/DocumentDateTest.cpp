/*
 * Checks that different spellings of one instant parse to the same time, and that malformed dates
 * give no value.
 */
#include "document/DocumentDate.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

TEST(DocumentDate, ReadsCentralMexicoTimeOrTheDocumentsOwnOffset) {
    // 2021-01-13T20:15:16Z
    constexpr std::time_t kInstant = 1610568916;
    // Without an offset the time is read as UTC-6: 14:15:16 plus 6 hours is 20:15:16Z.
    EXPECT_EQ(document::ParseDocumentDate("2021-01-13T14:15:16"), kInstant);
    EXPECT_EQ(document::ParseDocumentDate("2021-01-13T14:15:16-06:00"), kInstant);
    EXPECT_EQ(document::ParseDocumentDate("2021-01-13T15:15:16-05:00"), kInstant);
    EXPECT_EQ(document::ParseDocumentDate("2021-01-13T20:15:16Z"), kInstant);
    // A positive offset is subtracted: 21:45:16 less 1:30 is 20:15:16Z.
    EXPECT_EQ(document::ParseDocumentDate("2021-01-13T21:45:16+01:30"), kInstant);
    for (const char* malformed : {"", "2021-01-13", "2021-01-13T14:15:16 ", "2021-01-13T14:15:16-6",
                                  "2021-01-13T14:15:16-06:60", "2021-01-13T14:15:16+0600"})
        EXPECT_FALSE(document::ParseDocumentDate(malformed).has_value()) << malformed;
}

}  // namespace
}  // namespace cfdi33::testing
