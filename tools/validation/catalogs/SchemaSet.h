// The authority's schemas, compiled once per process and shared by threads:
// CFDI 3.3 and 4.0 with the catalog schema generated from the catalogs, the
// complements the tools know (Pagos 2.0, TimbreFiscalDigital, Nómina 1.2,
// ...), Retenciones 2.0. Loaded from the shipped folder only: no network, no
// DTD, entities never expanded.
#ifndef CFDI33_TOOLS_VALIDATION_SCHEMASET_H
#define CFDI33_TOOLS_VALIDATION_SCHEMASET_H

#include "document/DocumentSchema.h"

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

namespace cfdi33::validation {

struct SchemaError {
    std::string node;     // path of the element, NodePath form
    std::string message;  // libxml2's words
    // The attribute the element lacks, when that is the error: the rules
    // of its value have nothing to read there.
    std::string missing_attribute;
};

class SchemaSet {
public:
    // Throws std::runtime_error naming the schema that does not compile.
    static std::shared_ptr<const SchemaSet> Load(const std::string& folder);
    // share/cfdi33/validation/xsd beside the programs, or the build tree's.
    static std::string DefaultFolder();

    // Whether there is a schema for the kind (none for a standalone fiscal
    // stamp's older versions, say).
    bool Covers(document::DocumentKind kind) const;
    // The document against the schema of its kind and of every complement
    // the set holds. The schemas take complements strictly, so a complement
    // of no known schema is an error. Two things are set aside instead, each
    // with a line in `notes` (when given): a complement or concept
    // complement in one of the authority's namespaces whose schema the set
    // does not ship (Carta Porte, Impuestos Locales, ...), and the content
    // of the Addenda, which the authority never receives. Safe to call from
    // many threads at once; the document is not changed.
    std::vector<SchemaError> Validate(document::DocumentKind kind, xmlDoc* document,
                                      std::vector<std::string>* notes = nullptr) const;

    ~SchemaSet();

private:
    struct Compiled;
    std::vector<std::unique_ptr<Compiled>> compiled_;
};

}  // namespace cfdi33::validation

#endif
