// The object behind the C interface's opaque cfdi33_result: one operation's
// outcome, owned by the library until the host frees it.
#ifndef CFDI33_API_C_RESULTOBJECT_H
#define CFDI33_API_C_RESULTOBJECT_H

#include <CFDI33/CFDI33.h>
#include <CFDI33/cfdi33_c.h>

#include <string>

struct cfdi33_result {
    enum class Kind { Stamping, Information, Signing };

    explicit cfdi33_result(Kind of) : kind(of) {}

    // The service results' common head, or null for a signing.
    const CFDI33::ResultHead* Head() const {
        if (kind == Kind::Stamping) return &stamping;
        if (kind == Kind::Information) return &information;
        return nullptr;
    }

    Kind kind;
    int32_t status_code = CFDI33::OK;
    std::string status_message;
    CFDI33::StampingRequestResult stamping;
    CFDI33::RESTServiceResult information;
    std::string signed_xml;
};

#endif
