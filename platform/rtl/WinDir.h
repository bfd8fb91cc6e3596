// The "Windows directory": the one folder per user where the working file,
// the options file and the alias catalogue live.
#pragma once

#include <QString>

namespace rtl {

// $QUERYGEN_WINDIR when set, else $XDG_CONFIG_HOME/querygen, else
// ~/.config/querygen; the folder is created when missing.
QString WindowsDirectory();

}  // namespace rtl
