#include "device_names.h"

#include <sys/time.h>

#include <string>
#include <vector>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/timeval.h>

namespace orvane {
namespace {

// A server that does not answer within this is given up on.
constexpr pa_usec_t kTimeout = 5 * PA_USEC_PER_SEC;

// The server's defaults and every sink and source, asked for at once once
// the connection is up. A default is matched by its exact name among the
// listed devices: the server's own lookup by name is not exact everywhere
// (pipewire-pulse answers a sink lookup for "X.monitor" with sink X).
class Query {
public:
    Query() = default;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    ~Query() {
        if (context_ != nullptr) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (deadline_ != nullptr) {
            pa_mainloop_get_api(loop_)->time_free(deadline_);
        }
        if (loop_ != nullptr) {
            pa_mainloop_free(loop_);
        }
    }

    std::optional<DeviceNames> Run() {
        loop_ = pa_mainloop_new();
        if (loop_ == nullptr) {
            return std::nullopt;
        }
        pa_mainloop_api* api = pa_mainloop_get_api(loop_);
        timeval when;
        pa_timeval_add(pa_gettimeofday(&when), kTimeout);
        deadline_ = api->time_new(api, &when, &Query::OnDeadline, this);
        context_ = pa_context_new(api, "orvane");
        if (deadline_ == nullptr || context_ == nullptr) {
            return std::nullopt;
        }
        pa_context_set_state_callback(context_, &Query::OnState, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return std::nullopt;
        }
        while (!failed_ && pending_ != 0) {
            if (pa_mainloop_iterate(loop_, 1, nullptr) < 0) {
                failed_ = true;
            }
        }
        if (failed_ || !inputName_ || !outputName_) {
            return std::nullopt;
        }
        return DeviceNames{*inputName_, *outputName_};
    }

private:
    static void OnState(pa_context* context, void* self) {
        auto* query = static_cast<Query*>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            query->AskServer();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            query->failed_ = true;
            break;
        default:
            break;
        }
    }

    void AskServer() {
        pending_ = 3;
        if (!Issued(pa_context_get_server_info(context_, &Query::OnServer, this)) ||
            !Issued(pa_context_get_sink_info_list(context_, &Query::OnSink, this)) ||
            !Issued(pa_context_get_source_info_list(context_, &Query::OnSource, this))) {
            failed_ = true;
        }
    }

    // The operation reports through its callback; our reference is not needed.
    static bool Issued(pa_operation* operation) {
        if (operation == nullptr) {
            return false;
        }
        pa_operation_unref(operation);
        return true;
    }

    static void OnServer(pa_context*, const pa_server_info* info, void* self) {
        auto* query = static_cast<Query*>(self);
        if (info == nullptr) {
            query->failed_ = true;
            return;
        }
        query->defaultSink_ = info->default_sink_name != nullptr ? info->default_sink_name : "";
        query->defaultSource_ = info->default_source_name != nullptr ? info->default_source_name : "";
        query->Done();
    }

    static void OnSink(pa_context*, const pa_sink_info* info, int last, void* self) {
        auto* query = static_cast<Query*>(self);
        query->Listed(info, last, query->sinks_);
    }

    static void OnSource(pa_context*, const pa_source_info* info, int last, void* self) {
        auto* query = static_cast<Query*>(self);
        query->Listed(info, last, query->sources_);
    }

    static void OnDeadline(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        static_cast<Query*>(self)->failed_ = true;
    }

    struct Device {
        Device(const char* deviceName, const char* deviceDescription)
            : name(deviceName != nullptr ? deviceName : ""),
              description(deviceDescription != nullptr ? deviceDescription : "") {}
        std::string name;
        std::string description;
    };

    // One answer of a sink or source list: an entry for `devices`, or its end.
    template <class Info>
    void Listed(const Info* info, int last, std::vector<Device>& devices) {
        if (last < 0) {
            failed_ = true;
        } else if (last > 0) {
            Done();
        } else if (info != nullptr) {
            devices.push_back(Device(info->name, info->description));
        }
    }

    static std::optional<std::string> DescriptionOf(const std::vector<Device>& devices, const std::string& name) {
        if (name.empty()) {
            return std::nullopt;
        }
        for (const Device& device : devices) {
            if (device.name == name) {
                return device.description;
            }
        }
        return std::nullopt;
    }

    void Done() {
        if (--pending_ == 0) {
            inputName_ = DescriptionOf(sources_, defaultSource_);
            outputName_ = DescriptionOf(sinks_, defaultSink_);
        }
    }

    pa_mainloop* loop_ = nullptr;
    pa_time_event* deadline_ = nullptr;
    pa_context* context_ = nullptr;
    bool failed_ = false;
    int pending_ = 1; // the connection, then the three queries
    std::string defaultSink_;
    std::string defaultSource_;
    std::vector<Device> sinks_;
    std::vector<Device> sources_;
    std::optional<std::string> inputName_;
    std::optional<std::string> outputName_;
};

} // namespace

// The names the desktop shows: the descriptions of the server's default
// source and default sink. An exit status holds only 8 bits, so every
// failure is the one failure status.
std::optional<DeviceNames> ReadDefaultDeviceNames(int& status) {
    Query query;
    std::optional<DeviceNames> names = query.Run();
    status = names ? 0 : kFailureStatus;
    return names;
}

} // namespace orvane
