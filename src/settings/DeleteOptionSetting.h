// The disposal option as a run without the window reads it from the settings file.
#pragma once

#include "model/DeleteOption.h"
#include "settings/SettingsAccess.h"

namespace korvane {

/// The option a run without the window takes from the settings file, as the window selects it
/// after loading the file: deletion when the key is missing, the design's Trash for a number
/// that stands for no option.
inline DeleteOption readDeleteOption(const SettingsAccess& settings) {
    return deleteOptionFromNumber(settings.read(keys::kDeleteOption)).value_or(kDesignDeleteOption);
}

}  // namespace korvane
