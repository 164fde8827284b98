// What validation says about one document: the refusals a stamping service
// would answer, in the order it checks, and the rules it could not check here.
#ifndef CFDI33_TOOLS_VALIDATION_FINDING_H
#define CFDI33_TOOLS_VALIDATION_FINDING_H

#include "document/DocumentSchema.h"

#include <optional>
#include <string>
#include <vector>

namespace cfdi33::validation {

// One refusal, with the authority's code and message word for word.
struct Finding {
    std::string code;       // "CFDI40108", "CRP20201", or a provider's general code ("301")
    std::string message;    // the authority's text, typos included
    std::string node;       // "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]"
    std::string attribute;  // "Importe"; empty when the finding is about the node
    std::string expected;   // what the rule asks for ("1000.00", "one of 01, 02")
    std::string found;      // what the document has; empty when the attribute is absent
};

// A rule that applies to the document but could not be decided offline with
// what was given: never counted as passed.
struct UncheckedRule {
    std::string code;
    std::string reason;  // "needs the registry of RFCs (--registry)"
};

struct ValidationReport {
    std::string kind;                      // the document's label for text: "CFDI 4.0"
    std::vector<Finding> findings;         // the first is what a service would answer
    std::vector<UncheckedRule> unchecked;  // in the matrix's order
    // What was checked in a lesser way, e.g. "c_CodigoPostal checked by its
    // pattern only: no catalog database given", or "the CFDI 3.3 matrix is
    // not checked: general checks only".
    std::vector<std::string> notes;
    // What the document is; none for a text that could not be read as one.
    std::optional<document::DocumentKind> document_kind;

    bool Passed() const { return findings.empty(); }
};

}  // namespace cfdi33::validation

#endif
