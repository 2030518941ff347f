#include "platform/net/protocol/MessageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace net::msg {

namespace {

// Called from U8, U16 and U32, so that a field listed with the wrong width fails the build instead
// of being cut or widened by the casts there. An enum counts by its underlying type: ErrorCode is
// a uint16_t, so it passes U16 and fails U8.
template <class T, std::size_t Size>
constexpr void CheckWidth() {
    static_assert((std::is_integral_v<T> || std::is_enum_v<T>)&&sizeof(T) == Size,
                  "a field's C++ type must match its wire width");
}

// Walks a message's fields and appends them; the first failure sticks and stops further writes.
class FieldWriter {
public:
    // One Fields() template runs with both walkers, so method names and arguments here must mirror
    // FieldReader's. The writer and the limits are held by reference and must outlive this object.
    FieldWriter(ByteWriter& writer, const DecodeLimits& limits) : w_(writer), limits_(limits) {}

    template <class T>
    void U8(const T& v) {
        CheckWidth<T, 1>();
        if (Ok()) w_.WriteU8(static_cast<std::uint8_t>(v));
    }
    template <class T>
    void U16(const T& v) {
        CheckWidth<T, 2>();
        if (Ok()) w_.WriteU16(static_cast<std::uint16_t>(v));
    }
    template <class T>
    void U32(const T& v) {
        CheckWidth<T, 4>();
        if (Ok()) w_.WriteU32(static_cast<std::uint32_t>(v));
    }
    void I32(const std::int32_t& v) {
        if (Ok()) w_.WriteI32(v);
    }
    void I64(const std::int64_t& v) {
        if (Ok()) w_.WriteI64(v);
    }
    void Bool(const bool& v) {
        if (Ok()) w_.WriteU8(v ? 1 : 0);
    }
    void Vec3(const engine::Vector3& v) {
        if (!Ok()) return;
        // Tested before the first component is written, so a refused vector adds no bytes.
        if (!Finite({v.x, v.y, v.z})) {
            error_ = CodecError::NonFinite;
            return;
        }
        w_.WriteF32(v.x);
        w_.WriteF32(v.y);
        w_.WriteF32(v.z);
    }
    void Quat(const engine::Quaternion& q) {
        if (!Ok()) return;
        if (!Finite({q.x, q.y, q.z, q.w})) {
            error_ = CodecError::NonFinite;
            return;
        }
        w_.WriteF32(q.x);
        w_.WriteF32(q.y);
        w_.WriteF32(q.z);
        w_.WriteF32(q.w);
    }
    void Str(const std::string& text, std::uint32_t cap) {
        // The Ok() test must come first: error_ is overwritten with the result, so without it a
        // later success would erase an earlier failure. Val relies on the same guard.
        if (Ok()) error_ = EncodeString(w_, text, cap, limits_);
    }
    void Blob(const std::vector<std::uint8_t>& bytes, std::uint32_t cap) {
        if (!Ok()) return;
        // The length prefix is a u16, so 0xffff bounds the size whatever the cap says. With a cap
        // of 100000, 70000 bytes would otherwise be announced as 4464 (70000 - 65536).
        if (bytes.size() > std::min<std::uint32_t>(cap, 0xffff)) {
            error_ = CodecError::MessageTooLarge;
            return;
        }
        w_.WriteU16(static_cast<std::uint16_t>(bytes.size()));
        w_.WriteBytes(bytes);
    }
    void Val(const Value& value) {
        if (Ok()) error_ = EncodeValue(w_, value, limits_);
    }
    template <class T>
    void List(const std::vector<T>& items, std::uint32_t cap) {
        if (!Count(items.size(), cap)) return;
        for (const T& item : items) {
            if (!Ok()) return;
            // Elements are written by this same walker, so a failure inside one ends the loop here
            // and the rest of the message too.
            T::Fields(item, *this);
        }
    }
    void StrList(const std::vector<std::string>& items, std::uint32_t cap, std::uint32_t stringCap) {
        if (!Count(items.size(), cap)) return;
        // No early exit is needed, because Str writes nothing once an error is set.
        for (const std::string& item : items)
            Str(item, stringCap);
    }

    // ByteWriter drops an oversized write without returning anything, so its overflow flag has to
    // be asked for here. An error already recorded takes precedence over it.
    CodecError Result() const {
        if (error_ != CodecError::None) return error_;
        return w_.Overflowed() ? CodecError::MessageTooLarge : CodecError::None;
    }

private:
    bool Ok() const { return error_ == CodecError::None && !w_.Overflowed(); }
    bool Finite(std::initializer_list<float> values) const {
        if (!limits_.requireFinite) return true;
        for (float v : values) {
            if (!std::isfinite(v)) return false;
        }
        return true;
    }
    bool Count(std::size_t count, std::uint32_t cap) {
        if (!Ok()) return false;
        // The smallest of three bounds applies. With a cap and maxItems both above 65535, 65536
        // items are still refused, since the u16 cast below would turn that count into 0.
        if (count > std::min<std::uint32_t>({cap, limits_.maxItems, 0xffff})) {
            error_ = CodecError::TooManyItems;
            return false;
        }
        w_.WriteU16(static_cast<std::uint16_t>(count));
        return true;
    }

    ByteWriter& w_;
    const DecodeLimits& limits_;
    CodecError error_ = CodecError::None;
};

// Walks a message's fields and fills them; the first failure sticks and stops further reads.
class FieldReader {
public:
    // Apart from tagged values, the bytes do not say which field they belong to; the order of the
    // calls in Fields() alone decides that, so it has to match the writer's.
    FieldReader(ByteReader& reader, const DecodeLimits& limits) : r_(reader), limits_(limits) {}

    template <class T>
    void U8(T& v) {
        CheckWidth<T, 1>();
        std::uint8_t raw;
        // The order of the tests matters: raw is uninitialised until the read succeeds. An enum
        // byte is stored without comparing it with the listed enumerators, so code that switches
        // on such a field can meet other values.
        if (Ok() && Check(r_.ReadU8(raw))) v = static_cast<T>(raw);
    }
    template <class T>
    void U16(T& v) {
        CheckWidth<T, 2>();
        std::uint16_t raw;
        if (Ok() && Check(r_.ReadU16(raw))) v = static_cast<T>(raw);
    }
    template <class T>
    void U32(T& v) {
        CheckWidth<T, 4>();
        std::uint32_t raw;
        if (Ok() && Check(r_.ReadU32(raw))) v = static_cast<T>(raw);
    }
    void I32(std::int32_t& v) {
        if (Ok()) Check(r_.ReadI32(v));
    }
    void I64(std::int64_t& v) {
        if (Ok()) Check(r_.ReadI64(v));
    }
    void Bool(bool& v) {
        std::uint8_t raw;
        if (!Ok() || !Check(r_.ReadU8(raw))) return;
        if (raw > 1) {
            error_ = CodecError::InvalidBool;
            return;
        }
        v = raw == 1;
    }
    void Vec3(engine::Vector3& v) {
        engine::Vector3 read;
        // Reads into a local, so a vector that ends early or holds a refused number leaves the
        // target as it was. The && chain stops at the first missing component.
        if (!Ok() || !Check(r_.ReadF32(read.x) && r_.ReadF32(read.y) && r_.ReadF32(read.z))) return;
        if (!Finite({read.x, read.y, read.z})) {
            error_ = CodecError::NonFinite;
            return;
        }
        v = read;
    }
    void Quat(engine::Quaternion& q) {
        engine::Quaternion read;
        if (!Ok() ||
            !Check(r_.ReadF32(read.x) && r_.ReadF32(read.y) && r_.ReadF32(read.z) && r_.ReadF32(read.w)))
            return;
        if (!Finite({read.x, read.y, read.z, read.w})) {
            error_ = CodecError::NonFinite;
            return;
        }
        q = read;
    }
    void Str(std::string& text, std::uint32_t cap) {
        if (Ok()) error_ = DecodeString(r_, text, cap, limits_);
    }
    void Blob(std::vector<std::uint8_t>& bytes, std::uint32_t cap) {
        std::uint16_t length;
        if (!Ok() || !Check(r_.ReadU16(length))) return;
        // A length over the cap is reported as MessageTooLarge even if the bytes are missing as
        // well; Truncated is for a permitted length that runs past the input.
        if (length > cap) {
            error_ = CodecError::MessageTooLarge;
            return;
        }
        std::span<const std::uint8_t> view;
        if (!Check(r_.ReadBytes(length, view))) return;
        // Copied, because the view points into the input buffer, which need not live as long as
        // the message.
        bytes.assign(view.begin(), view.end());
    }
    void Val(Value& value) {
        if (Ok()) error_ = DecodeValue(r_, value, limits_);
    }
    template <class T>
    void List(std::vector<T>& items, std::uint32_t cap) {
        std::uint16_t count;
        // One byte is a lower bound that holds for every element type listed in Messages.h; the
        // smallest, SceneViewDecl, takes five.
        if (!ReadCount(cap, 1, count)) return;
        items.resize(count);
        for (T& item : items) {
            if (!Ok()) return;
            // A failure leaves the list partly filled. That does not reach the caller, as
            // DecodeKind drops the whole message.
            T::Fields(item, *this);
        }
    }
    void StrList(std::vector<std::string>& items, std::uint32_t cap, std::uint32_t stringCap) {
        std::uint16_t count;
        if (!ReadCount(cap, 4, count)) return;  // each string has at least its length prefix
        items.resize(count);
        for (std::string& item : items)
            Str(item, stringCap);
    }

    CodecError Result() const { return error_; }

private:
    bool Ok() const { return error_ == CodecError::None; }
    bool Finite(std::initializer_list<float> values) const {
        if (!limits_.requireFinite) return true;
        for (float v : values) {
            if (!std::isfinite(v)) return false;
        }
        return true;
    }
    // A count is checked against its cap and against the bytes left (each element takes at least
    // `minItemBytes`) before anything is allocated for it.
    bool ReadCount(std::uint32_t cap, std::size_t minItemBytes, std::uint16_t& count) {
        if (!Ok() || !Check(r_.ReadU16(count))) return false;
        if (count > std::min(cap, limits_.maxItems)) {
            error_ = CodecError::TooManyItems;
            return false;
        }
        // For strings, 11 bytes left hold at most 11 / 4 = 2 length prefixes, so a count of 3 is
        // refused here, before the resize.
        if (count > r_.Remaining() / minItemBytes) {
            error_ = CodecError::Truncated;
            return false;
        }
        return true;
    }
    // ByteReader fails for one reason, too few bytes left, so a false read can be recorded as
    // Truncated. The result is passed through for use in conditions.
    bool Check(bool read) {
        if (!read) error_ = CodecError::Truncated;
        return read;
    }

    ByteReader& r_;
    const DecodeLimits& limits_;
    CodecError error_ = CodecError::None;
};

// Compares each pair of kKind values at compile time. DecodeKind stops at the first match, so of
// two messages sharing a kind the later one could never be decoded.
template <std::size_t... I>
constexpr bool KindsAreUnique(std::index_sequence<I...>) {
    const MessageKind kinds[] = {std::variant_alternative_t<I, Message>::kKind...};
    for (std::size_t a = 0; a < sizeof...(I); ++a) {
        for (std::size_t b = a + 1; b < sizeof...(I); ++b) {
            if (kinds[a] == kinds[b]) return false;
        }
    }
    return true;
}
static_assert(KindsAreUnique(std::make_index_sequence<std::variant_size_v<Message>>()),
              "two messages share a kind byte");

// Tries the alternatives in variant order, one instantiation per index. Kind 2 fails against Hello
// (1) at index 0, then matches Welcome at index 1 and is decoded there.
template <std::size_t I = 0>
CodecError DecodeKind(MessageKind kind, ByteReader& reader, const DecodeLimits& limits, Message& out) {
    // Must be if constexpr: naming the alternative one past the end of the variant would not
    // compile.
    if constexpr (I == std::variant_size_v<Message>) {
        return CodecError::UnknownMessage;
    } else {
        using M = std::variant_alternative_t<I, Message>;
        if (M::kKind != kind) return DecodeKind<I + 1>(kind, reader, limits, out);
        M message;
        FieldReader fields(reader, limits);
        M::Fields(message, fields);
        if (fields.Result() != CodecError::None) return fields.Result();
        // A Ping has 8 bytes of fields after its kind byte, so a 10-byte packet ends here with
        // TrailingBytes, while an 8-byte one has already failed as Truncated.
        if (!reader.AtEnd()) return CodecError::TrailingBytes;
        // The first write to the caller's object, reached when the fields and the end of input
        // have both been checked.
        out = std::move(message);
        return CodecError::None;
    }
}

}  // namespace

// The kind is a static member of the alternative's type, so it is not stored in the message.
// std::visit throws std::bad_variant_access if the variant is valueless.
MessageKind KindOf(const Message& message) {
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kKind; }, message);
}

// There is no default label, so a compiler that checks enum switches can point out a new kind
// without a name.
const char* MessageKindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::Hello:
            return "hello";
        case MessageKind::Welcome:
            return "welcome";
        case MessageKind::Ping:
            return "ping";
        case MessageKind::Pong:
            return "pong";
        case MessageKind::Error:
            return "error";
        case MessageKind::RoomListRequest:
            return "room-list-request";
        case MessageKind::RoomList:
            return "room-list";
        case MessageKind::CreateRoom:
            return "create-room";
        case MessageKind::JoinRoom:
            return "join-room";
        case MessageKind::JoinRandomRoom:
            return "join-random-room";
        case MessageKind::JoinFailed:
            return "join-failed";
        case MessageKind::Joined:
            return "joined";
        case MessageKind::LeaveRoom:
            return "leave-room";
        case MessageKind::Left:
            return "left";
        case MessageKind::PlayerJoined:
            return "player-joined";
        case MessageKind::PlayerLeft:
            return "player-left";
        case MessageKind::SetMasterClient:
            return "set-master-client";
        case MessageKind::MasterChanged:
            return "master-changed";
        case MessageKind::SetPlayerProperties:
            return "set-player-properties";
        case MessageKind::AddPlayerProperty:
            return "add-player-property";
        case MessageKind::PlayerPropertiesChanged:
            return "player-properties-changed";
        case MessageKind::ViewIdBlockRequest:
            return "view-id-block-request";
        case MessageKind::ViewIdBlock:
            return "view-id-block";
        case MessageKind::Instantiate:
            return "instantiate";
        case MessageKind::Instantiated:
            return "instantiated";
        case MessageKind::Destroy:
            return "destroy";
        case MessageKind::Destroyed:
            return "destroyed";
        case MessageKind::RegisterSceneViews:
            return "register-scene-views";
        case MessageKind::TransferOwnership:
            return "transfer-ownership";
        case MessageKind::RequestOwnership:
            return "request-ownership";
        case MessageKind::OwnershipRequested:
            return "ownership-requested";
        case MessageKind::AnswerOwnership:
            return "answer-ownership";
        case MessageKind::OwnershipChanged:
            return "ownership-changed";
        case MessageKind::OwnershipRefused:
            return "ownership-refused";
        case MessageKind::Rpc:
            return "rpc";
        case MessageKind::RpcRelay:
            return "rpc-relay";
        case MessageKind::StreamData:
            return "stream-data";
        case MessageKind::StreamRelay:
            return "stream-relay";
        case MessageKind::VoiceData:
            return "voice-data";
        case MessageKind::VoiceRelay:
            return "voice-relay";
    }
    // Reached by a value cast from a raw byte that matches no enumerator.
    return "?";
}

// Ping and Pong are listed because they travel both ways. DecodeMessage does not consult this
// function, so the direction is for its caller to check.
bool IsClientKind(MessageKind kind) {
    switch (kind) {
        case MessageKind::Hello:
        case MessageKind::Ping:
        case MessageKind::Pong:
        case MessageKind::RoomListRequest:
        case MessageKind::CreateRoom:
        case MessageKind::JoinRoom:
        case MessageKind::JoinRandomRoom:
        case MessageKind::LeaveRoom:
        case MessageKind::SetMasterClient:
        case MessageKind::SetPlayerProperties:
        case MessageKind::AddPlayerProperty:
        case MessageKind::ViewIdBlockRequest:
        case MessageKind::Instantiate:
        case MessageKind::Destroy:
        case MessageKind::RegisterSceneViews:
        case MessageKind::TransferOwnership:
        case MessageKind::RequestOwnership:
        case MessageKind::AnswerOwnership:
        case MessageKind::Rpc:
        case MessageKind::StreamData:
        case MessageKind::VoiceData:
            return true;
        // A new client message is reported as not allowed until its kind is added above.
        default:
            return false;
    }
}

CodecError EncodeMessage(const Message& message, std::vector<std::uint8_t>& out, const DecodeLimits& limits) {
    // The cap covers the whole packet, kind byte included.
    ByteWriter writer(limits.maxMessageBytes);
    FieldWriter fields(writer, limits);
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            // The kind goes through the walker as well, so a cap too small even for this byte
            // shows up in Result().
            fields.U8(M::kKind);
            M::Fields(m, fields);
        },
        message);
    if (fields.Result() != CodecError::None) return fields.Result();
    out = writer.Take();
    return CodecError::None;
}

CodecError DecodeMessage(std::span<const std::uint8_t> bytes, Message& out, const DecodeLimits& limits) {
    // Checked on the whole input before any field is read or allocated.
    if (bytes.size() > limits.maxMessageBytes) return CodecError::MessageTooLarge;
    ByteReader reader(bytes);
    std::uint8_t kind;
    // Empty input ends here. A message without fields, such as LeaveRoom, is valid as this single
    // byte.
    if (!reader.ReadU8(kind)) return CodecError::Truncated;
    return DecodeKind(static_cast<MessageKind>(kind), reader, limits, out);
}

namespace {

void PutI32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 24));
}

}  // namespace

bool RelayOfRpc(std::span<const std::uint8_t> message, std::int32_t sender, std::vector<std::uint8_t>& out) {
    // Rpc: kind, i32 view, u8 target, handler, args. RpcRelay: kind, i32 view, i32 sender, handler, args.
    constexpr std::size_t kHead = 1 + 4 + 1;
    if (message.size() < kHead || message[0] != static_cast<std::uint8_t>(MessageKind::Rpc)) return false;
    out.clear();
    out.reserve(message.size() + 3);
    out.push_back(static_cast<std::uint8_t>(MessageKind::RpcRelay));
    out.insert(out.end(), message.begin() + 1, message.begin() + 5);
    PutI32(out, sender);
    out.insert(out.end(), message.begin() + kHead, message.end());
    return true;
}

bool RelayOfVoice(std::span<const std::uint8_t> message, std::int32_t sender, std::vector<std::uint8_t>& out) {
    // VoiceData: kind, frame. VoiceRelay: kind, i32 sender, frame.
    if (message.empty() || message[0] != static_cast<std::uint8_t>(MessageKind::VoiceData)) return false;
    out.clear();
    out.reserve(message.size() + 4);
    out.push_back(static_cast<std::uint8_t>(MessageKind::VoiceRelay));
    PutI32(out, sender);
    out.insert(out.end(), message.begin() + 1, message.end());
    return true;
}

void AppendStreamEntry(std::int32_t viewId, std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
    PutI32(out, viewId);
    out.push_back(static_cast<std::uint8_t>(data.size()));
    out.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    out.insert(out.end(), data.begin(), data.end());
}

}  // namespace net::msg
