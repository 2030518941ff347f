/*
 * Packs the listed animator parameters into one table keyed by name and applies such a table on
 * the receiving side. The value's type says which setter to call, so the writer and the reader
 * must agree on the type used for each kind.
 */
#include "platform/net/view/AnimatorSync.h"

#include <algorithm>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"

namespace net {

void AnimatorSync::OnNetworkWrite(StreamWriter& stream) {
    engine::Animator* animator = GetComponent<engine::Animator>();
    if (!animator) return;
    Table values;
    for (const engine::AnimatorParameter& p : animator->Parameters()) {
        if (std::find(parameters_.begin(), parameters_.end(), p.name) == parameters_.end()) continue;
        switch (p.type) {
            case engine::AnimatorParameterType::Float:
                values.Set(p.name, Value(animator->GetFloat(p.name)));
                break;
            case engine::AnimatorParameterType::Int:
                // The cast fixes the stored type, because the reader looks for exactly
                // std::int32_t.
                values.Set(p.name, Value(static_cast<std::int32_t>(animator->GetInteger(p.name))));
                break;
            case engine::AnimatorParameterType::Bool:
                values.Set(p.name, Value(animator->GetBool(p.name)));
                break;
            case engine::AnimatorParameterType::Trigger:
                // A trigger is sent as a std::uint8_t, which keeps it apart from ints and bools;
                // an unset one is left out, since the entry's presence is the signal.
                if (animator->IsTriggerSet(p.name)) values.Set(p.name, Value(std::uint8_t{1}));
                break;
        }
    }
    stream.SendNext(Value(std::move(values)));
}

void AnimatorSync::OnNetworkRead(StreamReader& stream, const StreamInfo&) {
    Value received;
    if (!stream.ReceiveNext(received)) return;
    // A value that is not a table is ignored, leaving the animator as it was.
    const Table* values = received.TryGet<Table>();
    engine::Animator* animator = GetComponent<engine::Animator>();
    if (!values || !animator) return;
    for (const Table::Entry& entry : *values) {
        if (!animator->HasParameter(entry.key)) continue;
        if (const float* f = entry.value.TryGet<float>()) {
            animator->SetFloat(entry.key, *f);
        } else if (const std::int32_t* i = entry.value.TryGet<std::int32_t>()) {
            animator->SetInteger(entry.key, *i);
        } else if (const bool* b = entry.value.TryGet<bool>()) {
            animator->SetBool(entry.key, *b);
        } else if (entry.value.TryGet<std::uint8_t>()) {
            animator->SetTrigger(entry.key);
        }
    }
}

}  // namespace net
