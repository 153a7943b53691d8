/*
 * Joins a call name and its arguments, unseparated, into the text a CError carries.
 */
#include "defsound/errors.h"

namespace DefSound {

std::wstring CallFailedMessage(std::wstring_view call, std::wstring_view arguments) {
    std::wstring message = L"Call ";
    message.append(call);
    message.append(arguments);
    message.append(L" failed");
    return message;
}

}  // namespace DefSound
