/*
 * Creates a uniquely named file in the system's temporary directory, runs the given SQL on it
 * through SQLite and closes the connection, so that users of the object open the file by its path.
 * The destructor removes it.
 */
#include "tests/validation/support/ScratchDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace cfdi33::testing {

ScratchDatabase::ScratchDatabase(const std::string& sql) {
    std::string name = (std::filesystem::temp_directory_path() / "cfdi33-catalogs-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("no scratch file for a database");
    close(fd);
    path_ = name;
    sqlite3* database = nullptr;
    if (sqlite3_open(path_.c_str(), &database) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("scratch database cannot be opened");
    }
    char* error = nullptr;
    const int result = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(database);
    if (result != SQLITE_OK) {
        // The destructor does not run for an object whose constructor throws, so the file is
        // removed here.
        std::remove(path_.c_str());
        throw std::runtime_error("scratch database: " + message);
    }
}

ScratchDatabase::~ScratchDatabase() { std::remove(path_.c_str()); }

}  // namespace cfdi33::testing
