// Build-time program: runs the shipped catalog statements into one SQLite
// file, which the programs then load and the catalog schema is written from.
//   cfdi33_catalog_database OUTPUT SQL...
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool Run(sqlite3* database, const std::string& sql, const std::string& source) {
    char* error = nullptr;
    if (sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::cerr << source << ": " << (error ? error : "unknown error") << '\n';
    sqlite3_free(error);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: cfdi33_catalog_database OUTPUT SQL...\n";
        return 2;
    }
    // Written aside and renamed, so a failed run leaves no half database
    // that the build would take as done.
    const std::string output = argv[1];
    const std::string partial = output + ".partial";
    std::remove(partial.c_str());
    sqlite3* database = nullptr;
    if (sqlite3_open(partial.c_str(), &database) != SQLITE_OK) {
        std::cerr << partial << ": " << sqlite3_errmsg(database) << '\n';
        sqlite3_close(database);
        return 1;
    }
    bool ok = true;
    for (int i = 2; ok && i < argc; ++i) {
        std::string sql;
        if (!ReadFile(argv[i], sql)) {
            std::cerr << argv[i] << ": cannot be read\n";
            ok = false;
        } else {
            ok = Run(database, sql, argv[i]);
        }
    }
    ok = ok && Run(database, "VACUUM;", output);
    sqlite3_close(database);
    if (!ok || std::rename(partial.c_str(), output.c_str()) != 0) {
        std::remove(partial.c_str());
        if (ok) std::cerr << output << ": cannot be written\n";
        return 1;
    }
    return 0;
}
