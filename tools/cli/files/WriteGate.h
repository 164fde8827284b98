// Lets a batch be left while workers still run without leaving a file half
// written: a worker writes only inside the gate, and closing the gate waits
// for the writers inside and keeps every later one out.
#ifndef CFDI33_TOOLS_CLI_WRITEGATE_H
#define CFDI33_TOOLS_CLI_WRITEGATE_H

#include <atomic>
#include <chrono>
#include <thread>

namespace cfdi33::cli {

class WriteGate {
public:
    // False once the gate is closed: the caller must not write.
    bool Enter() {
        ++writers_;
        if (!closed_) return true;
        --writers_;
        return false;
    }
    void Leave() { --writers_; }

    // Returns once no writer is inside; none enters afterwards. Both sides
    // announce themselves before they look at the other (sequentially
    // consistent), so a writer either sees the gate closed or is waited for.
    void Close() {
        closed_ = true;
        while (writers_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

private:
    std::atomic<int> writers_{0};
    std::atomic<bool> closed_{false};
};

// Enter in the constructor, Leave in the destructor when entered.
class WriteGatePass {
public:
    explicit WriteGatePass(WriteGate& gate) : gate_(gate), entered_(gate.Enter()) {}
    ~WriteGatePass() {
        if (entered_) gate_.Leave();
    }
    WriteGatePass(const WriteGatePass&) = delete;
    WriteGatePass& operator=(const WriteGatePass&) = delete;
    bool Entered() const { return entered_; }

private:
    WriteGate& gate_;
    bool entered_;
};

}  // namespace cfdi33::cli

#endif
