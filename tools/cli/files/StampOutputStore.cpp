#include "cli/files/StampOutputStore.h"

#include "cli/documents/DocumentDetection.h"
#include "cli/documents/StampInsertion.h"
#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"

namespace cfdi33::cli {

StampOutputStore::StampOutputStore(const std::string& folder) {
    if (folder != "-") folder_.emplace(folder);
}

void StampOutputStore::Write(const std::string& input, const std::string& stamped) const {
    if (folder_)
        folder_->Write(input, stamped);
    else
        WriteOutput("-", stamped);
}

PreviousOutput StampOutputStore::Inspect(const std::string& input,
                                         std::string_view input_bytes) const {
    if (!folder_) return {};
    // An input that cannot have an output in the folder is refused as such.
    folder_->RefuseFolderAt(input);
    try {
        const auto output = folder_->Existing(input);
        if (!output) return {};
        // The stamp this tool inserts is one self-closing element whose
        // attribute values are escaped, so its first "/>" ends it. Putting it
        // into the input again must give the output byte for byte.
        const auto begin = output->find("<tfd:TimbreFiscalDigital");
        const auto end = output->find("/>", begin);
        if (begin != std::string::npos && end != std::string::npos) {
            const std::string_view stamp = std::string_view(*output).substr(begin, end + 2 - begin);
            if (InsertFiscalStamp(input_bytes, stamp) == *output) {
                return {PreviousOutput::State::Done, DetectDocument(*output).StampUuid};
            }
        }
    } catch (const CliFailure&) {
        // Unreadable, or not a document of ours: stale all the same.
    }
    return {PreviousOutput::State::Stale, {}};
}

}  // namespace cfdi33::cli
