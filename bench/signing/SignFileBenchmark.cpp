// sign_file against its floor: what OpenSSL alone needs for the same work,
// decrypting the issuer's .key and one RSA-SHA1 signature over a document of
// the signed document's size. Goal: sign_file within 1.3x the floor.
#include "handles/OpenSslHandles.h"

#include <CFDI33/CFDI33.h>

#include <benchmark/benchmark.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace cfdi33::bench {
namespace {

// Opens in binary mode so the bytes of the .cer and .key files arrive unaltered. A file that
// cannot be opened throws, while an empty one comes back as an empty string.
std::string ReadFixture(const std::string& relative) {
    std::ifstream file(std::string(CFDI33_FIXTURES_DIR) + "/" + relative, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + relative);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct Signer {
    std::string certificate = ReadFixture("csd/EKU9003173C9_30001000000500003416.cer");
    std::string key = ReadFixture("csd/EKU9003173C9_30001000000500003416.key");
    std::string password = ReadFixture("csd/password.txt");
};

const unsigned char* Bytes(const std::string& data) {
    return reinterpret_cast<const unsigned char*>(data.data());
}

const char* const kUuids[] = {"6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C",
                              "a1b2c3d4-e5f6-4711-8899-aabbccddeeff"};

// Both benchmarks call this: one times it, the other only takes the size of its output. The count
// of 2 must match the entries in kUuids, since the callee gets a bare pointer.
CFDI33::ZOZOrived SignFile(const Signer& signer) {
    return CFDI33::CFDCancel33Utility::sign_file(
        Bytes(signer.certificate), static_cast<uint32_t>(signer.certificate.size()),
        Bytes(signer.key), static_cast<uint32_t>(signer.key.size()), signer.password.c_str(),
        kUuids, 2, "EKU9003173C9", "2024-03-15T10:20:30", CFDI33::CFDI_3_3_CANCELACION, "01",
        "00000000-1111-2222-3333-444444444444", false, "");
}

void BM_SignFile(benchmark::State& state) {
    const Signer signer;
    for (auto _ : state) {
        CFDI33::ZOZOrived result = SignFile(signer);
        // A failed call would be timed as if it had signed, so the run is marked as an error.
        // SkipWithError does not leave the loop by itself, hence the break.
        if (result.Status != CFDI33::SIGN_OK) {
            state.SkipWithError(result.Message.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.SignedXml.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignFile);

void BM_OpenSslFloor(benchmark::State& state) {
    const Signer signer;
    // Signed once before the loop, so this call is not timed. Filler serves because the cost of
    // hashing depends on the length, not on the text.
    const std::string document(SignFile(signer).SignedXml.size(), 'x');
    std::vector<unsigned char> signature(512);
    for (auto _ : state) {
        // The BIO reads straight from signer.key without copying it, and reading uses it up, so
        // each iteration needs a new one.
        const handles::BioPtr bio(
            BIO_new_mem_buf(signer.key.data(), static_cast<int>(signer.key.size())));
        // With no callback, OpenSSL takes the last argument as a NUL-terminated passphrase.
        const handles::EvpPkeyPtr key(d2i_PKCS8PrivateKey_bio(
            bio.get(), nullptr, nullptr, const_cast<char*>(signer.password.c_str())));
        const handles::EvpMdCtxPtr context(EVP_MD_CTX_new());
        // Passes the buffer's capacity in and gets the signature's length back, so it is set anew
        // on each pass. 512 bytes hold a signature by an RSA key of up to 4096 bits.
        std::size_t length = signature.size();
        const bool signed_ok =
            key != nullptr &&
            EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1 &&
            EVP_DigestSign(context.get(), signature.data(), &length, Bytes(document),
                           document.size()) == 1;
        if (!signed_ok) {
            state.SkipWithError("OpenSSL could not sign");
            break;
        }
        benchmark::DoNotOptimize(signature.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenSslFloor);

}  // namespace
}  // namespace cfdi33::bench
