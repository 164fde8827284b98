// The main of every test program. The tests talk to servers on 127.0.0.1 only;
// a proxy set in the environment of whoever runs them would carry their
// requests elsewhere, and the programs they start inherit what is cleared here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

int main(int argc, char** argv) {
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
#ifdef _WIN32
        ::_putenv_s(name, "");  // an empty value removes the variable
#else
        ::unsetenv(name);
#endif
    }
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
