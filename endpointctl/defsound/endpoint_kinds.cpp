#include "defsound/endpoint_kinds.h"

namespace DefSound {

const wchar_t* FlowName(Flow flow) {
    switch (flow) {
    case Flow::Render: return L"Render";
    case Flow::Capture: return L"Capture";
    case Flow::All: return L"All";
    }
    return nullptr;
}

const wchar_t* StateName(DeviceState state) {
    switch (state) {
    case StateActive: return L"Active";
    case StateDisabled: return L"Disabled";
    case StateNotPresent: return L"NotPresent";
    case StateUnplugged: return L"Unplugged";
    }
    return nullptr;
}

}  // namespace DefSound
