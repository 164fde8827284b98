// A host built against the unpacked Windows package only (its include/ and
// lib/) and run from the package's bin/ (ci/windows-package.sh): it must find
// every DLL there, read the DLLs' version resources, stamp a sealed document
// through the sandbox, and sign a cancellation of it that the sandbox
// verifies and accepts. Exits 0 only when every step gave what it must.
//
//   PackageHost URL TOKEN DOCUMENT CERTIFICATE KEY PASSWORD_FILE VERSION
#include <CFDI33/CFDI33.h>

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Check sets this and no code clears it. main reads it after stamping, after signing and at its
// end, so an early failure still decides the exit code.
bool failed = false;

// Only notes the failure and returns, so several checks in a row each print their line. A step
// that depends on an earlier result has to test failed, or the result itself, first.
void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) failed = true;
}

// A file that can't be opened gives an empty string, the same as an empty file, which is why main
// tests for emptiness. Binary mode keeps certificate and key bytes as they are; text mode on
// Windows would change line ends.
std::string ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Without a separator find_last_of gives npos and the whole path comes back. "C:\pkg\bin\host.exe"
// gives "C:\pkg\bin".
std::wstring Folder(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

// A null module stands for the running program's own executable.
std::wstring ModulePath(HMODULE module) {
    // As long as the longest path Windows accepts, so a long install folder is not cut off.
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    // length leaves out the terminating null. When the call fails it is 0 and the path is empty.
    return {path.data(), length};
}

// "major.minor.patch" of the file version in the DLL's VERSIONINFO, or "".
std::string FileVersion(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return {};
    // Will point into data, not to a copy, so the numbers must be read while data is alive.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT info_size = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &info_size) ||
        info == nullptr || info_size < sizeof(VS_FIXEDFILEINFO)) {
        return {};
    }
    // Each 32-bit half packs two 16-bit numbers: MS 0x00040001 and LS 0x00020000 give "4.1.2". The
    // fourth number, the low word of LS, is left out.
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS));
}

// The DLL is loaded from the program's own folder and carries the version.
void CheckLoadedDll(const wchar_t* name, const std::string& version) {
    // Narrows one character at a time, which is right only for plain ASCII names such as the two
    // main passes.
    const std::string label(name, name + wcslen(name));
    // Finds a module that is already in the process and loads nothing, so the check shows what the
    // program itself brought in. The handle adds no reference and must not be freed.
    const HMODULE module = GetModuleHandleW(name);
    Check(module != nullptr, label + " is loaded");
    if (module == nullptr) return;
    const std::wstring path = ModulePath(module);
    // An exact text comparison, so both paths have to spell the folder alike, letter case
    // included.
    Check(Folder(path) == Folder(ModulePath(nullptr)), label + " comes from the program's folder");
    const std::string found = FileVersion(path);
    // A DLL without a readable version resource gives "" and fails here against any real version.
    Check(found == version, label + " version resource: '" + found + "'");
}

// The service's own reasons, when it refused.
void PrintServiceErrors(const CFDI33::ResultHead& result) {
    for (const CFDI33::ErrorMessage& error : result.ErrorMessages) {
        std::printf("  service: %s %s %s\n", error.Code.c_str(), error.Message.c_str(),
                    error.Detail.c_str());
    }
}

// Shared by the stamping and the cancellation, which differ only in document type and XML.
CFDI33::StampingRequest Request(const std::string& token, CFDI33::DocumentType type,
                                const std::string& xml) {
    CFDI33::StampingRequest request;
    request.Token = token;
    request.RFC = "EKU9003173C9";
    request.Producto = "cfdi33";
    request.VersionProducto = "package-check";
    request.TipoProducto = "host";
    request.DocumentType = type;
    request.XmlString = xml;
    return request;
}

}  // namespace

// Each step feeds the next: the stamp's UUID and time go into the signed cancellation, and that
// XML goes into the cancel request. Exit code 2 means bad arguments or input files, 1 a failed
// check.
int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s URL TOKEN DOCUMENT CERTIFICATE KEY PASSWORD_FILE VERSION\n",
                     argv[0]);
        return 2;
    }
    const std::string token = argv[2];
    const std::string document = ReadFile(argv[3]);
    const std::string certificate = ReadFile(argv[4]);
    const std::string key = ReadFile(argv[5]);
    // Read whole, so a line end in the file would become part of the password.
    const std::string password = ReadFile(argv[6]);
    const std::string version = argv[7];
    if (document.empty() || certificate.empty() || key.empty() || password.empty()) {
        std::fprintf(stderr, "an input file is missing or empty\n");
        return 2;
    }

    // A failure here does not stop the run at once; the stamping still runs and prints its result
    // before failed is tested.
    CheckLoadedDll(L"libcfdi33.dll", version);
    CheckLoadedDll(L"ZozOriv.dll", version);

    CFDI33::APIContext context;
    context.ServiceUrl = argv[1];

    CFDI33::StampingRequestResult stamped;
    const CFDI33::StatusCodeInfo stamp_status = CFDI33::StampingManager::StampCFDI(
        context, Request(token, CFDI33::CFDI_4_0, document), &stamped);
    Check(stamp_status.Code == CFDI33::OK,
          "StampCFDI status " + std::to_string(stamp_status.Code) + " " + stamp_status.Message);
    Check(stamped.ResultType == CFDI33::SUCCESS && stamped.ResponseKind == CFDI33::TFD_1_1,
          "a TFD 1.1 stamp");
    PrintServiceErrors(stamped);
    const std::string uuid = stamped.Stamp.UUID;
    // 36 characters are the 32 hex digits of a UUID and its 4 hyphens.
    Check(uuid.size() == 36 && !stamped.Stamp.SelloSAT.empty(), "stamp UUID '" + uuid + "'");
    if (failed) return 1;

    // Holds a pointer into uuid, which must stay unchanged until sign_file returns.
    const char* uuids[] = {uuid.c_str()};
    const CFDI33::ZOZOrived signed_request = CFDI33::CFDCancel33Utility::sign_file(
        reinterpret_cast<const unsigned char*>(certificate.data()),
        static_cast<uint32_t>(certificate.size()),
        reinterpret_cast<const unsigned char*>(key.data()), static_cast<uint32_t>(key.size()),
        password.c_str(), uuids, 1, "EKU9003173C9", stamped.Stamp.FechaTimbrado.c_str(),
        CFDI33::CFDI_CANCELACION, "02", "", false, "");
    Check(
        signed_request.Status == CFDI33::SIGN_OK,
        "sign_file status " + std::to_string(signed_request.Status) + " " + signed_request.Message);
    // Shows only that both texts are present; whether the signature is right is settled by the
    // cancel request below.
    Check(signed_request.SignedXml.find(uuid) != std::string::npos &&
              signed_request.SignedXml.find("SignatureValue") != std::string::npos,
          "the signed cancellation names the UUID and holds a signature");
    if (failed) return 1;

    // The sandbox checks the signature with xmlsec1 before it accepts.
    CFDI33::StampingRequestResult cancelled;
    const CFDI33::StatusCodeInfo cancel_status = CFDI33::StampingManager::CancelCFDI(
        context, Request(token, CFDI33::CFDI_CANCELACION, signed_request.SignedXml), &cancelled);
    Check(cancel_status.Code == CFDI33::OK,
          "CancelCFDI status " + std::to_string(cancel_status.Code) + " " + cancel_status.Message);
    Check(cancelled.ResultType == CFDI33::SUCCESS &&
              cancelled.ResponseKind == CFDI33::ACUSE_CANCELACION &&
              cancelled.ResponseList.size() == 1,
          "one cancellation acknowledgement");
    PrintServiceErrors(cancelled);
    // The size is tested again because Check does not stop the run, and element 0 of an empty list
    // must not be read.
    if (cancelled.ResponseList.size() == 1) {
        const std::string& acknowledgement = cancelled.ResponseList[0].ResponseValue;
        // A plain text search: it matches only elements without prefix or attributes, and the UUID
        // in the same letter case as in the stamp.
        Check(acknowledgement.find("<UUID>" + uuid + "</UUID>") != std::string::npos &&
                  acknowledgement.find("<EstatusUUID>201</EstatusUUID>") != std::string::npos,
              "the sandbox accepted the signed cancellation (EstatusUUID 201)");
    }
    return failed ? 1 : 0;
}
