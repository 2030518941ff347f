#pragma once
// The desktop clipboard through SDL (needs SDL's video subsystem, which the window starts).

#include "platform/engine/system/ClipboardBackend.h"

namespace engine {

class SdlClipboard final : public ClipboardBackend {
public:
    std::string GetText() override;
    void SetText(std::string_view text) override;
};

}  // namespace engine
