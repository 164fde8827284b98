/*
 * Carries sealing across a process boundary: the document goes to a worker as bytes, and the
 * result comes back as one byte string. SealInWorker runs in the worker and turns the outcome,
 * including exceptions, into a reply. SealWorkers::Seal runs in the calling process, decodes the
 * reply and returns the document or throws the matching exception again. Writer and reader share
 * no schema, so the fields must be written and read in the same order.
 */
#include "cli/sealing/SealWorkers.h"

#include "cli/batch/ChannelMessage.h"
#include "cli/batch/ValidationReportMessage.h"
#include "cli/output/ValidationRecord.h"
#include "seal/shared/SealError.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace cfdi33::cli {
namespace {

using cfdi33::seal::SealedDocument;
using cfdi33::seal::SealError;

// A reply is a status byte and then its fields.
enum class Reply : std::uint8_t { Sealed, Refused, Invalid, Failed };

// The warnings come last, after their number: two warnings are written as the count 2 and then two
// texts. SealWorkers::Seal sizes its list from that count before it reads them.
std::string SealedReply(const SealedDocument& sealed) {
    MessageWriter reply;
    reply.Byte(static_cast<std::uint8_t>(Reply::Sealed))
        .Text(sealed.xml)
        .Text(sealed.kind)
        .Text(sealed.certificate_number)
        .Text(sealed.original_string)
        .Count(sealed.warnings.size());
    for (const auto& warning : sealed.warnings) reply.Text(warning);
    return reply.Take();
}

// Refused and Failed share this layout, so the reader can take kind and message before it tells
// them apart.
std::string FailureReply(Reply status, std::uint8_t kind, std::string_view message) {
    MessageWriter reply;
    reply.Byte(static_cast<std::uint8_t>(status)).Byte(kind).Text(message);
    return reply.Take();
}

std::string InvalidReply(const validation::ValidationReport& report) {
    MessageWriter reply;
    reply.Byte(static_cast<std::uint8_t>(Reply::Invalid));
    WriteReport(reply, report);
    return reply.Take();
}

// An exception cannot leave the process, so each kind becomes its own reply. ValidationRefused and
// SealError are caught before std::exception, which would otherwise reduce a refusal to a bare
// message and lose the report or the error kind.
std::string SealInWorker(const CheckedSealing& sealing, std::string_view xml) {
    try {
        return SealedReply(sealing.Seal(xml));
    } catch (const ValidationRefused& refused) {
        return InvalidReply(refused.Report());
    } catch (const SealError& error) {
        return FailureReply(Reply::Refused, static_cast<std::uint8_t>(error.ErrorKind()),
                            error.what());
    } catch (const std::exception& error) {
        return FailureReply(Reply::Failed, 0, error.what());
    }
}

}  // namespace

// The lambda refers to sealing and does not copy it, so that object must exist for as long as the
// lambda may be called.
SealWorkers::SealWorkers(unsigned count, const CheckedSealing& sealing)
    : workers_(
          count, [&sealing](std::string_view xml) { return SealInWorker(sealing, xml); },
          "sealing") {}

SealedDocument SealWorkers::Seal(std::string_view xml) const {
    const std::string bytes = workers_.Call(xml);
    MessageReader reply(bytes);
    const auto status = static_cast<Reply>(reply.Byte());
    if (status == Reply::Sealed) {
        SealedDocument sealed;
        sealed.xml = reply.Text();
        sealed.kind = reply.Text();
        sealed.certificate_number = reply.Text();
        sealed.original_string = reply.Text();
        sealed.warnings.resize(reply.Count());
        for (auto& warning : sealed.warnings) warning = reply.Text();
        return sealed;
    }
    if (status == Reply::Invalid) throw ValidationRefused(ReadReport(reply));
    // The kind is read even for Failed, where it is 0 and not used, because the message follows it
    // in the reply.
    const std::uint8_t kind = reply.Byte();
    std::string message = reply.Text();
    if (status == Reply::Refused) throw SealError(static_cast<SealError::Kind>(kind), message);
    throw std::runtime_error(message);
}

}  // namespace cfdi33::cli
