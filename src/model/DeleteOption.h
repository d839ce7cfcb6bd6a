// The disposal option: how a clean disposes of found files, numbered as the settings file
// stores it ([Settings] DeleteOption), with the one conversion from and to that number.
#pragma once

#include <optional>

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

}  // namespace korvane
