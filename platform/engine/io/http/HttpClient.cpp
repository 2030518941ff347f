/*
 * Starts requests for the current world and hands their results back on the main thread. Send
 * wraps each request in an operation that shares the world's inbox, remembers it in `live` and
 * gives it to the transport; finished operations wait in the inbox until Dispatch takes them out
 * and delivers them. The per-world state registers Dispatch as a frame hook on first use and, when
 * it is destroyed, cancels whatever is still running. Two free functions check and shorten
 * addresses.
 */
#include "platform/engine/io/http/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "platform/engine/core/World.h"
#include "platform/engine/io/http/HttpCurlTransport.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {

struct ClientState {
    std::shared_ptr<HttpInbox> inbox = std::make_shared<HttpInbox>();
    std::shared_ptr<HttpTransport> transport;
    std::string trusted;
    // Started and not yet delivered, to cancel them when the transport changes or the world ends.
    std::vector<std::weak_ptr<HttpOperation>> live;
    // The world whose hook was added, with the hook's id; an id of 0 means not registered yet.
    World* world = nullptr;
    int hook = 0;

    // The order matters: operations are cancelled first so that the transport finishes early, and
    // the inbox is emptied only after the transport is released, since its thread may still add
    // results until then. The hook is removed only while its own world is the current one.
    ~ClientState() {
        CancelAll();
        transport.reset();  // joins the real transport's thread
        inbox->Take();      // what the transport finished on its way out: never delivered
        if (world && hook && World::Current() == world) world->RemoveStageHook(hook);
    }

    void CancelAll() {
        for (auto& weak : live)
            if (auto op = weak.lock()) op->Cancel();
        live.clear();
    }

    // Drops entries that are done or that nobody holds any more; the weak pointers in `live` do
    // not keep an operation alive.
    void Prune() {
        std::erase_if(live, [](const std::weak_ptr<HttpOperation>& w) {
            auto op = w.lock();
            return !op || op->IsDone();
        });
    }
};
WorldLocal<ClientState> g_client;

// Outside a world no hook can be added, so `hook` stays 0 and the next call tries again.
ClientState& State() {
    ClientState& s = *g_client;
    if (!s.hook) {
        if (World* world = World::Current()) {
            s.world = world;
            s.hook = world->AddStageHook(
                FrameStage::Input, [] { HttpClient::Dispatch(); }, -100);
        }
    }
    return s;
}

// Made on demand, so certificates set before the first request reach the constructor.
HttpTransport& Transport(ClientState& s) {
    if (!s.transport) s.transport = std::make_shared<HttpCurlTransport>(s.trusted);
    return *s.transport;
}

}  // namespace

bool IsHttpsUrl(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    std::string_view rest = url.substr(scheme.size());
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    // An IPv6 literal such as "[::1]:443" has colons inside the brackets, so it must not reach the
    // cut at the first ':' below.
    if (!host.empty() && host.front() == '[')
        return host.find(']') != std::string_view::npos && host.size() > 2;
    host = host.substr(0, host.find(':'));
    return !host.empty();
}

std::string HttpUrlForLog(std::string_view url) {
    std::string_view cut = url.substr(0, url.find_first_of("?#"));
    std::string out(cut);
    const std::size_t schemeEnd = out.find("://");
    if (schemeEnd != std::string::npos) {
        const std::size_t authorityStart = schemeEnd + 3;
        const std::size_t authorityEnd = out.find('/', authorityStart);
        const std::size_t at = out.rfind('@', authorityEnd == std::string::npos ? out.size() : authorityEnd);
        if (at != std::string::npos && at >= authorityStart)
            out.erase(authorityStart, at + 1 - authorityStart);
    }
    return out;
}

HttpHandle HttpClient::Send(HttpRequest request, HttpOperation::Callback onDone) {
    ClientState& s = State();
    s.Prune();
    const bool valid = IsHttpsUrl(request.url) && (request.method == "GET" || request.method == "POST");
    auto op = std::make_shared<HttpOperation>(std::move(request), std::move(onDone), s.inbox);
    s.live.push_back(op);
    // A refused request never reaches the transport, but it is finished like the others, so the
    // caller gets a handle and learns of the error the same way. Method names are compared
    // exactly: "get" is refused too.
    if (!valid) {
        HttpResponse refused;
        refused.error = HttpError::InvalidUrl;
        refused.message = "only GET and POST of absolute https addresses";
        op->Finish(std::move(refused));
        return op;
    }
    Transport(s).Start(op);
    return op;
}

HttpHandle HttpClient::Get(std::string url, HttpOperation::Callback onDone, HttpLimits limits) {
    HttpRequest request;
    request.url = std::move(url);
    request.limits = limits;
    return Send(std::move(request), std::move(onDone));
}

void HttpClient::SetTransport(std::shared_ptr<HttpTransport> transport) {
    ClientState& s = State();
    // Cancelled while the old transport is still held; with a null argument Transport() makes the
    // real one at the next request.
    s.CancelAll();
    s.transport = std::move(transport);
}

void HttpClient::SetTrustedCertificates(std::string pem) {
    ClientState& s = State();
    s.trusted = std::move(pem);
    // A real transport that already exists has its own copy to update; the cast gives null for
    // another kind or when there is none yet.
    if (auto* curl = dynamic_cast<HttpCurlTransport*>(s.transport.get()))
        curl->SetTrustedCertificates(s.trusted);
}

const std::string& HttpClient::TrustedCertificates() {
    return State().trusted;
}

void HttpClient::Dispatch() {
    ClientState* s = g_client.TryGet();
    if (!s) return;
    for (const auto& op : s->inbox->Take())
        op->Deliver();
    s->Prune();
}

std::size_t HttpClient::InFlight() {
    ClientState* s = g_client.TryGet();
    if (!s) return 0;
    // Without this, operations that finished or were released since the last call would still be
    // counted.
    s->Prune();
    return s->live.size();
}

}  // namespace engine
