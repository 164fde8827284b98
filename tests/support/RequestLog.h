#ifndef CFDI33_TESTS_SUPPORT_REQUESTLOG_H
#define CFDI33_TESTS_SUPPORT_REQUESTLOG_H

#include "tests/support/RecordedRequest.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace cfdi33::testing {

RecordedRequest ToRecordedRequest(
    const boost::beast::http::request<boost::beast::http::string_body>& request);

// Requests seen by a server thread, read by the test thread.
class RequestLog {
public:
    void Add(RecordedRequest request);
    std::vector<RecordedRequest> All() const;
    size_t Count() const;
    // Returns true once at least `count` requests are logged in total, not since the call, and
    // false if the timeout passes first.
    bool WaitFor(size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    // Mutable so that the const WaitFor can wait on it.
    mutable std::condition_variable added_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_REQUESTLOG_H
