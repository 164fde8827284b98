// The checks a stamping service makes before it stamps, run on each document
// sent for stamping: schema, the general checks (seal, certificate, the
// 72-hour window against the sandbox's clock), the error matrices. A document
// that breaks a rule is refused with the authority's codes and messages.
#ifndef CFDI33_TOOLS_SANDBOX_STAMPVALIDATION_H
#define CFDI33_TOOLS_SANDBOX_STAMPVALIDATION_H

#include "validation/Validator.h"

#include <ctime>
#include <memory>
#include <string>

namespace cfdi33::sandbox {

class StampValidation {
public:
    // A null validator checks nothing (--no-validate). Without the seal check
    // (--no-seal-check) the seal and certificate rules are left out too.
    StampValidation(std::shared_ptr<const validation::Validator> validator, bool check_seal);

    // Throws RequestRejected with one error record per finding, the first
    // finding first.
    void Require(const std::string& xml, std::time_t now) const;

private:
    std::shared_ptr<const validation::Validator> validator_;
    bool check_seal_;
};

}  // namespace cfdi33::sandbox

#endif
