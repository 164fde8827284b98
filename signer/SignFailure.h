// The one error the signing module raises internally; the entry point turns it
// into the host's result record.
#ifndef ZOZORIV_SIGNFAILURE_H
#define ZOZORIV_SIGNFAILURE_H

#include <CFDI33/CFDI33.h>

#include <stdexcept>
#include <string>

namespace ZozOriv {

class SignFailure : public std::runtime_error {
public:
    SignFailure(CFDI33::SignStatus status, const std::string& message)
        : std::runtime_error(message), status_(status) {}

    CFDI33::SignStatus Status() const noexcept { return status_; }

private:
    CFDI33::SignStatus status_;
};

}  // namespace ZozOriv

#endif
