// The disposal option: how a clean disposes of found files, and the one conversion from and to
// the number the settings file keeps for it ([Settings] DeleteOption).
#pragma once

#include <optional>

#include "settings/SettingsAccess.h"

namespace korvane {

/// The disposal option, numbered as the settings file stores it.
enum class DeleteOption { Delete = 1, Trash = 2, MoveToFolder = 3 };

/// The option selected before the settings file is read: the Trash.
inline constexpr DeleteOption kDesignDeleteOption = DeleteOption::Trash;

/// The option a number stands for, or nothing for a number outside 1 to 3 (no option chosen).
inline std::optional<DeleteOption> deleteOptionFromNumber(int number) {
    if (number < 1 || number > 3)
        return std::nullopt;
    return static_cast<DeleteOption>(number);
}

/// The number the settings file stores for the option.
inline int deleteOptionNumber(DeleteOption option) {
    return static_cast<int>(option);
}

/// The option a run without the window takes from the settings file, as the window selects it
/// after loading the file: deletion when the key is missing, the design's Trash for a number
/// that stands for no option.
inline DeleteOption readDeleteOption(const SettingsAccess& settings) {
    return deleteOptionFromNumber(settings.readInteger("Settings", "DeleteOption", 1))
        .value_or(kDesignDeleteOption);
}

}  // namespace korvane
