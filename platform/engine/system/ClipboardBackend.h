#pragma once
// Where the clipboard text lives. The default keeps it in memory (headless runs, tests); the
// window code installs one that talks to the desktop's clipboard.

#include <string>
#include <string_view>

namespace engine {

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // The current clipboard text (UTF-8); empty when there is none.
    virtual std::string GetText() = 0;
    virtual void SetText(std::string_view text) = 0;
};

// Keeps the text in this object; nothing leaves the process.
class MemoryClipboard final : public ClipboardBackend {
public:
    std::string GetText() override { return text_; }
    void SetText(std::string_view text) override { text_ = text; }

private:
    std::string text_;
};

}  // namespace engine
