#include "cli/files/NamedFileRead.h"

#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"

namespace cfdi33::cli {

std::string ReadNamedFile(const std::string& path, const std::string& what, ExitCode code) {
    try {
        return ReadWholeFile(path);
    } catch (const CliFailure& failure) {
        // ReadWholeFile's messages start with the path or with "cannot read
        // PATH": the role goes in front of the path.
        const std::string message = failure.what();
        const std::string verb = "cannot read ";
        if (message.compare(0, verb.size(), verb) == 0)
            throw CliFailure(code, verb + what + " " + message.substr(verb.size()));
        throw CliFailure(code, what + " " + message);
    }
}

}  // namespace cfdi33::cli
