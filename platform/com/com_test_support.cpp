#include "com_test_support.h"

namespace platform {
namespace com_test {

HRESULT openResult = S_OK;
std::shared_ptr<TestSystem> current;

}  // namespace com_test

// The tests' backend stands where a real one would be linked.
HRESULT OpenAudioSystem(std::shared_ptr<AudioSystem>& system) {
    if (FAILED(com_test::openResult)) return com_test::openResult;
    system = com_test::current;
    return S_OK;
}

}  // namespace platform
