// For tests: a clipboard standing in for one another program holds. It counts every request
// that would reach that program, and can stop answering, as a stopped program does. It is the
// current clipboard for its lifetime.
#pragma once

#include "platform/Clipboard.h"

#include <string>

namespace plat::test {

class CountingClipboard : public InMemoryClipboard {
public:
    CountingClipboard() : previous_(SetClipboard(this)) {}
    ~CountingClipboard() override { SetClipboard(previous_); }
    CountingClipboard(const CountingClipboard&) = delete;
    CountingClipboard& operator=(const CountingClipboard&) = delete;

    mutable int requests = 0;
    bool answering = true;

    // Puts data there as the other program offers it, and learns the offer as a change would.
    void OfferFromElsewhere(ClipFormat format, const std::string& bytes) {
        Open();
        Empty();
        SetData(format, bytes);
        Close();
        requests = 0;
    }

protected:
    bool DoIsFormatAvailable(ClipFormat format) const override {
        ++requests;
        return answering && InMemoryClipboard::DoIsFormatAvailable(format);
    }
    std::optional<std::string> DoGetData(ClipFormat format) override {
        ++requests;
        if (!answering) return std::nullopt;
        return InMemoryClipboard::DoGetData(format);
    }
    bool DoOwnerAnswers() override {
        ++requests;
        return answering;
    }

private:
    ClipboardBackend* previous_;
};

}  // namespace plat::test
