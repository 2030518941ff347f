/*
 * Turns language values into their text keys, exact or lower-case.
 */
#include "framework/core/Languages.h"

#include <cctype>

#include "framework/core/SystemLanguageMirror.h"  // device languages convert to these by number

namespace Korvi::Languages {

std::string LanguageName(Language language) {
    return EnumName(language);
}

std::string LanguageKeyLower(Language language) {
    std::string name = LanguageName(language);
    // The unsigned char cast keeps tolower defined for bytes above 127, which may be negative as
    // plain char.
    for (char& ch : name)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

}  // namespace Korvi::Languages
