/*
 * Passes documents to WorkerProcesses and carries the result back, exceptions included. In the
 * worker, ValidateInWorker encodes either a report or an error message behind a status byte; in
 * the tool, Validate decodes it and returns or throws accordingly.
 */
#include "cli/batch/ValidationWorkers.h"

#include "cli/batch/ChannelMessage.h"
#include "cli/batch/ValidationReportMessage.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace cfdi33::cli {
namespace {

// A reply is a status byte and then the report, or the failure's message.
enum class Reply : std::uint8_t { Report, Failed };

std::string ValidateInWorker(const validation::Validator& validator,
                             const validation::ValidationOptions& options, std::string_view xml) {
    MessageWriter reply;
    try {
        const validation::ValidationReport report = validator.Validate(xml, options);
        reply.Byte(static_cast<std::uint8_t>(Reply::Report));
        WriteReport(reply, report);
    } catch (const std::exception& error) {
        // Writing the report may have thrown partway, so the reply starts afresh and the status
        // byte is again the first.
        reply = MessageWriter();
        reply.Byte(static_cast<std::uint8_t>(Reply::Failed)).Text(error.what());
    }
    return reply.Take();
}

}  // namespace

// The workers are forked during this construction and use their own copies of validator and
// options, so later changes in the tool do not reach them.
ValidationWorkers::ValidationWorkers(unsigned count, const validation::Validator& validator,
                                     const validation::ValidationOptions& options)
    : workers_(
          count,
          [&validator, &options](std::string_view xml) {
              return ValidateInWorker(validator, options, xml);
          },
          "validation") {}

validation::ValidationReport ValidationWorkers::Validate(std::string_view xml) const {
    const std::string bytes = workers_.Call(xml);
    // The reader only views bytes, which must outlive it.
    MessageReader reply(bytes);
    if (static_cast<Reply>(reply.Byte()) == Reply::Report) return ReadReport(reply);
    throw std::runtime_error(reply.Text());
}

}  // namespace cfdi33::cli
