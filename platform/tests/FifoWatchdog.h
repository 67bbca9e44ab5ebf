// For tests: lets go of a reader stuck opening a FIFO, so a regression that blocks on one fails
// its test instead of hanging it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace plat::test {

// Opens a FIFO for writing after a few seconds unless stopped first, so a reader stuck in its
// open() is let go: a regression then fails the test instead of hanging it.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string path) : path_(std::move(path)), thread_([this] { Watch(); }) {}
    ~FifoWatchdog() { Stop(); }
    // True when the watchdog had to let a blocked open go.
    bool Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(3), [this] { return done_; })) return;
        fired_ = true;
        for (int i = 0; i < 200; ++i) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            ::usleep(10000);
        }
    }
    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

}  // namespace plat::test
