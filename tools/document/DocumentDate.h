// The dates of the authority's documents: "2024-01-15T10:20:30" in central
// Mexico time (CFDI Fecha, Retenciones 2.0 FechaExp), or with its own UTC
// offset as Retenciones 1.0 writes FechaExp ("2021-01-13T14:15:16-06:00").
#ifndef CFDI33_TOOLS_DOCUMENT_DOCUMENTDATE_H
#define CFDI33_TOOLS_DOCUMENT_DOCUMENTDATE_H

#include <ctime>
#include <optional>
#include <string>

namespace cfdi33::document {

// Nothing when the text is neither form.
std::optional<std::time_t> ParseDocumentDate(const std::string& text);

// A time as central Mexico writes it (UTC-6 all year since 2022), in
// strftime's `format`: "%Y-%m-%dT%H:%M:%S" for a Fecha, "%Y-%m-%d" for a day.
std::string FormatCentralMexicoTime(std::time_t time, const char* format);

}  // namespace cfdi33::document

#endif
