// Writes docs/validation-coverage.md from the rule families' declarations:
//   cfdi33_validation_coverage FILE
#include "validation/RuleCoverage.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cfdi33_validation_coverage FILE\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << cfdi33::validation::CoverageDocument();
    // A failed open leaves the stream in a failed state and the insertion then writes nothing, so
    // this one test also answers for a path that cannot be opened.
    if (!out) {
        std::cerr << argv[1] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
