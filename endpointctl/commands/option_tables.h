// Tables between the words of the command line and the numbers of the
// endpoint layer and formatters.
#pragma once

#include <cstdint>
#include <map>
#include <string>

extern const std::map<std::string, std::int32_t> RoleValues;
extern const std::map<std::string, std::int32_t> FlowFilterValues;
extern const std::map<std::string, std::int32_t> FlowValues;
extern const std::map<std::string, std::int32_t> StateValues;
extern const std::map<std::string, std::int32_t> FormatValues;
extern const std::map<std::string, std::int32_t> FieldValues;

// Display names, read only with the keys the endpoint layer produces.
extern const std::map<std::int32_t, const wchar_t*> StateNames;
extern const std::map<std::int32_t, const wchar_t*> FlowNames;
