/*
 * Reads one document whole under the document model's size limit and turns the null result of
 * ReadFileAtMost into a failure that names the input.
 */
#include "cli/files/DocumentFileRead.h"

#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"

#include "document/SafeXmlParser.h"

namespace cfdi33::cli {

std::string ReadDocumentFile(const std::string& path) {
    std::optional<std::string> content = ReadFileAtMost(path, document::kMaxDocumentBytes);
    if (!content)
        throw CliFailure(kExitLocalError,
                         (path == "-" ? std::string("standard input") : path) +
                             " holds more than the " +
                             std::to_string(document::kMaxDocumentBytes / (size_t{1024} * 1024)) +
                             " MiB a document may hold; it is not read");
    // Moved, because returning *content as it is would copy the document.
    return std::move(*content);
}

}  // namespace cfdi33::cli
