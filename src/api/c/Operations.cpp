// The C interface's operations: each turns the host's structs into the C++
// records, runs the C++ operation and hands its outcome over in a result
// object. Nothing here may let an exception reach the host.
#include "api/c/RequestRecords.h"
#include "api/c/ResultObject.h"

#include <memory>
#include <new>

namespace {

using CFDI33::StatusCodeInfo;
using Kind = cfdi33_result::Kind;

// Runs a service operation into a new result object; `run` writes the
// object's record and returns the call's status.
template <typename Run>
int32_t ServiceCall(Kind kind, cfdi33_result** result, Run&& run) noexcept {
    // There is nowhere to put an object, so only the returned code tells of the error. From the
    // next step on *result is null until a finished object is handed over, so a host never sees a
    // half-built one.
    if (result == nullptr) return CFDI33::INVALID_ARGUMENT;
    *result = nullptr;
    try {
        // The unique_ptr owns the object while the operation runs and the status is moved in; an
        // exception on the way frees it and leaves *result null.
        auto object = std::make_unique<cfdi33_result>(kind);
        StatusCodeInfo status = run(*object);
        object->status_code = status.Code;
        object->status_message = std::move(status.Message);
        *result = object.release();
        // Read through *result because release() has left object empty.
        return (*result)->status_code;
    } catch (...) {
        // Only an allocation can fail here: the C++ operations keep their own errors.
        return CFDI33::EXCHANGE_ERROR;
    }
}

// Becomes the status of an ordinary result object, so the host can read this message through the
// accessors and must free that object too.
StatusCodeInfo InvalidRequest() {
    return {CFDI33::INVALID_ARGUMENT, "Null context or request, or struct_size too small"};
}

// Shared by stamping and cancelling, which differ only in the function passed as operation. The
// structs are checked inside the callback, after the result object exists, so a bad request still
// yields a readable message.
int32_t StampOrCancel(const cfdi33_context* context, const cfdi33_stamping_request* request,
                      cfdi33_result** result,
                      StatusCodeInfo (*operation)(const CFDI33::APIContext&,
                                                  const CFDI33::StampingRequest&,
                                                  CFDI33::StampingRequestResult*)) noexcept {
    return ServiceCall(Kind::Stamping, result, [&](cfdi33_result& object) {
        if (!CFDI33::Impl::IsUsable(context) || !CFDI33::Impl::IsUsable(request)) {
            return InvalidRequest();
        }
        // The converted records are temporaries that live until operation returns; it may use them
        // during the call but must not keep pointers to them.
        return operation(CFDI33::Impl::ContextRecord(*context),
                         CFDI33::Impl::StampingRecord(*request), &object.stamping);
    });
}

}  // namespace

extern "C" {

int32_t CFDI33_CALL cfdi33_interface_version(void) { return CFDI33_C_INTERFACE_VERSION; }

int32_t CFDI33_CALL cfdi33_stamp_cfdi(const cfdi33_context* context,
                                      const cfdi33_stamping_request* request,
                                      cfdi33_result** result) {
    return StampOrCancel(context, request, result, &CFDI33::StampingManager::StampCFDI);
}

int32_t CFDI33_CALL cfdi33_cancel_cfdi(const cfdi33_context* context,
                                       const cfdi33_stamping_request* request,
                                       cfdi33_result** result) {
    return StampOrCancel(context, request, result, &CFDI33::StampingManager::CancelCFDI);
}

int32_t CFDI33_CALL cfdi33_get_information(const cfdi33_context* context,
                                           const cfdi33_information_request* request,
                                           cfdi33_result** result) {
    return ServiceCall(Kind::Information, result, [&](cfdi33_result& object) {
        if (!CFDI33::Impl::IsUsable(context) || !CFDI33::Impl::IsUsable(request)) {
            return InvalidRequest();
        }
        // A named local, because the request's Data points into this object; it has to stay alive
        // until GetInformation returns.
        const CFDI33::Impl::InformationRecord record(*request);
        return CFDI33::AdditionalResourcesManager::GetInformation(
            CFDI33::Impl::ContextRecord(*context), record.Request(), &object.information);
    });
}

// Does not go through ServiceCall because signing has its own status codes: a null result gives
// SIGN_NULL_ARGUMENT here and INVALID_ARGUMENT there.
int32_t CFDI33_CALL cfdi33_sign_file(const cfdi33_sign_request* request, cfdi33_result** result) {
    if (result == nullptr) return CFDI33::SIGN_NULL_ARGUMENT;
    *result = nullptr;
    try {
        auto object = std::make_unique<cfdi33_result>(Kind::Signing);
        if (!CFDI33::Impl::IsUsable(request)) {
            object->status_code = CFDI33::SIGN_NULL_ARGUMENT;
            object->status_message = "Null request, or struct_size too small";
        } else {
            // The host's pointers are passed on as they came, null ones included. Any nonzero
            // accept counts as true, and document_type is cast without a range check at this
            // point.
            CFDI33::ZOZOrived signed_document = CFDI33::CFDCancel33Utility::sign_file(
                request->signer_data_1, request->signer_data_1_size, request->signer_data_2,
                request->signer_data_2_size, request->signer_text, request->uuids,
                request->uuid_count, request->rfc, request->fecha,
                static_cast<CFDI33::DocumentType>(request->document_type), request->motivo,
                request->folio_sustitucion, request->accept != 0, request->rfc_pac);
            // The signing status and message move into the common fields, so the host reads them
            // with the same two accessors as for service calls.
            object->status_code = signed_document.Status;
            object->status_message = std::move(signed_document.Message);
            object->signed_xml = std::move(signed_document.SignedXml);
        }
        *result = object.release();
        return (*result)->status_code;
    } catch (...) {
        // Reached with *result still null, so the code is all the host gets.
        return CFDI33::SIGN_CRYPTO_ERROR;
    }
}

// The object was made with new inside this library and must be released here, not with the host's
// own free. Null is accepted, as after a failed call. Texts obtained from the accessors die with
// the object.
void CFDI33_CALL cfdi33_result_free(cfdi33_result* result) { delete result; }

}  // extern "C"
