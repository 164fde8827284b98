#include <gtest/gtest.h>

#include "common/XmlEscape.h"

#include <pugixml.hpp>

namespace {

// What the tools write into an attribute or an element reads back unchanged,
// and markup in it stays text.
TEST(ToolsXmlEscape, ValuesReadBackUnchanged) {
    const std::string value = "a\tb\r\nc \"d\" 'e' <f/> & g";
    const std::string escaped = cfdi33::tools::EscapeXml(value);
    const std::string document = "<r v=\"" + escaped + "\">" + escaped + "</r>";
    pugi::xml_document tree;
    // Default parsing turns literal tabs and line breaks in attributes into
    // spaces and CR LF into LF, as every conforming reader does.
    ASSERT_TRUE(tree.load_string(document.c_str()));
    const pugi::xml_node root = tree.document_element();
    EXPECT_EQ(std::string(root.attribute("v").value()), value);
    EXPECT_EQ(std::string(root.child_value()), value);
    EXPECT_FALSE(root.first_child().next_sibling()) << "the value added no element";
}

}  // namespace
