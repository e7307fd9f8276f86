// The server's sources as one reading of them gathers them: the answers of
// the source-info and server-info requests, taken on the main-loop thread as
// they arrive. A reading that fails part-way is a failed reading, never the
// sources that came before the failure.
#pragma once

#include <pulse/introspect.h>

#include <string>
#include <vector>

namespace platform {

struct Source {
    std::string name;
    std::string description;
};

struct SourceList {
    std::vector<Source> inputs;
    std::vector<Source> monitors;
    std::string defaultName;
};

class SourceListReading {
public:
    // One call of the source-info callback: a source (eol 0), the end of
    // the list (eol > 0) or a failure of the request (eol < 0).
    void TakeSource(const pa_source_info* info, int eol);
    // The server-info callback: its default source (info null: failed).
    void TakeServer(const pa_server_info* info);

    // Both requests answered, each with success or failure.
    bool Done() const { return pending == 0; }
    bool Failed() const { return failed; }
    SourceList& List() { return list; }

private:
    SourceList list;
    int pending = 2;  // answers still awaited
    bool failed = false;
};

}  // namespace platform
