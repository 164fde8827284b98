#ifndef CFDI33_TESTS_SUPPORT_PEAKMEMORY_H
#define CFDI33_TESTS_SUPPORT_PEAKMEMORY_H

namespace cfdi33::testing {

// Peak resident memory of this process so far, in MiB. CTest runs every test
// in a process of its own, so there it is the peak of one test.
double PeakResidentMiB();

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_PEAKMEMORY_H
