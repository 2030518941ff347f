/*
 * Maps a disconnect reason to a short string literal, so a caller may keep the pointer and never
 * frees it.
 */
#include "platform/net/transport/Transport.h"

namespace net {

const char* DisconnectReasonName(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::Local:
            return "local";
        case DisconnectReason::Remote:
            return "remote";
        case DisconnectReason::Timeout:
            return "timeout";
        case DisconnectReason::ConnectFailed:
            return "connect-failed";
        case DisconnectReason::Refused:
            return "refused";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace net
