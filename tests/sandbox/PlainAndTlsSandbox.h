// A sandbox started once per test over plain HTTP or TLS (the test's
// parameter), with clients of either kind to it: the cases that must hold on
// both listeners run as one parameterised test.
#ifndef CFDI33_TESTS_SANDBOX_PLAINANDTLSSANDBOX_H
#define CFDI33_TESTS_SANDBOX_PLAINANDTLSSANDBOX_H

#include "tests/sandbox/ClientStream.h"
#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/SandboxProcess.h"
#include "tests/sandbox/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cfdi33::testing {

class PlainAndTlsSandbox : public ::testing::TestWithParam<bool> {
protected:
    bool Tls() const { return GetParam(); }

    // The sandbox with the arguments, over TLS when the test runs so.
    std::unique_ptr<SandboxProcess> Start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--now", kFixedNow});
        if (Tls())
            for (const auto& argument : TlsArguments(folder_)) arguments.push_back(argument);
        auto sandbox = std::make_unique<SandboxProcess>(arguments, kToken);
        if (!sandbox->FirstLine().empty()) port_ = PortOf(sandbox->FirstLine());
        return sandbox;
    }

    std::unique_ptr<ClientStream> Open(const std::string& source = "") {
        return OpenStream(Tls(), port_, source);
    }

    TempDir folder_;
    uint16_t port_ = 0;
};

// The test names of INSTANTIATE_TEST_SUITE_P over ::testing::Bool().
inline std::string PlainOrTls(const ::testing::TestParamInfo<bool>& tested) {
    return tested.param ? "Tls" : "Plain";
}

}  // namespace cfdi33::testing

#endif
