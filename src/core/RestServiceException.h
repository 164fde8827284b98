// The one error type that services and helpers raise: a status code of the
// public table and its message.
#ifndef CFDI33_CORE_RESTSERVICEEXCEPTION_H
#define CFDI33_CORE_RESTSERVICEEXCEPTION_H

#include <cstdint>
#include <exception>
#include <string>

namespace CFDI33::Internal {

class rest_service_exception : public std::exception {
public:
    rest_service_exception(std::string message, int32_t code);
    const char* what() const noexcept override;

    int32_t code;

private:
    std::string message_;
};

}  // namespace CFDI33::Internal

#endif
