// The sandbox's state in SQLite: stamped documents with their cancellation
// state, and the balance of each account. In memory unless a file is given,
// so that a file-backed sandbox keeps everything across restarts.
#ifndef CFDI33_TOOLS_SANDBOX_SANDBOXSTORE_H
#define CFDI33_TOOLS_SANDBOX_SANDBOXSTORE_H

#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace cfdi33::sandbox {

// Where a stamped document stands in the cancellation process.
enum class DocumentState { Active, Pending, Cancelled };

struct StampRecord {
    std::string document_hash;
    std::string uuid;
    std::string document_type;
    std::string issuer_rfc;
    std::string receiver_rfc;
    std::string total;
    bool needs_acceptance = false;
    std::time_t stamped_at = 0;
    std::string tfd;
    DocumentState state = DocumentState::Active;
    // "", "En proceso", "Cancelado sin aceptación", "Cancelado con aceptación", "Solicitud
    // rechazada"
    std::string cancellation_status;
    std::time_t requested_at = 0;
};

struct StampOutcome {
    enum class Kind { Stamped, Repeated, NoBalance } kind = Kind::Stamped;
    std::string tfd;  // the stamp of the document (a repeat gets the first one)
    long balance = 0;
};

class SandboxStore {
public:
    // An empty path keeps the state in memory.
    SandboxStore(const std::string& path, long initial_balance);
    ~SandboxStore();
    SandboxStore(const SandboxStore&) = delete;
    SandboxStore& operator=(const SandboxStore&) = delete;

    // Stores the record and charges one stamp, unless the same document was
    // stamped before: then nothing changes and its first stamp comes back.
    StampOutcome RecordStamp(const std::string& account, const StampRecord& record);

    std::optional<std::string> FindStampByHash(const std::string& document_hash);

    long Balance(const std::string& account);

    std::optional<StampRecord> FindByUuid(const std::string& uuid);

    void UpdateCancellation(const std::string& uuid, DocumentState state,
                            const std::string& cancellation_status, std::time_t requested_at);

    std::vector<StampRecord> PendingFor(const std::string& receiver_rfc);

    // Serialises read-modify-write sequences of the cancellation service.
    std::mutex& CancellationMutex() { return cancellation_mutex_; }

private:
    class Statement;
    void Execute(const char* sql);
    long BalanceLocked(const std::string& account);

    sqlite3* db_ = nullptr;
    long initial_balance_;
    std::mutex mutex_;
    std::mutex cancellation_mutex_;
};

}  // namespace cfdi33::sandbox

#endif
