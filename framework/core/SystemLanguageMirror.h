/*
 * Compile-time checks that let a device language be cast to the framework's Language through its
 * integer value. Same compares one pair of enumerators, and the static_assert table applies it to
 * each shared language; the two Listed overloads then name the members of each enumeration. The
 * halves complete each other: the table compares numbers but cannot notice a new member, while the
 * switches notice a new member but compare no numbers. Nothing has to be called at run time, since
 * compiling a source that includes the header performs the checks.
 */
#pragma once
// The device languages (engine::SystemLanguage) carry the numbers of the framework's language list
// (Languages::Language) for the languages both have, so that a device language converts to the
// framework's by number. This pins the two copies together: a member whose number moves fails its
// line in the table, and a member added to either copy without its line leaves a switch of the list
// below without its case (-Wswitch, an error here). Included by Languages.cpp.

#include "framework/core/Languages.h"
#include "platform/engine/system/SystemLanguage.h"

namespace Korvi::Languages::SystemLanguageMirror {

// Must stay constexpr, because static_assert accepts only constant expressions. It tests agreement
// between the two enumerations, not a fixed value: if English moved from 10 to 60 in both, its
// line would still pass.
constexpr bool Same(Language language, engine::SystemLanguage device) {
    return static_cast<int>(language) == static_cast<int>(device);
}

// ----- the table: one line per language that both copies have

static_assert(Same(Language::Arabic, engine::SystemLanguage::Arabic));
static_assert(Same(Language::Basque, engine::SystemLanguage::Basque));
static_assert(Same(Language::Belarusian, engine::SystemLanguage::Belarusian));
static_assert(Same(Language::Bulgarian, engine::SystemLanguage::Bulgarian));
static_assert(Same(Language::Catalan, engine::SystemLanguage::Catalan));
// Ties only the general Chinese, number 6. The device's two script variants have no partner to
// compare with, so they appear only in the second switch below.
static_assert(Same(Language::Chinese, engine::SystemLanguage::Chinese));
static_assert(Same(Language::Czech, engine::SystemLanguage::Czech));
static_assert(Same(Language::Danish, engine::SystemLanguage::Danish));
static_assert(Same(Language::Dutch, engine::SystemLanguage::Dutch));
// Language::English is 10, so this holds only while the device's English is 10 too; if that became
// 11, the build would stop here.
static_assert(Same(Language::English, engine::SystemLanguage::English));
static_assert(Same(Language::Estonian, engine::SystemLanguage::Estonian));
static_assert(Same(Language::Faroese, engine::SystemLanguage::Faroese));
static_assert(Same(Language::Finnish, engine::SystemLanguage::Finnish));
static_assert(Same(Language::French, engine::SystemLanguage::French));
static_assert(Same(Language::German, engine::SystemLanguage::German));
static_assert(Same(Language::Greek, engine::SystemLanguage::Greek));
static_assert(Same(Language::Hebrew, engine::SystemLanguage::Hebrew));
static_assert(Same(Language::Hungarian, engine::SystemLanguage::Hungarian));
static_assert(Same(Language::Icelandic, engine::SystemLanguage::Icelandic));
static_assert(Same(Language::Indonesian, engine::SystemLanguage::Indonesian));
static_assert(Same(Language::Italian, engine::SystemLanguage::Italian));
static_assert(Same(Language::Japanese, engine::SystemLanguage::Japanese));
static_assert(Same(Language::Korean, engine::SystemLanguage::Korean));
static_assert(Same(Language::Latvian, engine::SystemLanguage::Latvian));
static_assert(Same(Language::Lithuanian, engine::SystemLanguage::Lithuanian));
static_assert(Same(Language::Norwegian, engine::SystemLanguage::Norwegian));
static_assert(Same(Language::Polish, engine::SystemLanguage::Polish));
static_assert(Same(Language::Portuguese, engine::SystemLanguage::Portuguese));
static_assert(Same(Language::Romanian, engine::SystemLanguage::Romanian));
static_assert(Same(Language::Russian, engine::SystemLanguage::Russian));
static_assert(Same(Language::SerboCroatian, engine::SystemLanguage::SerboCroatian));
static_assert(Same(Language::Slovak, engine::SystemLanguage::Slovak));
static_assert(Same(Language::Slovenian, engine::SystemLanguage::Slovenian));
static_assert(Same(Language::Spanish, engine::SystemLanguage::Spanish));
static_assert(Same(Language::Swedish, engine::SystemLanguage::Swedish));
static_assert(Same(Language::Thai, engine::SystemLanguage::Thai));
static_assert(Same(Language::Turkish, engine::SystemLanguage::Turkish));
static_assert(Same(Language::Ukrainian, engine::SystemLanguage::Ukrainian));
static_assert(Same(Language::Vietnamese, engine::SystemLanguage::Vietnamese));
// Language jumps from 39 (Vietnamese) to 50 here, so these last three pairs do not follow from the
// unbroken run above.
static_assert(Same(Language::Hindi, engine::SystemLanguage::Hindi));
static_assert(Same(Language::Filipino, engine::SystemLanguage::Filipino));
// A language added to both enumerations needs a line here besides its case in each switch. The
// compiler asks for the cases but not for this line, and without it the new pair's numbers would
// go uncompared.
static_assert(Same(Language::Kazakh, engine::SystemLanguage::Kazakh));

// ----- the list: every member of either copy, one case each and no default

// None (0) and Taiwanese are the framework's own; the device's 0 is Afrikaans.
constexpr bool Listed(Language value) {
    // Do not add a default label: it would silence -Wswitch for a missing enumerator, and a new
    // member could then slip in unnoticed. Two members sharing a number also fail to compile, as
    // duplicate case values.
    switch (value) {
        case Language::None:
        case Language::Arabic:
        case Language::Basque:
        case Language::Belarusian:
        case Language::Bulgarian:
        case Language::Catalan:
        case Language::Chinese:
        case Language::Czech:
        case Language::Danish:
        case Language::Dutch:
        case Language::English:
        case Language::Estonian:
        case Language::Faroese:
        case Language::Finnish:
        case Language::French:
        case Language::German:
        case Language::Greek:
        case Language::Hebrew:
        case Language::Hungarian:
        case Language::Icelandic:
        case Language::Indonesian:
        case Language::Italian:
        case Language::Japanese:
        case Language::Korean:
        case Language::Latvian:
        case Language::Lithuanian:
        case Language::Norwegian:
        case Language::Polish:
        case Language::Portuguese:
        case Language::Romanian:
        case Language::Russian:
        case Language::SerboCroatian:
        case Language::Slovak:
        case Language::Slovenian:
        case Language::Spanish:
        case Language::Swedish:
        case Language::Thai:
        case Language::Turkish:
        case Language::Ukrainian:
        case Language::Vietnamese:
        case Language::Hindi:
        case Language::Filipino:
        case Language::Kazakh:
        // Number 53 has a case but no line in the table, as there is no device member to compare
        // it with. Any further framework-only language is handled the same way.
        case Language::Taiwanese:
            return true;
    }
    // Reached only by a number that is no member, such as 45 cast to Language. It stands after the
    // switch so that such values get a result without a default label.
    return false;
}

// Afrikaans, the two Chinese scripts and Unknown have no member in the framework's list.
constexpr bool Listed(engine::SystemLanguage value) {
    // The same technique for the device's enumeration, so a member added on the engine side is
    // noticed even when Language has not changed.
    switch (value) {
        // As the device's 0, Afrikaans would become Language::None in a cast by number.
        case engine::SystemLanguage::Afrikaans:
        case engine::SystemLanguage::Arabic:
        case engine::SystemLanguage::Basque:
        case engine::SystemLanguage::Belarusian:
        case engine::SystemLanguage::Bulgarian:
        case engine::SystemLanguage::Catalan:
        case engine::SystemLanguage::Chinese:
        case engine::SystemLanguage::Czech:
        case engine::SystemLanguage::Danish:
        case engine::SystemLanguage::Dutch:
        case engine::SystemLanguage::English:
        case engine::SystemLanguage::Estonian:
        case engine::SystemLanguage::Faroese:
        case engine::SystemLanguage::Finnish:
        case engine::SystemLanguage::French:
        case engine::SystemLanguage::German:
        case engine::SystemLanguage::Greek:
        case engine::SystemLanguage::Hebrew:
        case engine::SystemLanguage::Hungarian:
        case engine::SystemLanguage::Icelandic:
        case engine::SystemLanguage::Indonesian:
        case engine::SystemLanguage::Italian:
        case engine::SystemLanguage::Japanese:
        case engine::SystemLanguage::Korean:
        case engine::SystemLanguage::Latvian:
        case engine::SystemLanguage::Lithuanian:
        case engine::SystemLanguage::Norwegian:
        case engine::SystemLanguage::Polish:
        case engine::SystemLanguage::Portuguese:
        case engine::SystemLanguage::Romanian:
        case engine::SystemLanguage::Russian:
        case engine::SystemLanguage::SerboCroatian:
        case engine::SystemLanguage::Slovak:
        case engine::SystemLanguage::Slovenian:
        case engine::SystemLanguage::Spanish:
        case engine::SystemLanguage::Swedish:
        case engine::SystemLanguage::Thai:
        case engine::SystemLanguage::Turkish:
        case engine::SystemLanguage::Ukrainian:
        case engine::SystemLanguage::Vietnamese:
        // Neither script variant can share number 6 with Chinese, as that would repeat a case
        // value. A cast by number therefore does not turn them into Language::Chinese.
        case engine::SystemLanguage::ChineseSimplified:
        case engine::SystemLanguage::ChineseTraditional:
        // Likewise, Unknown cannot be 0 while Afrikaans holds it, so a cast by number does not
        // yield Language::None for it.
        case engine::SystemLanguage::Unknown:
        case engine::SystemLanguage::Hindi:
        case engine::SystemLanguage::Filipino:
        case engine::SystemLanguage::Kazakh:
            return true;
    }
    // As in the overload above, this answers for numbers outside the enumeration while leaving the
    // switch without a default.
    return false;
}

}  // namespace Korvi::Languages::SystemLanguageMirror
