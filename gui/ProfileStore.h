// The user profile: one INI file per application name in the user's configuration
// folder (~/.config/yax/NAME.ini). File names carry no blanks: the trailing blank of
// "Yaxlink " is dropped and inner blanks become "-" ("Yaxlink-PIPs.ini"). A value not
// yet in the new file is still read from the file a former version wrote under the
// name with blanks, so saved window positions survive the change.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yax::gui {

// The file's base name for an application name.
QString ProfileFileName(const std::string& app);

std::optional<std::vector<uint8_t>> ReadProfile(const std::string& app, const std::string& key);
// False when the file could not be written.
bool WriteProfile(const std::string& app, const std::string& key, const std::vector<uint8_t>& value);

} // namespace yax::gui
