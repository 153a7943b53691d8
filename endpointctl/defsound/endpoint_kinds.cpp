/*
 * Looks up display names in the endpoint_kinds.h tables: one flow's name, or a mask's set bits
 * joined, e.g. 5 gives "Active | NotPresent".
 */
#include "defsound/endpoint_kinds.h"

namespace DefSound {

const wchar_t* FlowName(Flow flow) {
    for (const auto& entry : kFlowNames) {
        if (entry.value == flow) return entry.name;
    }
    return nullptr;
}

std::wstring StateFlagsText(StateMask state) {
    std::wstring text;
    for (const auto& entry : kStateNames) {
        if ((state & entry.value) == 0) continue;
        if (!text.empty()) text += L" | ";
        text += entry.name;
    }
    return text;
}

}  // namespace DefSound
