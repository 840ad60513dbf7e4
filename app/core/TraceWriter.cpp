/*
 * Turns each happening reported to the trace into a line of JSON in a file. Open installs a sink
 * holding plain pointers to the world and the file, so Close, which the destructor also calls,
 * must run before the world is gone.
 */
#include "app/core/TraceWriter.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/Trace.h"
#include "platform/World.h"

namespace deepnib {

TraceWriter::~TraceWriter() {
    Close();
}

bool TraceWriter::Open(const std::string& path, const dn::World& world, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "--trace: cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const dn::World* w = &world;
    std::FILE* f = file_;
    dn::Trace::SetSink([w, f](std::string_view kind, std::string_view name, const nlohmann::json& values) {
        nlohmann::ordered_json line;
        // Game time rounded to the microsecond keeps the text identical across runs of one seed.
        line["t"] = std::round(w->time().time * 1e6) / 1e6;
        line["frame"] = w->time().frameCount;
        line["kind"] = kind;
        line["name"] = name;
        line["values"] = values;
        // Bytes that are not valid UTF-8 are replaced here, where the default handler would throw.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text.push_back('\n');
        std::fwrite(text.data(), 1, text.size(), f);
    });
    return true;
}

void TraceWriter::Close() {
    if (!file_) return;
    // The sink goes first, since it would otherwise write to a closed file.
    dn::Trace::SetSink({});
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace deepnib
