/*
 * Each reply files its data in the list and counts its request off: pending falls from 2 to 0,
 * once per request and not per source.
 */
#include "platform/pulse/SourceList.h"

namespace platform {

void SourceListReading::TakeSource(const pa_source_info* info, int eol) {
    if (eol != 0) {
        if (eol < 0) failed = true;
        --pending;
        return;
    }
    if (!info) return;
    const char* name = info->name ? info->name : "";
    // A source without a description is listed under its name.
    Source source{name, info->description ? info->description : name};
    (info->monitor_of_sink == PA_INVALID_INDEX ? list.inputs : list.monitors)
        .push_back(std::move(source));
}

void SourceListReading::TakeServer(const pa_server_info* info) {
    if (!info) {
        failed = true;
    } else if (info->default_source_name) {
        list.defaultName = info->default_source_name;
    }
    --pending;
}

}  // namespace platform
