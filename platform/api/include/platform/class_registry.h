// The table of COM classes behind CoCreateInstance on the stand-in. Each
// backend library defines BackendClasses(); exactly one backend is linked
// into an executable, so the choice is made by the linker, not the code.
#pragma once

#include <vector>

#include "platform/com_api.h"

namespace platform {

struct ClassEntry {
    CLSID clsid;
    // Creates an instance and returns the requested interface in *object.
    HRESULT (*create)(REFIID iid, void** object);
};

const std::vector<ClassEntry>& BackendClasses();

}  // namespace platform
