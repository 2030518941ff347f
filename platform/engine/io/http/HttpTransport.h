#pragma once
// HttpTransport: what moves the bytes of a world's requests. HttpCurlTransport is the real one;
// HttpFakeTransport answers from a script for unit tests.

#include <memory>

#include "platform/engine/io/http/HttpOperation.h"

namespace engine {

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Takes the operation over; the transport reports progress and calls Finish exactly once
    // (also when the operation is cancelled, or when the transport is destroyed first). Called
    // on the main thread; must not block.
    virtual void Start(std::shared_ptr<HttpOperation> operation) = 0;
};

}  // namespace engine
