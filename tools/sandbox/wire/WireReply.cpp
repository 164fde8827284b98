/*
 * Builds the JSON replies from the inside out: each item is filled before it is assigned into its
 * list, and the list before it goes into the reply, because assigning a json::value copies it. The
 * functions that return a reply set "ResultType" themselves, while AddLicenseInfo extends a reply
 * that is already built.
 */
#include "sandbox/wire/WireReply.h"

namespace cfdi33::sandbox {

// An empty vector still gives a "FAIL" reply, with an empty "ErrorMessages" array.
web::json::value FailReply(const std::vector<ErrorRecord>& errors) {
    auto reply = web::json::value::object();
    reply["ResultType"] = web::json::value::string("FAIL");
    auto list = web::json::value::array(errors.size());
    for (size_t i = 0; i < errors.size(); ++i) {
        auto record = web::json::value::object();
        record["Code"] = web::json::value::string(errors[i].code);
        record["Message"] = web::json::value::string(errors[i].message);
        // An absent detail is written as null, so each record has the same three members.
        record["Detail"] = errors[i].detail ? web::json::value::string(*errors[i].detail)
                                            : web::json::value::null();
        list[i] = record;
    }
    reply["ErrorMessages"] = list;
    return reply;
}

web::json::value DocumentReply(const std::string& response_type, const std::string& document) {
    auto item = web::json::value::object();
    item["ResponseType"] = web::json::value::string(response_type);
    item["ResponseValue"] = web::json::value::string(document);
    auto reply = web::json::value::object();
    reply["ResultType"] = web::json::value::string("SUCCESS");
    auto list = web::json::value::array(1);
    list[0] = item;
    reply["ResponseList"] = list;
    return reply;
}

// Values go in as they are, so "ResponseValue" may be any JSON type here, not just a string.
web::json::value ResultListReply(const std::string& response_type,
                                 const std::vector<web::json::value>& values) {
    auto list = web::json::value::array(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        auto item = web::json::value::object();
        item["ResponseType"] = web::json::value::string(response_type);
        item["ResponseValue"] = values[i];
        list[i] = item;
    }
    auto reply = web::json::value::object();
    reply["ResultType"] = web::json::value::string("SUCCESS");
    reply["ResultList"] = list;
    return reply;
}

// The balance travels as text: 12 becomes "12". An existing "LicenseInfo" is replaced.
void AddLicenseInfo(web::json::value& reply, long balance) {
    auto info = web::json::value::object();
    info["InformacionSaldo"] = web::json::value::string(std::to_string(balance));
    info["InformacionAdicional"] =
        web::json::value::string("cfdi33-sandbox: stamps left on this token");
    reply["LicenseInfo"] = info;
}

}  // namespace cfdi33::sandbox
