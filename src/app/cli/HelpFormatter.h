// The layout of korvane-cli's help: the usage line first, then what the command does, its
// arguments, options and commands, each option with the form of its value only. Arguments in
// the group "" are left out, as CLI11 leaves out such options.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace korvane::cli {

class HelpFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
};

}  // namespace korvane::cli
