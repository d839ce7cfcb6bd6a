// The layout of korvane-cli's help.
#include "app/cli/HelpFormatter.h"

namespace korvane::cli {

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
    // The parts come in this order: usage, description, positional arguments, option groups,
    // subcommands and footer. The description and the footer each get a blank line before them,
    // and only when they are not empty.
    std::string text = make_usage(app, std::move(name));
    if (!app->get_description().empty()) {
        text += "\n" + app->get_description() + "\n";
    }
    text += make_positionals(app) + make_groups(app, mode) + make_subcommands(app, mode);
    if (!app->get_footer().empty()) {
        text += "\n" + app->get_footer() + "\n";
    }
    return text;
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    std::string text = "Usage: " + name;
    // " [OPTIONS]" is added when the command has any non-positional option. Every command set up
    // in CommandLine.cpp has one, since each has the help flag.
    if (!app->get_options([](const CLI::Option* option) { return option->nonpositional(); })
             .empty()) {
        text += " [OPTIONS]";
    }
    // Positional arguments in the group "" stay out of the usage line, as NEVER_FILLED does from
    // addScanOptions.
    for (const CLI::Option* argument : app->get_options([](const CLI::Option* option) {
             return option->get_positional() && !option->get_group().empty();
         })) {
        text += " " + make_option_usage(argument);
    }
    if (!app->get_subcommands({}).empty()) {
        text += " COMMAND";
    }
    return text + "\n";
}

// Which options exclude which is said in the descriptions, in words.
std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    // Flags, whose type size is 0, and options with an empty type name show no value form. An
    // option with no upper limit on its values gets " ..." after its type name.
    if (option->get_type_size() == 0 || option->get_type_name().empty()) {
        return {};
    }
    std::string text = " " + option->get_type_name();
    if (option->get_expected_max() == CLI::detail::expected_max_vector_size) {
        text += " ...";
    }
    return text;
}

}  // namespace korvane::cli
