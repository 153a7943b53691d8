// `get`: lists the endpoints, or picks one by ID, name, index or role, and
// prints them in the chosen format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/command.h"
#include "output/output_options.h"

class CommandGet : public Command {
public:
    void Setup(CLI::App& app) override;
    std::optional<std::int32_t> Run(const CLI::App& app) override;
    std::int32_t Execute();

private:
    std::string deviceId;
    std::string deviceName;
    std::int32_t deviceIndex = -1;
    bool useDefault = false;
    std::int32_t role = 1;
    std::vector<std::int32_t> states;
    std::int32_t flow = 2;
    OutputOptions output;  // format, fields, singleState
    CLI::App* subcommand = nullptr;
};
