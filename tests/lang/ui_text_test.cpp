// The window's languages: which one is chosen, what every shipped file must
// hold, and how a text falls back to English.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/language_choice.h"
#include "lang/pseudo_language.h"
#include "lang/translation_check.h"
#include "lang/translation_file.h"
#include "lang/ui_text.h"

namespace {

// The language cases choose from this fixed list instead of ui_languages(), so their results do
// not shift with the embedded files. A new entry can still change a case: with a plain "pt" here,
// pt-PT would no longer end in English.
const std::vector<std::string> shipped = {"en", "de", "fr", "es", "ru", "pl", "pt-BR", "qps-ploc"};

std::string english_file() { return std::string(embedded_language_file("en")); }

// The English file is the yardstick, parsed afresh by the same parser as the file under test. An
// unchanged English file therefore has to give an empty list.
std::vector<std::string> faults_of(const std::string& file) {
    return check_translation(parse_translation(english_file()), parse_translation(file));
}

// English with one line changed, as a volunteer's slip would change it.
std::string english_with(const std::string& id, const std::string& text) {
    std::string file = english_file();
    // The leading line break ties the id to the start of a line and " = " ties it to its full
    // length, so the id is not found inside a longer one.
    const std::size_t at = file.find("\n" + id + " = ");
    EXPECT_NE(at, std::string::npos) << id;
    const std::size_t end = file.find('\n', at + 1);
    // The break before the line is kept by at + 1 and the one after it by substr(end), so the
    // neighbours stay untouched. An empty text leaves a blank line, which takes the id out of the
    // file altogether.
    return file.substr(0, at + 1) + (text.empty() ? "" : id + " = " + text) + file.substr(end);
}

}  // namespace

TEST(LanguageChoice, WindowsLanguageOrTheSetting) {
    // An empty setting counts as auto. Blanks around the setting, its case and an underscore for
    // the hyphen do not matter: PT_br gives pt-BR. An unknown setting such as xx gives English and
    // does not fall back to the Windows language, de in that row.
    const struct {
        const wchar_t* setting;
        const wchar_t* windows;
        const char* chosen;
    } cases[] = {
        {L"auto", L"de-AT", "de"},       // the neutral form when the exact one is missing
        {L"auto", L"de-DE", "de"},       {L"auto", L"fr-CA", "fr"},
        {L"auto", L"pt-BR", "pt-BR"},    // the exact one first
        {L"auto", L"pt-PT", "en"},       // a neutral form that is not shipped
        {L"auto", L"zh-TW", "en"},       {L"auto", L"", "en"},
        {L"auto", L"ru-RU", "ru"},       {L"", L"pl-PL", "pl"},
        {L" AUTO ", L"es-MX", "es"},     {L"de", L"fr-FR", "de"},  // an explicit setting wins
        {L"PT_br", L"de-DE", "pt-BR"},   {L"en", L"ru-RU", "en"},
        {L"xx", L"de-DE", "en"},         {L"qps-ploc", L"en-US", "qps-ploc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choose_language(c.setting, c.windows, shipped), c.chosen) << c.setting << " " << c.windows;
    }
}

TEST(Translations, EveryShippedFileMayShip) {
    const std::vector<std::string> languages = ui_languages();
    for (const char* code : {"en", "de", "fr", "es", "ru", "pl", "qps-ploc"}) {
        EXPECT_NE(std::find(languages.begin(), languages.end(), code), languages.end()) << code;
    }
    for (const std::string& code : languages) {
        // The pseudo language skips the file check; its rules are tested on pseudo_text further
        // down. English stays in the loop and is compared with itself, which still shows faults
        // such as two equal Alt keys.
        if (code == pseudo_language_code) continue;
        const std::vector<std::string> faults = faults_of(std::string(embedded_language_file(code)));
        for (const std::string& fault : faults) ADD_FAILURE() << code << ".txt " << fault;
    }
}

TEST(Translations, TheCheckerFindsEachSlip) {
    // The count is as much a part of a case as the message, so a slip that sets off a second,
    // unexpected fault fails too. Bad UTF-8 in a remark costs no id and counts once, while in
    // main.ready it counts twice.
    const struct {
        std::string file;
        const char* fault;
        std::size_t count = 1;  // a line that cannot be read also leaves its id missing
    } cases[] = {
        {english_with("main.ask_repair", "Repair {1} files now?"), "placeholders {1}, English has {0}"},
        {english_with("main.ask_repair", "Repair the files now?"), "placeholders none, English has {0}"},
        {english_with("main.ready", "Ready %s"), "placeholders %s, English has none"},
        {english_with("main.save", "Save"), "needs exactly one & (it has 0)"},
        {english_with("main.save", "&Sa&ve"), "needs exactly one & (it has 2)"},
        {english_with("main.save", "&Verify"), "main.verify has the same Alt key as main.save"},
        {english_with("main.save", "&verify"), "main.verify has the same Alt key as main.save"},
        {english_with("main.save", ""), "main.save is missing"},
        {english_with("main.save", "&Save") + "main.sve = Save\n", "main.sve is not an id of en.txt"},
        {english_with("main.save", "&Save") + "main.save = &Save\n", "main.save is given twice"},
        {english_with("main.ready", "Pr\xC3\xAAt \xE9"), "invalid UTF-8", 2},
        {english_with("main.ready", "Pr\xC3"), "invalid UTF-8", 2},
        {english_file() + "# caf\xE9\n", "invalid UTF-8"},
        {english_file() + "just some words\n", "not of the form id = text"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> faults = faults_of(c.file);
        // This has to stop the test, as faults[0] below does not exist in an empty list.
        ASSERT_EQ(faults.size(), c.count) << c.fault;
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
    // The same letter in two windows is no clash; a cedilla or a Cyrillic letter is its own letter.
    EXPECT_TRUE(faults_of(english_with("source.gog", "&Launch")).empty());
    // The bytes C3 87 are a capital C with cedilla. The literal is split before the "a" because a
    // hex escape takes in every hex digit that follows, and "a" is one.
    EXPECT_TRUE(faults_of(english_with("main.save", "&\xC3\x87" "a")).empty());
    EXPECT_TRUE(faults_of(english_with("main.save", "&\xD0\xBB")).empty());
    // The key comes back in upper case beyond ASCII too: U+0142 gives 0x141, U+017C gives 0x17B
    // and U+044F gives 0x42F. Without that, two labels differing only in case would not be seen to
    // clash.
    EXPECT_EQ(mnemonic_of(L"Zapisz &raport"), L'R');
    EXPECT_EQ(mnemonic_of(L"&łącz"), 0x141);
    EXPECT_EQ(mnemonic_of(L"&żółć"), 0x17B);
    EXPECT_EQ(mnemonic_of(L"&ягода"), 0x42F);
    // A doubled && stands for a printed ampersand, so only the one before "quit" counts.
    EXPECT_EQ(mnemonic_count(L"Save && &quit"), 1);
}

TEST(Translations, AMissingTextFallsBackToEnglishAlone) {
    // One partial file covers four cases: a translated id, an id left out, an id with an empty
    // text, and an id English does not have, which must not disturb the others.
    const std::vector<std::wstring> texts =
        texts_for(english_file(), "# partly done\nmain.save = &Speichern\nmain.ready = \nmain.bogus = x\n");
    EXPECT_EQ(texts[static_cast<std::size_t>(text_id::main_save)], L"&Speichern");
    EXPECT_EQ(texts[static_cast<std::size_t>(text_id::main_launch)], L"&Launch");
    EXPECT_EQ(texts[static_cast<std::size_t>(text_id::main_ready)], L"Ready");  // an empty text would blank the line
    // The 44 characters are the 41 of the first sentence, two real line breaks and the first
    // letter of the next paragraph.
    EXPECT_EQ(texts[static_cast<std::size_t>(text_id::source_explanation)].substr(0, 44),
              L"Game data was not found in gamefiles\\app.\n\nC");
}

TEST(Translations, PlaceholdersAreFilledInTheirOrder) {
    // The number in the braces is the index of the value, so a translation may swap the order. {2}
    // has no value here and {x} is no number; both stay as written.
    EXPECT_EQ(fill_placeholders(L"{1} von {0}, {2} {x}", {L"a", L"b"}), L"b von a, {2} {x}");
}

TEST(Translations, ThePseudoLanguageIsWiderAndKeepsWhatTheCodeNeeds) {
    for (const std::wstring english : {L"&Launch", L"C&ancel", L"{0} of {1} GB...", L"Ready", L"A\nB"}) {
        const std::wstring pseudo = pseudo_text(english);
        // At least 1.4 times as long, in whole numbers: "Ready" has 5 characters, 5 * 14 = 70, so
        // 7 is the least that passes.
        EXPECT_GE(pseudo.size() * 10, english.size() * 14) << pseudo;
        EXPECT_EQ(pseudo.front(), L'[');
        EXPECT_EQ(pseudo.back(), L']');
        EXPECT_EQ(placeholders_of(pseudo), placeholders_of(english));
        EXPECT_EQ(mnemonic_of(pseudo), mnemonic_of(english));
        // For "A\nB" the bracket and the changed A take places 0 and 1, so the break must be at 2:
        // padding may not go in front of it. The other texts must gain no break.
        EXPECT_EQ(pseudo.find(L'\n'), english.find(L'\n') == std::wstring::npos ? std::wstring::npos : 2u);
    }
    EXPECT_NE(pseudo_text(L"Ready").find(L"Réàdý"), std::wstring::npos);
}

TEST(Translations, TheWindowSpeaksTheChosenLanguage) {
    // The language is shared by the whole process, so the order of these calls matters. The
    // unknown code comes after the pseudo language to show that it leads to English and does not
    // keep the language in use, and the test thereby ends in English.
    use_ui_language("de");
    EXPECT_EQ(ui_language(), "de");
    EXPECT_NE(ui_text(text_id::main_launch), L"&Launch");
    use_ui_language(pseudo_language_code);
    EXPECT_EQ(ui_text(text_id::number_thousands), L",");  // numbers keep their separators
    use_ui_language("xx");
    EXPECT_EQ(ui_language(), "en");
    EXPECT_EQ(ui_text(text_id::main_launch), L"&Launch");
}
