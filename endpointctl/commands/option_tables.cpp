#include "commands/option_tables.h"

const std::map<std::string, std::int32_t> RoleValues = {
    {"Communications", 2}, {"Console", 0}, {"Multimedia", 1}};

const std::map<std::string, std::int32_t> FlowFilterValues = {{"All", 2}, {"Capture", 1}, {"Render", 0}};

const std::map<std::string, std::int32_t> FlowValues = {{"Capture", 1}, {"Render", 0}};

const std::map<std::string, std::int32_t> StateValues = {
    {"Active", 1}, {"All", 15}, {"Disabled", 2}, {"NotPresent", 4}, {"Unplugged", 8}};

const std::map<std::string, std::int32_t> FormatValues = {{"CSV", 2}, {"JSON", 3}, {"Multiline", 0}, {"Raw", 1}};

const std::map<std::string, std::int32_t> FieldValues = {
    {"All", 255},  {"Defaults", 64}, {"Description", 8}, {"Flow", 32}, {"Guid", 128},
    {"ID", 2},     {"Index", 1},     {"Name", 4},        {"State", 16}};

const std::map<std::int32_t, const wchar_t*> StateNames = {
    {1, L"Active"}, {2, L"Disabled"}, {4, L"NotPresent"}, {8, L"Unplugged"}};

const std::map<std::int32_t, const wchar_t*> FlowNames = {{0, L"Render"}, {1, L"Capture"}, {2, L"All"}};
