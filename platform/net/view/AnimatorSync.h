#pragma once
// AnimatorSync: the owner streams the named parameters of its object's Animator (floats, ints
// and bools by value, triggers when set since the last send); remote copies apply them by name.
// Parameters are listed with Sync(); each write carries its name, so both sides need not list
// them in the same order, and a name the copy's animator lacks is skipped.

#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/net/view/NetworkObserved.h"

namespace net {

class AnimatorSync : public engine::Component, public INetworkObserved {
public:
    void Sync(std::string parameter) { parameters_.push_back(std::move(parameter)); }
    const std::vector<std::string>& Parameters() const { return parameters_; }

    void OnNetworkWrite(StreamWriter& stream) override;
    void OnNetworkRead(StreamReader& stream, const StreamInfo& info) override;

private:
    std::vector<std::string> parameters_;
};

}  // namespace net
