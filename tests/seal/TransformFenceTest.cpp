// Transforms may read files of their own folder only: an include or a
// document() outside it, or any URL, fails with a message that says so.
#include "seal/shared/SealError.h"
#include "seal/transforms/CompiledStylesheet.h"
#include "seal/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace cfdi33::testing {
namespace {

namespace fs = std::filesystem;

// Text output leaves out the XML declaration, so tests can compare the result of a transform with
// a bare string.
std::string Stylesheet(const std::string& body) {
    return "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">"
           "<xsl:output method=\"text\"/>" +
           body + "</xsl:stylesheet>";
}

// Gives each test a fresh temporary tree. The folder shipped is the one handed to the stylesheet
// class; outside.xslt and secret.xml lie one level above it, so they exist and are readable but
// must stay out of reach.
class TransformFenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "seal-fence-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so it needs a writable
        // buffer and root_ may take the path only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Must come before the writes, since opening an output stream creates no folders.
        fs::create_directories(root_ / "shipped" / "sub");
        // The word outside marks this file and the next one: if it appears in the output of a
        // transform, content from beyond the folder got in.
        Write("outside.xslt", Stylesheet("<xsl:template match=\"/\">outside</xsl:template>"));
        Write("secret.xml", "<secret>outside</secret>");
        Write("shipped/sub/inside.xslt",
              Stylesheet("<xsl:template name=\"inside\">inside</xsl:template>"));
    }
    void TearDown() override { fs::remove_all(root_); }

    // Paths are relative to root_, not to the shipped folder. The temporary stream closes at the
    // end of the statement, so the file is complete before a stylesheet is compiled, and an
    // existing file is overwritten, which the loops rely on.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    std::string Folder() const { return (root_ / "shipped").string(); }

    fs::path root_;
};

TEST_F(TransformFenceTest, IncludesInsideTheFolderWork) {
    // The bars come from the main template and the word between them from the included one, so the
    // exact match shows that both ran.
    Write("shipped/main.xslt",
          Stylesheet(
              "<xsl:include href=\"sub/inside.xslt\"/>"
              "<xsl:template match=\"/\">|<xsl:call-template name=\"inside\"/>|</xsl:template>"));
    const seal::CompiledStylesheet stylesheet(Folder(), "main.xslt");
    auto document = seal::XmlDocument::Parse("<a/>");
    EXPECT_EQ(stylesheet.Apply(document), "|inside|");
}

TEST_F(TransformFenceTest, IncludesOutsideTheFolderFailToCompileWithTheReason) {
    // The first two name a file that exists and is a valid stylesheet, so a missing or broken file
    // cannot be the cause of the failure.
    const std::pair<const char*, std::string> cases[] = {
        {"relative path out of the folder", "../outside.xslt"},
        {"absolute file URL", "file://" + (root_ / "outside.xslt").string()},
        {"network", "http://127.0.0.1:9/outside.xslt"},
    };
    for (const auto& [name, href] : cases) {
        SCOPED_TRACE(name);
        Write("shipped/main.xslt", Stylesheet("<xsl:include href=\"" + href + "\"/>"));
        try {
            // Includes are resolved while compiling, so the constructor is what has to throw.
            seal::CompiledStylesheet stylesheet(Folder(), "main.xslt");
            ADD_FAILURE() << "compiled";
        } catch (const seal::SealError& error) {
            EXPECT_EQ(error.ErrorKind(), seal::SealError::Kind::Transforms);
            EXPECT_NE(std::string(error.what()).find("refused"), std::string::npos) << error.what();
        }
    }
}

TEST_F(TransformFenceTest, DocumentCallsOutsideTheFolderFailTheTransform) {
    for (const std::string href : {"../secret.xml", "http://127.0.0.1:9/secret.xml"}) {
        SCOPED_TRACE(href);
        Write("shipped/main.xslt",
              Stylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"document('" + href +
                         "')\"/></xsl:template>"));
        // Stands outside the try block because document() is evaluated only when the transform is
        // applied: compiling must succeed, and an exception here fails the test.
        const seal::CompiledStylesheet stylesheet(Folder(), "main.xslt");
        auto document = seal::XmlDocument::Parse("<a/>");
        try {
            const std::string text = stylesheet.Apply(document);
            // Runs only if nothing was thrown. It tells apart a transform that leaked the file
            // from one that merely went on without it; the next line fails the test in both cases.
            EXPECT_EQ(text.find("outside"), std::string::npos) << text;
            ADD_FAILURE() << "applied: " << text;
        } catch (const seal::SealError& error) {
            EXPECT_NE(std::string(error.what()).find("refused"), std::string::npos) << error.what();
        }
    }
}

TEST_F(TransformFenceTest, DocumentsLoadNoExternalEntity) {
    // The entity points at secret.xml by absolute file URL, and the stylesheet prints the element
    // that refers to it, so an expanded entity would show up in the output.
    const std::string xml = "<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" +
                            (root_ / "secret.xml").string() + "\">]><a>&e;</a>";
    Write("shipped/main.xslt",
          Stylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"a\"/></xsl:template>"));
    const seal::CompiledStylesheet stylesheet(Folder(), "main.xslt");
    try {
        // Two outcomes are accepted, a refusal or output without the marker, so both the parse and
        // the transform sit inside the try block.
        auto document = seal::XmlDocument::Parse(xml);
        EXPECT_EQ(stylesheet.Apply(document).find("outside"), std::string::npos);
    } catch (const seal::SealError&) {
        SUCCEED();  // refusing the document is as good
    }
}

}  // namespace
}  // namespace cfdi33::testing
