// Build-time program: writes the structure copies of the authority's schemas,
// the ones that decide 301. A copy is its schema with the facets that a rule
// of the matrices checks taken out (or loosened), so that a value such as
// FormaPago "07" is answered with its rule's code instead of 301; everything
// else (elements, attributes, order, data types, the facets no rule names)
// stays as the authority wrote it.
//   cfdi33_structure_schemas TABLE XSD_FOLDER
//
// TABLE is rules/structure/relaxed-facets.tsv: schema, element path, attribute, facet,
// what the facet becomes (empty: removed), the code that checks it, and a
// value the relaxed facet lets through for that code to answer (the tests
// use it). Each
// schema S.xsd of the table is read from XSD_FOLDER (where the generated
// catCFDI.xsd already is) and written beside it as S-structure.xsd. A row
// that names no attribute or no facet stops the build: the table and the
// schemas must agree.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema";

struct RelaxedFacet {
    std::string schema, element, attribute, facet, becomes, code, example;
};

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

std::vector<RelaxedFacet> ReadTable(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::vector<RelaxedFacet> rows;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto fields = Fields(line);
        if (fields.size() != 7)
            throw std::runtime_error(std::string(path).append(": not seven fields: ").append(line));
        rows.push_back(
            {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]});
    }
    return rows;
}

std::string Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

std::string Prop(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = Text(value);
    xmlFree(value);
    return text;
}

bool IsXsd(const xmlNode* node, const char* local_name) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && Text(node->ns->href) == kXsd &&
           Text(node->name) == local_name;
}

// The attribute declarations named `attribute` under the element path
// (element names joined by '/', from the schema's top element).
void FindAttributes(xmlNode* node, const std::string& path, const std::string& element,
                    const std::string& attribute, std::vector<xmlNode*>& found) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        std::string inner = path;
        if (IsXsd(child, "element")) inner += (path.empty() ? "" : "/") + Prop(child, "name");
        if (IsXsd(child, "attribute") && inner == element && Prop(child, "name") == attribute)
            found.push_back(child);
        FindAttributes(child, inner, element, attribute, found);
    }
}

xmlNode* ChildXsd(xmlNode* node, const char* local_name) {
    for (xmlNode* child = node->children; child; child = child->next)
        if (IsXsd(child, local_name)) return child;
    return nullptr;
}

std::string Directory(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

class Writer {
public:
    explicit Writer(std::string folder) : folder_(std::move(folder)) {}

    xmlDoc* Schema(const std::string& relative) {
        auto& doc = docs_[relative];
        if (!doc) {
            const std::string path = folder_ + "/" + relative;
            doc.reset(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET));
            if (!doc) throw std::runtime_error(path + ": cannot be read");
        }
        return doc.get();
    }

    void Relax(const RelaxedFacet& row) {
        xmlDoc* doc = Schema(row.schema);
        std::vector<xmlNode*> found;
        FindAttributes(xmlDocGetRootElement(doc), "", row.element, row.attribute, found);
        if (found.size() != 1)
            throw std::runtime_error(row.schema + ": " + std::to_string(found.size()) +
                                     " declarations of " + row.element + "@" + row.attribute);
        xmlNode* restriction = InlineRestriction(row, found.front());
        // A base type whose lexical form a rule checks (Fecha's dateTime) becomes
        // the built-in type named, of the schema's own XMLSchema prefix.
        if (row.facet == "base") {
            const std::string prefix = restriction->ns ? Text(restriction->ns->prefix) : "";
            const std::string base = prefix.empty() ? row.becomes : prefix + ":" + row.becomes;
            xmlSetProp(restriction, reinterpret_cast<const xmlChar*>("base"),
                       reinterpret_cast<const xmlChar*>(base.c_str()));
            return;
        }
        // Every facet of the kind: an enumeration is one facet per key.
        bool relaxed = false;
        for (xmlNode *facet = restriction->children, *next = nullptr; facet; facet = next) {
            next = facet->next;
            if (!IsXsd(facet, row.facet.c_str())) continue;
            relaxed = true;
            if (row.becomes.empty()) {
                xmlUnlinkNode(facet);
                xmlFreeNode(facet);
            } else {
                xmlSetProp(facet, reinterpret_cast<const xmlChar*>("value"),
                           reinterpret_cast<const xmlChar*>(row.becomes.c_str()));
            }
        }
        if (!relaxed)
            throw std::runtime_error(row.schema + ": " + row.element + "@" + row.attribute +
                                     " has no " + row.facet + " facet");
    }

    void Write(const std::string& relative) {
        xmlDoc* doc = Schema(relative);
        xmlNode* root = xmlDocGetRootElement(doc);
        xmlAddPrevSibling(
            root, xmlNewDocComment(
                      doc, reinterpret_cast<const xmlChar*>(
                               " Written at build time: the authority's schema with the facets "
                               "its error matrix checks left to the rules (rules/"
                               "relaxed-facets.tsv). It decides 301. ")));
        const std::string stem = relative.substr(0, relative.size() - 4);  // without .xsd
        const std::string output = folder_ + "/" + stem + "-structure.xsd";
        const std::string partial = output + ".partial";
        if (xmlSaveFileEnc(partial.c_str(), doc, "UTF-8") < 0 ||
            std::rename(partial.c_str(), output.c_str()) != 0)
            throw std::runtime_error(output + ": cannot be written");
    }

private:
    // The attribute's own restriction; a named type (catCFDI:c_Moneda,
    // tdCFDI:t_Importe) is first copied into the attribute as an anonymous
    // type, so other attributes of that type keep every facet.
    xmlNode* InlineRestriction(const RelaxedFacet& row, xmlNode* attribute) {
        if (xmlNode* simple = ChildXsd(attribute, "simpleType")) {
            if (xmlNode* restriction = ChildXsd(simple, "restriction")) return restriction;
            throw std::runtime_error(row.schema + ": " + row.attribute + " is not a restriction");
        }
        const std::string type = Prop(attribute, "type");
        const auto colon = type.find(':');
        if (colon == std::string::npos)
            throw std::runtime_error(row.schema + ": " + row.attribute + " has no named type");
        const std::string prefix = type.substr(0, colon);
        const std::string name = type.substr(colon + 1);
        xmlNs* ns = xmlSearchNs(attribute->doc, attribute,
                                reinterpret_cast<const xmlChar*>(prefix.c_str()));
        if (!ns) throw std::runtime_error(row.schema + ": unknown prefix " + prefix);
        xmlNode* definition = NamedType(row.schema, Text(ns->href), name);
        xmlNode* source = ChildXsd(definition, "restriction");
        const std::string base = Prop(source, "base");
        const auto base_colon = base.find(':');
        xmlNs* base_ns =
            xmlSearchNs(source->doc, source,
                        reinterpret_cast<const xmlChar*>(base.substr(0, base_colon).c_str()));
        if (base_colon == std::string::npos || !base_ns || Text(base_ns->href) != kXsd)
            throw std::runtime_error(type + " is not a restriction of a built-in type");

        xmlNs* xs = attribute->ns;  // the schema's own prefix for XMLSchema
        xmlNode* simple =
            xmlNewChild(attribute, xs, reinterpret_cast<const xmlChar*>("simpleType"), nullptr);
        xmlNode* restriction =
            xmlNewChild(simple, xs, reinterpret_cast<const xmlChar*>("restriction"), nullptr);
        const std::string own_base = Text(xs->prefix) + ":" + base.substr(base_colon + 1);
        xmlNewProp(restriction, reinterpret_cast<const xmlChar*>("base"),
                   reinterpret_cast<const xmlChar*>(own_base.c_str()));
        for (xmlNode* facet = source->children; facet; facet = facet->next) {
            if (facet->type != XML_ELEMENT_NODE) continue;
            // A facet is an XMLSchema element with a value and nothing else
            // the copy would lose.
            if (!facet->ns || Text(facet->ns->href) != kXsd || Prop(facet, "value").empty() ||
                facet->properties->next || facet->children)
                throw std::runtime_error(type + ": " + Text(facet->name) + " is not a plain facet");
            xmlNode* copy = xmlNewChild(restriction, xs, facet->name, nullptr);
            xmlNewProp(copy, reinterpret_cast<const xmlChar*>("value"),
                       reinterpret_cast<const xmlChar*>(Prop(facet, "value").c_str()));
        }
        xmlUnsetProp(attribute, reinterpret_cast<const xmlChar*>("type"));
        return restriction;
    }

    // A top-level simpleType of the schema that `from` imports for `ns`.
    xmlNode* NamedType(const std::string& from, const std::string& ns, const std::string& name) {
        xmlNode* root = xmlDocGetRootElement(Schema(from));
        for (xmlNode* import = root->children; import; import = import->next) {
            if (!IsXsd(import, "import") || Prop(import, "namespace") != ns) continue;
            const std::string location = Directory(from) + "/" + Prop(import, "schemaLocation");
            xmlNode* imported = xmlDocGetRootElement(Schema(location));
            for (xmlNode* type = imported->children; type; type = type->next)
                if (IsXsd(type, "simpleType") && Prop(type, "name") == name &&
                    ChildXsd(type, "restriction"))
                    return type;
        }
        throw std::runtime_error(from + ": no simple type " + name + " in " + ns);
    }

    std::string folder_;
    std::map<std::string, Doc> docs_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cfdi33_structure_schemas TABLE XSD_FOLDER\n";
        return 2;
    }
    try {
        const std::vector<RelaxedFacet> rows = ReadTable(argv[1]);
        Writer writer(argv[2]);
        std::vector<std::string> schemas;
        for (const RelaxedFacet& row : rows) {
            writer.Relax(row);
            bool listed = false;
            for (const std::string& schema : schemas) listed = listed || schema == row.schema;
            if (!listed) schemas.push_back(row.schema);
        }
        for (const std::string& schema : schemas) writer.Write(schema);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
