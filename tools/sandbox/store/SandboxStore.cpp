/*
 * Keeps stamps and account balances in SQLite over a single connection. Each public method that
 * touches the data takes mutex_ first and then runs prepared statements; these are declared after
 * the lock, so they are finalised before it is released. The private helpers do not lock, and
 * since the mutex is not recursive, code already holding it must call them and not the public
 * methods. Stamping is the one operation that needs several writes to succeed together, so it runs
 * in an explicit transaction. The cancellation mutex is separate and is not taken here, so its
 * holder can call the store freely.
 */
#include "sandbox/store/SandboxStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace cfdi33::sandbox {
namespace {

// IF NOT EXISTS lets an existing file be reopened with its rows intact, but also means that a
// column changed here does not reach tables already created. The index matches the filter used to
// list a receiver's pending documents.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS stamps (
  document_hash TEXT PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  document_type TEXT NOT NULL,
  issuer_rfc TEXT NOT NULL,
  receiver_rfc TEXT NOT NULL,
  total TEXT NOT NULL,
  needs_acceptance INTEGER NOT NULL,
  stamped_at INTEGER NOT NULL,
  tfd TEXT NOT NULL,
  state INTEGER NOT NULL DEFAULT 0,
  cancellation_status TEXT NOT NULL DEFAULT '',
  requested_at INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS stamps_by_receiver ON stamps (receiver_rfc, state);
CREATE TABLE IF NOT EXISTS balances (
  account TEXT PRIMARY KEY,
  remaining INTEGER NOT NULL
);
)sql";

// The order is shared with Record, which counts columns from 0, and with the INSERT in
// RecordStamp, which counts parameters from 1: tfd is column 8 and parameter 9. Change all three
// together.
constexpr const char* kRecordColumns =
    "document_hash, uuid, document_type, issuer_rfc, receiver_rfc, total, needs_acceptance, "
    "stamped_at, tfd, state, cancellation_status, requested_at";

}  // namespace

// One prepared statement; values are always bound, never spliced into SQL.
class SandboxStore::Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        // A throwing constructor skips the destructor, but a failed prepare leaves statement_
        // null, so nothing is left to finalise.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite prepare: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the argument may be a
        // temporary.
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, long long value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }

    // True while a row is available.
    bool Step() {
        // Binding runs nothing; a write without a result takes effect in its first step, which
        // then returns false.
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("SQLite step: ") + sqlite3_errmsg(db_));
    }

    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        // SQL NULL becomes an empty string. The explicit length keeps text with embedded zero
        // bytes whole.
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }
    long long Integer(int column) const { return sqlite3_column_int64(statement_, column); }

    // Valid only after Step returned true on a query that selects kRecordColumns.
    StampRecord Record() const {
        StampRecord record;
        record.document_hash = Text(0);
        record.uuid = Text(1);
        record.document_type = Text(2);
        record.issuer_rfc = Text(3);
        record.receiver_rfc = Text(4);
        record.total = Text(5);
        record.needs_acceptance = Integer(6) != 0;
        record.stamped_at = static_cast<std::time_t>(Integer(7));
        record.tfd = Text(8);
        // Stored by number (Active 0, Pending 1, Cancelled 2), so reordering the enumerators would
        // change the meaning of existing files; the schema's default of 0 relies on it too.
        record.state = static_cast<DocumentState>(Integer(9));
        record.cancellation_status = Text(10);
        record.requested_at = static_cast<std::time_t>(Integer(11));
        return record;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

SandboxStore::SandboxStore(const std::string& path, long initial_balance)
    : initial_balance_(initial_balance) {
    const std::string name = path.empty() ? ":memory:" : path;
    if (sqlite3_open_v2(name.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite normally hands out a handle even when opening fails. It holds the message, which
        // is copied before the handle is closed; a null handle means that none could be allocated.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open the database " + name + ": " + message);
    }
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    Execute(kSchema);
}

SandboxStore::~SandboxStore() { sqlite3_close(db_); }

void SandboxStore::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied and released before the throw.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("SQLite: " + message);
    }
}

// The caller must hold mutex_. An account seen for the first time gets a row with the initial
// balance, so even a plain balance query may write; an existing row is left alone, whatever the
// initial balance is now.
long SandboxStore::BalanceLocked(const std::string& account) {
    Statement insert(db_, "INSERT OR IGNORE INTO balances (account, remaining) VALUES (?1, ?2)");
    insert.Bind(1, account).Bind(2, static_cast<long long>(initial_balance_)).Step();
    Statement select(db_, "SELECT remaining FROM balances WHERE account = ?1");
    select.Bind(1, account);
    return select.Step() ? static_cast<long>(select.Integer(0)) : 0;
}

long SandboxStore::Balance(const std::string& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    return BalanceLocked(account);
}

StampOutcome SandboxStore::RecordStamp(const std::string& account, const StampRecord& record) {
    std::lock_guard<std::mutex> lock(mutex_);
    // IMMEDIATE takes the write lock up front, so no other connection can write between the checks
    // and the insert. It stands outside the try because, if it fails, there is no transaction to
    // roll back.
    Execute("BEGIN IMMEDIATE");
    try {
        StampOutcome outcome;
        // Looked up before the balance is judged, so a repeat gets its first stamp back even from
        // an account with nothing left.
        Statement existing(db_, "SELECT tfd FROM stamps WHERE document_hash = ?1");
        existing.Bind(1, record.document_hash);
        if (existing.Step()) {
            outcome.kind = StampOutcome::Kind::Repeated;
            outcome.tfd = existing.Text(0);
            outcome.balance = BalanceLocked(account);
        } else if ((outcome.balance = BalanceLocked(account)) <= 0) {
            outcome.kind = StampOutcome::Kind::NoBalance;
        } else {
            Statement insert(db_,
                             std::string("INSERT INTO stamps (") + kRecordColumns +
                                 ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
            insert.Bind(1, record.document_hash).Bind(2, record.uuid).Bind(3, record.document_type);
            insert.Bind(4, record.issuer_rfc).Bind(5, record.receiver_rfc).Bind(6, record.total);
            insert.Bind(7, static_cast<long long>(record.needs_acceptance));
            insert.Bind(8, static_cast<long long>(record.stamped_at)).Bind(9, record.tfd);
            insert.Bind(10, static_cast<long long>(record.state))
                .Bind(11, record.cancellation_status);
            insert.Bind(12, static_cast<long long>(record.requested_at));
            // A uuid that is already taken violates the UNIQUE constraint and throws, so the
            // rollback leaves the account uncharged.
            insert.Step();
            Statement charge(db_,
                             "UPDATE balances SET remaining = remaining - 1 WHERE account = ?1");
            charge.Bind(1, account).Step();
            outcome.tfd = record.tfd;
            // Mirrors the UPDATE without reading the row again: a balance of 1 is reported as 0,
            // and the next new document gets NoBalance.
            outcome.balance -= 1;
        }
        Execute("COMMIT");
        return outcome;
    } catch (...) {
        // Calls SQLite directly because Execute could throw and replace the original exception.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<std::string> SandboxStore::FindStampByHash(const std::string& document_hash) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement select(db_, "SELECT tfd FROM stamps WHERE document_hash = ?1");
    select.Bind(1, document_hash);
    if (!select.Step()) return std::nullopt;
    return select.Text(0);
}

std::optional<StampRecord> SandboxStore::FindByUuid(const std::string& uuid) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the argument is converted to upper case, so callers may pass either case, but records
    // must be stored with an upper-case uuid to be found.
    Statement select(
        db_, std::string("SELECT ") + kRecordColumns + " FROM stamps WHERE uuid = upper(?1)");
    select.Bind(1, uuid);
    if (!select.Step()) return std::nullopt;
    return select.Record();
}

void SandboxStore::UpdateCancellation(const std::string& uuid, DocumentState state,
                                      const std::string& cancellation_status,
                                      std::time_t requested_at) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An unknown uuid matches no row and passes without an error.
    Statement update(db_,
                     "UPDATE stamps SET state = ?1, cancellation_status = ?2, requested_at = ?3 "
                     "WHERE uuid = upper(?4)");
    update.Bind(1, static_cast<long long>(state)).Bind(2, cancellation_status);
    update.Bind(3, static_cast<long long>(requested_at)).Bind(4, uuid).Step();
}

std::vector<StampRecord> SandboxStore::PendingFor(const std::string& receiver_rfc) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Oldest request first; the uuid settles ties, so the order is stable between calls.
    Statement select(
        db_, std::string("SELECT ") + kRecordColumns +
                 " FROM stamps WHERE receiver_rfc = ?1 AND state = ?2 ORDER BY requested_at, uuid");
    select.Bind(1, receiver_rfc).Bind(2, static_cast<long long>(DocumentState::Pending));
    std::vector<StampRecord> records;
    while (select.Step()) records.push_back(select.Record());
    return records;
}

}  // namespace cfdi33::sandbox
