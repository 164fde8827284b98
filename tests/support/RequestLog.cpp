#include "tests/support/RequestLog.h"

#include "common/AsciiLower.h"

#include <utility>

namespace cfdi33::testing {

std::string RecordedRequest::Header(const std::string& name) const {
    // Works because ToRecordedRequest stores names in lower case. An absent header and an empty
    // one both give an empty string; HasHeader tells them apart.
    auto found = headers.find(tools::AsciiLower(name));
    return found == headers.end() ? std::string() : found->second;
}

bool RecordedRequest::HasHeader(const std::string& name) const {
    return headers.count(tools::AsciiLower(name)) != 0;
}

RecordedRequest ToRecordedRequest(
    const boost::beast::http::request<boost::beast::http::string_body>& request) {
    RecordedRequest recorded;
    recorded.method = std::string(request.method_string());
    recorded.target = std::string(request.target());
    for (const auto& field : request) {
        // Repeated fields share one entry: values a and b become "a, b".
        std::string& value = recorded.headers[tools::AsciiLower(std::string(field.name_string()))];
        if (!value.empty()) value += ", ";
        value += std::string(field.value());
    }
    recorded.body = request.body();
    return recorded;
}

void RequestLog::Add(RecordedRequest request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(std::move(request));
    }
    added_.notify_all();
}

std::vector<RecordedRequest> RequestLog::All() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t RequestLog::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

bool RequestLog::WaitFor(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is tested before sleeping, so requests already logged count.
    return added_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

}  // namespace cfdi33::testing
