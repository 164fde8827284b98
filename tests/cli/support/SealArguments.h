// The arguments of a seal run with EKU9003173C9's test CSD and without the
// rules (the samples are dated years ago), for tests about everything else.
#ifndef CFDI33_TESTS_CLI_SEALARGUMENTS_H
#define CFDI33_TESTS_CLI_SEALARGUMENTS_H

#include <string>
#include <vector>

namespace cfdi33::testing {

// "seal --no-validate --cert ... --key ... --password-file ..." then more.
std::vector<std::string> SealArguments(const std::vector<std::string>& more);

}  // namespace cfdi33::testing

#endif
