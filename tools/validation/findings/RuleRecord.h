// What a rule declares beside its check: its code and how far it is checked
// offline. The coverage document and the tests gather these from the
// families, so a declaration sits next to the code that makes it true.
#ifndef CFDI33_TOOLS_VALIDATION_RULERECORD_H
#define CFDI33_TOOLS_VALIDATION_RULERECORD_H

namespace cfdi33::validation {

enum class Coverage {
    Checked,        // decided offline with the shipped data
    Partly,         // some of the condition is checked; `note` says what is not
    NeedsRegistry,  // decided only with a registry of RFCs (--registry)
    NeedsCatalog,   // decided only with a catalog database (--catalogs); by pattern without
    NotOffline      // needs the authority or the provider (confirmation keys, FIX rate, ...)
};

struct RuleRecord {
    const char* code;  // as in the matrix's rule table
    Coverage coverage;
    const char* note;  // what is missing, or what it needs; may be empty for Checked
};

}  // namespace cfdi33::validation

#endif
