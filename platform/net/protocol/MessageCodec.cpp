#include "platform/net/protocol/MessageCodec.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace net::msg {

namespace {

template <class T, std::size_t Size>
constexpr void CheckWidth() {
    static_assert((std::is_integral_v<T> || std::is_enum_v<T>)&&sizeof(T) == Size,
                  "a field's C++ type must match its wire width");
}

// Walks a message's fields and appends them; the first failure sticks and stops further writes.
class FieldWriter {
public:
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
    void Str(const std::string& text, std::uint32_t cap) {
        if (Ok()) error_ = EncodeString(w_, text, cap, limits_);
    }
    void Val(const Value& value) {
        if (Ok()) error_ = EncodeValue(w_, value, limits_);
    }

    CodecError Result() const {
        if (error_ != CodecError::None) return error_;
        return w_.Overflowed() ? CodecError::MessageTooLarge : CodecError::None;
    }

private:
    bool Ok() const { return error_ == CodecError::None && !w_.Overflowed(); }

    ByteWriter& w_;
    const DecodeLimits& limits_;
    CodecError error_ = CodecError::None;
};

// Walks a message's fields and fills them; the first failure sticks and stops further reads.
class FieldReader {
public:
    FieldReader(ByteReader& reader, const DecodeLimits& limits) : r_(reader), limits_(limits) {}

    template <class T>
    void U8(T& v) {
        CheckWidth<T, 1>();
        std::uint8_t raw;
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
    void Str(std::string& text, std::uint32_t cap) {
        if (Ok()) error_ = DecodeString(r_, text, cap, limits_);
    }
    void Val(Value& value) {
        if (Ok()) error_ = DecodeValue(r_, value, limits_);
    }

    CodecError Result() const { return error_; }

private:
    bool Ok() const { return error_ == CodecError::None; }
    bool Check(bool read) {
        if (!read) error_ = CodecError::Truncated;
        return read;
    }

    ByteReader& r_;
    const DecodeLimits& limits_;
    CodecError error_ = CodecError::None;
};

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

template <std::size_t I = 0>
CodecError DecodeKind(MessageKind kind, ByteReader& reader, const DecodeLimits& limits, Message& out) {
    if constexpr (I == std::variant_size_v<Message>) {
        return CodecError::UnknownMessage;
    } else {
        using M = std::variant_alternative_t<I, Message>;
        if (M::kKind != kind) return DecodeKind<I + 1>(kind, reader, limits, out);
        M message;
        FieldReader fields(reader, limits);
        M::Fields(message, fields);
        if (fields.Result() != CodecError::None) return fields.Result();
        if (!reader.AtEnd()) return CodecError::TrailingBytes;
        out = std::move(message);
        return CodecError::None;
    }
}

}  // namespace

MessageKind KindOf(const Message& message) {
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kKind; }, message);
}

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
    }
    return "?";
}

CodecError EncodeMessage(const Message& message, std::vector<std::uint8_t>& out, const DecodeLimits& limits) {
    ByteWriter writer(limits.maxMessageBytes);
    FieldWriter fields(writer, limits);
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            fields.U8(M::kKind);
            M::Fields(m, fields);
        },
        message);
    if (fields.Result() != CodecError::None) return fields.Result();
    out = writer.Take();
    return CodecError::None;
}

CodecError DecodeMessage(std::span<const std::uint8_t> bytes, Message& out, const DecodeLimits& limits) {
    if (bytes.size() > limits.maxMessageBytes) return CodecError::MessageTooLarge;
    ByteReader reader(bytes);
    std::uint8_t kind;
    if (!reader.ReadU8(kind)) return CodecError::Truncated;
    return DecodeKind(static_cast<MessageKind>(kind), reader, limits, out);
}

}  // namespace net::msg
