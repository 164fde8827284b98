// Starts one connection of the loopback server: reads its requests, records
// them and answers each with the script's next reply. The plain and the TLS
// session are compiled in files of their own, since each instantiates all of
// Beast's reading and writing for its stream.
#ifndef CFDI33_TESTS_SUPPORT_SCRIPTEDSESSIONS_H
#define CFDI33_TESTS_SUPPORT_SCRIPTEDSESSIONS_H

#include "tests/support/ReplyScript.h"
#include "tests/support/RequestLog.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

namespace cfdi33::testing {

void StartPlainSession(RequestLog& log, ReplyScript& script, boost::asio::ip::tcp::socket socket);
void StartTlsSession(RequestLog& log, ReplyScript& script, boost::asio::ip::tcp::socket socket,
                     boost::asio::ssl::context& tls);

}  // namespace cfdi33::testing

#endif
