// Fuzz target for the state-stream reader (net::StreamReader), which reads what another peer's
// observed components wrote. The first byte of the input picks the reads (two bits each: value,
// position, rotation, value), the rest is the payload (at most what the wire carries). Checks what the reader promises: every
// value it returns is finite and re-encodes, positions are within the quantised range, rotations
// are unit quaternions, a failed reader stays failed, and what was read, written again and read
// back gives the same values.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/view/StateStream.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTarget = "fuzz_net_stream";

bool FiniteDeep(const net::Value& value) {
    if (const float* f = value.TryGet<float>()) return std::isfinite(*f);
    if (const double* d = value.TryGet<double>()) return std::isfinite(*d);
    if (const auto* v = value.TryGet<engine::Vector3>())
        return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
    if (const auto* q = value.TryGet<engine::Quaternion>())
        return std::isfinite(q->x) && std::isfinite(q->y) && std::isfinite(q->z) && std::isfinite(q->w);
    if (const net::Array* a = value.TryGet<net::Array>()) {
        for (const net::Value& item : *a)
            if (!FiniteDeep(item)) return false;
    }
    if (const net::Table* t = value.TryGet<net::Table>()) {
        for (const net::Table::Entry& entry : *t)
            if (!FiniteDeep(entry.value)) return false;
    }
    return true;
}

using Read = std::variant<net::Value, engine::Vector3, engine::Quaternion>;

// Runs the reads `ops` picks over `payload`, checking each; returns what was read.
std::vector<Read> ReadAll(std::uint8_t ops, std::span<const std::uint8_t> payload) {
    net::StreamReader reader(payload);
    std::vector<Read> out;
    for (int step = 0; step < 64; ++step) {
        const int op = (ops >> ((step % 4) * 2)) & 3;
        const bool failedBefore = reader.Failed();
        bool ok = false;
        if (op == 1) {
            engine::Vector3 p;
            ok = reader.ReadPosition(p);
            if (ok) {
                for (float c : {p.x, p.y, p.z}) {
                    if (!std::isfinite(c) ||
                        std::fabs(c) > net::kPositionRangeMetres + net::kPositionStepMetres)
                        fuzz::Fail(kTarget, "a position outside the quantised range");
                }
                out.emplace_back(p);
            }
        } else if (op == 2) {
            engine::Quaternion q;
            ok = reader.ReadRotation(q);
            if (ok) {
                const float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                if (!std::isfinite(norm) || std::fabs(norm - 1.f) > 1e-3f)
                    fuzz::Fail(kTarget,
                               "a rotation that is not a unit quaternion: |q| = " + std::to_string(norm));
                out.emplace_back(q);
            }
        } else {
            net::Value v;
            ok = reader.ReceiveNext(v);
            if (ok) {
                if (!FiniteDeep(v)) fuzz::Fail(kTarget, "a non-finite value");
                out.emplace_back(std::move(v));
            }
        }
        if (failedBefore && ok) fuzz::Fail(kTarget, "a failed reader read again");
        if (ok == reader.Failed()) fuzz::Fail(kTarget, "Failed() disagrees with the read");
        if (!ok || reader.AtEnd()) break;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t ops = data[0];
    // The wire carries at most kMaxStreamPayloadBytes of one view's stream.
    const std::size_t length = std::min<std::size_t>(size - 1, net::tunables::kMaxStreamPayloadBytes);
    const std::vector<Read> first = ReadAll(ops, std::span<const std::uint8_t>(data + 1, length));

    net::StreamWriter writer;
    for (const Read& read : first) {
        if (const auto* v = std::get_if<net::Value>(&read)) {
            if (!writer.SendNext(*v)) fuzz::Fail(kTarget, "a value read does not write");
        } else if (const auto* p = std::get_if<engine::Vector3>(&read)) {
            writer.WritePosition(*p);
        } else {
            writer.WriteRotation(std::get<engine::Quaternion>(read));
        }
    }
    if (writer.Failed()) fuzz::Fail(kTarget, "what was read does not fit where it came from");
    const std::vector<std::uint8_t> again = writer.Take();
    const std::vector<Read> second = ReadAll(ops, again);
    if (second.size() < first.size()) fuzz::Fail(kTarget, "written again, fewer reads succeed");
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (const auto* v = std::get_if<net::Value>(&first[i])) {
            if (!(std::get<net::Value>(second[i]) == *v)) fuzz::Fail(kTarget, "a value changed on the way");
        } else if (const auto* p = std::get_if<engine::Vector3>(&first[i])) {
            const engine::Vector3& q = std::get<engine::Vector3>(second[i]);
            if (std::fabs(p->x - q.x) > 1e-3f || std::fabs(p->y - q.y) > 1e-3f ||
                std::fabs(p->z - q.z) > 1e-3f)
                fuzz::Fail(kTarget, "a position moved on the way");
        } else {
            const auto& a = std::get<engine::Quaternion>(first[i]);
            const auto& b = std::get<engine::Quaternion>(second[i]);
            // q and -q are one rotation.
            const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
            if (dot < 0.999f) fuzz::Fail(kTarget, "a rotation turned on the way");
        }
    }
    return 0;
}
