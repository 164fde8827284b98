// The data files shipped with the sandbox, compiled in so the program runs
// from anywhere; --rfc-file, --rates-file and --postal-file replace them.
#ifndef CFDI33_TOOLS_SANDBOX_EMBEDDEDDATA_H
#define CFDI33_TOOLS_SANDBOX_EMBEDDEDDATA_H

namespace cfdi33::sandbox {

extern const char* const kEmbeddedRfcRegistry;
extern const char* const kEmbeddedExchangeRates;
extern const char* const kEmbeddedPostalCodeZones;

}  // namespace cfdi33::sandbox

#endif
