/*
 * Checks how a secret is taken from a file or from an environment variable, with a fixture that
 * gives each test a path of its own and an unset variable. A given path wins over the variable, an
 * empty path leaves the variable to decide, and a missing file raises CliFailure.
 */
#include "cli/service/SecretSource.h"
#include "cli/failures/CliFailure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;

class SecretSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time from sharing
        // one file.
        path_ =
            (std::filesystem::temp_directory_path() / ("cli-secret-" + std::to_string(::getpid())))
                .string();
        // A value inherited from the environment would make the lookup that expects no secret find
        // one.
        unsetenv("CFDI33_TEST_SECRET");
    }
    void TearDown() override {
        // remove only returns false when there is no file, so a test that wrote nothing passes
        // through here as well.
        std::filesystem::remove(path_);
        unsetenv("CFDI33_TEST_SECRET");
    }
    // The stream is a temporary that closes at the end of the statement, so the content is written
    // out before the secret is read. Binary mode keeps the line endings as given.
    void Write(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
    std::string path_;
};

TEST_F(SecretSourceTest, TakesTheFilesFirstLineWithoutItsLineEnding) {
    for (const char* content : {"s3cret", "s3cret\n", "s3cret\r\n", "s3cret\nsecond line\n"}) {
        Write(content);
        EXPECT_EQ(ReadSecretFile(path_), "s3cret") << content;
    }
    Write(" spaces kept ");
    EXPECT_EQ(ReadSecretFile(path_), " spaces kept ");
}

TEST_F(SecretSourceTest, PrefersTheFileAndFallsBackToTheEnvironment) {
    EXPECT_FALSE(FindSecret("", "CFDI33_TEST_SECRET"));
    setenv("CFDI33_TEST_SECRET", "from-env", 1);
    EXPECT_EQ(FindSecret("", "CFDI33_TEST_SECRET"), "from-env");
    // The variable is still set here, so the result shows which source comes first.
    Write("from-file\n");
    EXPECT_EQ(FindSecret(path_, "CFDI33_TEST_SECRET"), "from-file");
}

TEST_F(SecretSourceTest, AMissingFileIsALocalErrorNamingTheFile) {
    try {
        FindSecret(path_ + ".missing", "CFDI33_TEST_SECRET");
        ADD_FAILURE() << "a missing file gave a secret";
    } catch (const CliFailure& failure) {
        EXPECT_EQ(failure.Code(), kExitLocalError);
        EXPECT_NE(std::string(failure.what()).find(path_ + ".missing"), std::string::npos);
    }
    // Named by its role, with the code the caller gives for it.
    try {
        FindSecret(path_ + ".missing", "CFDI33_TEST_SECRET", "the password file", kExitCsdError);
        ADD_FAILURE() << "a missing file gave a secret";
    } catch (const CliFailure& failure) {
        EXPECT_EQ(failure.Code(), kExitCsdError);
        EXPECT_STREQ(failure.what(), ("cannot read the password file " + path_ +
                                      ".missing: No such file or directory")
                                         .c_str());
    }
}

}  // namespace
}  // namespace cfdi33::testing
