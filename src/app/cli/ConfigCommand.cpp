// korvane-cli config: reads, writes and removes single keys of the settings file through the
// same access object the window program uses.
#include <ostream>
#include <string>

#include "app/cli/CliCommands.h"
#include "posix/TextEscape.h"
#include "settings/SettingsAccess.h"
#include "settings/UserError.h"

namespace korvane::cli {

int runConfig(const Context& context, const ConfigRequest& request) {
    SettingsAccess settings(context.settingsFile);
    try {
        switch (request.action) {
            case ConfigRequest::Action::Get:
                context.out << settings.readText(request.section, request.key,
                                                 request.defaultText.value_or(""))
                            << "\n";
                break;
            case ConfigRequest::Action::GetInt:
                context.out << settings.readInteger(request.section, request.key,
                                                    request.defaultNumber)
                            << "\n";
                break;
            case ConfigRequest::Action::Set:
                settings.writeText(request.section, request.key, request.value);
                break;
            case ConfigRequest::Action::Remove:
                // A removal on its own reports nothing; in a batch, its commit reports a failed
                // write.
                settings.beginBatch();
                settings.removeKey(request.section, request.key);
                settings.commitBatch();
                break;
        }
    } catch (const UserError& error) {
        // The message, then where and why.
        context.err << "korvane-cli: " << error.what();
        if (!error.detail().empty())
            context.err << " (" << escapeText(error.detail()) << ")";
        context.err << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace korvane::cli
