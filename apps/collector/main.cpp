// collector: receives the game's analytics batches over https, keeps each event once (SQLite),
// prints them as they arrive, and serves a remote configuration document for local play.
//
//   collector --port 8443 --db events.db --config remote-config.json --cert-out collector.pem
//   client --collector https://127.0.0.1:8443 --collector-cert collector.pem
//   collector --db events.db --list 50
//
//   POST /events   a batch {"events": [...]}; answers {"accepted": n, "duplicates": n, "refused": n}
//   GET  /events   the newest events as JSON (?limit=N, default 100)
//   GET  /config   the --config file, when it holds a JSON object (404 otherwise)

// TLS support comes with the library's build flags (pkg-config).
#include <httplib.h>

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "platform/engine/io/http/SelfSignedCertificate.h"
#include "apps/collector/EventStore.h"

namespace {

// The server refuses a larger request body itself, before the /events handler could parse it.
constexpr std::size_t kMaxBatchBytes = 1024 * 1024;
constexpr std::size_t kMaxConfigBytes = 1024 * 1024;

// The store keeps params as text; parsing it again nests it in the answer as an object instead of
// an escaped string. Text that does not parse becomes {}.
nlohmann::json ToJson(const collector::StoredEvent& e) {
    nlohmann::json params = nlohmann::json::parse(e.params, nullptr, false);
    return {{"id", e.id},   {"name", e.name},         {"time", e.time},
            {"app", e.app}, {"platform", e.platform}, {"session", e.session},
            {"params", params.is_discarded() ? nlohmann::json::object() : params}};
}

std::string Line(const collector::StoredEvent& e) {
    return e.name + " " + e.params;
}

}  // namespace

// Runs in one of two modes over the same database: with --list it prints stored events and
// returns, otherwise it serves until a signal. The order in serving mode matters: the certificate
// is written before the port is bound, the port is bound before the signals are blocked, and those
// are blocked before any further thread starts.
int main(int argc, char** argv) {
    CLI::App app{"Local analytics collector and remote configuration server"};
    std::string bind = "127.0.0.1";
    int port = 8443;
    std::string db = "collector-events.db";
    std::string config;
    std::string certOut = "collector-cert.pem";
    std::string names = "DNS:localhost,IP:127.0.0.1";
    // The option's range starts at 1, so 0 can only mean that --list was not given.
    int list = 0;
    app.add_option("--bind", bind, "Address to listen on (default 127.0.0.1: this machine only)");
    app.add_option("--port", port, "Port to listen on")->check(CLI::Range(1, 65535));
    app.add_option("--db", db, "Event database (SQLite), made when absent");
    app.add_option("--config", config, "Remote configuration document served at /config");
    app.add_option("--cert-out", certOut, "Where the certificate the clients must trust is written");
    app.add_option("--names", names, "Names in the certificate, as a subjectAltName value");
    app.add_option("--list", list, "Print the newest N stored events and exit")->check(CLI::Range(1, 100000));
    // Returns from main by itself on --help or a bad option, before the database is opened or
    // created.
    CLI11_PARSE(app, argc, argv);

    try {
        collector::EventStore store(db);
        if (list > 0) {
            for (const collector::StoredEvent& e : store.Recent(list)) std::cout << Line(e) << "\n";
            std::cout << store.Count() << " events stored\n";
            return 0;
        }
        // Made anew at each serving start, so clients need the file written by the current run.
        // Declared ahead of the server, it is also destroyed after it, which keeps the certificate
        // and key pointers handed over below valid.
        engine::SelfSignedCertificate certificate(names, "sandbox collector", 30);
        {
            // The inner block closes the file before the server starts to listen.
            std::ofstream out(certOut, std::ios::trunc);
            out << certificate.Pem();
            if (!out) {
                std::cerr << "collector: cannot write " << certOut << "\n";
                return 1;
            }
        }
        // The library calls handlers from several threads, while the store has one connection and
        // no lock of its own. Without this mutex a read or a second batch could fall between
        // another batch's BEGIN and COMMIT.
        std::mutex storeMutex;
        httplib::SSLServer server(certificate.Cert(), certificate.Key());
        server.set_payload_max_length(kMaxBatchBytes);
        server.Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
            collector::BatchResult result;
            {
                // Held for the store call alone; printing and building the answer work on the
                // local result.
                std::lock_guard lock(storeMutex);
                result = store.AddBatch(req.body);
            }
            // Set only when the body as a whole is unusable, in which case AddBatch returned
            // before its transaction and stored nothing. Refused single entries still get a normal
            // answer, with their count.
            if (!result.error.empty()) {
                res.status = 400;
                res.set_content(nlohmann::json{{"error", result.error}}.dump(), "application/json");
                return;
            }
            for (const collector::StoredEvent& e : result.added) std::cout << "event " << Line(e) << "\n";
            if (result.duplicates > 0) std::cout << "(" << result.duplicates << " sent again, kept once)\n";
            std::cout.flush();
            res.set_content(nlohmann::json{{"accepted", result.accepted},
                                           {"duplicates", result.duplicates},
                                           {"refused", result.refused}}
                                .dump(),
                            "application/json");
        });
        server.Get("/events", [&](const httplib::Request& req, httplib::Response& res) {
            int limit = 100;
            if (req.has_param("limit")) {
                try {
                    // stoi throws both for "abc" and for a number too large for int, and either
                    // gives 400. 0 and -5 pass here and are raised to 1 by Recent.
                    limit = std::stoi(req.get_param_value("limit"));
                } catch (const std::exception&) {
                    res.status = 400;
                    return;
                }
            }
            nlohmann::json events = nlohmann::json::array();
            {
                std::lock_guard lock(storeMutex);
                for (const collector::StoredEvent& e : store.Recent(limit)) events.push_back(ToJson(e));
            }
            // Invalid UTF-8 is replaced, since dump would otherwise throw on it.
            res.set_content(events.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
        });
        server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
            // Opened on each request, so an edited document is served without a restart.
            std::ifstream in(config, std::ios::binary);
            std::ostringstream text;
            if (!config.empty() && in) text << in.rdbuf();
            const std::string body = text.str();
            // Each failure ends as something other than an object, so one test below covers them:
            // no path or an unreadable file leaves an empty body, which does not parse, and a body
            // above the limit becomes null without being parsed.
            const nlohmann::json doc =
                body.size() <= kMaxConfigBytes ? nlohmann::json::parse(body, nullptr, false) : nlohmann::json();
            if (!doc.is_object()) {
                res.status = 404;
                res.set_content("no configuration document", "text/plain");
                return;
            }
            // Sends the text as read, not the parsed document, so formatting and key order stay as
            // in the file.
            res.set_content(body, "application/json");
        });
        // Binding apart from listening lets a port in use be reported before the start line is
        // printed.
        if (!server.bind_to_port(bind, port)) {
            std::cerr << "collector: cannot listen on " << bind << ":" << port << "\n";
            return 1;
        }
        // Ctrl-C and SIGTERM are taken by one thread with sigwait, which stops the server outside
        // any signal handler; the server's threads, started later, inherit the blocked mask.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        // sigwait needs the signals blocked, and a thread copies the mask of its creator, so this
        // has to come before the stopper thread too. Otherwise a signal could take its default
        // action and end the process.
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        std::thread stopper([&server, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            // Makes listen_after_bind return in the main thread, which then prints the last count
            // and leaves.
            server.stop();
        });
        // Not joined, because listening can also end without a signal, and a join would then wait
        // in sigwait for one.
        stopper.detach();
        std::cout << "collector: https://" << bind << ":" << port << " (events /events, configuration /config), "
                  << store.Count() << " events stored, certificate in " << certOut << std::endl;
        // Blocks here for the whole serving time.
        server.listen_after_bind();
        std::cout << "collector: stopped, " << store.Count() << " events stored" << std::endl;
    } catch (const std::exception& e) {
        // A database that cannot be opened or set up ends here, as the store's constructor throws.
        std::cerr << "collector: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
