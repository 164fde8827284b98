// The signing module's one function: signs a cancellation or accept/reject
// document with the issuer's CSD and fills the host's result record.
//
// extern "C" fixes only the symbol's name, not the record: CFDI33::ZOZOrived
// holds std::string members that this module assigns and the caller later
// frees, so libcfdi33 and this module must be built with one compiler and one
// C++ runtime (one standard-library ABI, one heap). No exception leaves the
// function; it returns the Status it wrote (SIGN_NULL_ARGUMENT, and nothing
// written, when result is null).
#ifndef ZOZORIV_H
#define ZOZORIV_H

#include <CFDI33/CFDI33.h>

#include <cstdint>

#if defined(_WIN32) && defined(ZOZORIV_BUILDING_LIBRARY)
#define ZOZORIV_API __declspec(dllexport)
#elif defined(_WIN32)
#define ZOZORIV_API __declspec(dllimport)
#else
#define ZOZORIV_API __attribute__((visibility("default")))
#endif

extern "C" ZOZORIV_API int32_t ZozOrivature(const char* document,
                                            const unsigned char* signer_data_1,
                                            uint32_t signer_data_1_size,
                                            const unsigned char* signer_data_2,
                                            uint32_t signer_data_2_size, const char* signer_text,
                                            CFDI33::ZOZOrived* result);

#endif
