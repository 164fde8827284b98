// A document the tools refuse to read: not UTF-8, not well-formed, with a
// DOCTYPE, over a limit, or of no known kind. The message says which.
#ifndef CFDI33_TOOLS_DOCUMENT_DOCUMENTERROR_H
#define CFDI33_TOOLS_DOCUMENT_DOCUMENTERROR_H

#include <stdexcept>
#include <string>

namespace cfdi33::document {

class DocumentError : public std::runtime_error {
public:
    // Unreadable: not the XML the tools read; UnknownKind: well-formed, but
    // its root is of none of the known kinds.
    enum class Reason { Unreadable, UnknownKind };

    explicit DocumentError(const std::string& message, Reason reason = Reason::Unreadable)
        : std::runtime_error(message), reason_(reason) {}
    Reason ErrorReason() const { return reason_; }

private:
    Reason reason_;
};

}  // namespace cfdi33::document

#endif
