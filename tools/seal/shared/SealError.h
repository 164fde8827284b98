// The one error the seal module raises. Its kind tells a caller what went
// wrong: the document, the certificate or key, or the transforms themselves.
#ifndef CFDI33_TOOLS_SEAL_SHARED_SEALERROR_H
#define CFDI33_TOOLS_SEAL_SHARED_SEALERROR_H

#include <stdexcept>
#include <string>

namespace cfdi33::seal {

class SealError : public std::runtime_error {
public:
    enum class Kind { Document, Credentials, Transforms };

    SealError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind ErrorKind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace cfdi33::seal

#endif
