// A SQLite file of a test's own, made from SQL statements and removed with
// the object: a user's catalog database, or one that is not.
#ifndef CFDI33_TESTS_VALIDATION_SUPPORT_SCRATCHDATABASE_H
#define CFDI33_TESTS_VALIDATION_SUPPORT_SCRATCHDATABASE_H

#include <string>

namespace cfdi33::testing {

class ScratchDatabase {
public:
    // Throws std::runtime_error with SQLite's message when a statement fails.
    explicit ScratchDatabase(const std::string& sql);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace cfdi33::testing

#endif
